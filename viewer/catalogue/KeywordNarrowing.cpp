#include "viewer/catalogue/KeywordNarrowing.h"

#include "viewer/catalogue/TitleMatch.h"

#include <algorithm>
#include <iterator>

namespace Quillary {

namespace {

bool IsSeparator(QChar Char)
{
    return Char.unicode() >= 1 && Char.unicode() <= 32;
}

// Splits the prepared text of both boxes into words.
class TWordReader
{
public:
    explicit TWordReader(QStringView Text) : FText(Text) {}

    QStringList ReadAll()
    {
        QStringList WordList;
        SkipSeparators();
        while (FPos < FText.size()) {
            WordList.append(FText[FPos] == u'"' ? ReadQuotedWord() : ReadPlainWord());
            SkipSeparators();
        }
        return WordList;
    }

private:
    void SkipSeparators()
    {
        while (FPos < FText.size() && IsSeparator(FText[FPos]))
            ++FPos;
    }

    QString ReadQuotedWord()
    {
        QString Word;
        ++FPos;
        while (FPos < FText.size()) {
            const QChar Char = FText[FPos++];
            if (Char != u'"') {
                Word += Char;
            } else if (FPos < FText.size() && FText[FPos] == u'"') {
                Word += Char;
                ++FPos;
            } else {
                break;
            }
        }
        return Word;
    }

    QString ReadPlainWord()
    {
        const qsizetype Start = FPos;
        while (FPos < FText.size() && FText[FPos].unicode() > 32)
            ++FPos;
        return FText.sliced(Start, FPos - Start).toString();
    }

    QStringView FText;
    qsizetype FPos = 0;
};

} // namespace

QStringList BuildWordList(const QString& Word1, const QString& Word2)
{
    QString Text = AsciiLowerCase(Word1 + u' ' + Word2);
    Text.replace(QChar(0x3000), u' ');
    // Code 0 is neither a separator nor part of a word: it ends the text, as it ends a
    // snippet's text, since reading could never get past it.
    const qsizetype End = Text.indexOf(QChar(0));
    return TWordReader(QStringView(Text).first(End < 0 ? Text.size() : End)).ReadAll();
}

TKeywordNarrowing::TWay TKeywordNarrowing::Narrow(const TSnippetList& All,
                                                  const QStringList& WordList,
                                                  TSnippetList& Narrowed)
{
    // Deep enough for any phrase typed in one go; older results are searched again if need be.
    constexpr std::size_t MaxResults = 64;

    if (!FTitlesIndexed)
        IndexTitles(All);
    // The results that the new words do not narrow are of no further use: the ones above the
    // result kept all lie inside it.
    while (!FResults.empty() && FResults.back().WordList != WordList &&
           !OnlyNarrows(FResults.back().WordList, WordList))
        FResults.pop_back();
    TWay Way = TWay::Restored;
    if (FResults.empty() || FResults.back().WordList != WordList) {
        TResult Next{WordList, {}};
        const auto Matches = [&](int Record) { return RecordMatches(Record, WordList); };
        if (FResults.empty()) {
            Way = TWay::Rebuilt;
            for (int Record = 0; Record < All.Count(); ++Record) {
                if (Matches(Record))
                    Next.Matches.push_back(Record);
            }
        } else {
            // The new matches lie among the kept ones, which keep the order of All. Those of
            // no words are every snippet: filtering them searches every title.
            Way = FResults.back().WordList.isEmpty() ? TWay::Rebuilt : TWay::Filtered;
            const std::vector<int>& Kept = FResults.back().Matches;
            std::copy_if(Kept.begin(), Kept.end(), std::back_inserter(Next.Matches), Matches);
        }
        if (FResults.size() == MaxResults)
            FResults.erase(FResults.begin());
        FResults.push_back(std::move(Next));
    }
    Narrowed.Clear();
    for (int Record : FResults.back().Matches)
        Narrowed.Add(All.Items(Record));
    return Way;
}

void TKeywordNarrowing::Invalidate()
{
    FTitlesIndexed = false;
    FResults.clear();
}

void TKeywordNarrowing::IndexTitles(const TSnippetList& All)
{
    FTitles.clear();
    FTitleSpans.clear();
    FTitleSpans.reserve(All.Count());
    for (const TSnippet* Record : All) {
        const QString& Title = Record->LowerTitle();
        FTitleSpans.push_back(
            {qsizetype(FTitles.size()), Record->IsSnippet() ? Title.size() : qsizetype(-1)});
        FTitles.append(reinterpret_cast<const char16_t*>(Title.utf16()), Title.size());
    }
    FTitlesIndexed = true;
}

bool TKeywordNarrowing::RecordMatches(int Record, const QStringList& WordList) const
{
    const TTitleSpan Span = FTitleSpans[Record];
    return Span.Length >= 0 &&
           TitleHoldsEveryWord(std::u16string_view(FTitles.data() + Span.Start, Span.Length),
                               WordList);
}

bool TKeywordNarrowing::OnlyNarrows(const QStringList& Previous, const QStringList& Next)
{
    // A record whose title holds a word of Next holds every part of that word, since both
    // compare the same code units.
    return std::all_of(Previous.begin(), Previous.end(), [&Next](const QString& Old) {
        return !Old.isEmpty() && std::any_of(Next.begin(), Next.end(), [&Old](const QString& New) {
            return New.contains(Old);
        });
    });
}

} // namespace Quillary
