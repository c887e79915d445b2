/*
 * These tests check that narrowing a snippet list as the user types gives the same titles, in the
 * same order, as matching each record afresh. The text of two boxes is turned into a list of
 * words, and Narrow fills a second list with the records that match them. Between calls it keeps
 * earlier results, and it reports whether it restored one, filtered one or rebuilt from the full
 * list. Those kept results are only right while the records stay the same, so Invalidate has to
 * follow a change and come before the next Narrow. The last test covers the ranges of a title that
 * the words occupy.
 */
#include "viewer/catalogue/ClassSnippet.h"
#include "viewer/catalogue/KeywordNarrowing.h"
#include "viewer/catalogue/TitleMatch.h"

#include <QMap>
#include <QRandomGenerator>
#include <QTest>

using namespace Quillary;

namespace {

// The titles are near misses of one another: one blank against two, ASCII against full-width
// letters, both word orders, and an ideographic space, quotes or a tab inside.
const QStringList FixtureTitles = {
    "Mail Header", u"ＭＡＩＬ"_qs,         "Mail  Header",   "Header Mail",
    "memo",        u"お知らせ　メール"_qs, u"say \"hi\""_qs, "a\tb",
};

// The folder "header" holds "memo", so that a word naming only a folder shows it is not searched.
QString FixturePath(const QString& Title)
{
    return (Title == "memo" ? "/base/header/" : "/base/mail/") + Title + ".snippet";
}

// Adds to what the list already holds, so a test can call it again to add records later.
void FillList(TSnippetList& All, const QStringList& Titles)
{
    for (const QString& Title : Titles) {
        auto Record = std::make_unique<TSnippet>();
        // Only the path is set. The title compared later comes from it, without the folder and the
        // ".snippet" ending.
        Record->SetPath(FixturePath(Title));
        All.Add(std::move(Record));
    }
}

// Keeps the list's order, so comparing two results also compares the order of their records.
QStringList TitlesOf(const TSnippetList& List)
{
    QStringList Titles;
    for (const TSnippet* Record : List)
        Titles.append(Record->Title());
    return Titles;
}

// What a rebuild from nothing gives.
QStringList RebuiltTitles(const TSnippetList& All, const QStringList& WordList)
{
    // Asks each record directly and keeps no state, so it can serve as the expected result for any
    // sequence of keystrokes.
    QStringList Titles;
    for (const TSnippet* Record : All) {
        if (Record->Match(WordList))
            Titles.append(Record->Title());
    }
    return Titles;
}

// A keystroke's state of the boxes: "box 1|box 2", or box 1 alone.
QStringList WordListOf(const QString& Boxes)
{
    const QStringList Texts = Boxes.split(u'|');
    // value() gives an empty string past the end, so "mail" alone means an empty box 2, while
    // "|he" means an empty box 1.
    return BuildWordList(Texts.value(0), Texts.value(1));
}

} // namespace

class TestKeywordNarrowing : public QObject
{
    Q_OBJECT

private slots:
    void BuildWordList_data();
    void BuildWordList();
    void Narrow_data();
    void Narrow();
    void OnlyNarrows_data();
    void OnlyNarrows();
    void KeystrokesGiveTheRebuild_data();
    void KeystrokesGiveTheRebuild();
    void RandomKeystrokesGiveTheRebuild();
    void BackspaceRestoresEarlierResult();
    void InvalidateTakesChangedRecords_data();
    void InvalidateTakesChangedRecords();
    void FoundWordRanges_data();
    void FoundWordRanges();
};

