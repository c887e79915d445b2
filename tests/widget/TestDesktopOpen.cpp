// The real desktop "open" against a stand-in xdg-open first on PATH, and the fake that the
// window tests load.

#include "common/core/CommonTexts.h"
#include "common/core/FileNameBytes.h"
#include "common/ui/DesktopOpen.h"
#include "tests/support/FakeDesktopOpen.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// In milliseconds. The waits return as soon as their condition holds, so only a failing run takes
// this long.
constexpr int Timeout = 30000;

// An xdg-open that writes its arguments, one a line, to "arguments" beside itself and then runs
// Tail in its own directory. It stands first on PATH while this object lives.
class TStandInOpener
{
public:
    explicit TStandInOpener(const QString& Tail) : FOldPath(qgetenv("PATH"))
    {
        const QString Script = FilePath(QStringLiteral("xdg-open"));
        // The arguments are written under another name and then moved, so a test that polls
        // Arguments() finds the file whole or not at all. arg() fills in %1 and leaves the %s of
        // printf alone.
        WriteFileBytes(Script, QStringLiteral("#!/bin/sh\n"
                                              "cd \"$(dirname \"$0\")\"\n"
                                              "printf '%s\\n' \"$@\" > arguments.new\n"
                                              "mv arguments.new arguments\n"
                                              "%1\n")
                                   .arg(Tail)
                                   .toUtf8());
        // Without the execute permission the script could not be started as a program.
        QFile::setPermissions(Script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The old PATH stays behind the new directory, because the script itself still needs
        // dirname, mv and sleep from there.
        qputenv("PATH", QFile::encodeName(FDirectory.path()) + ':' + FOldPath);
    }
    // This runs before the members are destroyed, so PATH no longer names the directory when
    // QTemporaryDir deletes it.
    ~TStandInOpener() { qputenv("PATH", FOldPath); }

    QString FilePath(const QString& Name) const { return FDirectory.filePath(Name); }
    // Empty until the stand-in has run.
    QStringList Arguments() const
    {
        if (!QFileInfo::exists(FilePath(QStringLiteral("arguments"))))
            return {};
        // The last line also ends in a newline, so a plain split would add an empty entry: "/a\n"
        // must give one argument, not two.
        return QString::fromUtf8(ReadFileBytes(FilePath(QStringLiteral("arguments"))))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir FDirectory;
    QByteArray FOldPath;
};

// Relies on the component holding a QProcess child for as long as an opener runs. It is also true
// before the first OpenFile, so it says something only after a request.
bool RunsFinished(const TDesktopOpen& Open)
{
    return Open.findChildren<QProcess*>().isEmpty();
}

} // namespace

class TestDesktopOpen : public QObject
{
    Q_OBJECT

private slots:
    void PassesOneAbsolutePathAndReportsTheExitStatus_data();
    void PassesOneAbsolutePathAndReportsTheExitStatus();
    void NameThatIsNotUtf8GoesAsFileUrl();
    void MissingOpenerIsReportedLater();
    void RunningOpenerOutlivesTheComponent();
    void FakeRecordsRequestsAndFailsLater();
};

void TestDesktopOpen::PassesOneAbsolutePathAndReportsTheExitStatus_data()
{
    QTest::addColumn<QString>("Tail");
    QTest::addColumn<QString>("Reason"); // empty when the file was opened

    QTest::newRow("opened") << "exit 0" << QString();
    QTest::newRow("file missing") << "exit 2" << CommonTexts::OpenFileMissing;
    QTest::newRow("no program") << "exit 3" << CommonTexts::OpenNoProgram;
    QTest::newRow("action failed") << "exit 4" << CommonTexts::OpenActionFailed;
    // A code without a text of its own is reported by its number.
    QTest::newRow("unknown code") << "exit 9" << CommonTexts::OpenerExitCode.arg(9);
    // $$ is the shell's own process number, so the script ends by a signal and not with an exit
    // code. Its arguments are already written by then.
    QTest::newRow("killed") << "kill -KILL $$" << CommonTexts::OpenerCrashed;
}

void TestDesktopOpen::PassesOneAbsolutePathAndReportsTheExitStatus()
{
    QFETCH(QString, Tail);
    QFETCH(QString, Reason);
    TStandInOpener Opener(Tail);
    QTemporaryDir Files;
    const QString OldCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(Files.path()));
    // Declared after Files and so run before it is destroyed: the process leaves the temporary
    // directory before that is removed.
    const auto RestoreCurrent = qScopeGuard([&OldCurrent] { QDir::setCurrent(OldCurrent); });
    // A name that xdg-open would take for an option if it came first.
    const QString Name = QStringLiteral("-n 名前.snippet");
    // Built from the current directory as the system reports it, which can differ from
    // Files.path() where that leads through a symbolic link.
    const QString Expected = QDir::current().absoluteFilePath(Name);

    const std::unique_ptr<TDesktopOpen> Open(CreateDesktopOpen(nullptr));
    QSignalSpy Failed(Open.get(), &TDesktopOpen::OpenFailed);
    Open->OpenFile(Name);
    QTRY_VERIFY_WITH_TIMEOUT(RunsFinished(*Open), Timeout);

