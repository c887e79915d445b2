/*
 * Matches words against titles code unit by code unit, folding only A-Z. The yes-or-no test
 * expects a title already lowered, while the range search lowers the title itself, then collects,
 * sorts and merges hits. Neither lowers the words, so one holding A-Z is never found.
 */
#include "viewer/catalogue/TitleMatch.h"

#include <algorithm>
#include <vector>

namespace Quillary {

namespace {

bool IsAsciiUpper(QChar Char)
{
    return Char >= u'A' && Char <= u'Z';
}

} // namespace

QString AsciiLowerCase(const QString& Text)
{
    const auto First = std::find_if(Text.begin(), Text.end(), IsAsciiUpper);
    // A text without upper-case letters is shared, not copied: most titles are so.
    if (First == Text.end())
        return Text;
    QString Lower = Text;
    // Lower.begin() detaches the copy, so First, which points into Text, is carried over as an
    // offset.
    for (auto Char = Lower.begin() + (First - Text.begin()); Char != Lower.end(); ++Char) {
        if (IsAsciiUpper(*Char))
            *Char = QChar(Char->unicode() + (u'a' - u'A'));
    }
    return Lower;
}

bool TitleHoldsEveryWord(std::u16string_view LowerTitle, const QStringList& WordList)
{
    return std::all_of(WordList.begin(), WordList.end(), [LowerTitle](const QString& Word) {
        // Searching for an empty word would succeed at 0, hence the explicit test.
        return !Word.isEmpty() &&
               LowerTitle.find(std::u16string_view(reinterpret_cast<const char16_t*>(Word.utf16()),
                                                   Word.size())) != std::u16string_view::npos;
    });
}

QList<TTextRange> FoundWordRanges(const QString& Title, const QStringList& WordList)
{
    const QString Lower = AsciiLowerCase(Title);
    std::vector<TTextRange> Found;
    for (const QString& Word : WordList) {
        if (Word.isEmpty())
            continue;
        // Stepping by one keeps overlapping hits: "aa" in "aaa" lies at 0 and 1.
        for (qsizetype At = Lower.indexOf(Word); At >= 0; At = Lower.indexOf(Word, At + 1))
            Found.push_back({At, Word.size()});
    }
    std::sort(Found.begin(), Found.end(),
              [](const TTextRange& A, const TTextRange& B) { return A.Start < B.Start; });
    QList<TTextRange> Merged;
    for (const TTextRange& Range : Found) {
        // Sorted starts make comparing with the last range enough; {0,2} and {2,2} touch and
        // become {0,4}.
        if (!Merged.isEmpty() && Range.Start <= Merged.last().Start + Merged.last().Length) {
            TTextRange& Last = Merged.last();
            // The maximum keeps {0,5} whole when {1,2} lies inside it.
            Last.Length = std::max(Last.Length, Range.Start + Range.Length - Last.Start);
        } else {
            Merged.append(Range);
        }
    }
    return Merged;
}

} // namespace Quillary