void TestKeywordNarrowing::BuildWordList_data()
{
    QTest::addColumn<QString>("Word1");
    QTest::addColumn<QString>("Word2");
    QTest::addColumn<QStringList>("WordList");

    QTest::newRow("both empty") << ""
                                << "" << QStringList();
    // Separators alone give no words, which is not the same as one empty word: no words match each
    // record, an empty word matches none.
    QTest::newRow("blanks and ideographic spaces")
        << u"  \u3000"_qs << u"\u3000 "_qs << QStringList();
    QTest::newRow("both boxes in order") << " b  a "
                                         << "c" << QStringList{"b", "a", "c"};
    QTest::newRow("boxes joined by a blank") << "a"
                                             << "b" << QStringList{"a", "b"};
    // Full-width letters and "Ä" keep their case, so they are found only as typed.
    QTest::newRow("only A-Z lowered")
        << u"HeLLo ＡＢｃ Ä"_qs << "" << QStringList{"hello", u"ＡＢｃ"_qs, u"Ä"_qs};
    QTest::newRow("ideographic space separates") << u"a\u3000b"_qs << "" << QStringList{"a", "b"};
    // The literals are split because a hex escape takes in each hex digit that follows: "\x01c"
    // would be one character.
    QTest::newRow("control characters separate") << "a\tb\x01"
                                                    "c\x1f"
                                                    "d\re"
                                                 << "" << QStringList{"a", "b", "c", "d", "e"};
    // A no-break space, DEL and an em space do not separate, so the whole text is one word.
    QTest::newRow("other characters belong to words") << u"a\u00A0b\x7F"
                                                         "c\u2003d"_qs
                                                      << ""
                                                      << QStringList{u"a\u00A0b\x7F"
                                                                     "c\u2003d"_qs};
    QTest::newRow("repeated word kept") << "mail MAIL"
                                        << "mail" << QStringList{"mail", "mail", "mail"};
    // Quotes keep the blanks, even at the ends as in " x ", but the letters are still lowered.
    QTest::newRow("quoted words") << "\"Mail Header\""
                                  << "\" x \"" << QStringList{"mail header", " x "};
    QTest::newRow("doubled quotes") << "\"say \"\"hi\"\"\""
                                    << "" << QStringList{"say \"hi\""};
    // The outer two quotes enclose a doubled one, which stands for a single quote character.
    QTest::newRow("four quotes") << "\"\"\"\""
                                 << "" << QStringList{"\""};
    // The empty word is kept in the list, where it makes the search find nothing.
    QTest::newRow("empty quoted word") << "a \"\" b"
                                       << "" << QStringList{"a", "", "b"};
    // The boxes are joined by a blank before they are split, so the open quote takes in that blank
    // and the text of box 2.
    QTest::newRow("unclosed quote runs into box 2") << "\"mail  x"
                                                    << "head" << QStringList{"mail  x head"};
    // The joining blank is there even when box 2 is empty, so the open quote has one blank to
    // enclose.
    QTest::newRow("lone quote quotes the joining blank") << "\""
                                                         << "" << QStringList{" "};
    // The ideographic space is replaced even between quotes, so no word can hold one.
    QTest::newRow("ideographic space inside quotes is a blank")
        << u"\"a\u3000b\""_qs << "" << QStringList{"a b"};
    QTest::newRow("tab inside quotes kept") << "\"a\tb\""
                                            << "" << QStringList{"a\tb"};
    // The closing quote ends "ab" without a blank after it. In what follows, a quote is an
    // ordinary character because it does not begin a word.
    QTest::newRow("quoted word directly followed") << "\"ab\"cd\"e f\""
                                                   << "" << QStringList{"ab", "cd\"e", "f\""};
    QTest::newRow("quote inside a plain word") << "ab\"cd"
                                               << "" << QStringList{"ab\"cd"};
    // The NUL ends the joined text, so the "ef" of box 2 is lost as well.
    QTest::newRow("NUL ends the text") << u"ab\0cd"_qs << "ef" << QStringList{"ab"};
    QTest::newRow("NUL first") << u"\0ab"_qs << "ef" << QStringList();
    // The NUL also ends an open quoted word, which keeps what was read before it.
    QTest::newRow("NUL inside quotes") << u"\"a b\0c\" d"_qs << "" << QStringList{"a b"};
    QTest::newRow("NUL in box 2") << "ab" << u"c\0d"_qs << QStringList{"ab", "c"};
}

