// The settings as the window applies them, and the layout of its two panes.

#include "common/core/FileLocations.h"
#include "common/core/HotKeyText.h"
#include "common/ui/GlobalHotKey.h"
#include "common/ui/Hint.h"
#include "viewer/ViewerTexts.h"
#include "viewer/setting/ClassSetting.h"
#include "viewer/window/FormMain.h"

#include <QLayout>
#include <QSplitter>

namespace Quillary {

void TMainForm::ApplySetting()
{
    FHotKey->Deactivate();
    FHotKey->SetHotKey(TextToHotKey(FSetting->HotKey()));
    // Each notice once per run; both may stand in the status bar together.
    QString Notices;
    if (FHotKey->IsSupported())
        FHotKey->Activate();
    else if (!FHotKey->HotKey().IsEmpty() && !FHotKeyUnsupportedShown) {
        FHotKeyUnsupportedShown = true;
        Notices += ViewerTexts::HotKeyUnavailable;
    }
    // Shown all the same: Qt embeds the icon once a notification area appears.
    TrayIcon1->setVisible(FSetting->EnableTrayIcon());
    if (FSetting->EnableTrayIcon() && !FPlatform.IsSystemTrayAvailable() &&
        !FNoNotificationAreaShown) {
        FNoNotificationAreaShown = true;
        Notices += ViewerTexts::NoNotificationArea;
    }
    if (!Notices.isEmpty())
        ShowHintInStatusBar(Notices);
    SetLayout();
}

void TMainForm::ShowSetting()
{
    // A new base directory or mask waits for the next scan. A failed write raises before the
    // record is applied, so the new hot key, icon and layout wait for the next successful apply.
    if (!FPlatform.EditSetting(*FSetting, *FDesktopOpen))
        return;
    FSetting->SaveToFile(GetIniFilePath());
    // The library may be another one now, and a watch that failed on the old one may hold.
    FFreshness->Rearm();
    ApplySetting();
}

void TMainForm::SetLayout()
{
    // Before the first show no layout has run and Panel1 still has a new widget's size, of
    // which half would not be half of the shown container.
    layout()->activate();
    centralWidget()->layout()->activate();
    if (FSetting->VerticalLayout())
        ArrangeVertical();
    else
        ArrangeHorizontal();
}

void TMainForm::ArrangeVertical()
{
    // The splitter's handle takes the vertical-resize cursor with the orientation.
    Splitter1->setOrientation(Qt::Vertical);
    SetTreePaneHeight(Panel1->height() / 2);
}

void TMainForm::ArrangeHorizontal()
{
    Splitter1->setOrientation(Qt::Horizontal);
    SetTreePaneWidth(Panel1->width() / 2);
}

void TMainForm::SetTreePaneHeight(int Height)
{
    if (Splitter1->orientation() == Qt::Vertical)
        Splitter1->setSizes(
            {Height, qMax(0, Panel1->height() - Height - Splitter1->handleWidth())});
}

void TMainForm::SetTreePaneWidth(int Width)
{
    if (Splitter1->orientation() == Qt::Horizontal)
        Splitter1->setSizes({Width, qMax(0, Panel1->width() - Width - Splitter1->handleWidth())});
}

void TMainForm::ActionToggleLayoutExecute()
{
    FSetting->SetVerticalLayout(!FSetting->VerticalLayout());
    FSetting->SaveToFile(GetIniFilePath());
    SetLayout();
}

} // namespace Quillary
