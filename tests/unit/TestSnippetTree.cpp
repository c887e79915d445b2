/*
 * Checks the snippet tree model: how paths become folder and snippet nodes, which records the
 * nodes have and how long those records live. The paths are plain text, and no files are created
 * for them. TLibrary holds the snippet records and hands them to BuildSnippetTree, and Outline
 * turns the resulting model into lines that can be compared with a list. Snippet records belong to
 * the library and folder records to the model, so the tests declare the library first and it
 * outlives the model.
 */
#include "viewer/catalogue/ClassSnippet.h"
#include "viewer/catalogue/SnippetTreeModel.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace Quillary;

namespace {

const QString Base = QStringLiteral("/home/u/snip");

// Snippet records made from paths, all of them narrowed, as the catalogue hands them over.
class TLibrary
{
public:
    explicit TLibrary(const QStringList& Paths)
    {
        for (const QString& Path : Paths)
            Add(Path);
    }
    // The record is handed to the owning list and merely referred to by the narrowed one. The
    // pointer returned stays valid as long as the library does.
    TSnippet* Add(const QString& Path)
    {
        auto Record = std::make_unique<TSnippet>();
        Record->SetPath(Path);
        TSnippet* Added = FAll.Add(std::move(Record));
        FNarrowed.Add(Added);
        return Added;
    }
    const TSnippetList& Narrowed() const { return FNarrowed; }

private:
    // Declared before the list that refers to its records, so it is destroyed after it.
    TSnippetList FAll{TSnippetList::OwnsRecords};
    TSnippetList FNarrowed{TSnippetList::ReferencesRecords};
};

// The tree as a view reads it, in display order: one line per node, one blank of indent per
// level, a folder node's text followed by "/".
QStringList Outline(const TSnippetTreeModel& Model, const QModelIndex& Parent = {},
                    const QString& Indent = {})
{
    QStringList Lines;
    for (int Row = 0; Row < Model.rowCount(Parent); ++Row) {
        const QModelIndex Index = Model.index(Row, 0, Parent);
        // Folders are told apart by the image the view would draw, so a snippet "A" and a folder
        // "A/" differ in the outline although their texts are equal.
        const int Image = Index.data(TSnippetTreeModel::ImageIndexRole).toInt();
        Lines << Indent + Index.data().toString() +
                     (Image == TSnippetTreeModel::FolderImageIndex ? QStringLiteral("/")
                                                                   : QString());
        // Children follow directly below their parent. A node without rows gives an empty list,
        // which ends the recursion.
        Lines << Outline(Model, Index, Indent + u' ');
    }
    return Lines;
}

} // namespace

// The tables give paths and expected outlines, so a new case for the shape of the tree usually
// needs just another row in Nodes_data.
class TestSnippetTree : public QObject
{
    Q_OBJECT

private slots:
    void Nodes_data();
    void Nodes();
    void AddedNodeFindsItsFolder();
    void FolderRecords_data();
    void FolderRecords();
    void FirstSnippet_data();
    void FirstSnippet();
    void RelativePath_data();
    void RelativePath();
    void FolderRecordsDieWithTheirTree();
    void ModelIsConsistent();
};

