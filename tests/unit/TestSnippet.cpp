/*
 * Checks the snippet record and the list that holds records: titles cut from paths, word matching,
 * lookup by path, ownership and reading of text. Methods ending in _data fill a table, and Qt Test
 * runs the method of the same name once for each row. Records are built in a unique_ptr and handed
 * to an owning list, whose Add returns the plain pointer that tests and referencing lists go on
 * using. The count of live records is shared by all tests, so each must have destroyed its records
 * by the time it returns.
 */
#include "common/core/CommonTexts.h"
#include "common/core/Errors.h"
#include "tests/support/TestFiles.h"
#include "viewer/catalogue/ClassSnippet.h"

#include <QTemporaryDir>
#include <QTest>
#include <cstring>

using namespace Quillary;

// Lets the kind be a column type for addColumn and QFETCH. The macro specialises a Qt template, so
// it must stand outside any namespace.
Q_DECLARE_METATYPE(TSnippetKind)

namespace {

// What is done to the list under test: take out one record, empty it, or destroy the list itself.
enum class TListAction
{
    Remove,
    Clear,
    Destroy,
};

// The caller owns the record until it moves the pointer into an owning list; a record that is
// never added is destroyed with the pointer.
std::unique_ptr<TSnippet> MakeRecord(const QString& Path, TSnippetKind Kind = skSnippet)
{
    auto Record = std::make_unique<TSnippet>();
    Record->SetPath(Path);
    Record->SetKind(Kind);
    return Record;
}

// Copies the pointers only, so one comparison checks count, order and identity without changing
// who owns the records.
QList<TSnippet*> ItemsOf(const TSnippetList& List)
{
    return QList<TSnippet*>(List.begin(), List.end());
}

} // namespace

// Has to follow the enum's definition and come before the first column of that type, again at
// global scope.
Q_DECLARE_METATYPE(TListAction)

class TestSnippet : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void TitleFollowsPath_data();
    void TitleFollowsPath();
    void LastWrittenTitleStays();
    void Match_data();
    void Match();
    void FindIsExact_data();
    void FindIsExact();
    void OnlyOwningListDestroys_data();
    void OnlyOwningListDestroys();
    void RemoveTakesFirstOccurrence();
    void MisuseRaises();
    void TextIsReadOnEveryAccess();
    void TextOfMissingFileRaises();
};

// Qt Test calls this slot by its name after each test function or row, when the locals of that
// test are already gone.
void TestSnippet::cleanup()
{
    // No test may leave a record behind.
    QCOMPARE(TSnippet::LiveCount(), 0);
}

void TestSnippet::TitleFollowsPath_data()
{
    QTest::addColumn<QString>("Path");
    QTest::addColumn<QString>("Title");
    QTest::addColumn<QString>("LowerTitle");

    QTest::newRow("last extension only") << "/s/notes.old.snippet"
                                         << "notes.old"
                                         << "notes.old";
    QTest::newRow("no dot") << "/s/README"
                            << "README"
                            << "readme";
    // The only dot is the first character of the name, so everything is extension and the title is
    // empty.
    QTest::newRow("only an extension") << "/s/.snippet"
                                       << ""
                                       << "";
    // The directory is cut off before the dot is looked for; otherwise "snip.d/memo" would lose
    // its name.
    QTest::newRow("dot in the directory") << "/s/snip.d/memo"
                                          << "memo"
                                          << "memo";
    // The full-width letters and Ä keep their case in the lowered title, which QString::toLower
    // would have changed.
    QTest::newRow("only A-Z lowered") << u"/s/Mail ＨＥＡＤ Ärger.SNIPPET"_qs
                                      << u"Mail ＨＥＡＤ Ärger"_qs << u"mail ＨＥＡＤ Ärger"_qs;
}

void TestSnippet::TitleFollowsPath()
{
    QFETCH(QString, Path);
    QFETCH(QString, Title);
    QFETCH(QString, LowerTitle);

    TSnippet Record;
    Record.SetPath(Path);
    QCOMPARE(Record.Path(), Path);
    QCOMPARE(Record.Title(), Title);
    QCOMPARE(Record.LowerTitle(), LowerTitle);
    QCOMPARE(Record.Kind(), skSnippet);
}

// Each setter writes the title, so the later call wins: SetPath replaces a written title, while
// SetTitle leaves the path as it was. The lowered title must follow in both orders.
void TestSnippet::LastWrittenTitleStays()
{
    TSnippet TitleFirst;
    TitleFirst.SetTitle("Written");
    TitleFirst.SetPath("/s/From Path.snippet");
    QCOMPARE(TitleFirst.Title(), "From Path");
    QCOMPARE(TitleFirst.LowerTitle(), "from path");

    TSnippet PathFirst;
    PathFirst.SetPath("/s/From Path.snippet");
    PathFirst.SetTitle("Written");
    QCOMPARE(PathFirst.Title(), "Written");
    QCOMPARE(PathFirst.LowerTitle(), "written");
    QCOMPARE(PathFirst.Path(), "/s/From Path.snippet");
}

