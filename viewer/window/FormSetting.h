#pragma once

// The viewer's settings dialog: base directory, file mask, global hot key, resident mode and
// start at login (the layout is toggled in the main window). It edits a working copy and hands
// it to the caller's record only on OK, which is available only while something differs. One
// dialog per use, freed when it closes. Start at login is no part of the record: the desktop's
// autostart entry is the setting, so the dialog reads it on show and writes it on OK itself,
// after the record, so that a failure it reports loses none of the other settings. Opening the
// base directory goes through the caller's desktop component, which reports a failure.

#include "viewer/setting/ClassSetting.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TActionList;
class TDesktopOpen;
class TDirectoryBox;
class THotKeyBox;

namespace Quillary {

class TSettingForm : public QDialog
{
    Q_OBJECT

public:
    // DesktopOpen must outlive the dialog, since the desktop answers after it may have closed.
    explicit TSettingForm(TDesktopOpen& DesktopOpen, QWidget* Parent = nullptr);

    TSetting* Setting() const { return FSetting; }
    // Set before the dialog shows: the record that OK writes to, and the working copy's start.
    void SetSetting(TSetting* Value);

    // Every show fills the controls from the working copy first.
    void setVisible(bool Visible) override;

private:
    void CreateControls();
    void CreateActions();

    void ActionOKExecute();
    void ActionOKUpdate(QAction* Action);
    void ActionOpenBaseDirByExplorerUpdate(QAction* Action);

    void SettingToControls();
    // Every change takes all four controls, whichever of them changed.
    void ControlsToSetting();
    void OpenBaseDirByExplorer();
    bool StartAtLoginChanged() const;
    void ApplyStartAtLogin();

    TDesktopOpen& FDesktopOpen;
    // While the controls are being filled their change signals are no edits.
    bool FIsInitializing = false;
    TSetting FNewSetting;
    TSetting* FSetting = nullptr;
    // The autostart entry's state when the dialog showed.
    bool FStartAtLogin = false;

    QLabel* Label1 = nullptr;
    TDirectoryBox* JvDirectoryEditBaseDirectory = nullptr;
    QPushButton* ButtonOpenBaseDirByExplorer = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* EditFileMask = nullptr;
    QLabel* Label3 = nullptr;
    THotKeyBox* JvHotKey = nullptr;
    QCheckBox* CheckBoxEnableTrayIcon = nullptr;
    QCheckBox* CheckBoxStartAtLogin = nullptr;
    QPushButton* ButtonOk = nullptr;
    QPushButton* ButtonCancel = nullptr;

    TActionList* ActionList1 = nullptr;
    QAction* ActionOK = nullptr;
    QAction* ActionCancel = nullptr;
    QAction* ActionOpenBaseDirByExplorer = nullptr;
};

// Shows the dialog modally on Setting; true when the user confirmed, Setting then holding the
// edited values.
bool EditSetting(TSetting& Setting, TDesktopOpen& DesktopOpen);

} // namespace Quillary
