#pragma once

// Keyword narrowing: the texts of the two keyword boxes become a list of words, and the
// catalogue narrows to the snippets whose title holds every word. It runs on every keystroke.

#include "viewer/catalogue/ClassSnippet.h"

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace Quillary {

// The words of both boxes joined by a blank, lower-cased by AsciiLowerCase (TitleMatch.h), with
// U+3000 as a blank. Codes 1 to 32 separate words. A word that starts with a double quote runs to
// the next lone double quote (a doubled one stands for one) or to the end, and may be empty; the
// text ends at its first NUL.
QStringList BuildWordList(const QString& Word1, const QString& Word2);

// Keeps the matches of earlier keystrokes, so that a keystroke that only narrows the words
// filters the last ones instead of the whole catalogue, and one that widens them again
// (Backspace) takes an earlier result back; the result is the same either way. The catalogue
// holds one for its whole life.
class TKeywordNarrowing
{
public:
    // How a result came about, so that tests can see each way taken.
    enum class TWay
    {
        Restored, // the words of a kept result
        Filtered, // a kept result filtered
        Rebuilt,  // every title searched
    };

    // Refills Narrowed with the records of All that match WordList, in their order in All.
    TWay Narrow(const TSnippetList& All, const QStringList& WordList, TSnippetList& Narrowed);
    // Forgets every kept result. To be called whenever All gains or loses records (a scan
    // included) or a title in it changes, before the next Narrow.
    void Invalidate();

    // Whether every record that matches Next matches Previous too: so it is when each word of
    // Previous is non-empty and lies inside some word of Next.
    static bool OnlyNarrows(const QStringList& Previous, const QStringList& Next);

private:
    // The lower-cased titles of All side by side in one buffer, in All's order: a pass over
    // the whole catalogue then reads memory in order instead of one string per record.
    void IndexTitles(const TSnippetList& All);
    bool RecordMatches(int Record, const QStringList& WordList) const;

    struct TTitleSpan
    {
        qsizetype Start;
        qsizetype Length; // -1: no snippet, which never matches
    };
    // The matches of WordList: positions in All.
    struct TResult
    {
        QStringList WordList;
        std::vector<int> Matches;
    };

    bool FTitlesIndexed = false;
    std::u16string FTitles;
    std::vector<TTitleSpan> FTitleSpans;
    // Each result narrows the one below it, the last keystroke's on top: going back along the
    // typed words finds its result here.
    std::vector<TResult> FResults;
};

} // namespace Quillary
