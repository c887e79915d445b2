// The viewer as a user meets it on a KDE Wayland desktop: the built program, copied fresh beside an
// INI of its own, inside the headless session of scripts/wayland-session.sh. Keys are pressed
// through kwin's fake input (KeyInjector), the hot key is read back from kwin's shortcut service,
// the windows from a kwin script that reports over D-Bus, and the clipboard with wl-paste.

#include "DesktopSession.h"
#include "TestFiles.h"

#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

constexpr int Timeout = 15000;
// Linux key codes: Ctrl, Alt, S, Enter.
const QStringList PressHotKey = {"29", "56", "31"};
const QStringList PressEnter = {"28"};
// Ctrl+Alt+S as kwin's shortcut service stores it: Qt's key code with its modifiers.
const QString StoredHotKey =
    QStringLiteral("ai 1 %1").arg((Qt::CTRL | Qt::ALT | Qt::Key_S).toCombined());

QString Run(const QString& Program, const QStringList& Arguments, int* ExitCode = nullptr)
{
    QProcess Process;
    Process.start(Program, Arguments);
    if (!Process.waitForFinished(Timeout))
        Process.kill();
    if (ExitCode != nullptr)
        *ExitCode = Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
    return QString::fromUtf8(Process.readAllStandardOutput()).trimmed();
}

QString StoredShortcut(const QString& Component)
{
    return Run("busctl",
               {"--user", "call", "org.kde.kglobalaccel", "/kglobalaccel", "org.kde.KGlobalAccel",
                "shortcut", "as", "4", Component, "toggle", "", ""});
}

bool InjectKeys(const QStringList& Codes)
{
    int ExitCode = -1;
    Run(QStringLiteral(KEY_INJECTOR), Codes, &ExitCode);
    return ExitCode == 0;
}

// What wl-paste reads; it waits on an empty clipboard, hence the bound.
QString PastedText()
{
    return Run("timeout", {"3", "wl-paste", "--no-newline"});
}

} // namespace

// Receives what the kwin script below reports about a process's windows.
class TWindowReport : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.quillary.WindowReport")

public:
    QString Last;

public slots:
    void Report(const QString& Text) { Last = Text; }
};

class TestViewerWayland : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void HotKeyIsBoundAndTogglesTheActiveWindow();
    void TrayActivationToggles();
    void CopiedSnippetOutlivesHidingAndTheViewer();
    void cleanup();

private:
    bool StartViewer();
    // "shown active", "shown inactive" or "hidden", as kwin sees the viewer's windows.
    QString WindowState();

    TWindowReport FReport;
    int FScripts = 0;
    std::unique_ptr<QTemporaryDir> FDirectory;
    std::unique_ptr<QProcess> FViewer;
    QByteArray FLog;
};

