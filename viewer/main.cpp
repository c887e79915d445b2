#include "common/core/CommonTexts.h"
#include "common/core/Errors.h"
#include "common/core/FileLocations.h"
#include "common/core/VersionInfo.h"
#include "common/platform/ClipboardManager.h"
#include "common/ui/ClipboardText.h"
#include "common/ui/GuardedApplication.h"
#include "common/ui/GuardedConnection.h"
#include "common/ui/ProgramIcons.h"
#include "common/ui/TerminationRequests.h"
#include "viewer/command/ViewerChannel.h"
#include "viewer/command/ViewerCommand.h"
#include "viewer/window/FormMain.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

using namespace Quillary;

namespace {

void Print(FILE* Stream, const QString& Text)
{
    std::fputs(Text.toLocal8Bit().constData(), Stream);
    std::fflush(Stream);
}

// The exit code once the running viewer was asked; none when no viewer runs.
std::optional<int> PassOnToRunningViewer(const QString& ProgramName, TViewerCommand Command,
                                         const QString& SocketPath)
{
    const TRequestOutcome Outcome = SendViewerRequest(SocketPath, Command);
    if (Outcome.Result == TRequestResult::Done)
        return 0;
    if (Outcome.Result == TRequestResult::Failed) {
        Print(stderr, ProgramName + QStringLiteral(": ") + Outcome.Message + QLatin1Char('\n'));
        return 1;
    }
    // Ending a viewer that is not there is done already, as a log-out script expects.
    if (Command == TViewerCommand::Quit)
        return 0;
    return std::nullopt;
}

int RunViewer(int Argc, char** Argv, const QString& ProgramName, TViewerCommand Command)
{
    TGuardedApplication Application(Argc, Argv);
    ExitOnTerminationRequests();
    // Message boxes and dialogs without an owner carry the program's picture too.
    Application.setWindowIcon(ProgramIcon(TProgramKind::Viewer));
    // The viewer ends only when told to: closing a message box or the help window while the
    // main window waits hidden in the tray must not end it.
    Application.setQuitOnLastWindowClosed(false);
    int ExitCode = 0;
    {
        TMainForm MainForm;
        // Listens only once the window can carry requests out. Without the channel the viewer
        // still works: only the command cannot reach it.
        TViewerRequestServer Server;
        ConnectGuarded(&Server, &TViewerRequestServer::RequestReceived, &MainForm,
                       &TMainForm::ExecuteViewerRequest);
        try {
            const QString SocketPath = ViewerSocketPath(GetIniFilePath());
            const auto Listening = Server.Listen(SocketPath);
            if (Listening == TViewerRequestServer::TListenResult::Failed)
                qCWarning(LogViewerChannel) << SocketPath << Server.ErrorString();
            // Another --toggle started a viewer in the meantime: that one is asked instead.
            if (Listening == TViewerRequestServer::TListenResult::AnotherViewerServes &&
                IsViewerRequest(Command)) {
                if (const std::optional<int> Passed =
                        PassOnToRunningViewer(ProgramName, Command, SocketPath))
                    return *Passed;
            }
        } catch (const EProgramError& Error) {
            qCWarning(LogViewerChannel) << Error.Message();
        }
        MainForm.show();
        if (!TerminationRequested())
            ExitCode = Application.exec();
    }
    // A copied snippet must stay pasteable after the viewer has gone.
    KeepClipboardAfterExit(ClipboardManagerRuns());
    return ExitCode;
}

} // namespace

int main(int Argc, char** Argv)
{
    // The command line is read before any application object, so that --help and --version work
    // without a display and a refused option starts nothing.
    QStringList Arguments;
    for (int Index = 1; Index < Argc; ++Index)
        Arguments.append(QString::fromLocal8Bit(Argv[Index]));
    const QString ProgramName =
        Argc > 0 ? QFileInfo(QString::fromLocal8Bit(Argv[0])).fileName() : QString();
    const TViewerOptions Options = ParseViewerOptions(Arguments);
    if (!Options.Error.isEmpty()) {
        Print(stderr, ProgramName + QStringLiteral(": ") + Options.Error + QStringLiteral("\n\n") +
                          ViewerUsage(ProgramName));
        return 2;
    }
    if (Options.Command == TViewerCommand::Help) {
        Print(stdout, ViewerUsage(ProgramName));
        return 0;
    }
    if (Options.Command == TViewerCommand::Version) {
        const TVersionInfo Version = TVersionInfo::OfExecutable();
        Print(stdout, Version.Value(CommonTexts::ProductNameKey) + QLatin1Char(' ') +
                          Version.Value(CommonTexts::FileVersionKey) + QLatin1Char('\n') +
                          Version.Value(CommonTexts::LegalCopyrightKey) + QLatin1Char('\n'));
        return 0;
    }
    if (IsViewerRequest(Options.Command)) {
        // A request needs no display: the running viewer has one.
        QCoreApplication Client(Argc, Argv);
        try {
            if (const std::optional<int> Passed = PassOnToRunningViewer(
                    ProgramName, Options.Command, ViewerSocketPath(GetIniFilePath())))
                return *Passed;
        } catch (const EProgramError& Error) {
            Print(stderr, ProgramName + QStringLiteral(": ") + Error.Message() + QLatin1Char('\n'));
            return 1;
        }
    }
    return RunViewer(Argc, Argv, ProgramName, Options.Command);
}
