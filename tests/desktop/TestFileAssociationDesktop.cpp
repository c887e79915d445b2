// The ".snippet" association as the desktop sees it, inside the private X session of
// scripts/desktop-session.sh: the desktop's own tools name the type and its program, and its
// "open" starts the expander with the file. The association lives in temporary XDG directories
// that only the tools started here are shown.

#include "expander/engine/ClassFileAssociation.h"
#include "tests/support/DesktopSession.h"
#include "tests/support/Processes.h"
#include "tests/support/ProgramUnderTest.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using namespace Fillora;

namespace {

const QString Ext = QStringLiteral(".snippet");
const QString Type = QStringLiteral("application/x-snippetfile");
const QString EntryId = QStringLiteral("snippetfile.desktop");

// The standard output of `Tool Arguments` run in Environment; empty when it fails or hangs.
QString Output(const QProcessEnvironment& Environment, const QString& Tool,
               const QStringList& Arguments)
{
    QProcess Process;
    Process.setProcessEnvironment(Environment);
    Process.start(Tool, Arguments);
    if (!Process.waitForFinished(DesktopTimeout)) {
        Process.kill();
        Process.waitForFinished();
        return QString();
    }
    return QString::fromLocal8Bit(Process.readAllStandardOutput()).trimmed();
}

} // namespace

class TestFileAssociationDesktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void DesktopOpensTheExpander_data();
    void DesktopOpensTheExpander();
};

void TestFileAssociationDesktop::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "run me through scripts/desktop-session.sh");
    QVERIFY2(QFileInfo(qEnvironmentVariable("FILLORA_EXE")).isExecutable(), "FILLORA_EXE");
    for (const char* Tool : {"xdg-open", "xdg-mime", "update-mime-database"}) {
        if (!MissingTool({QLatin1String(Tool)}).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(Tool))));
    }
}

void TestFileAssociationDesktop::DesktopOpensTheExpander_data()
{
    // Without a desktop, xdg-open finds the type with mimetype and runs the entry's Exec itself;
    // for GNOME it asks gio. The plain session's xdg-open (xdg-utils 1.1.3) takes the first
    // blank-separated word of Exec as the program, quotes and all, so a path that has to be
    // quoted works only through gio.
    QTest::addColumn<QString>("Desktop");
    QTest::addColumn<QString>("Directory");
    QTest::newRow("no desktop") << QString() << QStringLiteral("bin");
    QTest::newRow("GNOME") << QStringLiteral("GNOME") << QStringLiteral("bin");
    QTest::newRow("GNOME, blanks and quotes")
        << QStringLiteral("GNOME") << QStringLiteral(R"(my "snippet" tool's $dir)");
}

void TestFileAssociationDesktop::DesktopOpensTheExpander()
{
    QFETCH(QString, Desktop);
    QFETCH(QString, Directory);
    if (Desktop.isEmpty() && !MissingTool({QStringLiteral("mimetype")}).isEmpty())
        QSKIP("mimetype is not installed, which xdg-mime uses without a desktop");
    if (!Desktop.isEmpty() && !MissingTool({QStringLiteral("gio")}).isEmpty())
        QSKIP("gio is not installed, which xdg-open uses for GNOME");

    QTemporaryDir Root;
    QVERIFY(Root.isValid());
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    UseOwnXdgDirectories(Environment, Root.path());
    const QString DataHome = Environment.value(QStringLiteral("XDG_DATA_HOME"));
    const QString ConfigHome = Environment.value(QStringLiteral("XDG_CONFIG_HOME"));
    if (Desktop.isEmpty())
        Environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    else
        Environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), Desktop);

    QVERIFY(QDir().mkpath(Root.filePath(Directory)));
    const QString Expander =
        CopyExecutable(qEnvironmentVariable("FILLORA_EXE"), Root.filePath(Directory));
    QVERIFY(!Expander.isEmpty());
    TFileAssociation Assoc({DataHome, ConfigHome});
    Assoc.SetAppPath(Expander);
    Assoc.SetRefName(QStringLiteral("SnippetFile"));
    Assoc.SetRefDescription(QStringLiteral("Snippet File"));
    const QString File =
        WriteFileBytes(Root.filePath(QStringLiteral("x.snippet")), "Hello ${who}!\n");

    QVERIFY(Assoc.Add(Ext));
    const QString Xdg = QStringLiteral("xdg-mime");
    QCOMPARE(Output(Environment, Xdg, {"query", "filetype", File}).section(u';', 0, 0), Type);
    QCOMPARE(Output(Environment, Xdg, {"query", "default", Type}), EntryId);

    TProgramUnderTest Open(QStringLiteral("xdg-open"), TProgramUnderTest::InPlace);
    Open.Environment() = Environment;
    QCOMPARE(Open.Start({File}), QString());
    qint64 Pid = 0;
    const auto Stop = qScopeGuard([&] {
        if (Pid > 0)
            ::kill(static_cast<pid_t>(Pid), SIGKILL);
        // Without a desktop xdg-open waits for the program it started.
        Open.WaitForEnd();
    });
    QVERIFY2(WaitFor([&] {
                 const QList<qint64> Running = ProcessesRunning(Expander);
                 Pid = Running.value(0);
                 return Pid > 0;
             }),
             "the expander did not start");
    QCOMPARE(CommandLine(Pid).mid(1), QStringList{File});
    QCOMPARE(::kill(static_cast<pid_t>(Pid), SIGTERM), 0);
    QVERIFY2(WaitFor([Pid] { return Ended(Pid); }), "the expander did not end");
    Pid = 0;

    QVERIFY(Assoc.Delete(Ext));
    QCOMPARE_NE(Output(Environment, Xdg, {"query", "filetype", File}).section(u';', 0, 0), Type);
    QVERIFY(QFileInfo::exists(DataHome + "/applications/" + EntryId));
}

QTEST_GUILESS_MAIN(TestFileAssociationDesktop)
#include "TestFileAssociationDesktop.moc"