    QCOMPARE(Opener.Arguments(), QStringList{Expected});
    if (Reason.isEmpty()) {
        // Nothing more can arrive here, as the run has been waited for above.
        QCOMPARE(Failed.count(), 0);
    } else {
        QCOMPARE(Failed.count(), 1);
        QCOMPARE(Failed.at(0).at(0).toString(), Expected);
        QCOMPARE(Failed.at(0).at(1).toString(),
                 CommonTexts::CannotOpenWithDesktop.arg(Expected, Reason));
    }
}

void TestDesktopOpen::NameThatIsNotUtf8GoesAsFileUrl()
{
    TStandInOpener Opener(QStringLiteral("exit 3"));
    // The byte E9 alone is not valid UTF-8, so this path cannot be written as ordinary text. The
    // space shows that the rest of the path is escaped as well.
    const QString Path = QStringLiteral("/tmp/d e/caf") + FileNameFromBytes("\xE9") + ".snippet";

    const std::unique_ptr<TDesktopOpen> Open(CreateDesktopOpen(nullptr));
    QSignalSpy Failed(Open.get(), &TDesktopOpen::OpenFailed);
    Open->OpenFile(Path);
    QTRY_VERIFY_WITH_TIMEOUT(RunsFinished(*Open), Timeout);

    // The space becomes %20 and the odd byte %E9, so the opener still gets the exact bytes of the
    // name.
    QCOMPARE(Opener.Arguments(), QStringList{"file:///tmp/d%20e/caf%E9.snippet"});
    QCOMPARE(Failed.count(), 1);
    // The signal carries the path as it was given; only the message for the user shows U+FFFD in
    // place of the byte.
    QCOMPARE(Failed.at(0).at(0).toString(), Path);
    QCOMPARE(Failed.at(0).at(1).toString(),
             CommonTexts::CannotOpenWithDesktop.arg(u"/tmp/d e/caf\uFFFD.snippet"_qs,
                                                    CommonTexts::OpenNoProgram));
}

void TestDesktopOpen::MissingOpenerIsReportedLater()
{
    const QByteArray OldPath = qgetenv("PATH");
    const auto RestorePath = qScopeGuard([&OldPath] { qputenv("PATH", OldPath); });
    QTemporaryDir Empty;
    // PATH holds just an empty directory, so no xdg-open installed on the machine can be found.
    qputenv("PATH", QFile::encodeName(Empty.path()));
    const QString Path = Empty.filePath(QStringLiteral("a.snippet"));

    const std::unique_ptr<TDesktopOpen> Open(CreateDesktopOpen(nullptr));
    QSignalSpy Failed(Open.get(), &TDesktopOpen::OpenFailed);
    Open->OpenFile(Path);
    // The failure must not be signalled from inside OpenFile, so a caller is never called back
    // before its own call has returned.
    QCOMPARE(Failed.count(), 0);

    QTRY_COMPARE_WITH_TIMEOUT(Failed.count(), 1, Timeout);
    QCOMPARE(Failed.at(0).at(1).toString(),
             CommonTexts::CannotOpenWithDesktop.arg(Path, CommonTexts::OpenerMissing));
    // A process that never started must be cleaned up like one that ended.
    QTRY_VERIFY_WITH_TIMEOUT(RunsFinished(*Open), Timeout);
}

// Without a desktop that it knows, xdg-open waits for the opened program, which must go on when
// the viewer ends.
void TestDesktopOpen::RunningOpenerOutlivesTheComponent()
{
    // The script waits until the test writes "release" and then creates "finished", so the test
    // decides when the opener ends.
    TStandInOpener Opener(QStringLiteral("while [ ! -e release ]; do sleep 0.05; done\n"
                                         ": > finished"));
    auto* Open = CreateDesktopOpen(nullptr);
    Open->OpenFile(Opener.FilePath(QStringLiteral("a.snippet")));
    // Once the arguments are there the script is running, so the deletion below meets a live
    // process.
    QTRY_VERIFY_WITH_TIMEOUT(!Opener.Arguments().isEmpty(), Timeout);

    // Such as "QProcess: Destroyed while process is still running."
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    delete Open;
    // Written only after the deletion: "finished" can then come only from a process that outlived
    // the component.
    WriteFileBytes(Opener.FilePath(QStringLiteral("release")), QByteArray());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(Opener.FilePath(QStringLiteral("finished"))),
                             Timeout);
}

void TestDesktopOpen::FakeRecordsRequestsAndFailsLater()
{
    TFakeDesktopOpen Open;
    QSignalSpy Failed(&Open, &TDesktopOpen::OpenFailed);
    Open.OpenFile(QStringLiteral("a.snippet"));
    // Set between the two requests, so the first one goes through and only "b.snippet" fails.
    Open.SetFailure(QStringLiteral("開けません"));
    Open.OpenFile(QStringLiteral("b.snippet"));
    QCOMPARE(Failed.count(), 0);

    QTRY_COMPARE(Failed.count(), 1);
    QCOMPARE(Failed.at(0),
             (QVariantList{QStringLiteral("b.snippet"), QStringLiteral("開けません")}));
    QCOMPARE(Open.Requests(),
             (QStringList{QStringLiteral("a.snippet"), QStringLiteral("b.snippet")}));
}

QTEST_MAIN(TestDesktopOpen)
#include "TestDesktopOpen.moc"