void TestKeywordNarrowing::BuildWordList()
{
    QFETCH(QString, Word1);
    QFETCH(QString, Word2);
    QFETCH(QStringList, WordList);

    // The leading colons reach the free function; the plain name would mean this test method.
    QCOMPARE(::BuildWordList(Word1, Word2), WordList);
}

void TestKeywordNarrowing::Narrow_data()
{
    QTest::addColumn<QString>("Word1");
    QTest::addColumn<QString>("Word2");
    QTest::addColumn<QStringList>("Titles");

    // The three titles that hold both "mail" and "header" in ASCII letters, in the order of the
    // fixture.
    const QStringList Headers = {"Mail Header", "Mail  Header", "Header Mail"};
    QTest::newRow("both empty") << ""
                                << "" << FixtureTitles;
    QTest::newRow("blanks and ideographic spaces only")
        << u" \u3000 "_qs << u"\u3000"_qs << FixtureTitles;
    QTest::newRow("upper-case word") << "HEADER"
                                     << "" << Headers;
    QTest::newRow("lower-case word") << "mail"
                                     << "" << Headers;
    QTest::newRow("inner part of a word") << "ead"
                                          << "" << Headers;
    // Nothing folds the full-width capitals of the title, so the small letters do not meet them.
    QTest::newRow("full-width letters not folded") << u"ｍａｉｌ"_qs << "" << QStringList();
    QTest::newRow("full-width upper case kept")
        << u"ＭＡＩＬ"_qs << "" << QStringList{u"ＭＡＩＬ"_qs};
    // "memo" lies in the folder "header", so searching the whole path would find it here.
    QTest::newRow("folder name not searched") << "header memo"
                                              << "" << QStringList();
    QTest::newRow("both boxes combine") << "mail"
                                        << "header" << Headers;
    QTest::newRow("box 2 narrows box 1") << "mail"
                                         << "memo" << QStringList();
    QTest::newRow("repeated word") << "mail"
                                   << "mail mail" << Headers;
    // The blank inside the quotes counts exactly, which leaves out the title with two blanks and
    // the one in the other order.
    QTest::newRow("quoted pair, one blank") << "\"mail header\""
                                            << "" << QStringList{"Mail Header"};
    QTest::newRow("empty quoted word") << "mail"
                                       << "\"\"" << QStringList();
    // The joined text gives the single word "mail header", so again only the title with one blank
    // matches.
    QTest::newRow("unclosed quote") << "\"mail"
                                    << "header" << QStringList{"Mail Header"};
    QTest::newRow("title with ideographic space, word before it")
        << u"お知らせ"_qs << "" << QStringList{u"お知らせ　メール"_qs};
    // The ideographic space separates two words here, and their order in the title does not
    // matter.
    QTest::newRow("title with ideographic space, words on both sides")
        << u"メール　お知らせ"_qs << "" << QStringList{u"お知らせ　メール"_qs};
    // The word holds a plain blank while the title has an ideographic space, so even the exact
    // title, quoted, finds nothing.
    QTest::newRow("ideographic space never in a word")
        << u"\"お知らせ　メール\""_qs << "" << QStringList();
    // The boxes give "mail", "header" and "head", and all three occur in each of the expected
    // titles.
    QTest::newRow("tab and control characters separate") << "mail\theader"
                                                         << "\x01"
                                                            "head\x1f"
                                                         << Headers;
    QTest::newRow("quoted tab") << "\"a\tb\""
                                << "" << QStringList{"a\tb"};
    // The word is "hi" together with its quotes: the first and last quotes enclose it, and each
    // doubled pair inside stands for one.
    QTest::newRow("quotes in a title") << "\"\"\"hi\"\"\""
                                       << "" << QStringList{u"say \"hi\""_qs};
}

