#include "common/ui/RtfReader.h"

#include "common/core/TextEncoding.h"

#include <QColor>
#include <QList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <unicode/ucnv.h>
#include <vector>

namespace {

constexpr int DefaultCodePage = 1252;
// Deeper groups only count their braces, so that memory stays bounded on any input.
constexpr std::size_t MaxGroupDepth = 1000;
// The longest keyword RTF allows; the rest of a longer one is read and ignored.
constexpr std::size_t MaxKeywordLength = 32;
// The largest font size that writers accept, in half-points.
constexpr int MaxFontSize = 3276;
// Qt lays out a paragraph in time that grows with the square of its format runs: past this
// many, the rest of a paragraph keeps the look of its last run.
constexpr qsizetype MaxSpansPerParagraph = 100;
// Every run and every paragraph costs the document a few microseconds more than plain text
// does; past this many, the document is shown as plain text.
constexpr qsizetype MaxFormattedPieces = 10'000;

struct TCharacterFormat
{
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    int FontSize = 0; // half-points; 0 keeps the document's own
    int Color = 0;    // index into the colour table; 0 keeps the document's own
    bool operator==(const TCharacterFormat&) const = default;
};

enum class TDestination
{
    Text,
    ColorTable,
    Skipped,
};

// What a group brace saves and restores.
struct TGroupState
{
    TCharacterFormat Format;
    Qt::Alignment Alignment; // none keeps the document's own
    int UnicodeSkip = 1;
    TDestination Destination = TDestination::Text;
};

struct TSpan
{
    QString Text;
    TCharacterFormat Format;
};

struct TParagraph
{
    QList<TSpan> Spans;
    Qt::Alignment Alignment;
};

enum class TKeywordKind
{
    Character,
    Paragraph,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    FontSize,
    ForegroundColor,
    Plain,
    ParagraphDefault,
    ParagraphAlignment,
    Unicode,
    UnicodeSkip,
    CodePage,
    CharacterSet,
    Binary,
    SkippedDestination,
    ColorTable,
    Red,
    Green,
    Blue,
};

struct TKeyword
{
    std::string_view Name;
    TKeywordKind Kind;
    int Value = 0;
};

constexpr bool KeywordLess(const TKeyword& Left, const TKeyword& Right)
{
    return Left.Name < Right.Name;
}

const TKeyword* FindKeyword(std::string_view Name)
{
    using enum TKeywordKind;
    // Sorted by name. Keywords not listed are ignored.
    static constexpr TKeyword Keywords[] = {
        {"annotation", SkippedDestination},
        {"ansi", CharacterSet, 1252},
        {"ansicpg", CodePage},
        {"b", Bold},
        {"bin", Binary},
        {"blue", Blue},
        {"bullet", Character, 0x2022},
        {"cell", Character, '\t'},
        {"cf", ForegroundColor},
        {"colorschememapping", SkippedDestination},
        {"colortbl", ColorTable},
        {"datastore", SkippedDestination},
        {"emdash", Character, 0x2014},
        {"emspace", Character, 0x2003},
        {"endash", Character, 0x2013},
        {"enspace", Character, 0x2002},
        {"filetbl", SkippedDestination},
        {"fldinst", SkippedDestination},
        {"fonttbl", SkippedDestination},
        {"footer", SkippedDestination},
        {"footerf", SkippedDestination},
        {"footerl", SkippedDestination},
        {"footerr", SkippedDestination},
        {"footnote", SkippedDestination},
        {"fs", FontSize},
        {"green", Green},
        {"header", SkippedDestination},
        {"headerf", SkippedDestination},
        {"headerl", SkippedDestination},
        {"headerr", SkippedDestination},
        {"i", Italic},
        {"info", SkippedDestination},
        {"latentstyles", SkippedDestination},
        {"ldblquote", Character, 0x201C},
        {"line", Character, QChar::LineSeparator},
        {"listoverridetable", SkippedDestination},
        {"listtable", SkippedDestination},
        {"lquote", Character, 0x2018},
        {"mac", CharacterSet, 10000},
        {"object", SkippedDestination},
        {"page", Paragraph},
        {"par", Paragraph},
        {"pard", ParagraphDefault},
        {"pc", CharacterSet, 437},
        {"pca", CharacterSet, 850},
        {"pict", SkippedDestination},
        {"plain", Plain},
        {"qc", ParagraphAlignment, Qt::AlignHCenter},
        {"qj", ParagraphAlignment, Qt::AlignJustify},
        {"ql", ParagraphAlignment, Qt::AlignLeft},
        {"qr", ParagraphAlignment, Qt::AlignRight},
        {"rdblquote", Character, 0x201D},
        {"red", Red},
        {"revtbl", SkippedDestination},
        {"row", Paragraph},
        {"rquote", Character, 0x2019},
        {"rsidtbl", SkippedDestination},
        {"sect", Paragraph},
        {"stylesheet", SkippedDestination},
        {"tab", Character, '\t'},
        {"themedata", SkippedDestination},
        {"u", Unicode},
        {"uc", UnicodeSkip},
        {"ul", Underline},
        {"ulnone", UnderlineNone},
        {"xmlnstbl", SkippedDestination},
    };
    static_assert(std::is_sorted(std::begin(Keywords), std::end(Keywords), KeywordLess));

    const TKeyword* Found = std::lower_bound(std::begin(Keywords), std::end(Keywords),
                                             TKeyword{Name, Plain}, KeywordLess);
    return Found != std::end(Keywords) && Found->Name == Name ? Found : nullptr;
}

// Control symbols other than the escaped bytes.
std::optional<TKeyword> SymbolKeyword(char Symbol)
{
    using enum TKeywordKind;
    switch (Symbol) {
    case '~':
        return TKeyword{{}, Character, QChar::Nbsp};
    case '-':
        return TKeyword{{}, Character, QChar::SoftHyphen};
    case '_':
        return TKeyword{{}, Character, 0x2011};
    case '*':
        return TKeyword{{}, SkippedDestination};
    case '\r':
    case '\n':
        return TKeyword{{}, Paragraph};
    default:
        return std::nullopt;
    }
}

bool IsLetter(char Byte)
{
    return (Byte >= 'a' && Byte <= 'z') || (Byte >= 'A' && Byte <= 'Z');
}

bool IsDigit(char Byte)
{
    return Byte >= '0' && Byte <= '9';
}

int HexDigitValue(char Byte)
{
    if (IsDigit(Byte))
        return Byte - '0';
    if (Byte >= 'a' && Byte <= 'f')
        return Byte - 'a' + 10;
    if (Byte >= 'A' && Byte <= 'F')
        return Byte - 'A' + 10;
    return -1;
}

// A code page that ICU knows, by the number RTF gives it.
std::optional<QString> CodePageEncoding(int CodePage)
{
    const QString Name = QStringLiteral("windows-%1").arg(CodePage);
    UErrorCode Status = U_ZERO_ERROR;
    UConverter* Converter = ucnv_open(Name.toLatin1().constData(), &Status);
    ucnv_close(Converter);
    if (U_FAILURE(Status))
        return std::nullopt;
    return Name;
}

// Reads the whole input into paragraphs first, so that the document is touched only once the
// text is complete.
class TRtfParser
{
public:
    TRtfParser(const QByteArray& Bytes, qsizetype MaxTextLength)
        : FBytes(Bytes), FMaxTextLength(MaxTextLength)
    {}
    void Parse();
    const QList<TParagraph>& Paragraphs() const { return FParagraphs; }
    const QList<QColor>& Colors() const { return FColors; }
    qsizetype SpanCount() const { return FSpanCount; }
    bool Cut() const { return FCut; }

private:
    TGroupState& Current() { return FGroups.back(); }
    bool AtEnd() const { return FPosition >= FBytes.size(); }
    char Peek() const { return FBytes[FPosition]; }

