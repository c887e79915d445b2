#include "ClipboardManager.h"
#include "ClipboardText.h"
#include "FormMain.h"
#include "GuardedApplication.h"
#include "ProgramIcons.h"
#include "TerminationRequests.h"

int main(int Argc, char** Argv)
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
        MainForm.show();
        if (!TerminationRequested())
            ExitCode = Application.exec();
    }
    // A copied snippet must stay pasteable after the viewer has gone.
    KeepClipboardAfterExit(ClipboardManagerRuns());
    return ExitCode;
}
