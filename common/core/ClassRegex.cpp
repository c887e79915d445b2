#include "common/core/ClassRegex.h"

#include "common/core/CommonTexts.h"
#include "common/core/Errors.h"

#include <algorithm>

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

bool IsAsciiDigit(QChar Char)
{
    return Char >= u'0' && Char <= u'9';
}

bool IsNameStart(QChar Char)
{
    return (Char >= u'A' && Char <= u'Z') || (Char >= u'a' && Char <= u'z') || Char == u'_';
}

// Where the group name that starts at Index ends; Index when none starts there.
qsizetype NameEnd(QStringView Text, qsizetype Index)
{
    if (Index >= Text.size() || !IsNameStart(Text[Index]))
        return Index;
    qsizetype End = Index + 1;
    while (End < Text.size() && (IsNameStart(Text[End]) || IsAsciiDigit(Text[End])))
        ++End;
    return End;
}

// The length of the character at Index: two units for a surrogate pair.
qsizetype CharacterLength(QStringView Text, qsizetype Index)
{
    return Text[Index].isHighSurrogate() && Index + 1 < Text.size() &&
                   Text[Index + 1].isLowSurrogate()
               ? 2
               : 1;
}

uint CodePoint(QStringView Text, qsizetype Index)
{
    return CharacterLength(Text, Index) == 2 ? QChar::surrogateToUcs4(Text[Index], Text[Index + 1])
                                             : Text[Index].unicode();
}

// Qt's case mapping is the full Unicode one, so "ß" becomes "SS".
QString FirstUpper(const QString& Lower)
{
    if (Lower.isEmpty())
        return Lower;
    const qsizetype Length = CharacterLength(Lower, 0);
    return Lower.first(Length).toUpper() + Lower.sliced(Length);
}

// A word is a run of letters with their combining marks.
QString WordsUpper(const QString& Lower)
{
    QString Result;
    bool InWord = false;
    for (qsizetype Index = 0; Index < Lower.size();) {
        const qsizetype Length = CharacterLength(Lower, Index);
        const uint Char = CodePoint(Lower, Index);
        const QString Character = Lower.sliced(Index, Length);
        if (QChar::isLetter(Char)) {
            Result += InWord ? Character : Character.toUpper();
            InWord = true;
        } else {
            Result += Character;
            InWord = InWord && QChar::isMark(Char);
        }
        Index += Length;
    }
    return Result;
}

// "$_" and "$`" insert the whole text built so far, so a single match can multiply it: the
// limit is checked before each part grows the result, never after.
void CheckRoom(const QString& Result, qsizetype Length, qsizetype MaxLength)
{
    if (Length > MaxLength - Result.size())
        throw EProgramError(CommonTexts::ReplaceResultTooLarge.arg(MaxLength));
}

void AppendLimited(QString& Result, QStringView Text, qsizetype MaxLength)
{
    CheckRoom(Result, Text.size(), MaxLength);
    Result += Text;
}

} // namespace

bool TReplacement::IsConstant() const
{
    return FParts.isEmpty() || (FParts.size() == 1 && FParts[0].Source == TSource::Text);
}

QString TReplacement::ConstantText() const
{
    PROGRAM_ASSERT(IsConstant());
    return FParts.isEmpty() ? QString() : FParts[0].Text;
}

void TReplacement::AddText(QStringView Text)
{
    if (FParts.isEmpty() || FParts.last().Source != TSource::Text)
        FParts.append({TSource::Text, QString()});
    FParts.last().Text += Text;
}

void TReplacement::AddPart(TSource Source, int Group, TCaseChange Case)
{
    FParts.append({Source, QString(), Group, Case});
}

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

TReplacement TRegex::ParseReplacement(const QString& Replacement)
{
    Compile();
    TReplacement Parsed;
    const QStringView Text(Replacement);
    for (qsizetype Index = 0; Index < Text.size();) {
        const qsizetype Length = ParseSequence(Text, Index, Parsed);
        if (Length == 0)
            Parsed.AddText(Text.sliced(Index, 1));
        Index += std::max<qsizetype>(Length, 1);
    }
    return Parsed;
}