void TestSnippetTree::Nodes_data()
{
    QTest::addColumn<QString>("BaseDirectory");
    QTest::addColumn<QStringList>("Paths");
    QTest::addColumn<QStringList>("Tree");

    const QString B = Base + u'/';
    QTest::newRow("file in the base directory")
        << Base << QStringList{B + "top.snippet"} << QStringList{"top"};
    QTest::newRow("one folder for one directory")
        << Base << QStringList{B + "A/one.snippet", B + "A/two.snippet"}
        << QStringList{"A/", " one", " two"};
    QTest::newRow("nested directories")
        << Base << QStringList{B + "A/B/deep.snippet", B + "A/flat.snippet"}
        << QStringList{"A/", " B/", "  deep", " flat"};
    // The folder B keeps the place of its first file, between 1 and 3; folders are not moved ahead
    // of files or behind them.
    QTest::newRow("subdirectory between files of its parent")
        << Base << QStringList{B + "A/1.snippet", B + "A/B/2.snippet", B + "A/3.snippet"}
        << QStringList{"A/", " 1", " B/", "  2", " 3"};
    // Directory names are compared whole: "ab" is neither "abc" nor "a", and file 3 goes back to
    // "ab" although "abc" came in between.
    QTest::newRow("names that extend one another")
        << Base
        << QStringList{B + "F/ab/1.snippet", B + "F/abc/2.snippet", B + "F/ab/3.snippet",
                       B + "F/a/4.snippet"}
        << QStringList{"F/", " ab/", "  1", "  3", " abc/", "  2", " a/", "  4"};
    QTest::newRow("blank in a directory name")
        << Base << QStringList{B + "My Notes/x.snippet"} << QStringList{"My Notes/", " x"};
    // File 3 joins the existing Z instead of opening a second one after A.
    QTest::newRow("order of first appearance, nothing sorted")
        << Base << QStringList{B + "Z/1.snippet", B + "A/2.snippet", B + "Z/3.snippet"}
        << QStringList{"Z/", " 1", " 3", "A/", " 2"};
    // The second file in "beta" arrives when Gamma is the last child, so looking at the last child
    // alone would give a second "beta".
    QTest::newRow("beta after Alpha, beta, Gamma")
        << Base
        << QStringList{B + "F/Alpha/1.snippet", B + "F/beta/2.snippet", B + "F/Gamma/3.snippet",
                       B + "F/beta/4.snippet"}
        << QStringList{"F/", " Alpha/", "  1", " beta/", "  2", "  4", " Gamma/", "  3"};
    // The children are in no order a bisection could rely on; a directory is still one node.
    QTest::newRow("abc after _misc and abc")
        << Base
        << QStringList{B + "F/_misc/1.snippet", B + "F/abc/2.snippet", B + "G/x.snippet",
                       B + "F/abc/3.snippet"}
        << QStringList{"F/", " _misc/", "  1", " abc/", "  2", "  3", "G/", " x"};
    // The records swing back and forth between two folders, and each folder is still found again.
    QTest::newRow("abc after _misc and abc, moving between siblings")
        << Base
        << QStringList{B + "F/_misc/1.snippet", B + "F/abc/2.snippet", B + "F/_misc/3.snippet",
                       B + "F/abc/4.snippet"}
        << QStringList{"F/", " _misc/", "  1", "  3", " abc/", "  2", "  4"};
    // Names that differ only in case are two directories, as on a file system that tells case
    // apart.
    QTest::newRow("case counts at the top level")
        << Base << QStringList{B + "Notes/1.snippet", B + "notes/2.snippet"}
        << QStringList{"Notes/", " 1", "notes/", " 2"};
    QTest::newRow("case counts below the top level")
        << Base << QStringList{B + "F/Sub/1.snippet", B + "F/sub/2.snippet"}
        << QStringList{"F/", " Sub/", "  1", " sub/", "  2"};
    // The snippet "A" has the text the folder would have. The search for a folder must pass over
    // it, or x would end up below a snippet.
    QTest::newRow("snippet titled like a sibling folder")
        << Base << QStringList{B + "F/A.snippet", B + "F/A/x.snippet"}
        << QStringList{"F/", " A", " A/", "  x"};
    QTest::newRow("snippet titled like a top-level folder")
        << Base << QStringList{B + "A.snippet", B + "A/x.snippet", B + "A/y.snippet"}
        << QStringList{"A", "A/", " x", " y"};
    // A folder is looked for among the children of its own parent: y goes to the outermost A, not
    // to one of the same name further down.
    QTest::newRow("directories named like their parents")
        << Base << QStringList{B + "A/A/A/x.snippet", B + "A/y.snippet"}
        << QStringList{"A/", " A/", "  A/", "   x", " y"};
    // "/home/u/snip2" starts with the characters of the base but does not lie in it. Its relative
    // path is "../snip2/x.snippet", and the ".." becomes a folder node like others.
    QTest::newRow("a directory whose name starts like the base's")
        << Base << QStringList{Base + "2/x.snippet"} << QStringList{"../", " snip2/", "  x"};
    // From "/home/u/snip" it takes three steps up to reach the root, so "elsewhere" hangs below
    // three nested ".." nodes. The outermost of them is shared with "other", which needs just one
    // step.
    QTest::newRow("records outside the base directory")
        << Base
        << QStringList{B + "A/x.snippet", "/home/u/other/y.snippet", "/home/u/other/z.snippet",
                       "/elsewhere.snippet"}
        << QStringList{"A/", " x", "../", " other/", "  y", "  z", " ../", "  ../", "   elsewhere"};
    // The delimiter must not be added a second time, or the paths would no longer start with the
    // base.
    QTest::newRow("base directory ending in the delimiter")
        << "/home/u/" << QStringList{"/home/u/A/x.snippet", "/home/u/y.snippet"}
        << QStringList{"A/", " x", "y"};
    QTest::newRow("empty base directory is the root")
        << "" << QStringList{"/A/x.snippet", "/y.snippet"} << QStringList{"A/", " x", "y"};
}

