/*
 * Sets up an empty main window: its name, its starting size and, through FormCreate, its title.
 */
#include "FormMain.h"

#include "GuardedApplication.h"
#include "ProgramTitle.h"

TMainForm::TMainForm(QWidget* Parent) : QMainWindow(Parent)
{
    setObjectName(QStringLiteral("MainForm"));
    resize(653, 416);
    RunGuarded([this] { FormCreate(); });
}

void TMainForm::FormCreate()
{
    SetTitleFromVersionInfo(*this);
}
