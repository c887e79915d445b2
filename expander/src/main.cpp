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
    Application.setWindowIcon(ProgramIcon(TProgramKind::Expander));
    int ExitCode;
    {
        TMainForm MainForm;
        MainForm.show();
        ExitCode = Application.exec();
    }
    // The copied expansion must stay pasteable after the expander has gone.
    KeepClipboardAfterExit(ClipboardManagerRuns());
    return ExitCode;
}
