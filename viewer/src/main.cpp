#include "FormMain.h"
#include "GuardedApplication.h"

#include <clocale>

int main(int Argc, char** Argv)
{
    // The legacy text encoding of snippet files is the locale's character set.
    std::setlocale(LC_ALL, "");
    TGuardedApplication Application(Argc, Argv);
    TMainForm MainForm;
    MainForm.show();
    return Application.exec();
}