    void OpenGroup();
    void CloseGroup();
    void ReadControl();
    void ReadControlWord();
    std::optional<int> ReadParameter();
    void ReadEscapedByte();
    bool ConsumeUnicodeFallback();
    void AddByte(char Byte);
    void FlushBytes();
    void AddText(const QString& Text);
    void EndParagraph();
    void Apply(const TKeyword& Keyword, std::optional<int> Parameter);
    void ApplyToText(const TKeyword& Keyword, std::optional<int> Parameter);
    void ApplyToColorTable(const TKeyword& Keyword, std::optional<int> Parameter);
    void SetCodePage(int CodePage);

    const QByteArray& FBytes;
    qsizetype FPosition = 0;
    bool FEnded = false;
    // The state outside every group comes first; the last is the current group's.
    std::vector<TGroupState> FGroups{TGroupState()};
    qsizetype FExcessDepth = 0;
    // Fallback characters after \u that are still to be skipped.
    int FPendingFallback = 0;
    // Text bytes are decoded in runs, since one character may take two of them.
    QByteArray FPendingBytes;
    QString FEncoding = *CodePageEncoding(DefaultCodePage);
    QList<QColor> FColors;
    int FColorComponents[3] = {0, 0, 0};
    bool FColorGiven = false;
    QList<TParagraph> FParagraphs{TParagraph()};
    qsizetype FSpanCount = 0;
    // Paragraph ends count as one character each.
    qsizetype FMaxTextLength;
    qsizetype FTextLength = 0;
    bool FCut = false;
};

void TRtfParser::Parse()
{
    while (!AtEnd() && !FEnded && !FCut) {
        const char Byte = FBytes[FPosition++];
        switch (Byte) {
        case '{':
            OpenGroup();
            break;
        case '}':
            CloseGroup();
            break;
        case '\\':
            ReadControl();
            break;
        // Line ends only format the file, and a NUL would end the text too early.
        case '\r':
        case '\n':
        case '\0':
            break;
        default:
            if (!ConsumeUnicodeFallback())
                AddByte(Byte);
        }
    }
    FlushBytes();
}

void TRtfParser::OpenGroup()
{
    FlushBytes();
    FPendingFallback = 0;
    if (FGroups.size() > MaxGroupDepth)
        ++FExcessDepth;
    else
        FGroups.push_back(Current());
}

void TRtfParser::CloseGroup()
{
    FlushBytes();
    FPendingFallback = 0;
    if (FExcessDepth > 0) {
        --FExcessDepth;
        return;
    }
    // A closing brace outside every group closes nothing.
    if (FGroups.size() == 1)
        return;
    FGroups.pop_back();
    // Whatever follows the outermost group is no part of the document.
    FEnded = FGroups.size() == 1;
}

void TRtfParser::ReadControl()
{
    if (AtEnd())
        return;
    const char Symbol = Peek();
    if (IsLetter(Symbol)) {
        ReadControlWord();
        return;
    }
    ++FPosition;
    if (Symbol == '\'') {
        ReadEscapedByte();
        return;
    }
    if (ConsumeUnicodeFallback())
        return;
    if (Symbol == '\\' || Symbol == '{' || Symbol == '}') {
        AddByte(Symbol);
        return;
    }
    if (const std::optional<TKeyword> Keyword = SymbolKeyword(Symbol))
        Apply(*Keyword, std::nullopt);
}

void TRtfParser::ReadControlWord()
{
    const qsizetype Start = FPosition;
    while (!AtEnd() && IsLetter(Peek()))
        ++FPosition;
    const std::string_view Name(FBytes.constData() + Start,
                                std::min<std::size_t>(FPosition - Start, MaxKeywordLength));
    const std::optional<int> Parameter = ReadParameter();
    if (!AtEnd() && Peek() == ' ')
        ++FPosition;

    const TKeyword* Keyword = FindKeyword(Name);
    // The data may hold any byte, braces included, in any destination.
    if (Keyword && Keyword->Kind == TKeywordKind::Binary)
        FPosition += std::clamp<qsizetype>(Parameter.value_or(0), 0, FBytes.size() - FPosition);
    if (ConsumeUnicodeFallback() || !Keyword)
        return;
    Apply(*Keyword, Parameter);
}

// Any number of digits; the value stops growing at the largest int.
std::optional<int> TRtfParser::ReadParameter()
{
    const bool Negative = !AtEnd() && Peek() == '-' && FPosition + 1 < FBytes.size() &&
                          IsDigit(FBytes[FPosition + 1]);
    if (Negative)
        ++FPosition;
    if (AtEnd() || !IsDigit(Peek()))
        return std::nullopt;
    constexpr qint64 Limit = std::numeric_limits<int>::max();
    qint64 Value = 0;
    for (; !AtEnd() && IsDigit(Peek()); ++FPosition)
        Value = std::min(Value * 10 + (Peek() - '0'), Limit);
    return static_cast<int>(Negative ? -Value : Value);
}

void TRtfParser::ReadEscapedByte()
{
    const int High = AtEnd() ? -1 : HexDigitValue(Peek());
    const int Low = FPosition + 1 < FBytes.size() ? HexDigitValue(FBytes[FPosition + 1]) : -1;
    const bool Valid = High >= 0 && Low >= 0;
    if (Valid)
        FPosition += 2;
    if (!ConsumeUnicodeFallback() && Valid)
        AddByte(static_cast<char>(High * 16 + Low));
}

bool TRtfParser::ConsumeUnicodeFallback()
{
    if (FPendingFallback == 0)
        return false;
    --FPendingFallback;
    return true;
}

void TRtfParser::AddByte(char Byte)
{
    switch (Current().Destination) {
    case TDestination::Text:
        FPendingBytes.append(Byte);
        break;
    case TDestination::ColorTable:
        if (Byte == ';') {
            FColors.append(
                FColorGiven ? QColor(FColorComponents[0], FColorComponents[1], FColorComponents[2])
                            : QColor());
            std::fill(std::begin(FColorComponents), std::end(FColorComponents), 0);
            FColorGiven = false;
        }
        break;
    case TDestination::Skipped:
        break;
    }
}

void TRtfParser::FlushBytes()
{
    if (FPendingBytes.isEmpty())
        return;
    AddText(DecodeText(FPendingBytes, FEncoding));
    FPendingBytes.clear();
}

void TRtfParser::AddText(const QString& Text)
{
    if (FCut)
        return;
    if (FMaxTextLength >= 0 && Text.size() > FMaxTextLength - FTextLength) {
        if (FTextLength < FMaxTextLength)
            AddText(Text.first(FMaxTextLength - FTextLength));
        // Never half of a surrogate pair.
        QList<TSpan>& Spans = FParagraphs.back().Spans;
        if (!Spans.isEmpty() && !Spans.back().Text.isEmpty() &&
            Spans.back().Text.back().isHighSurrogate())
            Spans.back().Text.chop(1);
        FCut = true;
        return;
    }
    FTextLength += Text.size();
    TParagraph& Paragraph = FParagraphs.back();
    Paragraph.Alignment = Current().Alignment;
    if (!Paragraph.Spans.isEmpty() && (Paragraph.Spans.back().Format == Current().Format ||
                                       Paragraph.Spans.size() >= MaxSpansPerParagraph)) {
        Paragraph.Spans.back().Text += Text;
    } else {
        Paragraph.Spans.append({Text, Current().Format});
        ++FSpanCount;
    }
}

void TRtfParser::EndParagraph()
{
    if (FCut || (FMaxTextLength >= 0 && FTextLength >= FMaxTextLength)) {
        FCut = true;
        return;
    }
    ++FTextLength;
    FParagraphs.back().Alignment = Current().Alignment;
    FParagraphs.append(TParagraph());
}

void TRtfParser::Apply(const TKeyword& Keyword, std::optional<int> Parameter)
{
    FlushBytes();
    if (Keyword.Kind == TKeywordKind::SkippedDestination) {
        Current().Destination = TDestination::Skipped;
        return;
    }
    switch (Current().Destination) {
    case TDestination::Text:
        ApplyToText(Keyword, Parameter);
        break;
    case TDestination::ColorTable:
        ApplyToColorTable(Keyword, Parameter);
        break;
    case TDestination::Skipped:
        break;
    }
}

void TRtfParser::ApplyToText(const TKeyword& Keyword, std::optional<int> Parameter)
{
    using enum TKeywordKind;
    TGroupState& State = Current();
    // A toggle without a parameter switches on; with one, zero switches off.
    const bool On = Parameter.value_or(1) != 0;
    switch (Keyword.Kind) {
    case Character:
        AddText(QString(QChar(Keyword.Value)));
        break;
    case Paragraph:
        EndParagraph();
        break;
    case Bold:
        State.Format.Bold = On;
        break;
    case Italic:
        State.Format.Italic = On;
        break;
    case Underline:
        State.Format.Underline = On;
        break;
    case UnderlineNone:
        State.Format.Underline = false;
        break;
    case FontSize:
        if (Parameter)
            State.Format.FontSize = std::clamp(*Parameter, 0, MaxFontSize);
        break;
    case ForegroundColor:
        State.Format.Color = std::max(Parameter.value_or(0), 0);
        break;
    case Plain:
        State.Format = TCharacterFormat();
        break;
    case ParagraphDefault:
        State.Alignment = {};
        break;
    case ParagraphAlignment:
        State.Alignment = Qt::Alignment::fromInt(Keyword.Value);
        break;
    case Unicode:
        if (!Parameter)
            break;
        // A signed 16-bit number: negative values stand for the upper half.
        if (*Parameter >= -0x8000 && *Parameter <= 0xFFFF) {
            if (*Parameter != 0)
                AddText(QString(QChar(static_cast<char16_t>(*Parameter))));
        } else {
            AddText(QString(QChar::ReplacementCharacter));
        }
        FPendingFallback = State.UnicodeSkip;
        break;
    case UnicodeSkip:
        if (Parameter)
            State.UnicodeSkip = std::max(*Parameter, 0);
        break;
    case CodePage:
        if (Parameter)
            SetCodePage(*Parameter);
        break;
    case CharacterSet:
        SetCodePage(Keyword.Value);
        break;
    case ColorTable:
        State.Destination = TDestination::ColorTable;
        FColors.clear();
        break;
    case Binary:
    case SkippedDestination:
    case Red:
    case Green:
    case Blue:
        break;
    }
}

void TRtfParser::ApplyToColorTable(const TKeyword& Keyword, std::optional<int> Parameter)
{
    using enum TKeywordKind;
    const int Component = Keyword.Kind == Red     ? 0
                          : Keyword.Kind == Green ? 1
                          : Keyword.Kind == Blue  ? 2
                                                  : -1;
    if (Component < 0)
        return;
    FColorComponents[Component] = std::clamp(Parameter.value_or(0), 0, 255);
    FColorGiven = true;
}

// A code page that ICU does not know leaves the one before.
void TRtfParser::SetCodePage(int CodePage)
{
    if (std::optional<QString> Encoding = CodePageEncoding(CodePage))
        FEncoding = *std::move(Encoding);
}

QTextCharFormat CharFormat(const TCharacterFormat& Format, const QList<QColor>& Colors)
{
    QTextCharFormat Result;
    if (Format.Bold)
        Result.setFontWeight(QFont::Bold);
    if (Format.Italic)
        Result.setFontItalic(true);
    if (Format.Underline)
        Result.setFontUnderline(true);
    if (Format.FontSize > 0)
        Result.setFontPointSize(Format.FontSize / 2.0);
    if (Format.Color < Colors.size() && Colors[Format.Color].isValid())
        Result.setForeground(Colors[Format.Color]);
    return Result;
}

QString PlainText(const QList<TParagraph>& Paragraphs)
{
    QString Text;
    for (const TParagraph& Paragraph : Paragraphs) {
        if (&Paragraph != &Paragraphs.front())
            Text += u'\n';
        for (const TSpan& Span : Paragraph.Spans)
            Text += Span.Text;
    }
    return Text;
}

} // namespace

