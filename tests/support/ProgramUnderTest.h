#pragma once

// A real program that a desktop or Wayland test starts, with a temporary directory of its own.
// What it writes on its standard output and error is kept in a file there, read as its log and
// shown when the test has failed. It is killed when it goes, so that a failed check leaves
// nothing running into the next test, not even a process that keeps the clipboard.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

// Generous: a loaded CI machine may take many seconds to start a program or to end it.
constexpr int ProgramTimeout = 60000;

// Copies the built executable into Directory, as a newcomer installs it; the copy's path, or
// empty when it cannot be made.
inline QString CopyExecutable(const QString& Built, const QString& Directory)
{
    const QString Copy = Directory + QLatin1Char('/') + QFileInfo(Built).fileName();
    if (!QFile::copy(Built, Copy) || !QFile::setPermissions(Copy, QFile::permissions(Built)))
        return QString();
    return Copy;
}

class TProgramUnderTest
{
public:
    // A fresh copy runs alone in a directory of its own; a program in place runs where it lies,
    // such as one that finds its files beside itself.
    enum TPlacement
    {
        FreshCopy,
        InPlace
    };

    explicit TProgramUnderTest(const QString& Executable, TPlacement Placement = FreshCopy)
        // The programs know their directory from /proc/self/exe, which holds no symbolic links.
        : FRoot(QFileInfo(FDirectory.path()).canonicalFilePath())
    {
        const QString CopyDirectory = FilePath(QStringLiteral("program"));
        if (!FDirectory.isValid() || (Placement == FreshCopy && !QDir().mkpath(CopyDirectory)))
            qFatal("cannot prepare %s", qPrintable(FDirectory.path()));
        FExecutable = Placement == InPlace ? Executable : CopyExecutable(Executable, CopyDirectory);
        if (FExecutable.isEmpty())
            qFatal("cannot copy \"%s\"", qPrintable(Executable));
        FProcess.setProcessChannelMode(QProcess::MergedChannels);
        FProcess.setStandardOutputFile(LogPath(), QIODevice::Append);
    }

    ~TProgramUnderTest()
    {
        End();
        const QByteArray Written = Log();
        if (QTest::currentTestFailed() && !Written.isEmpty())
            qInfo("%s wrote:\n%s", qPrintable(QFileInfo(FExecutable).fileName()),
                  Written.constData());
    }

    TProgramUnderTest(const TProgramUnderTest&) = delete;
    TProgramUnderTest& operator=(const TProgramUnderTest&) = delete;

    // A path in the fixture's own directory, beside the fresh copy's.
    QString FilePath(const QString& Name) const { return FRoot + QLatin1Char('/') + Name; }
    QString Executable() const { return FExecutable; }
    // What the program starts with: the test's own environment unless changed.
    QProcessEnvironment& Environment() { return FEnvironment; }
    const QProcessEnvironment& Environment() const { return FEnvironment; }
    QProcess& Process() { return FProcess; }

    // Empty once the program runs; otherwise why it does not.
    QString Start(const QStringList& Arguments = {})
    {
        FProcess.setProcessEnvironment(FEnvironment);
        FProcess.start(FExecutable, Arguments);
        if (!FProcess.waitForStarted(ProgramTimeout))
            return FExecutable + QStringLiteral(": ") + FProcess.errorString();
        FPid = FProcess.processId();
        return QString();
    }

    // The process started last, also once it has ended; 0 before the first start.
    qint64 Pid() const { return FPid; }
    bool Running() const { return FProcess.state() != QProcess::NotRunning; }
    bool EndedNormally() const
    {
        return !Running() && FProcess.exitStatus() == QProcess::NormalExit &&
               FProcess.exitCode() == 0;
    }
    bool WaitForEnd() { return !Running() || FProcess.waitForFinished(ProgramTimeout); }
    void End()
    {
        if (!Running())
            return;
        FProcess.kill();
        FProcess.waitForFinished(ProgramTimeout);
    }

    // Everything it has written so far, over all its starts.
    QByteArray Log() const
    {
        QFile File(LogPath());
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    }

private:
    QString LogPath() const { return FilePath(QStringLiteral("output.log")); }

    QTemporaryDir FDirectory;
    QString FRoot;
    QString FExecutable;
    QProcessEnvironment FEnvironment = QProcessEnvironment::systemEnvironment();
    QProcess FProcess;
    qint64 FPid = 0;
};
