#include "ClipboardManager.h"
#include "ClipboardText.h"
#include "FileNameBytes.h"
#include "FormMain.h"
#include "GuardedApplication.h"
#include "ProgramIcons.h"
#include "TerminationRequests.h"

namespace {

// The arguments left once Qt has taken its own, each name with every byte it has:
// QCoreApplication::arguments() would lose the bytes of a file name that is not UTF-8.
QStringList FileArguments(int Argc, char** Argv)
{
    QStringList Arguments;
    for (int Index = 1; Index < Argc; ++Index)
        Arguments.append(FileNameFromBytes(Argv[Index]));
    return Arguments;
}

} // namespace

int main(int Argc, char** Argv)
{
    TGuardedApplication Application(Argc, Argv);
    ExitOnTerminationRequests();
    // Message boxes and dialogs without an owner carry the program's picture too.
    Application.setWindowIcon(ProgramIcon(TProgramKind::Expander));
    int ExitCode;
    {
        TMainForm MainForm(FileArguments(Argc, Argv));
        MainForm.show();
        ExitCode = Application.exec();
    }
    // The copied expansion must stay pasteable after the expander has gone.
    KeepClipboardAfterExit(ClipboardManagerRuns());
    return ExitCode;
}
