// `Quillary --toggle` (--show, --quit) as a desktop's keyboard settings run it: a second process
// that finds the running viewer of the same user and INI file and has it show or hide, inside
// the private X session of scripts/desktop-session.sh. Each viewer is a fresh portable copy with
// its own INI file and a runtime directory of its own, so that its socket can be reached, or not,
// by another user's process as the test decides.

#include "tests/support/DesktopSession.h"
#include "tests/support/ViewerUnderTest.h"
#include "viewer/command/ViewerChannel.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace Quillary;

namespace {

// The user the other-user test asks as.
constexpr uid_t Nobody = 65534;

// A resident viewer with a runtime directory of its own, where its socket lies.
class TViewer : public TOnDesktop<TViewerUnderTest>
{
public:
    TViewer()
    {
        if (!QDir().mkpath(Runtime()) || chmod(QFile::encodeName(Runtime()).constData(), 0700) != 0)
            qFatal("cannot create %s", qPrintable(Runtime()));
        SetSetting(QStringLiteral("TrayIcon"), QStringLiteral("1"));
        Environment().insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime());
    }

    QString Runtime() const { return FilePath(QStringLiteral("runtime")); }

    // The socket file it listens on; empty while there is none.
    QString SocketPath() const
    {
        const QStringList Sockets = QDir(Runtime()).entryList({"Quillary-*.socket"}, QDir::System);
        return Sockets.size() == 1 ? Runtime() + QLatin1Char('/') + Sockets.first() : QString();
    }
};

} // namespace

class TestViewerCommandDesktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void AnswersWithoutDisplay_data();
    void AnswersWithoutDisplay();
    void TogglesShowsAndEndsRunningViewer();
    void StartsViewerWhenNoneRuns_data();
    void StartsViewerWhenNoneRuns();
    void EachIniFileHasItsOwnViewer();
    void AnotherUsersRequestIsRefused_data();
    void AnotherUsersRequestIsRefused();
};

void TestViewerCommandDesktop::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "run me through scripts/desktop-session.sh");
    const QString Built = qEnvironmentVariable("QUILLARY_EXE");
    QVERIFY2(QFileInfo(Built).isExecutable(), qPrintable("QUILLARY_EXE = " + Built));
    QCOMPARE(MissingTool({"xdotool", "xprop"}), QString());
}

void TestViewerCommandDesktop::AnswersWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("Arguments");
    QTest::addColumn<int>("ExitCode");
    // What standard output and standard error must hold; empty for nothing at all.
    QTest::addColumn<QStringList>("Output");
    QTest::addColumn<QStringList>("Errors");

    const QStringList Usage = {"--toggle", "--show", "--quit", "--help", "--version"};
    QTest::newRow("help") << QStringList{"--help"} << 0 << Usage << QStringList{};
    QTest::newRow("short help") << QStringList{"-h"} << 0 << Usage << QStringList{};
    QTest::newRow("version") << QStringList{"--version"} << 0 << QStringList{"Quillary 1."}
                             << QStringList{};
    QTest::newRow("unknown option")
        << QStringList{"--bogus"} << 2 << QStringList{} << QStringList{"--bogus"} + Usage;
    QTest::newRow("two requests") << QStringList{"--show", "--quit"} << 2 << QStringList{} << Usage;
    QTest::newRow("quit with no viewer")
        << QStringList{"--quit"} << 0 << QStringList{} << QStringList{};
}

// Nothing here needs a display, and none of it starts a viewer.
void TestViewerCommandDesktop::AnswersWithoutDisplay()
{
    QFETCH(QStringList, Arguments);
    QFETCH(int, ExitCode);
    QFETCH(QStringList, Output);
    QFETCH(QStringList, Errors);

    TViewer Viewer;
    QProcessEnvironment Environment = Viewer.Environment();
    Environment.remove(QStringLiteral("DISPLAY"));
    const TCommandResult Result = RunCommand(Viewer.Executable(), Arguments, Environment);
    QCOMPARE(Result.ExitCode, ExitCode);
    QCOMPARE(Result.Output.isEmpty(), Output.isEmpty());
    for (const QString& Text : Output)
        QVERIFY2(Result.Output.contains(Text), qPrintable(Result.Output));
    QCOMPARE(Result.Errors.isEmpty(), Errors.isEmpty());
    for (const QString& Text : Errors)
        QVERIFY2(Result.Errors.contains(Text), qPrintable(Result.Errors));
    QCOMPARE(Viewer.SocketPath(), QString());
}