void TestKeywordNarrowing::Narrow()
{
    QFETCH(QString, Word1);
    QFETCH(QString, Word2);
    QFETCH(QStringList, Titles);

    // All owns the records and Narrowed only refers to them. Declared first, All is destroyed
    // last, so the references do not outlive their records.
    TSnippetList All(TSnippetList::OwnsRecords);
    FillList(All, FixtureTitles);
    TSnippetList Narrowed(TSnippetList::ReferencesRecords);
    TKeywordNarrowing Narrowing;
    Narrowing.Narrow(All, ::BuildWordList(Word1, Word2), Narrowed);
    QCOMPARE(TitlesOf(Narrowed), Titles);
}

// The last matches may be filtered only if each record that matches Next also matched Previous.
// That holds when the previous words all occur inside the next ones: a title with "mai" also has
// "ma".
void TestKeywordNarrowing::OnlyNarrows_data()
{
    QTest::addColumn<QStringList>("Previous");
    QTest::addColumn<QStringList>("Next");
    QTest::addColumn<bool>("Narrows");

    QTest::newRow("from no words") << QStringList() << QStringList{"a"} << true;
    QTest::newRow("same words") << QStringList{"a", "b"} << QStringList{"a", "b"} << true;
    QTest::newRow("grown word") << QStringList{"ma"} << QStringList{"mai"} << true;
    QTest::newRow("grown at the front") << QStringList{"ai"} << QStringList{"mai"} << true;
    QTest::newRow("word added") << QStringList{"a"} << QStringList{"a", "b"} << true;
    QTest::newRow("word inserted before") << QStringList{"a"} << QStringList{"b", "a"} << true;
    // A title that holds "a b" holds both "a" and "b", so the earlier matches include it.
    QTest::newRow("two words quoted into one")
        << QStringList{"a", "b"} << QStringList{"a b"} << true;
    // The added empty word matches no record, and an empty result lies within any earlier one.
    QTest::newRow("empty word added") << QStringList{"a"} << QStringList{"a", ""} << true;
    QTest::newRow("shrunk word") << QStringList{"mai"} << QStringList{"ma"} << false;
    QTest::newRow("word removed") << QStringList{"a", "b"} << QStringList{"a"} << false;
    // A title such as "b a" matches the two words but not "a b", so it would be absent from the
    // earlier matches.
    QTest::newRow("quoted word split") << QStringList{"a b"} << QStringList{"a", "b"} << false;
    QTest::newRow("to no words") << QStringList{"a"} << QStringList() << false;
    // No record matched the empty word, so the last matches hold nothing to filter.
    QTest::newRow("from an empty word") << QStringList{""} << QStringList{"a"} << false;
    QTest::newRow("empty word stays") << QStringList{""} << QStringList{""} << false;
}

void TestKeywordNarrowing::OnlyNarrows()
{
    QFETCH(QStringList, Previous);
    QFETCH(QStringList, Next);
    QFETCH(bool, Narrows);

    QCOMPARE(TKeywordNarrowing::OnlyNarrows(Previous, Next), Narrows);
}