void TestSnippet::Match_data()
{
    QTest::addColumn<QString>("Title");
    QTest::addColumn<TSnippetKind>("Kind");
    QTest::addColumn<QStringList>("WordList");
    QTest::addColumn<bool>("Matches");

    QTest::newRow("no words") << "Mail Header" << skSnippet << QStringList() << true;
    QTest::newRow("folder, no words") << "Mail" << skFolder << QStringList() << false;
    // A folder is refused before its title counts, even when the title equals the word.
    QTest::newRow("folder holding the word") << "mail" << skFolder << QStringList{"mail"} << false;
    QTest::newRow("every word") << "Mail Header" << skSnippet << QStringList{"header", "mail"}
                                << true;
    QTest::newRow("one word missing")
        << "Mail Header" << skSnippet << QStringList{"mail", "memo"} << false;
    // A word may hold a blank: "l h" is found in "mail header" because it is matched as one run of
    // characters.
    QTest::newRow("word across the blank")
        << "Mail Header" << skSnippet << QStringList{"l h"} << true;
    QTest::newRow("not contiguous")
        << "Mail Header" << skSnippet << QStringList{"mailheader"} << false;
    // Words come lowered; the title is lowered for them.
    QTest::newRow("upper-case word") << "Mail Header" << skSnippet << QStringList{"Mail"} << false;
    // One empty word fails the whole match, although QString::contains finds an empty string in
    // any text.
    QTest::newRow("empty word") << "Mail Header" << skSnippet << QStringList{"mail", ""} << false;
    // The title has é as one code unit, the word as e plus a combining accent; they look alike but
    // do not compare equal.
    QTest::newRow("code units, not canonical equivalence")
        << u"café"_qs << skSnippet << QStringList{u"cafe\u0301"_qs} << false;
    // The emoji is stored as two code units, and the word ends in the first of them, so a
    // comparison by unit finds it.
    QTest::newRow("half a surrogate pair")
        << u"a😀"_qs << skSnippet << QStringList{u"a\xD83D"_qs} << true;
}

void TestSnippet::Match()
{
    QFETCH(QString, Title);
    QFETCH(TSnippetKind, Kind);
    QFETCH(QStringList, WordList);
    QFETCH(bool, Matches);

    TSnippet Record;
    Record.SetTitle(Title);
    Record.SetKind(Kind);
    QCOMPARE(Record.Match(WordList), Matches);
}