void TestSnippetTree::Nodes()
{
    QFETCH(QString, BaseDirectory);
    QFETCH(QStringList, Paths);
    QFETCH(QStringList, Tree);

    TLibrary Library(Paths);
    TSnippetTreeModel Model;
    // The base directory is cut off in the model, so the records keep their full paths.
    Model.BuildSnippetTree(Library.Narrowed(), BaseDirectory);
    QCOMPARE(Outline(Model), Tree);
}

void TestSnippetTree::AddedNodeFindsItsFolder()
{
    const QString B = Base + u'/';
    // The top level holds a folder F and a snippet F, so the folder has to be picked by kind as
    // well as by text.
    TLibrary Library({B + "F/_misc/1.snippet", B + "F/abc/2.snippet", B + "F.snippet"});
    TSnippetTreeModel Model;
    Model.BuildSnippetTree(Library.Narrowed(), Base);
    // Adding to the library does not touch the tree; a node appears when AddSnippetNode is called.
    TSnippet* Added = Library.Add(B + "F/abc/3.snippet");
    // The place of the node comes from the path argument alone. The same record is therefore used
    // for three nodes, each showing the title "3": in an existing folder, in one that has to be
    // made, and at the top level.
    Model.AddSnippetNode(QStringLiteral("F/abc/3.snippet"), Added);
    Model.AddSnippetNode(QStringLiteral("F/new/3.snippet"), Added);
    Model.AddSnippetNode(QStringLiteral("3.snippet"), Added);

    QCOMPARE(Outline(Model), QStringList({"F/", " _misc/", "  1", " abc/", "  2", "  3", " new/",
                                          "  3", "F", "3"}));
    // Read from the inside out: row 0 is the folder F, its row 1 is "abc", and row 1 in there is
    // the new node after "2".
    QCOMPARE(Model.Record(Model.index(1, 0, Model.index(1, 0, Model.index(0, 0)))), Added);
}

void TestSnippetTree::FolderRecords_data()
{
    QTest::addColumn<QString>("BaseDirectory");
    QTest::addColumn<QString>("SnippetPath");
    // The way down from the top, one row number per level: {0, 0} is the first child of the first
    // node.
    QTest::addColumn<QList<int>>("Rows");
    QTest::addColumn<QString>("FolderPath");
    QTest::addColumn<QString>("Title");

    QTest::newRow("top level") << Base << Base + "/A/B/x.snippet" << QList<int>{0} << Base + "/A"
                               << "A";
    QTest::newRow("second level") << Base << Base + "/A/B/x.snippet" << QList<int>{0, 0}
                                  << Base + "/A/B"
                                  << "B";
    // A folder keeps its whole name as title, while a snippet loses its extension.
    QTest::newRow("name with an extension")
        << Base << Base + "/notes.old/x.snippet" << QList<int>{0} << Base + "/notes.old"
        << "notes.old";
    QTest::newRow("name with a blank")
        << Base << Base + "/My Notes/x.snippet" << QList<int>{0} << Base + "/My Notes"
        << "My Notes";
    QTest::newRow("base ending in the delimiter")
        << "/home/u/"
        << "/home/u/A/B/x.snippet" << QList<int>{0, 0} << "/home/u/A/B"
        << "B";
    QTest::newRow("empty base") << ""
                                << "/A/x.snippet" << QList<int>{0} << "/A"
                                << "A";
    // The folder's path is the base followed by the relative way, with the ".." left in it and not
    // resolved to "/home/u/other".
    QTest::newRow("outside the base")
        << Base << "/home/u/other/x.snippet" << QList<int>{0, 0} << Base + "/../other"
        << "other";
}

