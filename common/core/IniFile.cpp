#include "IniFile.h"

#include "CommonTexts.h"
#include "Errors.h"
#include "TextFile.h"

#include <QFileInfo>
#include <QList>
#include <algorithm>
#include <limits>
#include <optional>

namespace {

QString JoinLines(const QList<TTextLine>& Lines)
{
    QString Text;
    for (const TTextLine& Line : Lines)
        Text += Line.Content + Line.LineEnd;
    return Text;
}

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
            return Key->Value.toString();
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
        return SplitLinesKeepingEnds(ReadTextFile(FileName, LegacyEncoding).Text);
    } catch (const EProgramError&) {
        return {};
    }
}

[[noreturn]] void RaiseCannotWrite(const QString& FileName)
{
    throw EProgramError(CommonTexts::CannotWriteFile.arg(FileName));
}

// Without the whole old content a write would lose every other key, so a file that cannot be
// read, or whose text would not give back its own bytes (a NUL, bytes invalid in its
// encoding), is not written.
TDecodedText ReadContentToRewrite(const QString& FileName, const QString& LegacyEncoding)
{
    if (!QFileInfo::exists(FileName))
        return {};
    try {
        const QByteArray Bytes = LoadFileBytes(FileName);
        TDecodedText Content = DecodeFileBytes(Bytes, LegacyEncoding);
        TTextEncoding Encoding = Content.Encoding;
        if (EncodeFileBytes(Content.Text, Encoding, LegacyEncoding) == Bytes)
            return Content;
    } catch (const EProgramError&) {
    }
    RaiseCannotWrite(FileName);
}

void WriteLines(const QString& FileName, const QList<TTextLine>& Lines, TTextEncoding Encoding,
                const QString& LegacyEncoding)
{
    try {
        CreateMissingPrivateDirectories(QFileInfo(FileName).absolutePath());
        WriteUserFile(FileName, JoinLines(Lines), Encoding, LegacyEncoding);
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

void TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    // A line break would smuggle further keys or sections into the file.
    if (Section.contains(u'\r') || Section.contains(u'\n') || Ident.contains(u'\r') ||
        Ident.contains(u'\n') || Value.contains(u'\r') || Value.contains(u'\n'))
        RaiseCannotWrite(FFileName);
    const TDecodedText Content = ReadContentToRewrite(FFileName, FLegacyEncoding);
    QList<TTextLine> Lines = SplitLinesKeepingEnds(Content.Text);
    const QString LineEnd = LineBreakToKeep(Content.Text);
    const QString KeyLine = Ident + u'=' + Value;

    const qsizetype Header = FindSection(Lines, Section);
    if (Header < 0) {
        if (!Lines.isEmpty() && Lines.last().LineEnd.isEmpty())
            Lines.last().LineEnd = LineEnd;
        Lines.append({u'[' + Section + u']', LineEnd});
        Lines.append({KeyLine, LineEnd});
        WriteLines(FFileName, Lines, Content.Encoding, FLegacyEncoding);
        return;
    }

    qsizetype LastKey = Header;
    for (qsizetype Index = Header + 1; Index < Lines.size(); ++Index) {
        if (SectionNameOf(Lines[Index].Content))
            break;
        const std::optional<TKeyLine> Key = KeyLineOf(Lines[Index].Content);
        if (!Key)
            continue;
        if (SameName(Key->Ident, Ident)) {
            Lines[Index].Content = KeyLine;
            WriteLines(FFileName, Lines, Content.Encoding, FLegacyEncoding);
            return;
        }
        LastKey = Index;
    }
    // After the section's last key, so that blank lines and comments that lead into the next
    // section stay in front of it. A last line without a line end keeps that state.
    TTextLine Added{KeyLine, LineEnd};
    if (Lines[LastKey].LineEnd.isEmpty())
        std::swap(Lines[LastKey].LineEnd, Added.LineEnd);
    Lines.insert(LastKey + 1, Added);
    WriteLines(FFileName, Lines, Content.Encoding, FLegacyEncoding);
}

void TIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value)
{
    WriteString(Section, Ident, QString::number(Value));
}

void TIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value)
{
    WriteInteger(Section, Ident, Value ? 1 : 0);
}
