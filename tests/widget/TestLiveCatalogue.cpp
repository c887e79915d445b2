// The catalogue kept current by the directory watch: whatever happens on the disk, a catalogue
// that calls itself current holds what a fresh scan finds, and a burst of changes is told once.

#include "common/core/CommonTexts.h"
#include "common/platform/linux/InotifyDirectoryWatch.h"
#include "tests/support/TestFiles.h"
#include "viewer/catalogue/CatalogueFreshness.h"
#include "viewer/catalogue/SnippetCatalogue.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace Quillary;

namespace {

const QString Mask = QStringLiteral("*.snippet");

QStringList Paths(const TSnippetList& List)
{
    QStringList Result;
    for (int Index = 0; Index < List.Count(); ++Index)
        Result << List.Items(Index)->Path();
    return Result;
}

// What a scan of Base finds now, in a catalogue of its own.
QStringList FreshScan(const QString& Base)
{
    TSnippetCatalogue Fresh;
    if (!Fresh.ScanSnippetFiles(Base, Mask))
        return {QStringLiteral("scan failed")};
    return Paths(Fresh.AllSnippetList());
}

// A catalogue of a library, its watch and its freshness, scanned once.
struct TLiveLibrary
{
    explicit TLiveLibrary(int MaxDirectories = -1) : Watch(nullptr, MaxDirectories)
    {
        QDir(Directory.path()).mkpath(QStringLiteral("mail"));
        WriteFileBytes(Path("mail/thanks.snippet"), "thanks");
        WriteFileBytes(Path("top.snippet"), "top");
    }

    QString Path(const QString& Relative) const { return Directory.filePath(Relative); }

    bool Scan()
    {
        return Catalogue.ScanSnippetFiles(Directory.path(), Mask, Freshness.ScanStarting());
    }

    // A scan now finds what the catalogue holds.
    bool HoldsWhatTheDiskDoes() const
    {
        return Paths(Catalogue.AllSnippetList()) == FreshScan(Directory.path());
    }

    QTemporaryDir Directory;
    TSnippetCatalogue Catalogue;
    TInotifyDirectoryWatch Watch;
    TCatalogueFreshness Freshness{Catalogue, Watch};
};

} // namespace

class TestLiveCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void ChangesThatMatterOutdateTheCatalogue_data();
    void ChangesThatMatterOutdateTheCatalogue();
    void CurrentMeansWhatAFreshScanFinds();
    void BurstIsToldOnce();
    void FailedWatchIsSaidOnceAndRearmedBySettings();
    void TopDirectoryGoneFailsTheWatch();
};

void TestLiveCatalogue::ChangesThatMatterOutdateTheCatalogue_data()
{
    QTest::addColumn<QString>("Change");
    QTest::addColumn<bool>("Outdated");

    QTest::newRow("snippet created") << "create mail/new.snippet" << true;
    QTest::newRow("snippet deleted") << "delete mail/thanks.snippet" << true;
    QTest::newRow("snippet renamed to another mask") << "rename top.snippet top.txt" << true;
    QTest::newRow("other file renamed into the mask") << "rename other.txt other.snippet" << true;
    QTest::newRow("folder created") << "mkdir mail/empty" << true;
    QTest::newRow("folder deleted") << "rmdir old" << true;
    QTest::newRow("link to a folder created") << "link mail linked" << true;
    QTest::newRow("link to a folder deleted") << "delete mail-link" << true;
    QTest::newRow("editor's swap file") << "create mail/.thanks.snippet.swp" << false;
    QTest::newRow("backup and lock files") << "create top.snippet~" << false;
    QTest::newRow("snippet written in place") << "write top.snippet" << false;
}

// Every change is made before the question, without a turn of the event loop: the watch reads
// what the system holds for it when asked.
void TestLiveCatalogue::ChangesThatMatterOutdateTheCatalogue()
{
    QFETCH(QString, Change);
    QFETCH(bool, Outdated);
    TLiveLibrary Library;
    WriteFileBytes(Library.Path("other.txt"), "other");
    QDir(Library.Directory.path()).mkpath(QStringLiteral("old"));
    QVERIFY(QFile::link(Library.Path("mail"), Library.Path("mail-link")));
    QVERIFY(Library.Scan());
    QVERIFY(Library.Freshness.IsCurrent());

    const QStringList Words = Change.split(u' ');
    const QString& Verb = Words[0];
    const QString Target = Library.Path(Words[1]);
    if (Verb == "create" || Verb == "write")
        WriteFileBytes(Target, "new");
    else if (Verb == "delete")
        QVERIFY(QFile::remove(Target));
    else if (Verb == "rename")
        QVERIFY(QFile::rename(Target, Library.Path(Words[2])));
    else if (Verb == "mkdir")
        QVERIFY(QDir().mkdir(Target));
    else if (Verb == "rmdir")
        QVERIFY(QDir().rmdir(Target));
    else if (Verb == "link")
        QVERIFY(QFile::link(Target, Library.Path(Words[2])));

    QCOMPARE(Library.Freshness.IsCurrent(), !Outdated);
    QVERIFY(!Library.Watch.HasFailed());
}

