/*
 * Runs the snippet catalogue against real files in a temporary directory and checks its lists,
 * tree model and selection together. Before each test or row a new directory is filled with three
 * snippets and one other file, which is where the recurring count of 3 comes from. A test scans
 * first, which loads the full list, and then refreshes, which narrows that list by words, rebuilds
 * the tree and selects a snippet. A successful rescan empties the narrowed list, tree and
 * selection until the next refresh, so the two steps belong in that order.
 */
#include "common/core/Errors.h"
#include "common/core/FileNameBytes.h"
#include "common/core/TextFile.h"
#include "tests/support/TestFiles.h"
#include "viewer/ViewerTexts.h"
#include "viewer/catalogue/SnippetCatalogue.h"
#include "viewer/catalogue/SnippetTreeModel.h"
#include "viewer/snippet/SnippetManagement.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace Quillary;

// The catalogue's steps as the main window runs them: scan, then refresh on every keystroke.
class TestSnippetCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void ScanRefreshAndSelect();
    void FailedScanKeepsEverything_data();
    void FailedScanKeepsEverything();
    void RescanLeavesNothingThatRefersToOldRecords();
    void NothingSelectedWhenNothingMatches();
    void RefreshesLeaveNoRecordsBehind();
    void TreeMarksTheWordsOfItsSnippets();
    void NameThatIsNotUtf8IsReadWrittenAndDeleted();
    void NarrowedCountText_data();
    void NarrowedCountText();

private:
    QString MakeFile(const QString& RelativePath);

    // Held by pointer so that init can replace it; destroying a QTemporaryDir deletes the
    // directory with its files.
    std::unique_ptr<QTemporaryDir> FDirectory;
    QString FBase;
};

// Creates the missing parent folders, so a test can name a nested file in one step, and returns
// what WriteFileBytes gives back.
QString TestSnippetCatalogue::MakeFile(const QString& RelativePath)
{
    const QString Path = FBase + u'/' + RelativePath;
    QDir().mkpath(QFileInfo(Path).path());
    return WriteFileBytes(Path, "text\r\n");
}

// Qt Test calls this slot by its name before each test function and each data row, so changes to
// the files do not reach the next one.
void TestSnippetCatalogue::init()
{
    FDirectory = std::make_unique<QTemporaryDir>();
    FBase = FDirectory->filePath(u"snippet"_qs);
    MakeFile(u"mail/お礼.snippet"_qs);
    MakeFile(u"mail/a/挨拶.snippet"_qs);
    MakeFile(u"top.snippet"_qs);
    // Does not fit the mask "*.snippet", so a count of 4 after a scan would mean that the mask was
    // ignored.
    MakeFile(u"notes.txt"_qs);
}

void TestSnippetCatalogue::ScanRefreshAndSelect()
{
    TSnippetCatalogue Catalogue;
    QVERIFY(Catalogue.ScanSnippetFiles(FBase, u"*.snippet"_qs));
    QCOMPARE(Catalogue.AllSnippetList().Count(), 3);

    Catalogue.RefreshSnippetTree(QString(), QString(), FBase);
    QCOMPARE(Catalogue.NarrowedSnippetList().Count(), 3);
    // The first snippet in display order lies two folders deep.
    QVERIFY(Catalogue.SelectedSnippet() != nullptr);
    QCOMPARE(Catalogue.SelectedSnippet()->Path(), FBase + u"/mail/a/挨拶.snippet"_qs);

    // No title holds this word, so the narrowed list becomes empty and the earlier selection has
    // to go with it.
    Catalogue.RefreshSnippetTree(u"TOPX"_qs, QString(), FBase);
    QCOMPARE(Catalogue.NarrowedSnippetList().Count(), 0);
    QCOMPARE(Catalogue.SelectedSnippet(), nullptr);
    // Words from both arguments must match: "to" and "p" are each found in "top", the only title
    // left.
    Catalogue.RefreshSnippetTree(u"to"_qs, u"p"_qs, FBase);
    QCOMPARE(Catalogue.NarrowedSnippetList().Count(), 1);
    QCOMPARE(Catalogue.SelectedSnippet()->Title(), u"top"_qs);
}

// Covers the two ways a scan can fail: returning false for a missing directory and raising for a
// mask with a blank part.
void TestSnippetCatalogue::FailedScanKeepsEverything_data()
{
    QTest::addColumn<QString>("BaseDirectory");
    QTest::addColumn<QString>("FileMask");
    QTest::addColumn<bool>("Raises");

    QTest::newRow("missing base directory")
        << u"/nonexistent/snippet"_qs << u"*.snippet"_qs << false;
    // Names no directory, because this table is filled before init has made the one for the row;
    // the test puts FBase in its place.
    QTest::newRow("blank mask") << QString() << u";*.snippet"_qs << true;
}

