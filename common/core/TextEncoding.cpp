#include "common/core/TextEncoding.h"

#include "common/core/Errors.h"

#include <QList>
#include <algorithm>
#include <cstring>
#include <langinfo.h>
#include <limits>
#include <memory>
#include <tuple>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucsdet.h>

namespace {

struct TConverterCloser
{
    void operator()(UConverter* Converter) const { ucnv_close(Converter); }
};
using TConverter = std::unique_ptr<UConverter, TConverterCloser>;

TConverter OpenConverter(const QString& EncodingName)
{
    UErrorCode Status = U_ZERO_ERROR;
    TConverter Converter(ucnv_open(EncodingName.toLatin1().constData(), &Status));
    PROGRAM_ASSERT(U_SUCCESS(Status));
    return Converter;
}

// ICU's own substitution writes U+001A for some single bytes of some code pages; readers
// here promise U+FFFD for everything that cannot be decoded. Context counts the replacements.
void ReplaceUndecodable(const void* Context, UConverterToUnicodeArgs* Args, const char*, int32_t,
                        UConverterCallbackReason Reason, UErrorCode* Status)
{
    if (Reason > UCNV_IRREGULAR)
        return;
    ++*static_cast<qsizetype*>(const_cast<void*>(Context));
    static const UChar Replacement = 0xFFFD;
    *Status = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(Args, &Replacement, 1, 0, Status);
}

struct TDecoding
{
    QString Text;
    qsizetype Undecodable = 0;
};

// Without Flush, an incomplete character at the very end is left out rather than replaced, as
// where a bound has cut the bytes.
TDecoding Decode(QByteArrayView Bytes, const QString& EncodingName, bool Flush)
{
    // ICU counts in 32 bits.
    PROGRAM_ASSERT(Bytes.size() < std::numeric_limits<int32_t>::max() / 2);
    const TConverter Converter = OpenConverter(EncodingName);
    TDecoding Result;
    UErrorCode Status = U_ZERO_ERROR;
    ucnv_setToUCallBack(Converter.get(), ReplaceUndecodable, &Result.Undecodable, nullptr, nullptr,
                        &Status);
    PROGRAM_ASSERT(U_SUCCESS(Status));

    // Two code units per byte is enough for every character set but a few exotic ones; those
    // get more room as they need it.
    Result.Text.resize(Bytes.size() * 2 + 1);
    const char* Source = Bytes.data();
    qsizetype Length = 0;
    for (;;) {
        UChar* const Start = reinterpret_cast<UChar*>(Result.Text.data());
        UChar* Target = Start + Length;
        ucnv_toUnicode(Converter.get(), &Target, Start + Result.Text.size(), &Source,
                       Bytes.data() + Bytes.size(), nullptr, Flush, &Status);
        Length = Target - Start;
        if (Status != U_BUFFER_OVERFLOW_ERROR)
            break;
        Status = U_ZERO_ERROR;
        Result.Text.resize(Result.Text.size() * 2);
    }
    PROGRAM_ASSERT(U_SUCCESS(Status));
    Result.Text.truncate(Length);
    return Result;
}

struct TDetectorCloser
{
    void operator()(UCharsetDetector* Detector) const { ucsdet_close(Detector); }
};

// The confidence, from 0 to 100, that ICU's detector gives each encoding it names.
QList<std::pair<QString, int>> DetectorGuesses(QByteArrayView Bytes)
{
    // The detector's statistics are sure long before this much text.
    constexpr qsizetype SampleBytes = 64 * 1024;
    UErrorCode Status = U_ZERO_ERROR;
    const std::unique_ptr<UCharsetDetector, TDetectorCloser> Detector(ucsdet_open(&Status));
    ucsdet_setText(Detector.get(), Bytes.data(), int32_t(std::min(Bytes.size(), SampleBytes)),
                   &Status);
    int32_t Count = 0;
    const UCharsetMatch** Matches = ucsdet_detectAll(Detector.get(), &Count, &Status);
    QList<std::pair<QString, int>> Guesses;
    for (int32_t Index = 0; U_SUCCESS(Status) && Index < Count; ++Index)
        Guesses.append({QString::fromLatin1(ucsdet_getName(Matches[Index], &Status)),
                        ucsdet_getConfidence(Matches[Index], &Status)});
    return Guesses;
}

// Characters that text in one of the Japanese encodings shows when it is read in another: the
// C1 controls and half-width katakana.
qsizetype UnlikelyCharacters(QStringView Text)
{
    return std::count_if(Text.begin(), Text.end(), [](QChar Char) {
        return (Char.unicode() >= 0x80 && Char.unicode() <= 0x9F) ||
               (Char.unicode() >= 0xFF61 && Char.unicode() <= 0xFF9F);
    });
}

} // namespace

