#include "KeywordNarrowing.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace {

bool IsAsciiUpper(QChar Char)
{
    return Char >= u'A' && Char <= u'Z';
}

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

QString AsciiLowerCase(const QString& Text)
{
    const auto First = std::find_if(Text.begin(), Text.end(), IsAsciiUpper);
    // A text without upper-case letters is shared, not copied: most titles are so.
    if (First == Text.end())
        return Text;
    QString Lower = Text;
    for (auto Char = Lower.begin() + (First - Text.begin()); Char != Lower.end(); ++Char) {
        if (IsAsciiUpper(*Char))
            *Char = QChar(Char->unicode() + (u'a' - u'A'));
    }
    return Lower;
}

QStringList BuildWordList(const QString& Word1, const QString& Word2)
{
    QString Text = AsciiLowerCase(Word1 + u' ' + Word2);
    Text.replace(QChar(0x3000), u' ');
    // Code 0 is neither a separator nor part of a word: it ends the text, as it ends a
    // snippet's text, since reading could never get past it.
    const qsizetype End = Text.indexOf(QChar(0));
    return TWordReader(QStringView(Text).first(End < 0 ? Text.size() : End)).ReadAll();
}

void TKeywordNarrowing::Narrow(const TSnippetList& All, const QStringList& WordList,
                               TSnippetList& Narrowed)
{
    const auto Matches = [&WordList](const TSnippet* Record) { return Record->Match(WordList); };
    if (FWordList && OnlyNarrows(*FWordList, WordList)) {
        // The new matches lie among the last ones, which keep the order of All.
        std::erase_if(FMatches, std::not_fn(Matches));
    } else {
        FMatches.clear();
        std::copy_if(All.begin(), All.end(), std::back_inserter(FMatches), Matches);
    }
    FWordList = WordList;
    Narrowed.Clear();
    for (TSnippet* Record : FMatches)
        Narrowed.Add(Record);
}

void TKeywordNarrowing::Invalidate()
{
    FWordList.reset();
    FMatches.clear();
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
