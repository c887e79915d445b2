// The resident viewer keeps its catalogue current between shows: the hot key shows what the disk
// holds, with no scan while nothing changed, and a change made under the user's eyes shows by
// itself.

#include "tests/support/DesktopSession.h"
#include "tests/support/ViewerUnderTest.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Resident with the hot key, logging its narrowings and its scans.
class TViewer : public TOnDesktop<TViewerUnderTest>
{
public:
    explicit TViewer(const TSnippetFiles& Snippets) : TOnDesktop(Snippets)
    {
        SetSetting(QStringLiteral("Hotkey"), ViewerHotKey);
        SetSetting(QStringLiteral("TrayIcon"), QStringLiteral("1"));
        Environment().insert(
            QStringLiteral("QT_LOGGING_RULES"),
            QStringLiteral("quillary.narrowing.info=true;quillary.scan.info=true"));
    }

    int Scans() const { return int(Log().count("quillary.scan: scan:")); }

    // A narrowing after the first Before that found Count.
    bool NarrowsTo(qsizetype Before, const QString& Count) const
    {
        return WaitFor([&] {
            const QList<TNarrowing> All = Narrowings();
            return All.size() > Before && All.last().Found == Count;
        });
    }

    bool Hidden() const
    {
        return WaitFor([this] { return Windows().isEmpty(); });
    }
};

} // namespace

class TestLiveCatalogueDesktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void HotKeyShowsTheDiskWithoutAScanWhileNothingChanged();
    void ChangeUnderTheUsersEyesShowsByItself();
};

void TestLiveCatalogueDesktop::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "run me through scripts/desktop-session.sh");
    QVERIFY2(QFileInfo(qEnvironmentVariable("QUILLARY_EXE")).isExecutable(), "QUILLARY_EXE");
}

void TestLiveCatalogueDesktop::HotKeyShowsTheDiskWithoutAScanWhileNothingChanged()
{
    TViewer Viewer({{"a.snippet", "a"}, {"b.snippet", "b"}});
    QVERIFY(QDir().mkpath(Viewer.SnippetPath("mail")));
    Viewer.AddSnippet("mail/c.snippet", "c");
    QCOMPARE(Viewer.Start(), QString());
    QVERIFY2(Viewer.WaitForActiveWindow() != 0, "no window");
    QVERIFY(Viewer.NarrowsTo(0, QStringLiteral("3 件")));
    QCOMPARE(Viewer.Scans(), 1);

    // Nothing changed: narrowed, not scanned.
    QVERIFY(Xdotool(PressHotKey));
    QVERIFY(Viewer.Hidden());
    qsizetype Before = Viewer.Narrowings().size();
    QVERIFY(Xdotool(PressHotKey));
    QVERIFY(Viewer.NarrowsTo(Before, QStringLiteral("3 件")));
    QCOMPARE(Viewer.Scans(), 1);

    // Changes while hidden, an editor's swap file among them, and a subtree of 1,000 snippets
    // moved in: the show finds them all.
    QVERIFY(Xdotool(PressHotKey));
    QVERIFY(Viewer.Hidden());
    QTemporaryDir Outside;
    QVERIFY(QDir().mkpath(Outside.filePath("big/deeper")));
    for (int Index = 0; Index < 1000; ++Index)
        WriteFileBytes(Outside.filePath(QStringLiteral("big/deeper/%1.snippet").arg(Index)), "x");
    WriteFileBytes(Viewer.SnippetPath("new.snippet"), "new");
    WriteFileBytes(Viewer.SnippetPath(".new.snippet.swp"), "swap");
    QVERIFY(QFile::rename(Viewer.SnippetPath("a.snippet"), Viewer.SnippetPath("mail/a2.snippet")));
    QVERIFY(QFile::remove(Viewer.SnippetPath("b.snippet")));
    QVERIFY(QDir().rename(Outside.filePath("big"), Viewer.SnippetPath("big")));
    Before = Viewer.Narrowings().size();
    QVERIFY(Xdotool(PressHotKey));
    QVERIFY(Viewer.NarrowsTo(Before, QStringLiteral("1003 件")));
    QCOMPARE(Viewer.Scans(), 2);

    // Only a swap file: nothing to scan.
    QVERIFY(Xdotool(PressHotKey));
    QVERIFY(Viewer.Hidden());
    WriteFileBytes(Viewer.SnippetPath("mail/.a2.snippet.swp"), "swap");
    Before = Viewer.Narrowings().size();
    QVERIFY(Xdotool(PressHotKey));
    QVERIFY(Viewer.NarrowsTo(Before, QStringLiteral("1003 件")));
    QCOMPARE(Viewer.Scans(), 2);
}

void TestLiveCatalogueDesktop::ChangeUnderTheUsersEyesShowsByItself()
{
    TViewer Viewer({{"a.snippet", "a"}});
    QCOMPARE(Viewer.Start(), QString());
    QVERIFY2(Viewer.WaitForActiveWindow() != 0, "no window");
    QVERIFY(Viewer.NarrowsTo(0, QStringLiteral("1 件")));

    const qsizetype Before = Viewer.Narrowings().size();
    WriteFileBytes(Viewer.SnippetPath("b.snippet"), "b");
    QVERIFY(Viewer.NarrowsTo(Before, QStringLiteral("2 件")));
    QVERIFY(Viewer.Windows().size() == 1);
}

QTEST_GUILESS_MAIN(TestLiveCatalogueDesktop)
#include "TestLiveCatalogueDesktop.moc"
