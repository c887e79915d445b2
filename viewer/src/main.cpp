#include "FormMain.h"
#include "GuardedApplication.h"

int main(int Argc, char** Argv)
{
    TGuardedApplication Application(Argc, Argv);
    TMainForm MainForm;
    MainForm.show();
    return Application.exec();
}