void TestSnippetCatalogue::FailedScanKeepsEverything()
{
    QFETCH(QString, BaseDirectory);
    QFETCH(QString, FileMask);
    QFETCH(bool, Raises);

    TSnippetCatalogue Catalogue;
    QVERIFY(Catalogue.ScanSnippetFiles(FBase, u"*.snippet"_qs));
    Catalogue.RefreshSnippetTree(QString(), QString(), FBase);
    // Kept as a pointer: comparing it afterwards shows that the very same record is still
    // selected, not an equal one read again.
    TSnippet* const Selected = Catalogue.SelectedSnippet();
    const int Rows = Catalogue.TreeModel().rowCount();

    const QString Base = BaseDirectory.isEmpty() ? FBase : BaseDirectory;
    if (Raises)
        QVERIFY_THROWS_EXCEPTION(EProgramError, Catalogue.ScanSnippetFiles(Base, FileMask));
    else
        QVERIFY(!Catalogue.ScanSnippetFiles(Base, FileMask));

    // The full list, the narrowed list, the tree and the selection must all stay, so a failed scan
    // may replace nothing before it is sure to succeed.
    QCOMPARE(Catalogue.AllSnippetList().Count(), 3);
    QCOMPARE(Catalogue.NarrowedSnippetList().Count(), 3);
    QCOMPARE(Catalogue.TreeModel().rowCount(), Rows);
    QCOMPARE(Catalogue.SelectedSnippet(), Selected);
}

void TestSnippetCatalogue::RescanLeavesNothingThatRefersToOldRecords()
{
    TSnippetCatalogue Catalogue;
    QVERIFY(Catalogue.ScanSnippetFiles(FBase, u"*.snippet"_qs));
    Catalogue.RefreshSnippetTree(QString(), QString(), FBase);

    // One file fewer makes the final count 2, which shows that the refresh works on the new
    // records.
    QFile::remove(FBase + u"/top.snippet"_qs);
    QVERIFY(Catalogue.ScanSnippetFiles(FBase, u"*.snippet"_qs));
    // Checked before any refresh: the rescan replaced the old records, so a list, node or
    // selection still pointing to them would dangle.
    QCOMPARE(Catalogue.NarrowedSnippetList().Count(), 0);
    QCOMPARE(Catalogue.TreeModel().rowCount(), 0);
    QCOMPARE(Catalogue.SelectedSnippet(), nullptr);

    Catalogue.RefreshSnippetTree(QString(), QString(), FBase);
    QCOMPARE(Catalogue.NarrowedSnippetList().Count(), 2);
}

void TestSnippetCatalogue::NothingSelectedWhenNothingMatches()
{
    TSnippetCatalogue Catalogue;
    QVERIFY(Catalogue.ScanSnippetFiles(FBase, u"*.snippet"_qs));
    Catalogue.RefreshSnippetTree(QString(), QString(), FBase);
    // The first refresh selected a snippet, so this one, which matches no title, also shows that
    // an old selection is dropped.
    Catalogue.RefreshSnippetTree(u"\"\""_qs, QString(), FBase);
    QCOMPARE(Catalogue.TreeModel().rowCount(), 0);
    QCOMPARE(Catalogue.SelectedSnippet(), nullptr);
}

namespace {

// Asks for the record of every node, so that each folder record exists; returns the folders.
int TouchEveryRecord(TSnippetTreeModel& Model, const QModelIndex& Parent = {})
{
    int Folders = 0;
    for (int Row = 0; Row < Model.rowCount(Parent); ++Row) {
        const QModelIndex Index = Model.index(Row, 0, Parent);
        Folders += Model.Record(Index)->IsFolder() ? 1 : 0;
        // Descends into every node; a snippet has no rows below it, so the recursion ends there.
        Folders += TouchEveryRecord(Model, Index);
    }
    return Folders;
}

} // namespace

void TestSnippetCatalogue::RefreshesLeaveNoRecordsBehind()
{
    // The count covers the whole process, so the test measures against its value at the start.
    const int Before = TSnippet::LiveCount();
    {
        TSnippetCatalogue Catalogue;
        QVERIFY(Catalogue.ScanSnippetFiles(FBase, u"*.snippet"_qs));
        // The words widen and narrow the tree in turn, with an empty result between, so folder
        // records are made and dropped repeatedly.
        for (const QString& Word : {QString(), u"お"_qs, u"x"_qs, QString(), u"挨"_qs}) {
            Catalogue.RefreshSnippetTree(Word, QString(), FBase);
            const int Folders = TouchEveryRecord(Catalogue.TreeModel());
            // Scanned records stay at three while folder records follow the present tree. Without
            // words, "mail" and "a" give 3 + 2 = 5; with お only "mail" is left, 3 + 1 = 4; with x
            // there is no folder, 3.
            QCOMPARE(TSnippet::LiveCount() - Before, 3 + Folders);
        }
    }
    // The catalogue went out of scope with the inner block and must have taken its snippets and
    // folder records with it.
    QCOMPARE(TSnippet::LiveCount(), Before);
}