void TestViewerWayland::initTestCase()
{
    QCOMPARE(qEnvironmentVariable("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    QDBusConnection Bus = QDBusConnection::sessionBus();
    QVERIFY(Bus.registerService("org.quillary.WindowReport"));
    QVERIFY(Bus.registerObject("/Report", &FReport, QDBusConnection::ExportAllSlots));
}

void TestViewerWayland::cleanup()
{
    if (FViewer) {
        FViewer->kill();
        FViewer->waitForFinished(Timeout);
        FViewer.reset();
    }
    FDirectory.reset();
    FLog.clear();
}

bool TestViewerWayland::StartViewer()
{
    FDirectory = std::make_unique<QTemporaryDir>();
    const QString Library = FDirectory->filePath("library");
    QDir().mkpath(Library);
    WriteFileBytes(Library + "/greeting.snippet", "hello from wayland");
    const QString Copy = CopyExecutable(qEnvironmentVariable("QUILLARY_EXE"), FDirectory->path());
    if (Copy.isEmpty())
        return false;
    WriteFileBytes(Copy + ".ini", QStringLiteral("[Setting]\nBaseDirectory=%1\nFileMask=*.snippet\n"
                                                 "Hotkey=Ctrl+Alt+S\nTrayIcon=1\n")
                                      .arg(Library)
                                      .toUtf8());
    FViewer = std::make_unique<QProcess>();
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert("QT_LOGGING_RULES", "quillary.hotkey.info=true");
    FViewer->setProcessEnvironment(Environment);
    FViewer->setProcessChannelMode(QProcess::MergedChannels);
    connect(FViewer.get(), &QProcess::readyRead, this, [this] { FLog += FViewer->readAll(); });
    FViewer->start(Copy, {});
    return FViewer->waitForStarted(Timeout);
}

QString TestViewerWayland::WindowState()
{
    // kwin unmaps a hidden window, so only a shown one is in its list.
    const QString Name = QStringLiteral("quillary-report-%1").arg(++FScripts);
    const QString Path = FDirectory->filePath(Name + ".js");
    WriteFileBytes(
        Path,
        QStringLiteral("var shown = false, active = false;\n"
                       "for (const w of workspace.clientList()) {\n"
                       "  if (w.pid != %1 || !w.normalWindow) continue;\n"
                       "  shown = true; active = active || w === workspace.activeClient;\n"
                       "}\n"
                       "callDBus('org.quillary.WindowReport', '/Report',\n"
                       "  'org.quillary.WindowReport', 'Report',\n"
                       "  shown ? (active ? 'shown active' : 'shown inactive') : 'hidden');\n")
            .arg(FViewer->processId())
            .toUtf8());
    FReport.Last.clear();
    Run("busctl", {"--user", "call", "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting",
                   "loadScript", "ss", Path, Name});
    Run("busctl",
        {"--user", "call", "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "start"});
    QElapsedTimer Clock;
    Clock.start();
    while (FReport.Last.isEmpty() && Clock.elapsed() < Timeout)
        QTest::qWait(20);
    Run("busctl", {"--user", "call", "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting",
                   "unloadScript", "s", Name});
    return FReport.Last;
}

void TestViewerWayland::HotKeyIsBoundAndTogglesTheActiveWindow()
{
    QVERIFY(StartViewer());
    QTRY_COMPARE_WITH_TIMEOUT(StoredShortcut("quillary"), StoredHotKey, Timeout);
    QTRY_COMPARE_WITH_TIMEOUT(WindowState(), QStringLiteral("shown active"), Timeout);
    // Given as asked: nothing to tell the user.
    QVERIFY2(!FLog.contains("status bar:"), FLog.constData());

    QVERIFY(InjectKeys(PressHotKey));
    QTRY_COMPARE_WITH_TIMEOUT(WindowState(), QStringLiteral("hidden"), Timeout);
    QElapsedTimer Clock;
    Clock.start();
    QVERIFY(InjectKeys(PressHotKey));
    QTRY_COMPARE_WITH_TIMEOUT(WindowState(), QStringLiteral("shown active"), Timeout);
    qInfo("hot key press to an active window: at most %lld ms", Clock.elapsed());
}

void TestViewerWayland::TrayActivationToggles()
{
    QVERIFY(StartViewer());
    QTRY_COMPARE_WITH_TIMEOUT(WindowState(), QStringLiteral("shown active"), Timeout);
    // "unique-name/path" of the viewer's item, as the watcher lists it.
    QString Item;
    const auto FindItem = [&] {
        const QString Listed =
            Run("busctl", {"--user", "get-property", "org.kde.StatusNotifierWatcher",
                           "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                           "RegisteredStatusNotifierItems"});
        const QStringList Words = Listed.split(' ');
        Item = Words.size() >= 3 ? QString(Words[2]).remove('"') : QString();
        return !Item.isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(FindItem(), Timeout);
    const QString Service = Item.section('/', 0, 0);
    const QString Path = '/' + Item.section('/', 1);
    const QStringList Activate = {"--user",   "call", Service, Path, "org.kde.StatusNotifierItem",
                                  "Activate", "ii",   "0",     "0"};
    Run("busctl", Activate);
    QTRY_COMPARE_WITH_TIMEOUT(WindowState(), QStringLiteral("hidden"), Timeout);
    Run("busctl", Activate);
    QTRY_COMPARE_WITH_TIMEOUT(WindowState(), QStringLiteral("shown active"), Timeout);
}

void TestViewerWayland::CopiedSnippetOutlivesHidingAndTheViewer()
{
    QVERIFY(StartViewer());
    QTRY_COMPARE_WITH_TIMEOUT(WindowState(), QStringLiteral("shown active"), Timeout);
    // The search box has the focus and the only snippet is selected.
    QVERIFY(InjectKeys(PressEnter));
    QTRY_COMPARE_WITH_TIMEOUT(PastedText(), QStringLiteral("hello from wayland"), Timeout);

    QVERIFY(InjectKeys(PressHotKey));
    QTRY_COMPARE_WITH_TIMEOUT(WindowState(), QStringLiteral("hidden"), Timeout);
    QCOMPARE(PastedText(), QStringLiteral("hello from wayland"));

    // Told to end, the viewer goes on without windows while it holds the clipboard...
    FViewer->terminate();
    QVERIFY(!FViewer->waitForFinished(1000));
    QCOMPARE(PastedText(), QStringLiteral("hello from wayland"));
    // ...and ends once another program copies.
    QProcess Other;
    Other.start("wl-copy", {"from another program"});
    QVERIFY(Other.waitForFinished(Timeout));
    QVERIFY(FViewer->waitForFinished(Timeout));
    QCOMPARE(PastedText(), QStringLiteral("from another program"));
}

QTEST_GUILESS_MAIN(TestViewerWayland)
#include "TestViewerWayland.moc"