void TestSnippetTree::FolderRecords()
{
    QFETCH(QString, BaseDirectory);
    QFETCH(QString, SnippetPath);
    QFETCH(QList<int>, Rows);
    QFETCH(QString, FolderPath);
    QFETCH(QString, Title);

    TLibrary Library({SnippetPath});
    TSnippetTreeModel Model;
    Model.BuildSnippetTree(Library.Narrowed(), BaseDirectory);
    // An invalid index stands for the root, so the loop starts at the top level.
    QModelIndex Index;
    for (int Row : Rows)
        Index = Model.index(Row, 0, Index);
    TSnippet* Folder = Model.Record(Index);
    QVERIFY(Folder);
    QVERIFY(Folder->IsFolder());
    QCOMPARE(Folder->Path(), FolderPath);
    QCOMPARE(Folder->Title(), Title);
    // Asked a second time, the model has to return the same record, not make another one for the
    // node.
    QCOMPARE(Model.Record(Index), Folder);
}

void TestSnippetTree::FirstSnippet_data()
{
    QTest::addColumn<QStringList>("Paths");
    // Position of the first snippet's record in Paths; -1 for none.
    QTest::addColumn<int>("First");

    const QString B = Base + u'/';
    QTest::newRow("empty tree") << QStringList{} << -1;
    QTest::newRow("top level first") << QStringList{B + "x.snippet", B + "A/y.snippet"} << 0;
    // The first snippet is the first one in display order. The search goes down through A, B and C
    // before it looks at "top", although that lies higher in the tree.
    QTest::newRow("deep in the first folder, a top-level snippet after")
        << QStringList{B + "A/B/C/deep.snippet", B + "top.snippet"} << 0;
}

void TestSnippetTree::FirstSnippet()
{
    QFETCH(QStringList, Paths);
    QFETCH(int, First);

    TLibrary Library(Paths);
    TSnippetTreeModel Model;
    Model.BuildSnippetTree(Library.Narrowed(), Base);
    const QModelIndex Index = Model.FirstSnippetIndex();
    QCOMPARE(Index.isValid(), First >= 0);
    // An empty tree gives an invalid index, for which the record is null. Otherwise First counts
    // in the order of Paths, which the narrowed list keeps.
    QCOMPARE(Model.Record(Index), First >= 0 ? Library.Narrowed().Items(First) : nullptr);
}

void TestSnippetTree::RelativePath_data()
{
    QTest::addColumn<QString>("Path");
    QTest::addColumn<QString>("BaseDirectoryWithDelimiter");
    QTest::addColumn<QString>("Relative");

    QTest::newRow("in the base") << "/b/s/x.snippet"
                                 << "/b/s/"
                                 << "x.snippet";
    QTest::newRow("below the base") << "/b/s/A/B/x.snippet"
                                    << "/b/s/"
                                    << "A/B/x.snippet";
    QTest::newRow("sibling directory") << "/b/o/x.snippet"
                                       << "/b/s/"
                                       << "../o/x.snippet";
    // The two paths share just the root, so the two directories of the base, b and s, take one
    // ".." each.
    QTest::newRow("two levels up") << "/c/x.snippet"
                                   << "/b/s/"
                                   << "../../c/x.snippet";
    QTest::newRow("in a parent") << "/b/x.snippet"
                                 << "/b/s/"
                                 << "../x.snippet";
    // The common part has to end at a delimiter. "/b/s" is common as text, but the last shared
    // directory is "/b/", which leaves one step up and then "sx".
    QTest::newRow("name extends the base's") << "/b/sx/y.snippet"
                                             << "/b/s/"
                                             << "../sx/y.snippet";
    QTest::newRow("case counts") << "/b/S/x.snippet"
                                 << "/b/s/"
                                 << "../S/x.snippet";
    // The root is its own delimiter, so the relative path is the path without its first character.
    QTest::newRow("root base") << "/A/x.snippet"
                               << "/"
                               << "A/x.snippet";
}

