#pragma once

// The control words and symbols that the RTF reader acts on; any other is ignored.

#include <optional>
#include <string_view>

enum class TRtfKeywordKind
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

struct TRtfKeyword
{
    std::string_view Name;
    TRtfKeywordKind Kind;
    // The character, code page or alignment of kinds that name one.
    int Value = 0;
};

// The keyword of a control word's name, or none.
const TRtfKeyword* FindRtfKeyword(std::string_view Name);
// Control symbols other than the escaped bytes.
std::optional<TRtfKeyword> RtfSymbolKeyword(char Symbol);
