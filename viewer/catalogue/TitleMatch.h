#pragma once

// How keyword words meet a snippet's title: the one case rule of both, whether a title holds
// the words, and where they lie in it.

#include <QList>
#include <QString>
#include <QStringList>
#include <string_view>

namespace Quillary {

// The text with A-Z lower-cased and every other character kept, full-width letters included:
// the one case rule of keywords and titles.
QString AsciiLowerCase(const QString& Text);

// Whether a lower-cased title holds every word as a run of the same code units; an empty word
// is held by no title, and an empty list by every one.
bool TitleHoldsEveryWord(std::u16string_view LowerTitle, const QStringList& WordList);

// A run of code units in a text.
struct TTextRange
{
    qsizetype Start;
    qsizetype Length;
    friend bool operator==(const TTextRange&, const TTextRange&) = default;
};
// Where each word lies in Title, by the case rule of TitleHoldsEveryWord: every occurrence of
// every non-empty word, overlapping and adjacent ones merged, in order. Title's positions,
// since lower-casing keeps every code unit where it was.
QList<TTextRange> FoundWordRanges(const QString& Title, const QStringList& WordList);

} // namespace Quillary
