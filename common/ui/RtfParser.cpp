#include "common/ui/RtfParser.h"

#include "common/core/TextEncoding.h"
#include "common/ui/RtfKeywords.h"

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

enum class TDestination
{
    Text,
    ColorTable,
    Skipped,
};

// What a group brace saves and restores.
struct TGroupState
{
    TRtfCharacterFormat Format;
    Qt::Alignment Alignment; // none keeps the document's own
    int UnicodeSkip = 1;
    TDestination Destination = TDestination::Text;
};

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
void ApplyToFormat(TRtfKeywordKind Kind, std::optional<int> Parameter, TRtfCharacterFormat& Format)
{
    using enum TRtfKeywordKind;
    // A toggle without a parameter switches on; with one, zero switches off.
    const bool On = Parameter.value_or(1) != 0;
    switch (Kind) {
    case Bold:
        Format.Bold = On;
        break;
    case Italic:
        Format.Italic = On;
        break;
    case Underline:
        Format.Underline = On;
        break;
    case UnderlineNone:
        Format.Underline = false;
        break;
    case FontSize:
        if (Parameter)
            Format.FontSize = std::clamp(*Parameter, 0, MaxFontSize);
        break;
    case ForegroundColor:
        Format.Color = std::max(Parameter.value_or(0), 0);
        break;
    case Plain:
        Format = TRtfCharacterFormat();
        break;
    default:
        break;
    }
}

class TRtfParser
{
public:
    TRtfParser(const QByteArray& Bytes, qsizetype MaxTextLength)
        : FBytes(Bytes), FMaxTextLength(MaxTextLength)
    {}
    void Parse();
    const QList<TRtfParagraph>& Paragraphs() const { return FParagraphs; }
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
    void Apply(const TRtfKeyword& Keyword, std::optional<int> Parameter);
    void ApplyToText(const TRtfKeyword& Keyword, std::optional<int> Parameter);
    void ApplyToColorTable(const TRtfKeyword& Keyword, std::optional<int> Parameter);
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
    QList<TRtfParagraph> FParagraphs{TRtfParagraph()};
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
    if (const std::optional<TRtfKeyword> Keyword = RtfSymbolKeyword(Symbol))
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

    const TRtfKeyword* Keyword = FindRtfKeyword(Name);
    // The data may hold any byte, braces included, in any destination.
    if (Keyword && Keyword->Kind == TRtfKeywordKind::Binary)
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
        QList<TRtfSpan>& Spans = FParagraphs.back().Spans;
        if (!Spans.isEmpty() && !Spans.back().Text.isEmpty() &&
            Spans.back().Text.back().isHighSurrogate())
            Spans.back().Text.chop(1);
        FCut = true;
        return;
    }
    FTextLength += Text.size();
    TRtfParagraph& Paragraph = FParagraphs.back();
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
    FParagraphs.append(TRtfParagraph());
}

void TRtfParser::Apply(const TRtfKeyword& Keyword, std::optional<int> Parameter)
{
    FlushBytes();
    if (Keyword.Kind == TRtfKeywordKind::SkippedDestination) {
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

void TRtfParser::ApplyToText(const TRtfKeyword& Keyword, std::optional<int> Parameter)
{
    using enum TRtfKeywordKind;
    TGroupState& State = Current();
    switch (Keyword.Kind) {
    case Character:
        AddText(QString(QChar(Keyword.Value)));
        break;
    case Paragraph:
        EndParagraph();
        break;
    case Bold:
    case Italic:
    case Underline:
    case UnderlineNone:
    case FontSize:
    case ForegroundColor:
    case Plain:
        ApplyToFormat(Keyword.Kind, Parameter, State.Format);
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

void TRtfParser::ApplyToColorTable(const TRtfKeyword& Keyword, std::optional<int> Parameter)
{
    using enum TRtfKeywordKind;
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

} // namespace

TRtfText ParseRtf(const QByteArray& Bytes, qsizetype MaxTextLength)
{
    TRtfParser Parser(Bytes, MaxTextLength);
    Parser.Parse();
    return {Parser.Paragraphs(), Parser.Colors(), Parser.SpanCount(), Parser.Cut()};
}
