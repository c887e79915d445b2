/*
 * Tries the handling of snippet files on a small directory tree made anew for each test: where a
 * new snippet goes, how the catalogue takes up and drops records, how files are deleted and which
 * titles may become file names. The catalogue tests follow one order: scan the files into records,
 * refresh to build the narrowed list and the tree, then select a node by its title. Adding or
 * removing a record is checked against a later refresh, which brings the list and the tree up to
 * date. Errors are expected as EProgramError, in two tests with their exact message.
 */
#include "common/core/Errors.h"
#include "tests/support/TestFiles.h"
#include "viewer/ViewerTexts.h"
#include "viewer/catalogue/SnippetCatalogue.h"
#include "viewer/catalogue/SnippetTreeModel.h"
#include "viewer/snippet/SnippetManagement.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>

using namespace Quillary;

// Where a new snippet goes, and the catalogue gaining and losing records between refreshes.
class TestSnippetManagement : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and, where there is a table, before each row,
    // so a file deleted or added by one row is not seen by the next.
    void init();
    void NewSnippetPlace_data();
    void NewSnippetPlace();
    void ParentThatIsNoFolderIsAnInconsistency();
    void AddedRecordAppearsOnceAtTheNextRefresh();
    void RemovedRecordLeavesNothingThatRefersToIt();
    void DeleteSnippetFile_data();
    void DeleteSnippetFile();
    void SnippetFilePathLiesInTheFolder_data();
    void SnippetFilePathLiesInTheFolder();

private:
    // Gives back what WriteFileBytes returns, which the tests use as the path of the new file.
    QString MakeFile(const QString& RelativePath);
    void Select(TSnippetCatalogue& Catalogue, const QString& Title);

    // Assigning a new directory in init destroys the previous object, and QTemporaryDir removes
    // its directory with it.
    std::unique_ptr<QTemporaryDir> FDirectory;
    QString FBase;
};

QString TestSnippetManagement::MakeFile(const QString& RelativePath)
{
    const QString Path = FBase + u'/' + RelativePath;
    // Creates the missing parents too, so "memo/b/deep.snippet" needs no preparation and the first
    // file brings the base directory into being.
    QDir().mkpath(QFileInfo(Path).path());
    return WriteFileBytes(Path, "text\r\n");
}

