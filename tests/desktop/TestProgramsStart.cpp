// Both programs started as a newcomer starts them: a fresh copy of the executable in an empty
// directory, which stays as it is (an installed program cannot write beside itself), inside the
// private X session of scripts/desktop-session.sh, which also passes the built executables in
// QUILLARY_EXE and FILLORA_EXE.

#include "tests/support/DesktopSession.h"
#include "tests/support/Processes.h"
#include "tests/support/ProgramUnderTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestProgramsStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void FirstStartShowsWindowAndWritesOnlyInTheHome_data();
    void FirstStartShowsWindowAndWritesOnlyInTheHome();
    void FirstStartFillsTheSnippetDirectoryWithTheExamples();
};

void TestProgramsStart::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "run me through scripts/desktop-session.sh");
    for (const char* Tool : {"xdotool", "xprop"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(Tool)).isEmpty(), Tool);
}

void TestProgramsStart::FirstStartShowsWindowAndWritesOnlyInTheHome_data()
{
    QTest::addColumn<QString>("ExecutableVariable");
    QTest::addColumn<QString>("Title");
    // Directories and files below the home; "%1" stands for the home.
    QTest::addColumn<QStringList>("Directories");
    // File name, then lines it must hold.
    QTest::addColumn<QMap<QString, QStringList>>("FileLines");

    QTest::newRow("Quillary") << "QUILLARY_EXE"
                              << "Quillary" << QStringList{".local/share/Quillary/snippet"}
                              << QMap<QString, QStringList>{
                                     {".config/Quillary/Quillary.ini",
                                      {"[Setting]",
                                       "BaseDirectory=%1/.local/share/Quillary/snippet"}}};
    QTest::newRow("Fillora") << "FILLORA_EXE"
                             << "Fillora" << QStringList() << QMap<QString, QStringList>();
}

void TestProgramsStart::FirstStartShowsWindowAndWritesOnlyInTheHome()
{
    QFETCH(QString, ExecutableVariable);
    QFETCH(QString, Title);
    QFETCH(QStringList, Directories);
    using TFileLines = QMap<QString, QStringList>;
    QFETCH(TFileLines, FileLines);

    const QString Built = qEnvironmentVariable(qPrintable(ExecutableVariable));
    QVERIFY2(QFileInfo(Built).isExecutable(), qPrintable(ExecutableVariable + " = " + Built));

    // Started from elsewhere, so that files written to the working directory show.
    QTemporaryDir Elsewhere;
    QVERIFY(Elsewhere.isValid());
    TOnDesktop<TProgramUnderTest> Program(Built);
    QVERIFY(VisibleTopLevelWindowsTitled(Title).isEmpty());

    Program.Process().setWorkingDirectory(Elsewhere.path());
    QCOMPARE(Program.Start(), QString());

    const auto WindowShownOrProgramEnded = [&] {
        return !Program.Running() || !VisibleTopLevelWindowsTitled(Title).isEmpty();
    };
    QVERIFY2(WaitFor(WindowShownOrProgramEnded), qPrintable("no window titled " + Title));
    QVERIFY2(Program.Running(),
             qPrintable(QStringLiteral("ended before its window appeared, exit code %1")
                            .arg(Program.Process().exitCode())));
    QCOMPARE(VisibleTopLevelWindowsTitled(Title).size(), 1);

    // The program writes its files while its window is created, so they are there by now.
    const QDir Home(qEnvironmentVariable("HOME"));
    for (const QString& Name : Directories)
        QVERIFY2(QFileInfo(Home.filePath(Name)).isDir(), qPrintable(Name));
    for (auto File = FileLines.cbegin(); File != FileLines.cend(); ++File) {
        const QString Path = Home.filePath(File.key());
        QVERIFY2(QFileInfo(Path).isFile(), qPrintable(Path));
        const QStringList Written = WrittenLines(Path);
        for (QString Expected : File.value()) {
            Expected.replace(QLatin1String("%1"), Home.path());
            QVERIFY2(Written.contains(Expected), qPrintable(Path + ": no line " + Expected));
        }
    }
    const auto Entries = [](const QString& Directory) {
        return QDir(Directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const QFileInfo Copy(Program.Executable());
    QCOMPARE(Entries(Elsewhere.path()), QStringList());
    QCOMPARE(Entries(Copy.path()), QStringList{Copy.fileName()});

    // A desktop session ends its programs with TERM when the user logs out.
    Program.Process().terminate();
    QVERIFY2(Program.WaitForEnd(), "still running after TERM");
    QCOMPARE(ProcessesRunning(Copy.filePath()), QList<qint64>());
    QVERIFY(WaitFor([&] { return VisibleTopLevelWindowsTitled(Title).isEmpty(); }));
}

namespace {

// The files below Directory, by their paths relative to it.
QStringList FilesBelow(const QString& Directory)
{
    QStringList Files;
    QDirIterator Entries(Directory, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (Entries.hasNext())
        Files.append(QDir(Directory).relativeFilePath(Entries.next()));
    Files.sort();
    return Files;
}

} // namespace

// The built viewer, with its example library beside it, started with an empty home; then again
// after the user deleted every example.
void TestProgramsStart::FirstStartFillsTheSnippetDirectoryWithTheExamples()
{
    const QString Built = qEnvironmentVariable("QUILLARY_EXE");
    const QStringList Examples =
        FilesBelow(QFileInfo(Built).dir().filePath(QStringLiteral("examples/snippet")));
    QVERIFY(!Examples.isEmpty());
    // XDG directories of its own: the other test has started a viewer in this home already.
    QTemporaryDir Home;
    QVERIFY(Home.isValid());
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Home.filePath(QStringLiteral("config")));
    Environment.insert(QStringLiteral("XDG_DATA_HOME"), Home.filePath(QStringLiteral("data")));
    Environment.insert(QStringLiteral("XDG_STATE_HOME"), Home.filePath(QStringLiteral("state")));
    const QString Snippets = Home.filePath(QStringLiteral("data/Quillary/snippet"));

    for (const QStringList& Expected : {Examples, QStringList()}) {
        TOnDesktop<TProgramUnderTest> Program(Built, TProgramUnderTest::InPlace);
        Program.Environment() = Environment;
        QCOMPARE(Program.Start(), QString());
        QVERIFY2(WaitFor([&] { return !Program.Windows().isEmpty(); }), "no window");
        QCOMPARE(FilesBelow(Snippets), Expected);
        Program.Process().terminate();
        QVERIFY(Program.WaitForEnd());
        // The user deletes every example.
        QVERIFY(QDir(Snippets).removeRecursively() && QDir().mkpath(Snippets));
    }
}

QTEST_GUILESS_MAIN(TestProgramsStart)
#include "TestProgramsStart.moc"