// Each row is a sequence of box states given to one TKeywordNarrowing, so a later state meets the
// results kept from the ones before it.
void TestKeywordNarrowing::KeystrokesGiveTheRebuild_data()
{
    QTest::addColumn<QStringList>("Keystrokes");

    QTest::newRow("growing word") << QStringList{"m",     "ma",     "mai",     "mail",
                                                 "mail ", "mail h", "mail he", "mail hea"};
    QTest::newRow("shrinking word") << QStringList{"mail", "mai", "ma", "m", ""};
    // "mailx" matches no title. Filtering that empty result for "mail" would wrongly stay empty.
    QTest::newRow("shrinking after no match") << QStringList{"mailx", "mail", "mailx", "mail"};
    QTest::newRow("inserted word") << QStringList{"mail", "h mail", "he mail", "x he mail"};
    QTest::newRow("removed word") << QStringList{"mail header", "header", "mail header"};
    // While the quote is open, the word also takes in the joining blank and becomes "mail header
    // ", which no title holds. Closing the quote drops that blank and brings "Mail Header" back,
    // so typing a character can widen the result.
    QTest::newRow("plain to quoted and back")
        << QStringList{"mail header",     "\"mail header", "\"mail header\"", "\"mail  header\"",
                       "\"mail header\"", "\"mail header", "mail header"};
    // The open quote gives the word " ", which titles with a blank hold. The closed pair gives the
    // empty word, which matches none.
    QTest::newRow("empty quoted word and back")
        << QStringList{"mail", "mail \"", "mail \"\"", "mail \"", "mail"};
    QTest::newRow("emptied box") << QStringList{"he", "head", "", "a", ""};
    // The same word moves between the boxes here; only the combined list of words matters for the
    // result.
    QTest::newRow("second box") << QStringList{"mail|",   "mail|h", "mail|he", "|he",
                                               "he|mail", "he|",    "|"};
    QTest::newRow("case only") << QStringList{"mail", "MAIL", "Mail", "mAIL h"};
    QTest::newRow("ideographic space")
        << QStringList{u"お知らせ"_qs, u"お知らせ　"_qs, u"お知らせ　メ"_qs, u"お知らせ メール"_qs,
                       u"お知らせメ"_qs};
}

void TestKeywordNarrowing::KeystrokesGiveTheRebuild()
{
    QFETCH(QStringList, Keystrokes);

    TSnippetList All(TSnippetList::OwnsRecords);
    FillList(All, FixtureTitles);
    TSnippetList Narrowed(TSnippetList::ReferencesRecords);
    TKeywordNarrowing Narrowing;
    for (const QString& Boxes : Keystrokes) {
        const QStringList WordList = WordListOf(Boxes);
        Narrowing.Narrow(All, WordList, Narrowed);
        // Checked after each keystroke, with the boxes as the message, so a failure names the
        // first state that went wrong.
        QVERIFY2(TitlesOf(Narrowed) == RebuiltTitles(All, WordList), qPrintable(Boxes));
    }
}

void TestKeywordNarrowing::RandomKeystrokesGiveTheRebuild()
{
    // Few distinct characters, so that titles and words often contain one another.
    const QString Alphabet = u"abAB \"\u3000"_qs;
    // The fixed seed makes each run type the same keystrokes, so a failure can be repeated and the
    // counts checked at the end do not vary.
    QRandomGenerator Random(20240607);
    const auto RandomText = [&](int MaxLength) {
        QString Text;
        // bounded() leaves out its upper limit, so the length runs from 0 to MaxLength and some
        // titles may be empty.
        for (int Length = Random.bounded(MaxLength + 1); Length > 0; --Length)
            Text += Alphabet[Random.bounded(int(Alphabet.size()))];
        return Text;
    };
    QStringList Titles;
    for (int Index = 0; Index < 300; ++Index)
        Titles.append(RandomText(8));
    TSnippetList All(TSnippetList::OwnsRecords);
    FillList(All, Titles);

    TSnippetList Narrowed(TSnippetList::ReferencesRecords);
    TKeywordNarrowing Narrowing;
    QString Boxes[2];
    QMap<TKeywordNarrowing::TWay, int> Ways;
    for (int Keystroke = 0; Keystroke < 8000; ++Keystroke) {
        // One keystroke in four goes to box 2, the others to box 1.
        QString& Box = Boxes[Random.bounded(4) == 0 ? 1 : 0];
        // From 0, before the first character, to the size of the text, after the last one.
        const qsizetype Position = Random.bounded(int(Box.size()) + 1);
        // Of twelve equal chances, two delete inside the text, one clears the box, one inserts,
        // three chop the end and five append.
        switch (Random.bounded(12)) {
        case 0:
        case 1:
            // Removes the character before Position. At 0 the count is 0 and the text stays as it
            // is.
            Box.remove(Position - 1, Position > 0 ? 1 : 0);
            break;
        case 2:
            Box.clear();
            break;
        case 3:
            Box.insert(Position, Alphabet[Random.bounded(int(Alphabet.size()))]);
            break;
        case 4:
        case 5:
        case 6:
            // Backspace at the end, often several in a row, back through the words typed.
            Box.chop(1 + Random.bounded(3));
            // Takes away one to three characters; a shorter text simply becomes empty.
            break;
        default:
            Box.append(Alphabet[Random.bounded(int(Alphabet.size()))]);
            break;
        }
        const QStringList WordList = ::BuildWordList(Boxes[0], Boxes[1]);
        ++Ways[Narrowing.Narrow(All, WordList, Narrowed)];
        QVERIFY2(TitlesOf(Narrowed) == RebuiltTitles(All, WordList),
                 qPrintable(Boxes[0] + u'|' + Boxes[1]));
    }
    // Every way was taken often enough to be compared.
    using TWay = TKeywordNarrowing::TWay;
    // Without these lower limits the test could pass while one of the ways hardly ran. Rebuilding
    // is expected less often, so its limit is lower.
    for (const auto& [Way, Least] :
         {std::pair{TWay::Restored, 1000}, {TWay::Filtered, 1000}, {TWay::Rebuilt, 300}})
        QVERIFY2(Ways[Way] > Least, qPrintable(QString::number(Ways[Way])));
}

