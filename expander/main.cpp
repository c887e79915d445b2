#include "common/core/FileNameBytes.h"
#include "common/platform/ClipboardManager.h"
#include "common/ui/ClipboardText.h"
#include "common/ui/GuardedApplication.h"
#include "common/ui/ProgramIcons.h"
#include "common/ui/TerminationRequests.h"
#include "expander/window/FormMain.h"

using namespace Fillora;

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