// Index is the position of the expected record in the list built by the test, and -1 means that
// nothing is found.
void TestSnippet::FindIsExact_data()
{
    QTest::addColumn<QString>("Path");
    QTest::addColumn<int>("Index");

    QTest::newRow("first of two equal paths") << "/s/a.snippet" << 0;
    QTest::newRow("exact") << "/s/B.snippet" << 1;
    QTest::newRow("case of one letter") << "/s/b.snippet" << -1;
    QTest::newRow("not normalised") << "/s//a.snippet" << -1;
    QTest::newRow("prefix") << "/s/a" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestSnippet::FindIsExact()
{
    QFETCH(QString, Path);
    QFETCH(int, Index);

    TSnippetList List(TSnippetList::OwnsRecords);
    for (const char* ListedPath : {"/s/a.snippet", "/s/B.snippet", "/s/a.snippet"})
        List.Add(MakeRecord(ListedPath));
    // Compares pointers, since the records at 0 and 2 have equal paths and only identity shows
    // that the first was returned.
    QCOMPARE(List.Find(Path), Index < 0 ? nullptr : List.Items(Index));
}

void TestSnippet::OnlyOwningListDestroys_data()
{
    QTest::addColumn<bool>("Owning");
    QTest::addColumn<TListAction>("Action");
    QTest::addColumn<int>("Destroyed");

    QTest::newRow("owning, remove") << true << TListAction::Remove << 1;
    QTest::newRow("owning, clear") << true << TListAction::Clear << 3;
    QTest::newRow("owning, destroy") << true << TListAction::Destroy << 3;
    QTest::newRow("referencing, remove") << false << TListAction::Remove << 0;
    QTest::newRow("referencing, clear") << false << TListAction::Clear << 0;
    QTest::newRow("referencing, destroy") << false << TListAction::Destroy << 0;
}

void TestSnippet::OnlyOwningListDestroys()
{
    QFETCH(bool, Owning);
    QFETCH(TListAction, Action);
    QFETCH(int, Destroyed);

    auto Owner = std::make_unique<TSnippetList>(TSnippetList::OwnsRecords);
    auto Referencing = std::make_unique<TSnippetList>(TSnippetList::ReferencesRecords);
    QList<TSnippet*> Records;
    for (const char* Path : {"/s/a.snippet", "/s/b.snippet", "/s/c.snippet"}) {
        Records.append(Owner->Add(MakeRecord(Path)));
        // Both lists hold the same three records, so the live count tells which list destroyed
        // them.
        Referencing->Add(Records.last());
    }
    QCOMPARE(Owner->IsOwner(), true);
    QCOMPARE(Referencing->IsOwner(), false);
    QCOMPARE(TSnippet::LiveCount(), 3);

    // A reference to the unique_ptr itself, so that Destroy can reset the very list the test set
    // up.
    std::unique_ptr<TSnippetList>& Tested = Owning ? Owner : Referencing;
    switch (Action) {
    case TListAction::Remove:
        // In the owning case Records[1] dangles from here on, so it must not be dereferenced; the
        // comparison needs only the other two pointers.
        Tested->Remove(Records[1]);
        QCOMPARE(ItemsOf(*Tested), (QList<TSnippet*>{Records[0], Records[2]}));
        break;
    case TListAction::Clear:
        Tested->Clear();
        QCOMPARE(Tested->Count(), 0);
        break;
    case TListAction::Destroy:
        Tested.reset();
        break;
    }
    QCOMPARE(TSnippet::LiveCount(), 3 - Destroyed);

    // The referencing list goes first, so it does not outlive the owner of its records. Resetting
    // a pointer that Destroy has already emptied does nothing.
    Referencing.reset();
    Owner.reset();
}

void TestSnippet::RemoveTakesFirstOccurrence()
{
    TSnippetList Owner(TSnippetList::OwnsRecords);
    TSnippet* A = Owner.Add(MakeRecord("/s/a.snippet"));
    TSnippet* B = Owner.Add(MakeRecord("/s/b.snippet"));
    // A live record that is missing from the second list, so removing it there must change
    // nothing.
    TSnippet* Unlisted = Owner.Add(MakeRecord("/s/c.snippet"));

    TSnippetList List(TSnippetList::ReferencesRecords);
    for (TSnippet* Record : {A, B, A})
        List.Add(Record);
    // The list A, B, A becomes B, A: one call takes out one entry, not every entry of that record.
    List.Remove(A);
    QCOMPARE(ItemsOf(List), (QList<TSnippet*>{B, A}));
    List.Remove(Unlisted);
    QCOMPARE(ItemsOf(List), (QList<TSnippet*>{B, A}));
}

void TestSnippet::MisuseRaises()
{
    TSnippetList Owner(TSnippetList::OwnsRecords);
    TSnippetList Referencing(TSnippetList::ReferencesRecords);
    TSnippet* Record = Owner.Add(MakeRecord("/s/a.snippet"));

    // With one record in the list, -1 and 1 are the nearest indexes outside the range on either
    // side.
    QVERIFY_THROWS_EXCEPTION(EProgramError, Owner.Items(-1));
    QVERIFY_THROWS_EXCEPTION(EProgramError, Owner.Items(1));
    QVERIFY_THROWS_EXCEPTION(EProgramError, Referencing.Items(0));
    // An owning list refuses a plain pointer, here one to a record it already owns, and accepts a
    // record only by unique_ptr.
    QVERIFY_THROWS_EXCEPTION(EProgramError, Owner.Add(Record));
    QVERIFY_THROWS_EXCEPTION(EProgramError, Owner.Add(std::unique_ptr<TSnippet>()));
    QVERIFY_THROWS_EXCEPTION(EProgramError, Referencing.Add(nullptr));
    // The refused record is not leaked.
    QVERIFY_THROWS_EXCEPTION(EProgramError, Referencing.Add(MakeRecord("/s/b.snippet")));
    // Only the record added at the start is alive, and no refused call has changed either list.
    QCOMPARE(TSnippet::LiveCount(), 1);
    QCOMPARE(Owner.Count(), 1);
    QCOMPARE(Referencing.Count(), 0);
}

void TestSnippet::TextIsReadOnEveryAccess()
{
    QTemporaryDir Dir;
    TSnippet Record;
    // The text comes back without the byte order mark and with a line end added after "b".
    Record.SetPath(WriteFileBytes(Dir.filePath("a.snippet"), "\xEF\xBB\xBF\xE3\x81\x82\nb"));
    QCOMPARE(Record.Text(), u"あ\nb\n"_qs);
    // The same record must show the new content, so the text may not be kept from the first read.
    WriteFileBytes(Record.Path(), "changed");
    QCOMPARE(Record.Text(), "changed\n");
}

void TestSnippet::TextOfMissingFileRaises()
{
    QTemporaryDir Dir;
    TSnippet Record;
    Record.SetPath(Dir.filePath("missing.snippet"));
    // A try block rather than the throwing macro, because the message is checked as well; QFAIL
    // returns when no exception comes.
    try {
        Record.Text();
        QFAIL("no error raised");
    } catch (const EProgramError& Error) {
        QCOMPARE(Error.Message(),
                 CommonTexts::CannotOpenFile.arg(Record.Path(),
                                                 QString::fromLocal8Bit(std::strerror(ENOENT))));
    }
}

QTEST_GUILESS_MAIN(TestSnippet)
#include "TestSnippet.moc"
