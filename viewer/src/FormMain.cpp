/*
 * Builds the main window and loads its settings from within the constructor.
 */
#include "FormMain.h"

#include "ClassSetting.h"
#include "Errors.h"
#include "GuardedApplication.h"
#include "ProgramTitle.h"
#include "SettingStartup.h"

TMainForm::TMainForm(QWidget* Parent) : QMainWindow(Parent)
{
    setObjectName(QStringLiteral("MainForm"));
    resize(345, 474);
    RunGuarded([this] { FormCreate(); });
}

// Defined here, where TSetting is complete, because unique_ptr must see the whole type to delete
// it.
TMainForm::~TMainForm() = default;

void TMainForm::FormCreate()
{
    // Must come before LoadSetting, which asserts that the object exists.
    FSetting = std::make_unique<TSetting>();
    LoadSetting();
    SetTitleFromVersionInfo();
}

void TMainForm::LoadSetting()
{
    PROGRAM_ASSERT(FSetting != nullptr);
    ::LoadSetting(*FSetting);
}

void TMainForm::SetTitleFromVersionInfo()
{
    ::SetTitleFromVersionInfo(*this);
}
