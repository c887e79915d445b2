#include "common/core/TextEncoding.h"

#include "common/core/Errors.h"

#include <cstring>
#include <langinfo.h>
#include <limits>
#include <memory>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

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
// here promise U+FFFD for everything that cannot be decoded.
void ReplaceUndecodable(const void*, UConverterToUnicodeArgs* Args, const char*, int32_t,
                        UConverterCallbackReason Reason, UErrorCode* Status)
{
    if (Reason > UCNV_IRREGULAR)
        return;
    static const UChar Replacement = 0xFFFD;
    *Status = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(Args, &Replacement, 1, 0, Status);
}

} // namespace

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

QString DecodeText(QByteArrayView Bytes, const QString& EncodingName)
{
    // ICU counts in 32 bits.
    PROGRAM_ASSERT(Bytes.size() < std::numeric_limits<int32_t>::max() / 2);
    const TConverter Converter = OpenConverter(EncodingName);
    UErrorCode Status = U_ZERO_ERROR;
    ucnv_setToUCallBack(Converter.get(), ReplaceUndecodable, nullptr, nullptr, nullptr, &Status);
    PROGRAM_ASSERT(U_SUCCESS(Status));

    // Two code units per byte is enough for every character set but a few exotic ones; those
    // get the exact size on the second pass.
    QString Text(Bytes.size() * 2 + 1, Qt::Uninitialized);
    int32_t Length = ucnv_toUChars(Converter.get(), reinterpret_cast<UChar*>(Text.data()),
                                   Text.size(), Bytes.data(), Bytes.size(), &Status);
    if (Status == U_BUFFER_OVERFLOW_ERROR) {
        Status = U_ZERO_ERROR;
        Text.resize(Length + 1);
        Length = ucnv_toUChars(Converter.get(), reinterpret_cast<UChar*>(Text.data()), Text.size(),
                               Bytes.data(), Bytes.size(), &Status);
    }
    PROGRAM_ASSERT(U_SUCCESS(Status));
    Text.truncate(Length);
    return Text;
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
