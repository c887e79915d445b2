#include "ClassRegex.h"

#include "CommonTexts.h"
#include "Errors.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace {

QString ErrorMessage(int ErrorCode)
{
    PCRE2_UCHAR Buffer[256];
    // A message longer than the buffer comes back truncated, which is still worth showing.
    pcre2_get_error_message(ErrorCode, Buffer, sizeof Buffer);
    return QString::fromUtf8(reinterpret_cast<const char*>(Buffer));
}

// UTF-16 units of the whole characters in a stretch of valid UTF-8: one per lead byte, and one
// more for a four-byte sequence, which lies outside the Basic Multilingual Plane.
qsizetype Utf16Units(const QByteArray& Utf8, qsizetype From, qsizetype To)
{
    qsizetype Units = 0;
    for (qsizetype Index = From; Index < To; ++Index) {
        const auto Byte = quint8(Utf8[Index]);
        if ((Byte & 0xC0) != 0x80)
            Units += Byte >= 0xF0 ? 2 : 1;
    }
    return Units;
}

} // namespace

TRegex::~TRegex()
{
    ReleaseCode();
}

void TRegex::SetPattern(const QString& Pattern)
{
    if (Pattern == FPattern)
        return;
    FPattern = Pattern;
    ReleaseCode();
}

void TRegex::SetCaseless(bool Caseless)
{
    if (Caseless == FCaseless)
        return;
    FCaseless = Caseless;
    ReleaseCode();
}

void TRegex::SetSubject(const QString& Subject)
{
    FSubject = Subject;
    FSubjectUtf8 = Subject.toUtf8();
    FMatched = false;
    FCursorByte = 0;
    FCursorUtf16 = 0;
}

bool TRegex::Match()
{
    Compile();
    return Search(0, 0);
}

bool TRegex::MatchAgain()
{
    if (!FMatched)
        return false;
    const PCRE2_SIZE* Ovector = pcre2_get_ovector_pointer(FMatchData);
    qsizetype Start = qsizetype(Ovector[1]);
    if (Ovector[0] == Ovector[1]) {
        // An empty match would be found again at the same place: look there for a non-empty one
        // first, then move on by one whole character.
        if (Start == FSubjectUtf8.size()) {
            FMatched = false;
            return false;
        }
        if (Search(Start, PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED))
            return true;
        do
            ++Start;
        while (Start < FSubjectUtf8.size() && (quint8(FSubjectUtf8[Start]) & 0xC0) == 0x80);
    }
    return Search(Start, 0);
}

int TRegex::GroupCount() const
{
    PROGRAM_ASSERT(FCode != nullptr);
    return FGroupCount;
}

QString TRegex::Group(int Index) const
{
    PROGRAM_ASSERT(FMatched && Index >= 0 && Index <= FGroupCount);
    const PCRE2_SIZE* Ovector = pcre2_get_ovector_pointer(FMatchData);
    if (Ovector[2 * Index] == PCRE2_UNSET)
        return QString();
    // Cut from the QString rather than decode the bytes, so the text is the subject's own.
    const qsizetype Start = Utf16Offset(qsizetype(Ovector[2 * Index]));
    return FSubject.mid(Start, Utf16Offset(qsizetype(Ovector[2 * Index + 1])) - Start);
}

qsizetype TRegex::MatchedOffset() const
{
    PROGRAM_ASSERT(FMatched);
    return Utf16Offset(qsizetype(pcre2_get_ovector_pointer(FMatchData)[0]));
}

qsizetype TRegex::MatchedLength() const
{
    PROGRAM_ASSERT(FMatched);
    const PCRE2_SIZE* Ovector = pcre2_get_ovector_pointer(FMatchData);
    const qsizetype Start = Utf16Offset(qsizetype(Ovector[0]));
    return Utf16Offset(qsizetype(Ovector[1])) - Start;
}

void TRegex::Compile()
{
    if (FCode != nullptr)
        return;
    const QByteArray Pattern = FPattern.toUtf8();
    int ErrorCode = 0;
    PCRE2_SIZE ErrorOffset = 0;
    quint32 Options = PCRE2_UTF;
    if (FCaseless)
        Options |= PCRE2_CASELESS;
    FCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(Pattern.constData()),
                          PCRE2_SIZE(Pattern.size()), Options, &ErrorCode, &ErrorOffset, nullptr);
    if (FCode == nullptr) {
        const qsizetype Offset = Utf16Units(Pattern, 0, qsizetype(ErrorOffset));
        throw EProgramError(CommonTexts::RegexCompileError.arg(FPattern, QString::number(Offset),
                                                               ErrorMessage(ErrorCode)));
    }
    FMatchData = pcre2_match_data_create_from_pattern(FCode, nullptr);
    quint32 Count = 0;
    pcre2_pattern_info(FCode, PCRE2_INFO_CAPTURECOUNT, &Count);
    FGroupCount = int(Count);
}

void TRegex::ReleaseCode()
{
    pcre2_match_data_free(FMatchData);
    pcre2_code_free(FCode);
    FMatchData = nullptr;
    FCode = nullptr;
    FMatched = false;
}

bool TRegex::Search(qsizetype ByteOffset, quint32 Options)
{
    // QString::toUtf8 always yields valid UTF-8; checking it again on every call would make
    // walking all matches quadratic.
    const int Result = pcre2_match(FCode, reinterpret_cast<PCRE2_SPTR>(FSubjectUtf8.constData()),
                                   PCRE2_SIZE(FSubjectUtf8.size()), PCRE2_SIZE(ByteOffset),
                                   Options | PCRE2_NO_UTF_CHECK, FMatchData, nullptr);
    FMatched = Result >= 0;
    if (Result < 0 && Result != PCRE2_ERROR_NOMATCH)
        throw EProgramError(CommonTexts::RegexMatchError.arg(FPattern, ErrorMessage(Result)));
    return FMatched;
}

qsizetype TRegex::Utf16Offset(qsizetype ByteOffset) const
{
    if (ByteOffset >= FCursorByte)
        FCursorUtf16 += Utf16Units(FSubjectUtf8, FCursorByte, ByteOffset);
    else
        FCursorUtf16 -= Utf16Units(FSubjectUtf8, ByteOffset, FCursorByte);
    FCursorByte = ByteOffset;
    return FCursorUtf16;
}