void TestViewerCommandDesktop::TogglesShowsAndEndsRunningViewer()
{
    TViewer Viewer;
    QCOMPARE(Viewer.Start(), QString());
    const quint64 Window = Viewer.WaitForActiveWindow();
    QVERIFY2(Window != 0, "no window");

    QCOMPARE(Viewer.Run({"--toggle"}).ExitCode, 0);
    QVERIFY2(WaitFor([&] { return Viewer.Windows().isEmpty(); }), "not hidden");
    QVERIFY(Viewer.Running());

    QCOMPARE(Viewer.Run({"--toggle"}).ExitCode, 0);
    QVERIFY2(WaitFor([&] {
                 return ActiveWindow() == Window && Viewer.Windows() == QSet<quint64>{Window};
             }),
             "not brought forward");

    // Showing a shown window keeps it.
    QCOMPARE(Viewer.Run({"--show"}).ExitCode, 0);
    QCOMPARE(Viewer.Run({"--show"}).ExitCode, 0);
    QCOMPARE(Viewer.Windows(), QSet<quint64>{Window});

    QCOMPARE(Viewer.Run({"--quit"}).ExitCode, 0);
    QVERIFY2(Viewer.WaitForEnd(), "still running");
    QVERIFY(Viewer.EndedNormally());
    QCOMPARE(Viewer.SocketPath(), QString());
}

void TestViewerCommandDesktop::StartsViewerWhenNoneRuns_data()
{
    QTest::addColumn<QString>("Option");
    QTest::addColumn<bool>("AfterCrash");

    QTest::newRow("toggle") << "--toggle" << false;
    QTest::newRow("show") << "--show" << false;
    QTest::newRow("toggle after a crash") << "--toggle" << true;
}

void TestViewerCommandDesktop::StartsViewerWhenNoneRuns()
{
    QFETCH(QString, Option);
    QFETCH(bool, AfterCrash);

    TViewer Viewer;
    if (AfterCrash) {
        // The crashed viewer's socket file stays behind, with nobody listening.
        QCOMPARE(Viewer.Start(), QString());
        QVERIFY(WaitFor([&] { return !Viewer.SocketPath().isEmpty(); }));
        Viewer.Process().kill();
        QVERIFY(Viewer.WaitForEnd());
        QVERIFY(!Viewer.SocketPath().isEmpty());
    }

    // The command itself becomes the viewer.
    QCOMPARE(Viewer.Start({Option}), QString());
    const quint64 Window = Viewer.WaitForActiveWindow();
    QVERIFY2(Window != 0, "no window");

    // And it is the one that later commands reach.
    QVERIFY(WaitFor([&] { return !Viewer.SocketPath().isEmpty(); }));
    QCOMPARE(Viewer.Run({"--toggle"}).ExitCode, 0);
    QVERIFY2(WaitFor([&] { return Viewer.Windows().isEmpty(); }), "not hidden");
    QCOMPARE(Viewer.Run({"--quit"}).ExitCode, 0);
    QVERIFY(Viewer.WaitForEnd());
    QVERIFY(Viewer.EndedNormally());
}

void TestViewerCommandDesktop::EachIniFileHasItsOwnViewer()
{
    TViewer First;
    QCOMPARE(First.Start(), QString());
    const quint64 FirstWindow = First.WaitForActiveWindow();
    QVERIFY2(FirstWindow != 0, "no first window");
    TViewer Second;
    QCOMPARE(Second.Start(), QString());
    const quint64 SecondWindow = Second.WaitForActiveWindow();
    QVERIFY2(SecondWindow != 0, "no second window");

    QCOMPARE(First.Run({"--toggle"}).ExitCode, 0);
    QVERIFY2(WaitFor([&] { return First.Windows().isEmpty(); }), "the first did not hide");
    QCOMPARE(Second.Windows(), QSet<quint64>{SecondWindow});
    QCOMPARE(Second.Run({"--quit"}).ExitCode, 0);
    QVERIFY(Second.WaitForEnd());
    QVERIFY(First.Running());
}