void TestKeywordNarrowing::BackspaceRestoresEarlierResult()
{
    using TWay = TKeywordNarrowing::TWay;
    TSnippetList All(TSnippetList::OwnsRecords);
    FillList(All, FixtureTitles);
    TSnippetList Narrowed(TSnippetList::ReferencesRecords);
    TKeywordNarrowing Narrowing;
    const auto Step = [&](const QString& Boxes) {
        const TWay Way = Narrowing.Narrow(All, WordListOf(Boxes), Narrowed);
        // A wrong list of titles gives -1, a value that none of the expected ways has, so each
        // comparison below checks both the way and the titles.
        return TitlesOf(Narrowed) == RebuiltTitles(All, WordListOf(Boxes)) ? Way : TWay(-1);
    };
    // Nothing is kept yet, so the first call has to go through all records.
    QCOMPARE(Step("m"), TWay::Rebuilt);
    QCOMPARE(Step("ma"), TWay::Filtered);
    QCOMPARE(Step("mail h"), TWay::Filtered);
    QCOMPARE(Step("mail hx"), TWay::Filtered);
    QCOMPARE(Step("mail h"), TWay::Restored);
    // This goes back over several typed characters at once, to the result kept for "ma".
    QCOMPARE(Step("ma"), TWay::Restored);
    // A word edited in the middle goes back to the result it still narrows.
    QCOMPARE(Step("mx"), TWay::Filtered);
    QCOMPARE(Step("m"), TWay::Restored);
    // No result was kept for an empty list of words, and the ones kept for "m" and "mx" are too
    // small to filter.
    QCOMPARE(Step(""), TWay::Rebuilt);
    QCOMPARE(Step("\"\""), TWay::Rebuilt);
    // The same words are restored here although OnlyNarrows answers false for an empty word that
    // stays.
    QCOMPARE(Step("\"\""), TWay::Restored);
}

void TestKeywordNarrowing::InvalidateTakesChangedRecords_data()
{
    QTest::addColumn<QStringList>("Before");
    QTest::addColumn<QStringList>("After");

    // Without Invalidate, "mailb" would only filter the matches of "mail" before the change.
    QTest::newRow("narrowing") << QStringList{"mail"} << QStringList{"mailb", "mail"};
    // Without Invalidate, Backspace would take back the matches of "mail" before the change.
    QTest::newRow("Backspace") << QStringList{"mail", "mailb"} << QStringList{"mail"};
}

