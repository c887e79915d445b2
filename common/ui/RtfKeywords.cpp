/*
 * Maps RTF control words and symbols to the kind of action the parser takes, with a fixed value
 * where the kind needs one. Words are found by binary search in a table sorted by name, symbols by
 * a switch. Tables come out as plain lines: a cell's end becomes a tab and a row's end a paragraph
 * end.
 */
#include "common/ui/RtfKeywords.h"

#include <QChar>
#include <algorithm>
#include <iterator>

namespace {

// Usable at compile time, so that the order of the table can be checked there with the same
// comparison the search uses.
constexpr bool KeywordLess(const TRtfKeyword& Left, const TRtfKeyword& Right)
{
    return Left.Name < Right.Name;
}

} // namespace

// The result points into a static table, so it stays valid and must not be deleted. Names are
// matched by exact case.
const TRtfKeyword* FindRtfKeyword(std::string_view Name)
{
    using enum TRtfKeywordKind;
    // Sorted by name. Keywords not listed are ignored.
    static constexpr TRtfKeyword Keywords[] = {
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
    // The binary search relies on this order, so a new entry goes in its sorted place: "pc" before
    // "pca", "u" before "uc".
    static_assert(std::is_sorted(std::begin(Keywords), std::end(Keywords), KeywordLess));

    // Only the name of the probe is compared; its kind is a filler.
    const TRtfKeyword* Found = std::lower_bound(std::begin(Keywords), std::end(Keywords),
                                                TRtfKeyword{Name, Plain}, KeywordLess);
    // The search gives the first entry not below Name, which need not be equal: "bo" lands on
    // "bullet" and yields null, while "zz" runs past the end.
    return Found != std::end(Keywords) && Found->Name == Name ? Found : nullptr;
}

std::optional<TRtfKeyword> RtfSymbolKeyword(char Symbol)
{
    using enum TRtfKeywordKind;
    switch (Symbol) {
    case '~':
        return TRtfKeyword{{}, Character, QChar::Nbsp};
    case '-':
        return TRtfKeyword{{}, Character, QChar::SoftHyphen};
    case '_':
        return TRtfKeyword{{}, Character, 0x2011};
    // Skips the rest of the group, even when a listed word such as "colortbl" follows; the group's
    // closing brace brings back the outer destination.
    case '*':
        return TRtfKeyword{{}, SkippedDestination};
    // A backslash before "\r\n" ends just one paragraph: the parser takes "\r" here and then
    // passes over the bare "\n".
    case '\r':
    case '\n':
        return TRtfKeyword{{}, Paragraph};
    default:
        return std::nullopt;
    }
}