void TestViewerCommandDesktop::AnotherUsersRequestIsRefused_data()
{
    QTest::addColumn<bool>("SocketOpenedUp");

    // The socket file is the viewer's user's alone: the other user cannot even connect.
    QTest::newRow("socket as the viewer made it") << false;
    // Someone opened the socket file up: the viewer itself still turns the other user away.
    QTest::newRow("socket opened to everyone") << true;
}

void TestViewerCommandDesktop::AnotherUsersRequestIsRefused()
{
    QFETCH(bool, SocketOpenedUp);
    if (geteuid() != 0)
        QSKIP("only root can run a command as another user");
    QCOMPARE(MissingTool({"setpriv"}), QString());

    TViewer Viewer;
    QCOMPARE(Viewer.Start(), QString());
    const quint64 Window = Viewer.WaitForActiveWindow();
    QVERIFY2(Window != 0, "no window");
    QVERIFY(WaitFor([&] { return !Viewer.SocketPath().isEmpty(); }));

    // The other user's own copy, INI file and runtime directory; in that directory, where its
    // command looks for its viewer, lies a link to this viewer's socket. The way there is open.
    QTemporaryDir Other;
    QVERIFY(Other.isValid());
    const QString OtherRuntime = Other.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(OtherRuntime));
    const QString OtherCopy = CopyExecutable(qEnvironmentVariable("QUILLARY_EXE"), Other.path());
    QVERIFY(!OtherCopy.isEmpty());
    const QString OtherIni = OtherCopy + QStringLiteral(".ini");
    WriteFileBytes(OtherIni, "[Setting]\nTrayIcon=1\n");
    QVERIFY(QFile::link(Viewer.SocketPath(),
                        OtherRuntime + QLatin1Char('/') + ViewerSocketName(OtherIni)));
    for (const QString& Path : {Other.path(), OtherRuntime, OtherIni, OtherCopy})
        QVERIFY(lchown(QFile::encodeName(Path).constData(), Nobody, Nobody) == 0);
    QVERIFY(chmod(QFile::encodeName(Other.path()).constData(), 0755) == 0);
    QVERIFY(chmod(QFile::encodeName(Viewer.Runtime()).constData(), 0711) == 0);
    QVERIFY(chmod(QFile::encodeName(QFileInfo(Viewer.Runtime()).path()).constData(), 0711) == 0);
    if (SocketOpenedUp)
        QVERIFY(chmod(QFile::encodeName(Viewer.SocketPath()).constData(), 0666) == 0);

    QProcessEnvironment Environment = Viewer.Environment();
    Environment.insert(QStringLiteral("HOME"), Other.path());
    Environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), OtherRuntime);
    const TCommandResult Result =
        RunCommand(QStringLiteral("setpriv"),
                   {"--reuid=" + QString::number(Nobody), "--regid=" + QString::number(Nobody),
                    "--clear-groups", "--", OtherCopy, "--toggle"},
                   Environment);
    QCOMPARE(Result.ExitCode, 1);
    QVERIFY2(!Result.Errors.isEmpty(), "refused without a word");

    // The window stays as it was, and the viewer goes on serving its own user. Requests are
    // carried out in turn, so a toggle let through would have this one show the window again.
    QCOMPARE(Viewer.Windows(), QSet<quint64>{Window});
    if (SocketOpenedUp)
        QVERIFY2(QString::fromLocal8Bit(Viewer.Log())
                     .contains(QStringLiteral("refused a request of user %1").arg(Nobody)),
                 "the viewer did not check the user");
    QCOMPARE(Viewer.Run({"--toggle"}).ExitCode, 0);
    QVERIFY2(WaitFor([&] { return Viewer.Windows().isEmpty(); }), "not hidden");
}

QTEST_MAIN(TestViewerCommandDesktop)
#include "TestViewerCommandDesktop.moc"
