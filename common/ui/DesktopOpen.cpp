#include "common/ui/DesktopOpen.h"

#include "common/core/CommonTexts.h"
#include "common/core/FileNameBytes.h"
#include "common/ui/GuardedConnection.h"

#include <QFileInfo>
#include <QProcess>
#include <unistd.h>

namespace {

// One xdg-open run.
class TOpenerProcess : public QProcess
{
    Q_OBJECT

public:
    using QProcess::QProcess;

    // Lets the run go on after this object is destroyed: QProcess would kill it and warn.
    void Release() { setProcessState(QProcess::NotRunning); }
};

// xdg-open's exit codes, as xdg-utils documents them.
QString ReasonOfExitCode(int ExitCode)
{
    switch (ExitCode) {
    case 1:
        return CommonTexts::OpenerBadArguments;
    case 2:
        return CommonTexts::OpenFileMissing;
    case 3:
        return CommonTexts::OpenNoProgram;
    case 4:
        return CommonTexts::OpenActionFailed;
    case 5:
        return CommonTexts::OpenNotReadable;
    default:
        return CommonTexts::OpenerExitCode.arg(ExitCode);
    }
}

// The arguments of a program are text, which cannot carry a name that is not UTF-8; xdg-open
// takes a file URL too, whose escapes can.
QString OpenerArgument(const QString& AbsolutePath)
{
    const QByteArray Bytes = FileNameBytes(AbsolutePath);
    if (Bytes.isValidUtf8())
        return AbsolutePath;
    return QStringLiteral("file://") + QString::fromLatin1(Bytes.toPercentEncoding("/"));
}

// Watches each run without blocking the window. Without a desktop that xdg-open recognises it
// waits for the opened program itself, so a run may outlive the window and even the viewer.
class TXdgDesktopOpen : public TDesktopOpen
{
public:
    using TDesktopOpen::TDesktopOpen;

    ~TXdgDesktopOpen() override
    {
        for (TOpenerProcess* Process : findChildren<TOpenerProcess*>(Qt::FindDirectChildrenOnly)) {
            Process->disconnect(this);
            Process->Release();
        }
    }

    void OpenFile(const QString& Path) override
    {
        // Absolute, so that a name starting with "-" is never taken for an option.
        const QString AbsolutePath = QFileInfo(Path).absoluteFilePath();
        auto* Process = new TOpenerProcess(this);
        Process->setProgram(CommonTexts::DesktopOpenProgram);
        Process->setArguments({OpenerArgument(AbsolutePath)});
        // The opened program inherits these; pipes to this process would break when it ends.
        Process->setStandardInputFile(QProcess::nullDevice());
        Process->setProcessChannelMode(QProcess::ForwardedChannels);
        // As a detached start does: a Ctrl-C or hang-up meant for the viewer spares the opened
        // program.
        Process->setChildProcessModifier([] { ::setsid(); });

        ConnectGuarded(Process, &QProcess::finished, this,
                       [this, Process, AbsolutePath](int ExitCode, QProcess::ExitStatus Status) {
                           Process->deleteLater();
                           if (Status == QProcess::CrashExit)
                               Fail(AbsolutePath, CommonTexts::OpenerCrashed);
                           else if (ExitCode != 0)
                               Fail(AbsolutePath, ReasonOfExitCode(ExitCode));
                       });
        // Queued: start may report this before it returns, and the caller expects it later.
        ConnectGuarded(
            Process, &QProcess::errorOccurred, this,
            [this, Process, AbsolutePath](QProcess::ProcessError Error) {
                if (Error != QProcess::FailedToStart)
                    return; // a crash ends in finished as well
                Process->deleteLater();
                Fail(AbsolutePath, CommonTexts::OpenerMissing);
            },
            Qt::QueuedConnection);
        Process->start();
    }

private:
    void Fail(const QString& Path, const QString& Reason)
    {
        emit OpenFailed(Path, CommonTexts::CannotOpenWithDesktop.arg(ShownFileName(Path), Reason));
    }
};

} // namespace

TDesktopOpen* CreateDesktopOpen(QObject* Parent)
{
    return new TXdgDesktopOpen(Parent);
}

#include "DesktopOpen.moc"