// Random changes to a small tree: whenever the catalogue calls itself current, a fresh scan finds
// what it holds; when it does not, a scan makes it current again.
void TestLiveCatalogue::CurrentMeansWhatAFreshScanFinds()
{
    TLiveLibrary Library;
    QVERIFY(Library.Scan());
    const QStringList Folders = {"", "mail/", "a/", "a/b/"};
    const QStringList Names = {"x.snippet", "y.snippet", "x.txt", ".x.snippet.swp", "x.snippet~"};
    QRandomGenerator Random(20261218);
    int Rescans = 0;
    for (int Step = 0; Step < 400; ++Step) {
        const QString Folder = Folders[Random.bounded(Folders.size())];
        const QString Path = Library.Path(Folder + Names[Random.bounded(Names.size())]);
        switch (Random.bounded(5)) {
        case 0:
            QDir().mkpath(Library.Path(Folder));
            WriteFileBytes(Path, "text");
            break;
        case 1:
            QFile::remove(Path);
            break;
        case 2:
            QFile::rename(Path, Library.Path(Folders[Random.bounded(Folders.size())] +
                                             Names[Random.bounded(Names.size())]));
            break;
        case 3:
            QDir(Library.Path(Folders[Random.bounded(1, Folders.size())])).removeRecursively();
            break;
        case 4:
            QFile::link(Library.Path(Folder.isEmpty() ? "mail" : Folder.chopped(1)),
                        Library.Path("link-" + QString::number(Step % 3)));
            break;
        }
        if (Library.Freshness.IsCurrent()) {
            QVERIFY2(Library.HoldsWhatTheDiskDoes(), qPrintable(QString::number(Step)));
        } else {
            QVERIFY(Library.Scan());
            ++Rescans;
            QVERIFY(Library.Freshness.IsCurrent());
        }
    }
    QVERIFY(!Library.Watch.HasFailed());
    // The changes to files outside the mask cost no scan.
    QVERIFY2(Rescans < 400, qPrintable(QString::number(Rescans)));
}

void TestLiveCatalogue::BurstIsToldOnce()
{
    TLiveLibrary Library;
    QVERIFY(Library.Scan());
    QSignalSpy Outdated(&Library.Freshness, &TCatalogueFreshness::Outdated);
    for (int Index = 0; Index < 1000; ++Index)
        WriteFileBytes(Library.Path(QStringLiteral("mail/%1.snippet").arg(Index)), "x");
    QVERIFY(Outdated.wait(5000));
    // Calm: nothing more comes.
    QVERIFY(!Outdated.wait(300));
    QCOMPARE(Outdated.count(), 1);
    QVERIFY(!Library.Freshness.IsCurrent());
}

// As the system's limit on watches would: the catalogue is rescanned from then on, and the
// settings try the watch again.
void TestLiveCatalogue::FailedWatchIsSaidOnceAndRearmedBySettings()
{
    TLiveLibrary Library(1);
    QSignalSpy Failed(&Library.Freshness, &TCatalogueFreshness::WatchFailed);
    QVERIFY(Library.Scan());
    QCOMPARE(Failed.count(), 1);
    QCOMPARE(Failed[0][0].toString(), CommonTexts::WatchLimitReached);
    QVERIFY(!Library.Freshness.IsCurrent());
    QVERIFY(Library.HoldsWhatTheDiskDoes());

    QVERIFY(Library.Scan());
    QVERIFY(!Library.Freshness.IsCurrent());
    QCOMPARE(Failed.count(), 1);

    QDir(Library.Path("mail")).removeRecursively();
    Library.Freshness.Rearm();
    QVERIFY(!Library.Freshness.IsCurrent());
    QVERIFY(Library.Scan());
    QVERIFY(Library.Freshness.IsCurrent());
    QCOMPARE(Failed.count(), 1);
}

void TestLiveCatalogue::TopDirectoryGoneFailsTheWatch()
{
    TLiveLibrary Library;
    QVERIFY(Library.Scan());
    QSignalSpy Failed(&Library.Freshness, &TCatalogueFreshness::WatchFailed);
    const QString Moved = Library.Directory.path() + QStringLiteral("-moved");
    QVERIFY(QDir().rename(Library.Directory.path(), Moved));
    const auto Restore = qScopeGuard([&] { QDir().rename(Moved, Library.Directory.path()); });
    QVERIFY(!Library.Freshness.IsCurrent());
    QCOMPARE(Failed.count(), 1);
    QCOMPARE(Failed[0][0].toString(), CommonTexts::WatchTopGone);
}

QTEST_GUILESS_MAIN(TestLiveCatalogue)
#include "TestLiveCatalogue.moc"