// The folder "mail" is named by a word too, but only titles are searched, so only titles are
// marked; a new refresh marks its own words.
void TestSnippetCatalogue::TreeMarksTheWordsOfItsSnippets()
{
    MakeFile(u"mail/mail and MAIL.snippet"_qs);
    TSnippetCatalogue Catalogue;
    QVERIFY(Catalogue.ScanSnippetFiles(FBase, u"*.snippet"_qs));
    // Finds the first node with exactly this title at any depth and returns the marked pieces as
    // they are spelled there.
    const auto Marks = [&Catalogue](const QString& Title) {
        const QAbstractItemModel& Model = Catalogue.TreeModel();
        const QModelIndexList Found = Model.match(Model.index(0, 0), Qt::DisplayRole, Title, 1,
                                                  Qt::MatchExactly | Qt::MatchRecursive);
        QStringList Marked;
        // A missing node gives a text of its own; an empty list would look like a node without
        // marks.
        if (Found.isEmpty())
            return QStringList{u"no node"_qs};
        for (const TTextRange& Range :
             Found.first().data(TSnippetTreeModel::FoundRangesRole).value<QList<TTextRange>>())
            Marked.append(Title.mid(Range.Start, Range.Length));
        return Marked;
    };

    Catalogue.RefreshSnippetTree(u"mail a"_qs, QString(), FBase);
    // The "a" inside "mail" lies in a range already marked, so only the one in "and" appears by
    // itself.
    QCOMPARE(Marks(u"mail and MAIL"_qs), (QStringList{"mail", "a", "MAIL"}));
    QCOMPARE(Marks(u"mail"_qs), QStringList());
    Catalogue.RefreshSnippetTree(u"and"_qs, u"M"_qs, FBase);
    // The word "M" marks both cases of the letter, while the pieces keep the spelling of the
    // title.
    QCOMPARE(Marks(u"mail and MAIL"_qs), (QStringList{"m", "and", "M"}));
    Catalogue.RefreshSnippetTree(QString(), QString(), FBase);
    QCOMPARE(Marks(u"mail and MAIL"_qs), QStringList());
    QCOMPARE(Marks(u"top"_qs), QStringList());
}

// Latin-1 names in a UTF-8 system: the scan must hand on the bytes, not a lossy text.
void TestSnippetCatalogue::NameThatIsNotUtf8IsReadWrittenAndDeleted()
{
    // Built as bytes, since no UTF-8 text encodes to a lone E8 or E9. The r and the dot after the
    // escapes are not hexadecimal digits and so end them.
    const QByteArray Folder = QFile::encodeName(FBase) + "/fold\xE8r";
    const QByteArray File = Folder + "/caf\xE9.snippet";
    // The system call takes the bytes as they are, where QDir would need a QString.
    QCOMPARE(::mkdir(Folder.constData(), 0755), 0);
    WriteFileUnderBytes(File, "old\r\n");

    TSnippetCatalogue Catalogue;
    QVERIFY(Catalogue.ScanSnippetFiles(FBase, u"*.snippet"_qs));
    Catalogue.RefreshSnippetTree(u"caf"_qs, QString(), FBase);
    const TSnippet* Snippet = Catalogue.SelectedSnippet();
    QVERIFY(Snippet != nullptr);
    // The title shows a replacement character for the byte, while the path must still lead back to
    // the exact file name.
    QCOMPARE(Snippet->Title(), u"caf\uFFFD"_qs);
    QCOMPARE(Catalogue.TreeModel().data(Catalogue.SelectionModel().currentIndex().parent()),
             u"fold\uFFFDr"_qs);
    QCOMPARE(FileNameBytes(Snippet->Path()), File);
    QCOMPARE(Snippet->Text(), u"old\n"_qs);

    ::WriteUserFile(Snippet->Path(), u"new"_qs, TTextEncoding::Legacy, u"UTF-8"_qs);
    // Reading by bytes shows that the write reached the original file and did not create one under
    // the displayed name.
    QCOMPARE(ReadFileUnderBytes(File), "new");

    DeleteSnippetFile(Snippet->Path());
    // access returns nonzero once the name is gone; it is asked with the bytes for the same
    // reason.
    QVERIFY(::access(File.constData(), F_OK) != 0);
}

void TestSnippetCatalogue::NarrowedCountText_data()
{
    QTest::addColumn<int>("Count");
    QTest::addColumn<QString>("Text");

    // Zero has a text of its own instead of a number with the counter word.
    QTest::newRow("none") << 0 << ViewerTexts::NoSnippetFound;
    QTest::newRow("one") << 1 << u"1 件"_qs;
    QTest::newRow("large, without separators") << 100000 << u"100000 件"_qs;
}

void TestSnippetCatalogue::NarrowedCountText()
{
    QFETCH(int, Count);
    QFETCH(QString, Text);

    // The leading :: is needed, because inside the class the plain name means this test method,
    // which takes no argument.
    QCOMPARE(::NarrowedCountText(Count), Text);
}

// Runs under a QCoreApplication, so the models are tested without a display.
QTEST_GUILESS_MAIN(TestSnippetCatalogue)
#include "TestSnippetCatalogue.moc"