QString DetectLegacyEncoding(QByteArrayView Bytes, const QString& LegacyEncoding, TBytesEnd End)
{
    const bool Flush = End == TBytesEnd::Whole;
    if (Decode(Bytes, LegacyEncoding, Flush).Undecodable == 0)
        return LegacyEncoding;
    // The detector's names; Shift_JIS is Windows' code page 932 in ICU.
    static const QString Candidates[] = {QStringLiteral("UTF-8"), QStringLiteral("Shift_JIS"),
                                         QStringLiteral("EUC-JP")};
    const QList<std::pair<QString, int>> Guesses = DetectorGuesses(Bytes);
    const auto Confidence = [&Guesses](const QString& Name) {
        for (const auto& [Guess, Value] : Guesses) {
            if (Guess == Name)
                return Value;
        }
        return 0;
    };
    // The one that reads the most bytes; among equals the detector's choice where it is sure,
    // as it is of any text of some length, else the one that reads as the fewest characters
    // that a wrong reading shows.
    constexpr int SureConfidence = 50;
    QString Best;
    std::tuple<qsizetype, bool, int, qsizetype> BestRank;
    for (const QString& Candidate : Candidates) {
        const TDecoding Reading = Decode(Bytes, Candidate, Flush);
        const int Sure = Confidence(Candidate);
        const std::tuple<qsizetype, bool, int, qsizetype> Rank = {
            Reading.Undecodable, Sure < SureConfidence, -Sure, UnlikelyCharacters(Reading.Text)};
        if (Best.isEmpty() || Rank < BestRank) {
            Best = Candidate;
            BestRank = Rank;
        }
    }
    return Best;
}

QString LegacyEncodingName()
{
    const QByteArray CodeSet(nl_langinfo(CODESET));
    if (CodeSet.isEmpty() || CodeSet == "ANSI_X3.4-1968" || CodeSet == "ASCII")
        return QStringLiteral("UTF-8");
    // A name that ICU cannot convert would make every file unreadable; UTF-8 at least reads
    // what the rest of the desktop writes.
    UErrorCode Status = U_ZERO_ERROR;
    const TConverter Converter(ucnv_open(CodeSet.constData(), &Status));
    if (U_FAILURE(Status))
        return QStringLiteral("UTF-8");
    return QString::fromLatin1(CodeSet);
}

QString DecodeText(QByteArrayView Bytes, const QString& EncodingName, qsizetype* Undecodable)
{
    TDecoding Result = Decode(Bytes, EncodingName, true);
    if (Undecodable != nullptr)
        *Undecodable = Result.Undecodable;
    return std::move(Result.Text);
}

std::optional<QByteArray> EncodeText(QStringView Text, const QString& EncodingName)
{
    PROGRAM_ASSERT(Text.size() < std::numeric_limits<int32_t>::max() / 8);
    const TConverter Converter = OpenConverter(EncodingName);
    UErrorCode Status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(Converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &Status);
    PROGRAM_ASSERT(U_SUCCESS(Status));

    QByteArray Bytes(
        UCNV_GET_MAX_BYTES_FOR_STRING(Text.size(), ucnv_getMaxCharSize(Converter.get())),
        Qt::Uninitialized);
    const int32_t Length =
        ucnv_fromUChars(Converter.get(), Bytes.data(), Bytes.size(),
                        reinterpret_cast<const UChar*>(Text.utf16()), Text.size(), &Status);
    // A high surrogate at the very end counts as truncated.
    if (Status == U_INVALID_CHAR_FOUND || Status == U_ILLEGAL_CHAR_FOUND ||
        Status == U_TRUNCATED_CHAR_FOUND)
        return std::nullopt;
    PROGRAM_ASSERT(U_SUCCESS(Status));
    Bytes.truncate(Length);
    // ICU's stop callback lets default-ignorable characters such as U+200B go without a word,
    // so only reading the bytes back shows whether the encoding held every character.
    if (DecodeText(Bytes, EncodingName) != Text)
        return std::nullopt;
    return Bytes;
}

QString SystemErrorText(int Error)
{
    return DecodeText(std::strerror(Error), LegacyEncodingName());
}