bool IsRichText(const QByteArray& Bytes)
{
    return Bytes.startsWith("{\\rtf");
}

bool ReadRtf(const QByteArray& Bytes, QTextDocument& Document, qsizetype MaxTextLength)
{
    TRtfParser Parser(Bytes, MaxTextLength);
    Parser.Parse();

    // Reading a file is no edit that the user could undo.
    const bool UndoRedo = Document.isUndoRedoEnabled();
    Document.setUndoRedoEnabled(false);
    if (Parser.SpanCount() + Parser.Paragraphs().size() > MaxFormattedPieces) {
        Document.setPlainText(PlainText(Parser.Paragraphs()));
        Document.setUndoRedoEnabled(UndoRedo);
        return Parser.Cut();
    }
    Document.clear();
    QTextCursor Cursor(&Document);
    Cursor.beginEditBlock();
    bool First = true;
    for (const TParagraph& Paragraph : Parser.Paragraphs()) {
        QTextBlockFormat BlockFormat;
        if (Paragraph.Alignment)
            BlockFormat.setAlignment(Paragraph.Alignment);
        if (First)
            Cursor.setBlockFormat(BlockFormat);
        else
            Cursor.insertBlock(BlockFormat, QTextCharFormat());
        First = false;
        for (const TSpan& Span : Paragraph.Spans)
            Cursor.insertText(Span.Text, CharFormat(Span.Format, Parser.Colors()));
    }
    Cursor.endEditBlock();
    Document.setUndoRedoEnabled(UndoRedo);
    return Parser.Cut();
}
