// The Debian package as a new user meets it, inside the private X session of
// scripts/desktop-session.sh: the package the build made (QUILLARY_DEB) is extracted into a
// temporary root, whose usr/share the desktop's tools are shown as a system data directory and
// whose usr/bin is on PATH. The MIME and desktop-entry caches are built as the package's triggers
// build them on a real system. Every program runs with a fresh HOME and XDG directories.

#include "tests/support/DesktopSession.h"
#include "tests/support/Processes.h"
#include "tests/support/ProgramUnderTest.h"

#include <QDir>
#include <QDirIterator>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

namespace {

// Everything below Directory, as relative paths.
QStringList Contents(const QString& Directory)
{
    QStringList Found;
    QDirIterator It(Directory, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (It.hasNext())
        Found.append(QDir(Directory).relativeFilePath(It.next()));
    Found.sort();
    return Found;
}

// The pictures a window offers the desktop (_NET_WM_ICON), as xprop prints them.
QString WindowIcon(quint64 Window)
{
    return ToolOutput("xprop", {"-id", QString::number(Window), "_NET_WM_ICON"});
}

// A user who has never run either program: a home of its own with the XDG defaults spelled out.
struct TNewUser
{
    QTemporaryDir Home;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();

    QString ConfigHome() const { return Home.filePath(QStringLiteral(".config")); }
    QString DataHome() const { return Home.filePath(QStringLiteral(".local/share")); }
    QString StateHome() const { return Home.filePath(QStringLiteral(".local/state")); }

    explicit TNewUser(const QString& PackageRoot)
    {
        Environment.insert(QStringLiteral("HOME"), Home.path());
        Environment.insert(QStringLiteral("XDG_CONFIG_HOME"), ConfigHome());
        Environment.insert(QStringLiteral("XDG_DATA_HOME"), DataHome());
        Environment.insert(QStringLiteral("XDG_STATE_HOME"), StateHome());
        Environment.insert(QStringLiteral("XDG_CACHE_HOME"),
                           Home.filePath(QStringLiteral(".cache")));
        Environment.insert(QStringLiteral("XDG_DATA_DIRS"),
                           PackageRoot + QStringLiteral("/usr/share:/usr/share"));
        Environment.insert(QStringLiteral("PATH"), PackageRoot + QStringLiteral("/usr/bin:") +
                                                       Environment.value(QStringLiteral("PATH")));
        // Otherwise a failed open may end in whatever browser is installed.
        Environment.insert(QStringLiteral("BROWSER"), QStringLiteral("no-such-browser"));
        Environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    }

    // Empty once Program runs as this user does, in the home; otherwise why it does not.
    QString Start(TProgramUnderTest& Program, const QStringList& Arguments = {}) const
    {
        Program.Environment() = Environment;
        Program.Process().setWorkingDirectory(Home.path());
        return Program.Start(Arguments);
    }
};

const QString ViewerTitle = QStringLiteral("Quillary");

} // namespace

class TestPackageDesktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void ViewerKeepsItsFilesWhereItsLayoutSays_data();
    void ViewerKeepsItsFilesWhereItsLayoutSays();
    void InstalledViewerFindsItsHelpGuide();
    void DesktopOpensSnippetFilesWithTheExpander_data();
    void DesktopOpensSnippetFilesWithTheExpander();

private:
    QString Bin(const QString& Program) const { return FRoot.filePath("usr/bin/" + Program); }
    // Waits for the viewer's main window; empty when it is there, otherwise what went wrong.
    static QString ViewerWindowShown(TProgramUnderTest& Viewer);

    QTemporaryDir FRoot;
};

void TestPackageDesktop::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "run me through scripts/desktop-session.sh");
    const QString Package = QStringLiteral(QUILLARY_DEB);
    QVERIFY2(QFileInfo(Package).isFile(), qPrintable(Package + " is missing"));
    const QString Missing = MissingTool(
        {"dpkg-deb", "update-mime-database", "update-desktop-database", "xdg-open", "xdotool"});
    QVERIFY2(Missing.isEmpty(), qPrintable(Missing + " is not installed"));
    QVERIFY(FRoot.isValid());
    const QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    QCOMPARE(RunTool("dpkg-deb", {"-x", Package, FRoot.path()}, Environment), 0);
    QVERIFY(QFileInfo(Bin(QStringLiteral("Quillary"))).isExecutable());
    QVERIFY(QFileInfo(Bin(QStringLiteral("Fillora"))).isExecutable());
    QCOMPARE(RunTool("update-mime-database", {FRoot.filePath("usr/share/mime")}, Environment), 0);
    QCOMPARE(
        RunTool("update-desktop-database", {FRoot.filePath("usr/share/applications")}, Environment),
        0);
}

