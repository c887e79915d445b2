// The viewer as a user meets it on a KDE Wayland desktop: the built program, copied fresh beside an
// INI of its own, inside the headless session of scripts/wayland-session.sh (see WaylandSession.h
// for how the tests press keys and look at windows, shortcuts and the clipboard).

#include "tests/support/WaylandSession.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <memory>

class TestViewerWayland : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void HotKeyIsBoundAndTogglesTheActiveWindow();
    void TrayActivationToggles();
    void CopiedSnippetOutlivesHidingAndTheViewer();
    void CommandTogglesRunningViewer();
    void CommandStartsViewerWhenNoneRuns_data();
    void CommandStartsViewerWhenNoneRuns();
    void cleanup();

private:
    // "shown active", "shown inactive" or "hidden", as kwin sees the viewer's windows.
    QString WindowState() { return FWindows.StateOf(FViewer->Pid()); }

    // The snippet as pasted, without the line end that the clipboard's text gets.
    static QString PastedSnippet() { return PastedText().trimmed(); }

    TKWinWindows FWindows;
    std::unique_ptr<TWaylandViewer> FViewer = std::make_unique<TWaylandViewer>();
};

void TestViewerWayland::initTestCase()
{
    QCOMPARE(qEnvironmentVariable("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    QVERIFY(FWindows.Listen());
}

void TestViewerWayland::cleanup()
{
    FViewer = std::make_unique<TWaylandViewer>();
}

void TestViewerWayland::HotKeyIsBoundAndTogglesTheActiveWindow()
{
    QCOMPARE(FViewer->Start(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(StoredShortcut("quillary", "toggle"),
                              StoredKeys(Qt::CTRL | Qt::ALT | Qt::Key_S), WaylandTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(WindowState(), QStringLiteral("shown active"), WaylandTimeout);
    // Given as asked: nothing to tell the user.
    QVERIFY2(!FViewer->Log().contains("status bar:"), FViewer->Log().constData());

    QVERIFY(InjectKeys(PressHotKey));
    QTRY_COMPARE_WITH_TIMEOUT(WindowState(), QStringLiteral("hidden"), WaylandTimeout);
    QElapsedTimer Clock;
    Clock.start();
    QVERIFY(InjectKeys(PressHotKey));
    QTRY_COMPARE_WITH_TIMEOUT(WindowState(), QStringLiteral("shown active"), WaylandTimeout);
    qInfo("hot key press to an active window: at most %lld ms", Clock.elapsed());
}

void TestViewerWayland::TrayActivationToggles()
{
    QCOMPARE(FViewer->Start(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(WindowState(), QStringLiteral("shown active"), WaylandTimeout);
    // "unique-name/path" of the viewer's item, as the watcher lists it.
    QString Item;
    const auto FindItem = [&] {
        const QString Listed =
            RunQuery("busctl", {"--user", "get-property", "org.kde.StatusNotifierWatcher",
                                "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                                "RegisteredStatusNotifierItems"});
        const QStringList Words = Listed.trimmed().split(' ');
        Item = Words.size() >= 3 ? QString(Words[2]).remove('"') : QString();
        return !Item.isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(FindItem(), WaylandTimeout);
    const QString Service = Item.section('/', 0, 0);
    const QString Path = '/' + Item.section('/', 1);
    const QStringList Activate = {"--user",   "call", Service, Path, "org.kde.StatusNotifierItem",
                                  "Activate", "ii",   "0",     "0"};
    RunQuery("busctl", Activate);
    QTRY_COMPARE_WITH_TIMEOUT(WindowState(), QStringLiteral("hidden"), WaylandTimeout);
    RunQuery("busctl", Activate);
    QTRY_COMPARE_WITH_TIMEOUT(WindowState(), QStringLiteral("shown active"), WaylandTimeout);
}

void TestViewerWayland::CopiedSnippetOutlivesHidingAndTheViewer()
{
    QCOMPARE(FViewer->Start(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(WindowState(), QStringLiteral("shown active"), WaylandTimeout);
    // The search box has the focus and the only snippet is selected.
    QVERIFY(InjectKeys({LinuxKey::Enter}));
    QTRY_COMPARE_WITH_TIMEOUT(PastedSnippet(), QStringLiteral("hello from wayland"),
                              WaylandTimeout);

    QVERIFY(InjectKeys(PressHotKey));
    QTRY_COMPARE_WITH_TIMEOUT(WindowState(), QStringLiteral("hidden"), WaylandTimeout);
    QCOMPARE(PastedSnippet(), QStringLiteral("hello from wayland"));

    // Told to end, the viewer goes on without windows while it holds the clipboard...
    QProcess& Viewer = FViewer->Process();
    Viewer.terminate();
    QVERIFY(!Viewer.waitForFinished(1000));
    QCOMPARE(PastedSnippet(), QStringLiteral("hello from wayland"));
    // ...and ends once another program copies.
    QProcess Other;
    Other.start("wl-copy", {"from another program"});
    QVERIFY(Other.waitForFinished(WaylandTimeout));
    QVERIFY(Viewer.waitForFinished(WaylandTimeout));
    QCOMPARE(PastedSnippet(), QStringLiteral("from another program"));
}

// As a key bound in the desktop's settings runs it, where the portal is not there.
void TestViewerWayland::CommandTogglesRunningViewer()
{
    QCOMPARE(FViewer->Start(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(WindowState(), QStringLiteral("shown active"), WaylandTimeout);

    QCOMPARE(FViewer->Run({"--toggle"}).ExitCode, 0);
    QTRY_COMPARE_WITH_TIMEOUT(WindowState(), QStringLiteral("hidden"), WaylandTimeout);
    QCOMPARE(FViewer->Process().state(), QProcess::Running);
    QCOMPARE(FViewer->Run({"--toggle"}).ExitCode, 0);
    QTRY_COMPARE_WITH_TIMEOUT(WindowState(), QStringLiteral("shown active"), WaylandTimeout);
    QCOMPARE(FWindows.Of(FViewer->Pid()), QStringList{"normal active"});
}

void TestViewerWayland::CommandStartsViewerWhenNoneRuns_data()
{
    QTest::addColumn<QString>("Option");
    QTest::newRow("toggle") << "--toggle";
    QTest::newRow("show") << "--show";
}

void TestViewerWayland::CommandStartsViewerWhenNoneRuns()
{
    QFETCH(QString, Option);
    // The command itself becomes the viewer, which later commands reach: it listens before its
    // window shows.
    QCOMPARE(FViewer->Start({Option}), QString());
    QTRY_COMPARE_WITH_TIMEOUT(WindowState(), QStringLiteral("shown active"), WaylandTimeout);
    QCOMPARE(FViewer->Process().state(), QProcess::Running);
    QCOMPARE(FViewer->Run({"--toggle"}).ExitCode, 0);
    QTRY_COMPARE_WITH_TIMEOUT(WindowState(), QStringLiteral("hidden"), WaylandTimeout);
    QCOMPARE(FViewer->Run({"--quit"}).ExitCode, 0);
    QVERIFY(FViewer->Process().waitForFinished(WaylandTimeout));
    QCOMPARE(FViewer->Process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(FViewer->Process().exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestViewerWayland)
#include "TestViewerWayland.moc"
