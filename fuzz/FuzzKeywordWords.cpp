// Keyword words and narrowing against plain references: the words split from the two boxes,
// whether a title holds them, where they lie in it, and the narrowed catalogue after each
// keystroke (typed one character at a time, then erased again) against testing every record.
// Fields: the first box, the second box, then titles.

#include "fuzz/FuzzInput.h"
#include "viewer/catalogue/KeywordNarrowing.h"
#include "viewer/catalogue/TitleMatch.h"

#include <memory>
#include <vector>

using namespace Quillary;

namespace {

// Changes only A to Z, by adding 32 ('A' 65 becomes 'a' 97); a letter such as Ä stays as it is.
// The length never changes, so a position found in the result is the same position in the title,
// which ReferenceRanges relies on.
QString LowerAscii(QString Text)
{
    for (QChar& Char : Text) {
        if (Char >= u'A' && Char <= u'Z')
            Char = QChar(Char.unicode() + 32);
    }
    return Text;
}

// Each pass of the outer loop skips separators and reads one word. A quote left open in the first
// box runs on into the second: the boxes "a and b" give the single word a b.
QStringList ReferenceWords(const QString& Word1, const QString& Word2)
{
    // The ideographic space becomes a blank before any splitting, so inside quotes too.
    QString Text = LowerAscii(Word1 + u' ' + Word2).replace(QChar(0x3000), u' ');
    // A NUL ends the text, so one in the first box also drops the whole second box.
    Text.truncate(Text.indexOf(QChar(0)) < 0 ? Text.size() : Text.indexOf(QChar(0)));
    const auto Separator = [](QChar Char) { return Char.unicode() >= 1 && Char.unicode() <= 32; };
    QStringList Words;
    qsizetype Pos = 0;
    for (;;) {
        while (Pos < Text.size() && Separator(Text[Pos]))
            ++Pos;
        if (Pos == Text.size())
            return Words;
        QString Word;
        // A quote is special only at the start of a word: a"b is one word with the quote in it.
        if (Text[Pos] == u'"') {
            for (++Pos; Pos < Text.size(); ++Pos) {
                if (Text[Pos] != u'"') {
                    Word += Text[Pos];
                } else if (Pos + 1 < Text.size() && Text[Pos + 1] == u'"') {
                    // A doubled quote stands for one: "a""b" gives a"b.
                    Word += u'"';
                    ++Pos;
                } else {
                    // The break skips the loop's own increment; without this step the closing
                    // quote would be read as opening the next word.
                    ++Pos;
                    break;
                }
            }
        } else {
            while (Pos < Text.size() && !Separator(Text[Pos]))
                Word += Text[Pos++];
        }
        // An empty word, written "", is kept, and ReferenceHolds then refuses every title.
        Words.append(Word);
    }
}

// Expects Words already in lower case. No words at all hold in any title.
bool ReferenceHolds(const QString& Title, const QStringList& Words)
{
    const QString Lower = LowerAscii(Title);
    for (const QString& Word : Words) {
        if (Word.isEmpty() || !Lower.contains(Word))
            return false;
    }
    return true;
}

// Marks each covered position first, then gathers neighbours, so overlapping or touching finds
// give one range: ab and cd in abcd give start 0, length 4.
QList<TTextRange> ReferenceRanges(const QString& Title, const QStringList& Words)
{
    const QString Lower = LowerAscii(Title);
    std::vector<bool> Covered(Lower.size(), false);
    for (const QString& Word : Words) {
        if (Word.isEmpty())
            continue;
        // Resumes one past the start of the last find, not past its end, so aa in aaa is found at
        // 0 and 1 and covers all three.
        for (qsizetype At = Lower.indexOf(Word); At >= 0; At = Lower.indexOf(Word, At + 1))
            std::fill_n(Covered.begin() + At, Word.size(), true);
    }
    QList<TTextRange> Ranges;
    for (qsizetype Index = 0; Index < Lower.size(); ++Index) {
        if (!Covered[Index])
            continue;
        if (!Ranges.isEmpty() && Ranges.last().Start + Ranges.last().Length == Index)
            ++Ranges.last().Length;
        else
            Ranges.append({Index, 1});
    }
    return Ranges;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    TFuzzInput Input(Data, Size);
    const QString Word1 = Input.Text();
    const QString Word2 = Input.Text();
    TSnippetList All(TSnippetList::OwnsRecords);
    // Fields past the 32nd title are ignored, which bounds the work, as each keystroke tests every
    // record.
    while (!Input.AtEnd() && All.Count() < 32) {
        auto Record = std::make_unique<TSnippet>();
        Record->SetTitle(Input.Text());
        // A title that starts with an odd code stands for a folder, which no words match.
        if (!Record->Title().isEmpty() && Record->Title()[0].unicode() % 2)
            Record->SetKind(skFolder);
        All.Add(std::move(Record));
    }

    const QStringList Words = BuildWordList(Word1, Word2);
    FUZZ_CHECK(Words == ReferenceWords(Word1, Word2));
    for (int Index = 0; Index < All.Count(); ++Index) {
        const TSnippet& Record = *All.Items(Index);
        const QString& Lower = Record.LowerTitle();
        FUZZ_CHECK(Lower == LowerAscii(Record.Title()));
        FUZZ_CHECK(
            TitleHoldsEveryWord(
                std::u16string_view(reinterpret_cast<const char16_t*>(Lower.utf16()), Lower.size()),
                Words) == ReferenceHolds(Record.Title(), Words));
        FUZZ_CHECK(FoundWordRanges(Record.Title(), Words) ==
                   ReferenceRanges(Record.Title(), Words));
    }

    // Keystrokes in the first box: typed one character at a time, then erased again.
    QStringList Typed;
    // For ab the boxes are empty, a, ab, a, empty.
    for (qsizetype Length = 0; Length <= Word1.size(); ++Length)
        Typed.append(Word1.first(Length));
    for (qsizetype Length = Word1.size() - 1; Length >= 0; --Length)
        Typed.append(Word1.first(Length));
    // One object serves the whole sequence, so anything it keeps from one keystroke is put to the
    // test by the next.
    TKeywordNarrowing Narrowing;
    TSnippetList Narrowed(TSnippetList::ReferencesRecords);
    QStringList Previous;
    for (const QString& Box : std::as_const(Typed)) {
        const QStringList Next = BuildWordList(Box, Word2);
        Narrowing.Narrow(All, Next, Narrowed);
        int Found = 0;
        for (int Index = 0; Index < All.Count(); ++Index) {
            const TSnippet* Record = All.Items(Index);
            const bool Matches = Record->IsSnippet() && ReferenceHolds(Record->Title(), Next);
            // Found is also the index expected in Narrowed, so the same records must come in the
            // same order as in All.
            if (Matches) {
                FUZZ_CHECK(Found < Narrowed.Count() && Narrowed.Items(Found) == Record);
                ++Found;
            }
            // Where the new words are said only to narrow, no title may match them that the
            // previous words refused.
            if (Matches && TKeywordNarrowing::OnlyNarrows(Previous, Next))
                FUZZ_CHECK(ReferenceHolds(Record->Title(), Previous) || Previous.isEmpty());
        }
        // Catches surplus records after the last expected one.
        FUZZ_CHECK(Found == Narrowed.Count());
        Previous = Next;
    }
    return 0;
}