QString TestPackageDesktop::ViewerWindowShown(TProgramUnderTest& Viewer)
{
    if (!WaitFor([&] {
            return !Viewer.Running() || !VisibleTopLevelWindowsTitled(ViewerTitle).isEmpty();
        }))
        return QStringLiteral("no window titled ") + ViewerTitle;
    if (!Viewer.Running())
        return QStringLiteral("ended before its window appeared, exit code %1")
            .arg(Viewer.Process().exitCode());
    return QString();
}

void TestPackageDesktop::ViewerKeepsItsFilesWhereItsLayoutSays_data()
{
    // Paths: "%c" the user's XDG_CONFIG_HOME, "%d" XDG_DATA_HOME, "%p" the portable copy's
    // directory.
    QTest::addColumn<bool>("Portable");
    QTest::addColumn<QString>("IniPath");
    QTest::addColumn<QString>("SnippetDirectory");
    QTest::newRow("installed") << false << "%c/Quillary/Quillary.ini"
                               << "%d/Quillary/snippet";
    QTest::newRow("portable copy") << true << "%p/Quillary.ini"
                                   << "%p/snippet";
}

void TestPackageDesktop::ViewerKeepsItsFilesWhereItsLayoutSays()
{
    QFETCH(bool, Portable);
    QFETCH(QString, IniPath);
    QFETCH(QString, SnippetDirectory);

    TNewUser User(FRoot.path());
    QVERIFY(User.Home.isValid());
    TOnDesktop<TProgramUnderTest> Viewer(Bin(QStringLiteral("Quillary")),
                                         Portable ? TProgramUnderTest::FreshCopy
                                                  : TProgramUnderTest::InPlace);
    const QString CopyPath = QFileInfo(Viewer.Executable()).path();
    if (Portable)
        WriteFileBytes(CopyPath + QStringLiteral("/Quillary.ini"), QByteArray());
    const auto Resolved = [&](QString Path) {
        return Path.replace(QLatin1String("%c"), User.ConfigHome())
            .replace(QLatin1String("%d"), User.DataHome())
            .replace(QLatin1String("%p"), CopyPath);
    };
    const QStringList PackageFiles = Contents(FRoot.path());

    QCOMPARE(User.Start(Viewer), QString());
    const QString Failure = ViewerWindowShown(Viewer);
    QVERIFY2(Failure.isEmpty(), qPrintable(Failure));

    // The viewer writes its settings while its window is created, so they are there by now.
    const QString Ini = Resolved(IniPath);
    const QString Snippets = Resolved(SnippetDirectory);
    QVERIFY2(QFileInfo(Snippets).isDir(), qPrintable(Snippets));
    QVERIFY2(WrittenLines(Ini).contains("BaseDirectory=" + Snippets),
             qPrintable(Ini + ": " + WrittenLines(Ini).join(u'|')));
    // An installed program writes nothing beside itself; a portable one nothing elsewhere.
    QCOMPARE(Contents(FRoot.path()), PackageFiles);
    if (Portable) {
        QCOMPARE(Contents(CopyPath), (QStringList{"Quillary", "Quillary.ini", "snippet"}));
        for (const QString& Home : {User.ConfigHome(), User.DataHome(), User.StateHome()})
            QVERIFY2(!QFileInfo::exists(Home + "/Quillary"), qPrintable(Home));
    }
}