// The length of the sequence at Index, its part added to Parsed; 0 when the character there
// stands for itself. Text inserted by a sequence is never read again.
qsizetype TRegex::ParseSequence(QStringView Text, qsizetype Index, TReplacement& Parsed) const
{
    using TSource = TReplacement::TSource;
    using TCaseChange = TReplacement::TCaseChange;
    const QChar Escape = Text[Index];
    if ((Escape != u'$' && Escape != u'\\') || Index + 1 == Text.size())
        return 0;
    const bool Dollar = Escape == u'$';
    const QChar Next = Text[Index + 1];
    if (Next == Escape || Next == u'$') {
        Parsed.AddText(Text.sliced(Index + 1, 1));
        return 2;
    }
    if (IsAsciiDigit(Next))
        return 1 + ParseGroupNumber(Text, Index + 1, TCaseChange::None, Parsed);
    switch (Next.unicode()) {
    case u'&':
        Parsed.AddPart(TSource::Group, 0);
        return 2;
    case u'+':
        Parsed.AddPart(TSource::LastGroup);
        return 2;
    case u'`':
        Parsed.AddPart(TSource::Before);
        return 2;
    case u'\'':
        Parsed.AddPart(TSource::After);
        return 2;
    }
    if (Dollar) {
        if (Next == u'_') {
            Parsed.AddPart(TSource::Subject);
            return 2;
        }
        return Next == u'{' ? ParseBracedGroup(Text, Index, Parsed) : 0;
    }
    if (Next == u'g')
        return ParseGroupReference(Text, Index, Parsed);
    // In the order of TCaseChange, in either case; only ASCII letters count ("ı" is no "i").
    static const QString CaseLetters = QStringLiteral("ULFIulfi");
    const qsizetype CaseIndex = CaseLetters.indexOf(Next);
    if (CaseIndex < 0 || Index + 2 == Text.size() || !IsAsciiDigit(Text[Index + 2]))
        return 0;
    const auto Case = TCaseChange(int(TCaseChange::Upper) + CaseIndex % 4);
    return 2 + ParseGroupNumber(Text, Index + 2, Case, Parsed);
}

// The digits taken at Index: one, or two where the two-digit group exists; a leading "0" never
// starts a two-digit number, so "$00" is group 0 followed by "0".
qsizetype TRegex::ParseGroupNumber(QStringView Text, qsizetype Index,
                                   TReplacement::TCaseChange Case, TReplacement& Parsed) const
{
    int Group = Text[Index].unicode() - u'0';
    qsizetype Digits = 1;
    if (Group > 0 && Index + 1 < Text.size() && IsAsciiDigit(Text[Index + 1])) {
        const int TwoDigits = Group * 10 + Text[Index + 1].unicode() - u'0';
        if (TwoDigits <= FGroupCount) {
            Group = TwoDigits;
            Digits = 2;
        }
    }
    if (Group <= FGroupCount)
        Parsed.AddPart(TReplacement::TSource::Group, Group, Case);
    return Digits;
}

// "${" at Index: a group number or a group name, closed by "}".
qsizetype TRegex::ParseBracedGroup(QStringView Text, qsizetype Index, TReplacement& Parsed) const
{
    const qsizetype Open = Index + 2;
    qsizetype Close = Open;
    while (Close < Text.size() && IsAsciiDigit(Text[Close]))
        ++Close;
    int Group = -1;
    if (Close > Open) {
        bool Valid = false;
        Group = Text.sliced(Open, Close - Open).toInt(&Valid);
        // A number too large for an int names no group either.
        if (!Valid || Group > FGroupCount)
            Group = -1;
    } else {
        Close = NameEnd(Text, Open);
        if (Close == Open)
            return 0;
        Group = NamedGroup(Text.sliced(Open, Close - Open));
        // The name of no group stays as written, so that a value can carry a placeholder.
        if (Group < 0)
            return 0;
    }
    if (Close == Text.size() || Text[Close] != u'}')
        return 0;
    if (Group >= 0)
        Parsed.AddPart(TReplacement::TSource::Group, Group);
    return Close + 1 - Index;
}