void TestSnippetTree::RelativePath()
{
    QFETCH(QString, Path);
    QFETCH(QString, BaseDirectoryWithDelimiter);
    QFETCH(QString, Relative);
    QCOMPARE(RelativeSnippetPath(Path, BaseDirectoryWithDelimiter), Relative);
}

void TestSnippetTree::FolderRecordsDieWithTheirTree()
{
    const QString B = Base + u'/';
    TLibrary Library({B + "A/B/1.snippet", B + "A/2.snippet", B + "C/3.snippet"});
    // Counts the three snippets before there is a tree, so what comes on top later belongs to the
    // model.
    const int Snippets = TSnippet::LiveCount();
    // Asks for the record of each folder once: from snippet 1 up through B and A, then C, the
    // second top-level row. The lambda returns nothing because a failing QVERIFY leaves it with a
    // plain return.
    const auto TouchEveryRecord = [](TSnippetTreeModel& Model) {
        for (QModelIndex Index = Model.FirstSnippetIndex(); Index.isValid(); Index = Index.parent())
            QVERIFY(Model.Record(Index));
        QVERIFY(Model.Record(Model.index(1, 0)));
    };
    {
        TSnippetTreeModel Model;
        // A rebuild has to release the folder records of the tree before it. If it kept them, the
        // count would grow by three with each round instead of staying at three above the
        // snippets.
        for (int Refresh = 0; Refresh < 50; ++Refresh) {
            Model.BuildSnippetTree(Library.Narrowed(), Base);
            TouchEveryRecord(Model);
            QCOMPARE(TSnippet::LiveCount(), Snippets + 3);
        }
        // Clearing releases the folder records at once and leaves the snippets, which the library
        // owns.
        Model.Clear();
        QCOMPARE(TSnippet::LiveCount(), Snippets);
        QVERIFY(!Model.FirstSnippetIndex().isValid());
        QCOMPARE(Model.rowCount(), 0);

        // Filled once more and not cleared, so that at the end of the block the destructor has
        // folder records to release.
        Model.BuildSnippetTree(Library.Narrowed(), Base);
        TouchEveryRecord(Model);
    }
    QCOMPARE(TSnippet::LiveCount(), Snippets);
}

void TestSnippetTree::ModelIsConsistent()
{
    const QString B = Base + u'/';
    TLibrary Library({B + "A/B/1.snippet", B + "A/2.snippet", B + "top.snippet",
                      B + "A/B/C/3.snippet", "/home/u/other/4.snippet", B + "A/5.snippet"});
    TSnippetTreeModel Model;
    // Attached while the model is still empty, so it follows the signals of each later change and
    // checks the model's answers against them. It is declared after the model and therefore
    // destroyed before it.
    QAbstractItemModelTester Tester(&Model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    Model.BuildSnippetTree(Library.Narrowed(), Base);
    // The second build replaces a filled tree, which takes other signals than filling an empty
    // one.
    Model.BuildSnippetTree(Library.Narrowed(), Base);
    // Adds a row two folders down, where the parent passed with the signal has to be right.
    Model.AddSnippetNode(QStringLiteral("A/B/6.snippet"), Library.Add(B + "A/B/6.snippet"));

    const QModelIndex Folder = Model.index(0, 0);
    // Snippet 1 in A/B: both folders come first in the display order, ahead of "top".
    const QModelIndex Snippet = Model.FirstSnippetIndex();
    QCOMPARE(Model.columnCount(), 1);
    QCOMPARE(Model.flags(Folder), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // Snippet nodes declare that they have no children, so a view need not ask; folders lack this
    // flag.
    QCOMPARE(Model.flags(Snippet),
             Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren);
    // Row 1 beside snippet 1 is the folder C. Its parent has to be B again, equal to the index
    // that the snippet itself gives.
    QCOMPARE(Model.parent(Model.index(1, 0, Snippet.parent())), Snippet.parent());
    QVERIFY(!Model.Record(QModelIndex()));
    // Cleared while the tester is attached, so emptying the tree is checked too.
    Model.Clear();
}

QTEST_GUILESS_MAIN(TestSnippetTree)
#include "TestSnippetTree.moc"