void TestPackageDesktop::InstalledViewerFindsItsHelpGuide()
{
    TNewUser User(FRoot.path());
    QVERIFY(User.Home.isValid());
    TOnDesktop<TProgramUnderTest> Viewer(Bin(QStringLiteral("Quillary")),
                                         TProgramUnderTest::InPlace);
    QCOMPARE(User.Start(Viewer), QString());
    const QString Failure = ViewerWindowShown(Viewer);
    QVERIFY2(Failure.isEmpty(), qPrintable(Failure));
    const qint64 Pid = Viewer.Pid();
    const QSet<quint64> Main = VisibleTopLevelWindowsTitled(ViewerTitle);
    QCOMPARE(Main.size(), 1);

    QVERIFY(Xdotool({"windowactivate", "--sync", QString::number(*Main.begin())}));
    QVERIFY(Xdotool({"key", "F1"}));
    // A guide that is not found brings an error box instead, titled as the viewer.
    QVERIFY2(WaitFor([&] { return VisibleTopLevelWindowsOf(Pid).size() == 2; }),
             "no second window after F1");
    QCOMPARE(VisibleTopLevelWindowsTitled(ViewerTitle), Main);
    const QSet<quint64> Help = VisibleTopLevelWindowsOf(Pid) - Main;
    QCOMPARE(ToolOutput("xdotool", {"getwindowname", QString::number(*Help.begin())}).trimmed(),
             QStringLiteral("Quillary ヘルプ"));
    // The help window carries the viewer's icon as the main window does.
    QVERIFY(WindowIcon(*Main.begin()).contains(QLatin1String("Icon (16 x 16)")));
    QCOMPARE(WindowIcon(*Help.begin()), WindowIcon(*Main.begin()));
}

void TestPackageDesktop::DesktopOpensSnippetFilesWithTheExpander_data()
{
    // Without a desktop, xdg-open finds the type with mimetype and runs the entry's Exec itself;
    // for GNOME it asks gio.
    QTest::addColumn<QString>("Desktop");
    QTest::addColumn<QString>("NeededTool");
    QTest::newRow("no desktop") << QString() << QStringLiteral("mimetype");
    QTest::newRow("GNOME") << QStringLiteral("GNOME") << QStringLiteral("gio");
}

void TestPackageDesktop::DesktopOpensSnippetFilesWithTheExpander()
{
    QFETCH(QString, Desktop);
    QFETCH(QString, NeededTool);
    if (!MissingTool({NeededTool}).isEmpty())
        QSKIP(qPrintable(NeededTool + " is not installed"));

    TNewUser User(FRoot.path());
    QVERIFY(User.Home.isValid());
    if (!Desktop.isEmpty())
        User.Environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), Desktop);
    const QString File =
        WriteFileBytes(User.Home.filePath(QStringLiteral("x.snippet")), "Hello ${who}!\n");
    const QString Expander = Bin(QStringLiteral("Fillora"));

    TProgramUnderTest Open(QStringLiteral("xdg-open"), TProgramUnderTest::InPlace);
    QCOMPARE(User.Start(Open, {File}), QString());
    qint64 Pid = 0;
    const auto Stop = qScopeGuard([&] {
        if (Pid > 0)
            ::kill(static_cast<pid_t>(Pid), SIGKILL);
    });
    QVERIFY2(WaitFor([&] {
                 Pid = ProcessesRunning(Expander).value(0);
                 return Pid > 0 || (Open.Process().state() == QProcess::NotRunning &&
                                    Open.Process().exitCode() != 0);
             }),
             "the expander did not start");
    QVERIFY2(
        Pid > 0,
        qPrintable(
            QStringLiteral("xdg-open failed with exit code %1").arg(Open.Process().exitCode())));
    QCOMPARE(CommandLine(Pid).mid(1), QStringList{File});
    QVERIFY2(WaitFor([&] { return !VisibleTopLevelWindowsOf(Pid).isEmpty(); }),
             "the expander shows no window");
    // No per-user association did it: the package's own entry and type did.
    QVERIFY(!QFileInfo::exists(User.DataHome() + "/applications"));
    QVERIFY(!QFileInfo::exists(User.DataHome() + "/mime"));

    QCOMPARE(::kill(static_cast<pid_t>(Pid), SIGTERM), 0);
    QVERIFY2(WaitFor([Pid] { return Ended(Pid); }), "the expander did not end");
    Pid = 0;
}

QTEST_GUILESS_MAIN(TestPackageDesktop)
#include "TestPackageDesktop.moc"
