#include "common/core/IniFile.h"

#include "common/core/CommonTexts.h"
#include "common/core/Errors.h"
#include "common/core/TextFile.h"

#include <QFileInfo>
#include <QList>
#include <algorithm>
#include <limits>
#include <optional>

namespace {

// ASCII blanks only: an ideographic space is part of a Japanese value.
QStringView TrimBlanks(QStringView Text)
{
    const auto IsBlank = [](QChar Char) { return Char.unicode() < 0x80 && Char.isSpace(); };
    while (!Text.isEmpty() && IsBlank(Text.front()))
        Text = Text.sliced(1);
    while (!Text.isEmpty() && IsBlank(Text.back()))
        Text.chop(1);
    return Text;
}

// A value may be quoted to keep its blanks; one pair of matching quotes is not part of it.
QStringView Unquoted(QStringView Value)
{
    if (Value.size() >= 2 && (Value.front() == u'"' || Value.front() == u'\'') &&
        Value.back() == Value.front())
        return Value.sliced(1, Value.size() - 2);
    return Value;
}

bool SameName(QStringView Left, QStringView Right)
{
    const auto Folded = [](QChar Char) {
        return Char >= u'a' && Char <= u'z' ? QChar(Char.unicode() - u'a' + u'A') : Char;
    };
    if (Left.size() != Right.size())
        return false;
    for (qsizetype Index = 0; Index < Left.size(); ++Index) {
        if (Folded(Left[Index]) != Folded(Right[Index]))
            return false;
    }
    return true;
}

std::optional<QStringView> SectionNameOf(QStringView Line)
{
    Line = TrimBlanks(Line);
    if (!Line.startsWith(u'['))
        return std::nullopt;
    const qsizetype Close = Line.indexOf(u']');
    return TrimBlanks(Close < 0 ? Line.sliced(1) : Line.sliced(1, Close - 1));
}

struct TKeyLine
{
    QStringView Ident;
    QStringView Value;
};

std::optional<TKeyLine> KeyLineOf(QStringView Line)
{
    Line = TrimBlanks(Line);
    const qsizetype Equals = Line.indexOf(u'=');
    if (Line.startsWith(u';') || Line.startsWith(u'[') || Equals < 0)
        return std::nullopt;
    return TKeyLine{TrimBlanks(Line.first(Equals)), TrimBlanks(Line.sliced(Equals + 1))};
}

// The header of the first section of that name; a later one of the same name is never read.
qsizetype FindSection(const QList<TTextLine>& Lines, QStringView Section)
{
    for (qsizetype Index = 0; Index < Lines.size(); ++Index) {
        const std::optional<QStringView> Name = SectionNameOf(Lines[Index].Content);
        if (Name && SameName(*Name, Section))
            return Index;
    }
    return -1;
}

std::optional<QString> FindValue(const QList<TTextLine>& Lines, QStringView Section,
                                 QStringView Ident)
{
    const qsizetype Header = FindSection(Lines, Section);
    if (Header < 0)
        return std::nullopt;
    for (qsizetype Index = Header + 1; Index < Lines.size(); ++Index) {
        if (SectionNameOf(Lines[Index].Content))
            break;
        const std::optional<TKeyLine> Key = KeyLineOf(Lines[Index].Content);
        if (Key && SameName(Key->Ident, Ident))
            return Unquoted(Key->Value).toString();
    }
    return std::nullopt;
}

std::optional<quint64> ParseDigits(QStringView Digits, int Base)
{
    if (Digits.isEmpty())
        return std::nullopt;
    quint64 Value = 0;
    for (const QChar Char : Digits) {
        int Digit = Base;
        if (Char >= u'0' && Char <= u'9')
            Digit = Char.unicode() - u'0';
        else if (Char >= u'a' && Char <= u'z')
            Digit = Char.unicode() - u'a' + 10;
        else if (Char >= u'A' && Char <= u'Z')
            Digit = Char.unicode() - u'A' + 10;
        if (Digit >= Base)
            return std::nullopt;
        Value = Value * Base + Digit;
        if (Value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    return Value;
}

std::optional<int> ParseInteger(QStringView Text)
{
    // Hexadecimal fills 32 bits, so "$FFFFFFFF" is -1.
    const auto Hexadecimal = [](QStringView Digits) -> std::optional<int> {
        const std::optional<quint64> Value = ParseDigits(Digits, 16);
        if (!Value)
            return std::nullopt;
        return static_cast<int>(static_cast<quint32>(*Value));
    };
    if (Text.size() >= 3 && (Text.startsWith(u"0x") || Text.startsWith(u"0X")))
        return Hexadecimal(Text.sliced(2));
    if (Text.startsWith(u'$'))
        return Hexadecimal(Text.sliced(1));

    const bool Negative = Text.startsWith(u'-');
    if (Negative || Text.startsWith(u'+'))
        Text = Text.sliced(1);
    const std::optional<quint64> Magnitude = ParseDigits(Text, 10);
    const qint64 Value = Magnitude ? (Negative ? -qint64(*Magnitude) : qint64(*Magnitude)) : 0;
    if (!Magnitude || Value < std::numeric_limits<int>::min() ||
        Value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(Value);
}

// Reading never fails, as with the private-profile routines: a file that cannot be read holds
// no keys.
QList<TTextLine> ReadLines(const QString& FileName, const QString& LegacyEncoding)
{
    try {
        return SplitLinesKeepingEnds(
            ReadTextFile(FileName, LegacyEncoding, TLegacyReading::AsGiven).Text);
    } catch (const EProgramError&) {
        return {};
    }
}

[[noreturn]] void RaiseCannotWrite(const QString& FileName)
{
    throw EProgramError(CommonTexts::CannotWriteFile.arg(FileName));
}

// A line of the file as stored: its bytes, those of its line end, and the text they read as.
struct TRawLine
{
    QByteArray Content;
    QByteArray LineEnd;
    QString Text;
};

// The file's bytes split into lines, so that a write re-encodes only the lines it changes and
// keeps every other one as it is, bytes that its encoding cannot read included.
class TRawFile
{
public:
    TRawFile(const QByteArray& Bytes, const QString& LegacyEncoding)
        : FLegacyEncoding(LegacyEncoding)
    {
        // The mark alone decides the form; the rest of the bytes is not read here.
        FEncoding =
            DecodeFileBytes(QByteArrayView(Bytes).first(std::min<qsizetype>(Bytes.size(), 3)),
                            LegacyEncoding, TLegacyReading::AsGiven)
                .Encoding;
        TTextEncoding Form = FEncoding;
        const QByteArray Mark = EncodeFileBytes(QString(), Form, LegacyEncoding);
        FMark = Bytes.first(FEncoding == TTextEncoding::Legacy ? 0 : Mark.size());
        FEncodingName = FEncoding == TTextEncoding::Utf16LE   ? QStringLiteral("UTF-16LE")
                        : FEncoding == TTextEncoding::Utf16BE ? QStringLiteral("UTF-16BE")
                        : FEncoding == TTextEncoding::Utf8    ? QStringLiteral("UTF-8")
                                                              : LegacyEncoding;
        FUnit = FEncoding == TTextEncoding::Utf16LE || FEncoding == TTextEncoding::Utf16BE ? 2 : 1;
        Split(QByteArrayView(Bytes).sliced(FMark.size()));
    }

    QList<TRawLine> Lines;
    // The lines that a reader sees: its text ends at the first NUL.
    qsizetype Visible = 0;

    // The bytes of a new line, and whether the file's encoding could hold it.
    std::optional<QByteArray> Encode(const QString& Text) const
    {
        TTextEncoding Form = FEncoding;
        const QByteArray Bytes = EncodeFileBytes(Text, Form, FLegacyEncoding);
        if (Form != FEncoding)
            return std::nullopt;
        return Bytes.sliced(FEncoding == TTextEncoding::Legacy ? 0 : FMark.size());
    }

    // The line end of new lines: the file's first one, else the platform's.
    QByteArray LineEnd() const
    {
        for (const TRawLine& Line : Lines) {
            if (!Line.LineEnd.isEmpty())
                return Line.LineEnd;
        }
        return *Encode(QStringLiteral("\n"));
    }

    // Lets a line follow one without a line end. A UTF-16 file of an odd length ends in half a
    // code unit, read as U+FFFD: a line after it would start one byte off and read as nonsense,
    // so that line takes the bytes of what it reads as.
    void EndLine(qsizetype Line, const QByteArray& LineEnd)
    {
        TRawLine& Last = Lines[Line];
        if (Last.Content.size() % FUnit != 0)
            Last.Content = Encode(Last.Text).value();
        Last.LineEnd = LineEnd;
    }

    QByteArray Bytes() const
    {
        QByteArray Result = FMark;
        for (const TRawLine& Line : Lines)
            Result += Line.Content + Line.LineEnd;
        return Result;
    }

    // The whole text, for a file that must change its encoding to hold a new line. The lines
    // behind a NUL go with it: hidden from readers, but still the user's.
    QString Text() const
    {
        QString Result;
        for (const TRawLine& Line : Lines)
            Result += Line.Text + DecodeText(Line.LineEnd, FEncodingName);
        return Result;
    }

private:
    void Split(QByteArrayView Body)
    {
        const qsizetype Unit = FUnit;
        // The code of the unit at Index; -1 for a last odd byte.
        const auto Code = [&](qsizetype Index) -> int {
            if (Index + Unit > Body.size())
                return -1;
            if (Unit == 1)
                return uchar(Body[Index]);
            const int First = uchar(Body[Index]);
            const int Second = uchar(Body[Index + 1]);
            return FEncoding == TTextEncoding::Utf16LE ? First | Second << 8 : First << 8 | Second;
        };
        qsizetype Start = 0;
        qsizetype Index = 0;
        while (Index < Body.size()) {
            const int Char = Code(Index);
            if (Char != '\r' && Char != '\n') {
                Index += Char < 0 ? Body.size() - Index : Unit;
                continue;
            }
            qsizetype End = Index + Unit;
            if (Char == '\r' && Code(End) == '\n')
                End += Unit;
            Lines.append({Body.sliced(Start, Index - Start).toByteArray(),
                          Body.sliced(Index, End - Index).toByteArray(), QString()});
            Start = Index = End;
        }
        if (Start < Body.size())
            Lines.append({Body.sliced(Start).toByteArray(), QByteArray(), QString()});
        Visible = Lines.size();
        for (qsizetype Line = 0; Line < Lines.size(); ++Line) {
            Lines[Line].Text = DecodeText(Lines[Line].Content, FEncodingName);
            if (Visible == Lines.size() && Lines[Line].Text.contains(QChar(0)))
                Visible = Line;
        }
        if (Visible < Lines.size())
            SplitAtNul(Visible);
    }

    // Readers see the line with the first NUL up to the NUL: that part becomes a line of its own
    // without a line end, so that a write can end it and put new lines right behind it.
    void SplitAtNul(qsizetype Line)
    {
        TRawLine& Raw = Lines[Line];
        qsizetype Nul = 0;
        while (Nul + FUnit <= Raw.Content.size() &&
               QByteArrayView(Raw.Content).sliced(Nul, FUnit).count('\0') != FUnit)
            Nul += FUnit;
        const QByteArray Front = Raw.Content.first(Nul);
        const QString FrontText = DecodeText(Front, FEncodingName);
        if (Nul == 0 || Nul + FUnit > Raw.Content.size() ||
            FrontText != Raw.Text.first(Raw.Text.indexOf(QChar(0))))
            return;
        TRawLine Rest{Raw.Content.sliced(Nul), Raw.LineEnd,
                      DecodeText(Raw.Content.sliced(Nul), FEncodingName)};
        Raw = {Front, QByteArray(), FrontText};
        Lines.insert(Line + 1, std::move(Rest));
        Visible = Line + 1;
    }

    QString FLegacyEncoding;
    TTextEncoding FEncoding = TTextEncoding::Legacy;
    QString FEncodingName;
    QByteArray FMark;
    // Bytes per code unit.
    qsizetype FUnit = 1;
};

QByteArray ReadBytesToRewrite(const QString& FileName)
{
    if (!QFileInfo::exists(FileName))
        return {};
    try {
        return LoadFileBytes(FileName);
    } catch (const EProgramError&) {
        // Without the old content a write would lose every other key.
        RaiseCannotWrite(FileName);
    }
}

void WriteBytes(const QString& FileName, const QByteArray& Bytes)
{
    try {
        CreateMissingPrivateDirectories(QFileInfo(FileName).absolutePath());
        WriteUserFileBytes(FileName, Bytes);
    } catch (const EFileCreateError&) {
        RaiseCannotWrite(FileName);
    }
}

void WriteText(const QString& FileName, const QString& Text, const QString& LegacyEncoding)
{
    try {
        CreateMissingPrivateDirectories(QFileInfo(FileName).absolutePath());
        WriteUserFile(FileName, Text, TTextEncoding::Legacy, LegacyEncoding);
    } catch (const EFileCreateError&) {
        RaiseCannotWrite(FileName);
    }
}

} // namespace

TIniFile::TIniFile(QString FileName, QString LegacyEncoding)
    : FFileName(std::move(FileName)), FLegacyEncoding(std::move(LegacyEncoding))
{}

QString TIniFile::ReadString(const QString& Section, const QString& Ident,
                             const QString& Default) const
{
    const std::optional<QString> Value =
        FindValue(ReadLines(FFileName, FLegacyEncoding), Section, Ident);
    return Value ? Value->left(MaxValueLength) : Default;
}

int TIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const
{
    const std::optional<QString> Value =
        FindValue(ReadLines(FFileName, FLegacyEncoding), Section, Ident);
    const std::optional<int> Integer = Value ? ParseInteger(*Value) : std::nullopt;
    return Integer.value_or(Default);
}

bool TIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const
{
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

bool TIniFile::SectionExists(const QString& Section) const
{
    return FindSection(ReadLines(FFileName, FLegacyEncoding), Section) >= 0;
}

bool TIniFile::ValueExists(const QString& Section, const QString& Ident) const
{
    return FindValue(ReadLines(FFileName, FLegacyEncoding), Section, Ident).has_value();
}

namespace {

// Where a key line goes: before line Index, or in place of it (Replace); Added holds the lines
// of a new section when the file has none of that name (Header < 0).
struct TKeyLinePlace
{
    qsizetype Index = -1;
    bool Replace = false;
    qsizetype Header = -1;
    QList<TRawLine> Added;
};

TKeyLinePlace PlaceKeyLine(const TRawFile& File, const QString& Section, const QString& Ident)
{
    const QList<TRawLine>& Lines = File.Lines;
    TKeyLinePlace Place;
    for (qsizetype Line = 0; Line < File.Visible && Place.Header < 0; ++Line) {
        const std::optional<QStringView> Name = SectionNameOf(Lines[Line].Text);
        if (Name && SameName(*Name, Section))
            Place.Header = Line;
    }
    if (Place.Header < 0) {
        Place.Index = File.Visible;
        const QString HeaderLine = u'[' + Section + u']';
        // An empty line sets a new section apart, as the private-profile routines write it.
        if (Place.Index > 0 && !Lines[Place.Index - 1].Text.isEmpty())
            Place.Added.append({QByteArray(), File.LineEnd(), QString()});
        Place.Added.append(
            {File.Encode(HeaderLine).value_or(QByteArray()), File.LineEnd(), HeaderLine});
        return Place;
    }
    qsizetype LastKey = Place.Header;
    for (qsizetype Line = Place.Header + 1; Line < File.Visible; ++Line) {
        if (SectionNameOf(Lines[Line].Text))
            break;
        const std::optional<TKeyLine> Key = KeyLineOf(Lines[Line].Text);
        if (!Key)
            continue;
        if (SameName(Key->Ident, Ident)) {
            Place.Index = Line;
            Place.Replace = true;
            return Place;
        }
        LastKey = Line;
    }
    // After the section's last key, so that blank lines and comments that lead into the next
    // section stay in front of it.
    Place.Index = LastKey + 1;
    return Place;
}

} // namespace

void TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    // A line break would smuggle further keys or sections into the file, and a NUL would end
    // its text for every reader.
    const auto Breaks = [](const QString& Text) {
        return Text.contains(u'\r') || Text.contains(u'\n') || Text.contains(QChar(0));
    };
    if (Breaks(Section) || Breaks(Ident) || Breaks(Value))
        RaiseCannotWrite(FFileName);
    TRawFile File(ReadBytesToRewrite(FFileName), FLegacyEncoding);
    const QString KeyLine = Ident + u'=' + Value;
    const QByteArray LineEnd = File.LineEnd();
    QList<TRawLine>& Lines = File.Lines;
    auto [Index, Replace, Header, Added] = PlaceKeyLine(File, Section, Ident);
    Added.append({File.Encode(KeyLine).value_or(QByteArray()), LineEnd, KeyLine});
    if (Replace) {
        Added.last().LineEnd = Lines[Index].LineEnd;
        Lines.remove(Index);
    } else if (Index > 0 && Lines[Index - 1].LineEnd.isEmpty()) {
        // A last line without a line end keeps that state; what follows it starts a line.
        File.EndLine(Index - 1, LineEnd);
        if (Header >= 0 && Index == Lines.size())
            Added.last().LineEnd.clear();
    }
    for (qsizetype Line = 0; Line < Added.size(); ++Line)
        Lines.insert(Index + Line, Added[Line]);
    File.Visible += Added.size() - (Replace ? 1 : 0);

    bool Encodable = true;
    for (const TRawLine& Line : Added)
        Encodable = Encodable && File.Encode(Line.Text).has_value();
    if (Encodable)
        WriteBytes(FFileName, File.Bytes());
    else
        // Where the file's encoding cannot hold the new text, the whole text moves to a form
        // that holds every character.
        WriteText(FFileName, File.Text(), FLegacyEncoding);
}

void TIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value)
{
    WriteString(Section, Ident, QString::number(Value));
}

void TIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value)
{
    WriteInteger(Section, Ident, Value ? 1 : 0);
}
