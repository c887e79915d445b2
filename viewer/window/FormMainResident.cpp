// The resident mode: the window put away and brought back by the hot key, the tray icon and
// the requests of another process.

#include "common/core/HotKeyText.h"
#include "common/ui/GlobalHotKey.h"
#include "common/ui/GuardedApplication.h"
#include "common/ui/MessageBox.h"
#include "viewer/ViewerTexts.h"
#include "viewer/setting/ClassSetting.h"
#include "viewer/window/FormMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLoggingCategory>

namespace Quillary {

void TMainForm::ToggleMinimize()
{
    if (BringModalForward())
        return;
    if (!FSetting->EnableTrayIcon()) {
        QCoreApplication::exit(0);
        return;
    }
    // Without a notification area the window is put away minimised, and comes back from there.
    if (isVisible() && (FPlatform.IsSystemTrayAvailable() || !isMinimized())) {
        PutAway();
        return;
    }
    BringForward();
}

bool TMainForm::BringModalForward()
{
    // A dialog or box of the window is waiting for an answer: it comes forward instead, so that
    // no rescan can free the records it works on.
    QWidget* Modal = QApplication::activeModalWidget();
    if (Modal == nullptr)
        return false;
    Modal->raise();
    Modal->activateWindow();
    return true;
}

void TMainForm::BringForward()
{
    show();
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TMainForm::ExecuteViewerRequest(TViewerCommand Command)
{
    RunGuarded([this, Command] {
        switch (Command) {
        case TViewerCommand::Toggle:
            ToggleMinimize();
            break;
        case TViewerCommand::Show:
            // Unlike the toggle, never ends a viewer that is not resident.
            if (!BringModalForward())
                BringForward();
            break;
        case TViewerCommand::Quit:
            ActionExitAppExecute();
            break;
        default:
            break;
        }
    });
}

void TMainForm::PutAway()
{
    // Hidden with no icon to bring it back from, the window would be lost to everyone who does
    // not know the hot key; minimised, the task bar still shows it.
    if (FPlatform.IsSystemTrayAvailable())
        hide();
    else
        showMinimized();
}

void TMainForm::closeEvent(QCloseEvent* Event)
{
    Event->ignore();
    FormCloseQuery();
}

void TMainForm::FormCloseQuery()
{
    ToggleMinimize();
}

void TMainForm::TrayIcon1Activated(QSystemTrayIcon::ActivationReason Reason)
{
    // A single click is all that StatusNotifier trays deliver. On X11 a double click brings a
    // single click first, so the double click itself does nothing: one toggle either way.
    if (Reason == QSystemTrayIcon::Trigger)
        ToggleMinimize();
}

void TMainForm::HotKeyRegistrationFailed(const THotKey& HotKey)
{
    ShowErrorBox(ViewerTexts::HotKeyRegistrationFailed.arg(HotKeyToText(HotKey)));
}

void TMainForm::HotKeyAssignedByDesktop(const QString& TriggerDescription)
{
    // The desktop owns the choice of key there: its answer is news, not a failure. The log line
    // is for those who cannot read the status bar, such as the desktop tests.
    const QString Notice = TriggerDescription.isEmpty()
                               ? ViewerTexts::HotKeyNotAssignedByDesktop
                               : ViewerTexts::HotKeyAssignedByDesktop.arg(TriggerDescription);
    qCInfo(LogHotKey).noquote() << "status bar:" << Notice;
    ShowHintInStatusBar(Notice);
}

} // namespace Quillary