void TestSnippetManagement::Select(TSnippetCatalogue& Catalogue, const QString& Title)
{
    // Searches from the first top-level row through the folders and stops at the first hit, so a
    // title used here should occur once in the tree. The match is exact: "a" does not find a title
    // that merely contains it.
    const QModelIndexList Found =
        Catalogue.TreeModel().match(Catalogue.TreeModel().index(0, 0), Qt::DisplayRole, Title, 1,
                                    Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY2(!Found.isEmpty(), qPrintable(Title));
    // Sets the current node and the selection together, as a click in the view would.
    Catalogue.SelectionModel().setCurrentIndex(Found.first(), QItemSelectionModel::ClearAndSelect);
}

void TestSnippetManagement::init()
{
    FDirectory = std::make_unique<QTemporaryDir>();
    // A directory below the temporary one, so the base has a name of its own.
    FBase = FDirectory->filePath(u"snippet"_qs);
    // The three files give the titles "top", "a" and "deep" at depths of zero, one and two
    // folders.
    MakeFile(u"top.snippet"_qs);
    MakeFile(u"memo/a.snippet"_qs);
    MakeFile(u"memo/b/deep.snippet"_qs);
}

void TestSnippetManagement::NewSnippetPlace_data()
{
    QTest::addColumn<QString>("Selected");
    QTest::addColumn<QString>("Directory"); // below the base directory
    QTest::addColumn<QString>("Title");

    // A selected folder is itself the place for the new snippet, and its name in brackets opens
    // the title.
    QTest::newRow("folder") << "memo"
                            << "/memo"
                            << "[memo] ";
    QTest::newRow("folder in a folder") << "b"
                                        << "/memo/b"
                                        << "[b] ";
    // Directly in the base directory there is no folder to name, so the title starts out empty.
    QTest::newRow("snippet at the top") << "top"
                                        << ""
                                        << "";
    // For a snippet the place is the folder it lies in: selecting "a" gives the same result as
    // selecting "memo".
    QTest::newRow("snippet in a folder") << "a"
                                         << "/memo"
                                         << "[memo] ";
    QTest::newRow("snippet two folders down") << "deep"
                                              << "/memo/b"
                                              << "[b] ";
}

void TestSnippetManagement::NewSnippetPlace()
{
    QFETCH(QString, Selected);
    QFETCH(QString, Directory);
    QFETCH(QString, Title);

    TSnippetCatalogue Catalogue;
    QVERIFY(Catalogue.ScanSnippetFiles(FBase, u"*.snippet"_qs));
    // The tree exists only after the refresh, and Select searches the tree. Empty words narrow
    // nothing, so the three snippets can be found.
    Catalogue.RefreshSnippetTree(QString(), QString(), FBase);
    Select(Catalogue, Selected);

    // The leading :: is needed because the test method of the same name hides the function inside
    // this class.
    const TNewSnippetPlace Place =
        ::NewSnippetPlace(*Catalogue.SelectedSnippet(), Catalogue.ParentFolder());
    QCOMPARE(Place.Directory, FBase + Directory);
    QCOMPARE(Place.Title, Title);
}

void TestSnippetManagement::ParentThatIsNoFolderIsAnInconsistency()
{
    // Both records are made by hand, without a catalogue. The parent has the path of a snippet
    // file, while the selected record claims to lie in a directory called "top".
    TSnippet Parent;
    Parent.SetPath(FBase + u"/top.snippet"_qs);
    TSnippet Selected;
    Selected.SetPath(FBase + u"/top/child.snippet"_qs);
    QVERIFY_THROWS_EXCEPTION(EProgramError, ::NewSnippetPlace(Selected, &Parent));
}

void TestSnippetManagement::AddedRecordAppearsOnceAtTheNextRefresh()
{
    TSnippetCatalogue Catalogue;
    QVERIFY(Catalogue.ScanSnippetFiles(FBase, u"*.snippet"_qs));
    // Narrowing by the same words again would otherwise reuse the matches from before.
    Catalogue.RefreshSnippetTree(u"to"_qs, QString(), FBase);
    // Of "top", "a" and "deep" only the first holds "to".
    QCOMPARE(Catalogue.NarrowedSnippetList().Count(), 1);

    const QString Path = MakeFile(u"memo/today.snippet"_qs);
    // Adding succeeds once. The second try with the same path and the one for "top", known since
    // the scan, return false and leave the count at 3 + 1 = 4.
    QVERIFY(Catalogue.AddSnippet(Path));
    QVERIFY(!Catalogue.AddSnippet(Path));
    QVERIFY(!Catalogue.AddSnippet(FBase + u"/top.snippet"_qs));
    QCOMPARE(Catalogue.AllSnippetList().Count(), 4);
    QCOMPARE(Catalogue.AllSnippetList().Find(Path)->Title(), u"today"_qs);

    Catalogue.RefreshSnippetTree(u"to"_qs, QString(), FBase);
    // Now "top" and "today" both match.
    QCOMPARE(Catalogue.NarrowedSnippetList().Count(), 2);
    QVERIFY(Catalogue.NarrowedSnippetList().Find(Path) != nullptr);
}

void TestSnippetManagement::RemovedRecordLeavesNothingThatRefersToIt()
{
    // Taken before the catalogue exists, so the last comparison counts its records alone, whatever
    // else is alive.
    const int Before = TSnippet::LiveCount();
    TSnippetCatalogue Catalogue;
    QVERIFY(Catalogue.ScanSnippetFiles(FBase, u"*.snippet"_qs));
    Catalogue.RefreshSnippetTree(QString(), QString(), FBase);
    Select(Catalogue, u"a"_qs);
    // Not used again once RemoveSnippet has been called; the later checks look the record up by
    // its path.
    TSnippet* const Removed = Catalogue.SelectedSnippet();
    QCOMPARE(Catalogue.ParentFolder()->Title(), u"memo"_qs);
    // Counted after ParentFolder has been asked, so the folder record of "memo" is included.
    const int Live = TSnippet::LiveCount();

    Catalogue.RemoveSnippet(Removed);
    // Removing one record empties the selection, the narrowed list and the tree altogether, so
    // nothing there can point to it. The full list keeps the other two records, and the next
    // refresh builds the rest again from them.
    QCOMPARE(Catalogue.SelectedSnippet(), nullptr);
    QCOMPARE(Catalogue.ParentFolder(), nullptr);
    QCOMPARE(Catalogue.NarrowedSnippetList().Count(), 0);
    QCOMPARE(Catalogue.TreeModel().rowCount(), 0);
    // The record and the tree's folder records are gone.
    QVERIFY(TSnippet::LiveCount() <= Live - 1);
    QCOMPARE(Catalogue.AllSnippetList().Count(), 2);
    QCOMPARE(Catalogue.AllSnippetList().Find(FBase + u"/memo/a.snippet"_qs), nullptr);

    Catalogue.RefreshSnippetTree(QString(), QString(), FBase);
    QCOMPARE(Catalogue.NarrowedSnippetList().Count(), 2);
    // The snippet selected before is gone, and the refresh selects "deep" instead.
    QCOMPARE(Catalogue.SelectedSnippet()->Title(), u"deep"_qs);
    // The two remaining snippets. The folders "memo" and "b" are in the tree, but no record of
    // theirs has been asked for since the refresh.
    QCOMPARE(TSnippet::LiveCount() - Before, 2);
}

void TestSnippetManagement::DeleteSnippetFile_data()
{
    QTest::addColumn<QString>("RelativePath");
    // 0 when the deletion succeeds.
    QTest::addColumn<int>("Error");

    QTest::newRow("file") << "top.snippet" << 0;
    // A file that is not there counts as deleted, since the result is the one wanted.
    QTest::newRow("already gone") << "gone.snippet" << 0;
    // Refused for root too.
    QTest::newRow("parent is a file") << "top.snippet/x.snippet" << ENOTDIR;
    // EISDIR is the answer of Linux to unlinking a directory; other systems may give another
    // number.
    QTest::newRow("directory") << "memo" << EISDIR;
}

void TestSnippetManagement::DeleteSnippetFile()
{
    QFETCH(QString, RelativePath);
    QFETCH(int, Error);

    const QString Path = FBase + u'/' + RelativePath;
    if (Error == 0) {
        ::DeleteSnippetFile(Path);
        QVERIFY(!QFileInfo::exists(Path));
        return;
    }
    // The exception is caught by hand because its message is compared, not just its type.
    try {
        ::DeleteSnippetFile(Path);
        QFAIL("no error raised");
    } catch (const EProgramError& Raised) {
        // Both arguments go into one call of arg, so a percent sign in the path is not taken for a
        // place to fill.
        QCOMPARE(Raised.Message(), u"ファイル \"%1\" を削除できません。%2"_qs.arg(
                                       Path, QString::fromLocal8Bit(std::strerror(Error))));
    }
    // Reached by the refused rows alone. For "memo" it shows that the contents of the directory
    // were left as they were.
    QVERIFY(QFileInfo::exists(FBase + u"/memo/a.snippet"_qs));
}

void TestSnippetManagement::SnippetFilePathLiesInTheFolder_data()
{
    QTest::addColumn<QString>("Title");
    QTest::addColumn<QString>("Ext");
    // Empty when the path is refused.
    QTest::addColumn<QString>("Path");
    QTest::addColumn<QString>("Error");

    // The empty error marks the rows where a path is built.
    const QString Ok;
    QTest::newRow("plain") << "a"
                           << ".snippet"
                           << "/lib/a.snippet" << Ok;
    // On Unix a file name may hold any character but the slash and NUL, so these are neither
    // replaced nor refused.
    QTest::newRow("other characters stay")
        << QStringLiteral("[memo] 挨拶 \\:*?<>|\"'~$") << ".snippet"
        << QStringLiteral("/lib/[memo] 挨拶 \\:*?<>|\"'~$.snippet") << Ok;
    QTest::newRow("dots inside the name") << "a..b"
                                          << ".snippet"
                                          << "/lib/a..b.snippet" << Ok;
    QTest::newRow("leading dots with an extension") << "...x"
                                                    << ".snippet"
                                                    << "/lib/...x.snippet" << Ok;
    // An empty title is accepted as long as the extension gives the file a name.
    QTest::newRow("only the extension") << ""
                                        << ".snippet"
                                        << "/lib/.snippet" << Ok;
    // A slash is refused wherever it stands; the path is not resolved first to see where it would
    // lead.
    QTest::newRow("parent") << "../../x"
                            << ".snippet"
                            << "" << ViewerTexts::FileNameHoldsSlash;
    QTest::newRow("subfolder") << "sub/x"
                               << ".snippet"
                               << "" << ViewerTexts::FileNameHoldsSlash;
    QTest::newRow("absolute") << "/etc/x"
                              << ".snippet"
                              << "" << ViewerTexts::FileNameHoldsSlash;
    QTest::newRow("trailing slash") << "x/"
                                    << ""
                                    << "" << ViewerTexts::FileNameHoldsSlash;
    // System calls take NUL as the end of a path, so what follows it would be lost.
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b") << ".snippet"
                         << "" << ViewerTexts::FileNameHoldsNul;
    // Refused although "..snippet" would be an ordinary file name: a title of "." or ".." is
    // turned down whatever the extension.
    QTest::newRow("dot") << "."
                         << ".snippet"
                         << "" << ViewerTexts::FileNameIsDots;
    QTest::newRow("dot dot") << ".."
                             << ".snippet"
                             << "" << ViewerTexts::FileNameIsDots;
    QTest::newRow("dot dot without an extension") << ".."
                                                  << ""
                                                  << "" << ViewerTexts::FileNameIsDots;
    QTest::newRow("dot and an extension of a dot") << "."
                                                   << "."
                                                   << "" << ViewerTexts::FileNameIsDots;
    // Differs from the row with only an extension in that nothing is left to name the file.
    QTest::newRow("nothing at all") << ""
                                    << ""
                                    << "" << ViewerTexts::FileNameEmpty;
}

void TestSnippetManagement::SnippetFilePathLiesInTheFolder()
{
    QFETCH(QString, Title);
    QFETCH(QString, Ext);
    QFETCH(QString, Path);
    QFETCH(QString, Error);

    // With or without a slash at its end, the directory must give the same path, with no slash
    // doubled.
    for (const QString& Directory : {QStringLiteral("/lib"), QStringLiteral("/lib/")}) {
        try {
            const QString Built = SnippetFilePath(Directory, Title, Ext);
            // Reached when no exception came; a row that expects an error fails here and shows the
            // path that was built.
            QVERIFY2(Error.isEmpty(), qPrintable(Built));
            QCOMPARE(Built, Path);
        } catch (const EProgramError& Raised) {
            // A row that expects a path fails here if it is refused, as its error is empty.
            QCOMPARE(Raised.Message(), Error);
        }
    }
}

QTEST_GUILESS_MAIN(TestSnippetManagement)
#include "TestSnippetManagement.moc"