// "\\g" at Index: "<", a group name, ">".
qsizetype TRegex::ParseGroupReference(QStringView Text, qsizetype Index, TReplacement& Parsed) const
{
    const qsizetype Open = Index + 3;
    if (Open > Text.size() || Text[Index + 2] != u'<')
        return 0;
    const qsizetype Close = NameEnd(Text, Open);
    if (Close == Open || Close == Text.size() || Text[Close] != u'>')
        return 0;
    const int Group = NamedGroup(Text.sliced(Open, Close - Open));
    if (Group >= 0)
        Parsed.AddPart(TReplacement::TSource::Group, Group);
    return Close + 1 - Index;
}

// -1 for a name that no group has, and for one that several have ((?J)).
int TRegex::NamedGroup(QStringView Name) const
{
    const QByteArray Utf8 = Name.toUtf8();
    const int Group =
        pcre2_substring_number_from_name(FCode, reinterpret_cast<PCRE2_SPTR>(Utf8.constData()));
    return Group > 0 ? Group : -1;
}

QString TRegex::Replace(const TReplacement& Replacement, qsizetype MaxLength)
{
    bool Found = Match();
    if (!Found)
        return FSubject;
    QString Result;
    qsizetype Copied = 0;
    for (; Found; Found = MatchAgain()) {
        const qsizetype Offset = MatchedOffset();
        AppendLimited(Result, QStringView(FSubject).sliced(Copied, Offset - Copied), MaxLength);
        AppendReplacement(Result, Replacement, MaxLength);
        Copied = Offset + MatchedLength();
    }
    AppendLimited(Result, QStringView(FSubject).sliced(Copied), MaxLength);
    SetSubject(Result);
    return FSubject;
}

QString TRegex::Replace(const QString& Replacement, qsizetype MaxLength)
{
    return Replace(ParseReplacement(Replacement), MaxLength);
}

// Result holds the text in front of the current match, its earlier matches replaced.
void TRegex::AppendReplacement(QString& Result, const TReplacement& Replacement,
                               qsizetype MaxLength) const
{
    using TSource = TReplacement::TSource;
    using TCaseChange = TReplacement::TCaseChange;
    const qsizetype Before = Result.size();
    const qsizetype Offset = MatchedOffset();
    const QStringView After = QStringView(FSubject).sliced(Offset + MatchedLength());
    // The text in front of the match lies in Result itself: copied first, once there is room.
    const auto AppendFront = [&Result, Before, MaxLength] {
        CheckRoom(Result, Before, MaxLength);
        Result += Result.first(Before);
    };
    for (const TReplacement::TPart& Part : Replacement.FParts) {
        switch (Part.Source) {
        case TSource::Text:
            AppendLimited(Result, Part.Text, MaxLength);
            break;
        case TSource::Group:
        case TSource::LastGroup: {
            const QString Text = Group(Part.Source == TSource::Group ? Part.Group : FLastGroup);
            switch (Part.Case) {
            case TCaseChange::None:
                AppendLimited(Result, Text, MaxLength);
                break;
            case TCaseChange::Upper:
                AppendLimited(Result, Text.toUpper(), MaxLength);
                break;
            case TCaseChange::Lower:
                AppendLimited(Result, Text.toLower(), MaxLength);
                break;
            case TCaseChange::FirstUpper:
                AppendLimited(Result, FirstUpper(Text.toLower()), MaxLength);
                break;
            case TCaseChange::WordsUpper:
                AppendLimited(Result, WordsUpper(Text.toLower()), MaxLength);
                break;
            }
            break;
        }
        case TSource::Subject:
            AppendFront();
            AppendLimited(Result, QStringView(FSubject).sliced(Offset), MaxLength);
            break;
        case TSource::Before:
            AppendFront();
            break;
        case TSource::After:
            AppendLimited(Result, After, MaxLength);
            break;
        }
    }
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
    // PCRE2 counts the groups up to the highest one that took part, the whole match included.
    FLastGroup = FMatched ? Result - 1 : 0;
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