void TestKeywordNarrowing::InvalidateTakesChangedRecords()
{
    QFETCH(QStringList, Before);
    QFETCH(QStringList, After);

    TSnippetList All(TSnippetList::OwnsRecords);
    FillList(All, FixtureTitles);
    TSnippetList Narrowed(TSnippetList::ReferencesRecords);
    TKeywordNarrowing Narrowing;
    // These results are not compared; the calls only leave kept matches behind for the change that
    // follows.
    for (const QString& Word : Before)
        Narrowing.Narrow(All, {Word}, Narrowed);

    FillList(All, {"mailbox"});
    // The kept matches of "mail" still include this record, so Invalidate must come before Narrow
    // is called again.
    All.Remove(All.Find(FixturePath("Header Mail")));
    Narrowing.Invalidate();
    for (const QString& Word : After) {
        Narrowing.Narrow(All, {Word}, Narrowed);
        QVERIFY2(TitlesOf(Narrowed) == RebuiltTitles(All, {Word}), qPrintable(Word));
    }
    // Both rows end with "mail": the removed title is gone, and the added one comes last, as in
    // the full list.
    QCOMPARE(TitlesOf(Narrowed), (QStringList{"Mail Header", "Mail  Header", "mailbox"}));
}

void TestKeywordNarrowing::FoundWordRanges_data()
{
    QTest::addColumn<QString>("Title");
    QTest::addColumn<QStringList>("WordList");
    // Start and length of each range, one after another.
    QTest::addColumn<QList<qsizetype>>("Ranges");

    QTest::newRow("no words") << "Mail Header" << QStringList() << QList<qsizetype>();
    // The word is in small letters, as BuildWordList gives it, and still finds "Head" at 5.
    QTest::newRow("case of the title kept")
        << "Mail Header" << QStringList{"head"} << QList<qsizetype>{5, 4};
    // "header" comes first in the list, but the ranges follow the title: 4 characters from 0, then
    // 6 from 5.
    QTest::newRow("two words in title order")
        << "Mail Header" << QStringList{"header", "mail"} << QList<qsizetype>{0, 4, 5, 6};
    QTest::newRow("every occurrence")
        << "a-a-a" << QStringList{"a"} << QList<qsizetype>{0, 1, 2, 1, 4, 1};
    // "aa" occurs at 0 and again at 1. The two share a character and become one range of 3.
    QTest::newRow("overlapping occurrences merged")
        << "aaa" << QStringList{"aa"} << QList<qsizetype>{0, 3};
    // "mail" covers 0 to 3 and "box" 4 to 6. They touch without overlapping and still become one
    // range.
    QTest::newRow("adjacent words merged")
        << "mailbox" << QStringList{"box", "mail"} << QList<qsizetype>{0, 7};
    QTest::newRow("word inside another")
        << "Mail Header" << QStringList{"ead", "header"} << QList<qsizetype>{5, 6};
    QTest::newRow("empty word marks nothing")
        << "Mail" << QStringList{"", "ai"} << QList<qsizetype>{1, 2};
    // Only the capitals at 0 are marked; the small letters from 5 on do not count as the same.
    QTest::newRow("full-width letters by their own case")
        << u"ＭＡＩＬ ｍａｉｌ"_qs << QStringList{u"ＭＡ"_qs} << QList<qsizetype>{0, 2};
    // Four characters and the ideographic space come first, so the word starts at 5.
    QTest::newRow("Japanese") << u"お知らせ　メール"_qs << QStringList{u"メール"_qs}
                              << QList<qsizetype>{5, 3};
    QTest::newRow("word not in the title") << "memo" << QStringList{"mail"} << QList<qsizetype>();
}

void TestKeywordNarrowing::FoundWordRanges()
{
    QFETCH(QString, Title);
    QFETCH(QStringList, WordList);
    QFETCH(QList<qsizetype>, Ranges);

    QList<qsizetype> Found;
    // Each range is written out as two numbers, so the whole result compares as one plain list.
    for (const TTextRange& Range : ::FoundWordRanges(Title, WordList))
        Found << Range.Start << Range.Length;
    QCOMPARE(Found, Ranges);
}

QTEST_GUILESS_MAIN(TestKeywordNarrowing)
#include "TestKeywordNarrowing.moc"
