/*
 * Runs the settings dialog as a round trip between the caller's record, a working copy and the
 * controls. SetSetting loads the copy, setVisible fills the controls from it, and each later
 * change in a control of the record writes all of them back into the copy. The update callbacks of
 * the action list compare copy and record to enable OK, and ActionOKExecute assigns the copy to
 * the record. The start at login box bypasses the copy: it is compared with FStartAtLogin and
 * applied on its own. SetSetting must therefore come before the dialog is shown, as EditSetting
 * does it.
 */
#include "viewer/window/FormSetting.h"

#include "common/core/UnitCommon.h"
#include "common/ui/ActionList.h"
#include "common/ui/ActionUpdate.h"
#include "common/ui/AltTyping.h"
#include "common/ui/DesktopOpen.h"
#include "common/ui/DirectoryBox.h"
#include "common/ui/FormParts.h"
#include "common/ui/GuardedApplication.h"
#include "common/ui/GuardedConnection.h"
#include "common/ui/HotKeyBox.h"
#include "common/ui/NamedFont.h"
#include "common/ui/SingleLineText.h"
#include "viewer/setting/AutostartEntry.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

namespace Quillary {

namespace {

// The least size of the dialog, applied to each dimension by itself: a size hint of 600 by 130
// gives a dialog of 600 by 139.
const QSize ClientSize(564, 139);
const QSize ButtonSize(75, 25);

} // namespace

// The order of the steps matters: the actions' callbacks read the controls, binding needs both
// buttons and actions, and the size is measured from the finished buttons. The change signals are
// connected last, so nothing done while building reaches ControlsToSetting.
TSettingForm::TSettingForm(TDesktopOpen& DesktopOpen, QWidget* Parent)
    : QDialog(Parent), FDesktopOpen(DesktopOpen)
{
    setObjectName(QStringLiteral("SettingForm"));
    CreateControls();
    CreateActions();
    DropAltTyping(*this);
    // The bind comes before the shortcut is cleared, because a button takes a new shortcut from
    // the access key of each caption it is given.
    BindButtonToAction(ButtonOpenBaseDirByExplorer, ActionOpenBaseDirByExplorer);
    // Its caption shows OK's access key too; two owners would only pass the focus between
    // them, so the key stays OK's and this button is reached by Tab or a click.
    ButtonOpenBaseDirByExplorer->setShortcut(QKeySequence());
    BindButtonToAction(ButtonOk, ActionOK);
    BindButtonToAction(ButtonCancel, ActionCancel);
    // Not resizable; larger only where the desktop's font needs the room. Measured once the
    // buttons carry their actions' captions.
    setFixedSize(sizeHint().expandedTo(ClientSize));

    ConnectGuarded(JvDirectoryEditBaseDirectory, &QLineEdit::textChanged, this,
                   &TSettingForm::ControlsToSetting);
    ConnectGuarded(EditFileMask, &QLineEdit::textChanged, this, &TSettingForm::ControlsToSetting);
    ConnectGuarded(JvHotKey, &THotKeyBox::HotKeyChanged, this, &TSettingForm::ControlsToSetting);
    // CheckBoxStartAtLogin has no such connection: its state is not in the working copy, and
    // StartAtLoginChanged reads the box directly.
    ConnectGuarded(CheckBoxEnableTrayIcon, &QCheckBox::toggled, this,
                   &TSettingForm::ControlsToSetting);
    ConnectGuarded(ActionOK, &QAction::triggered, this, &TSettingForm::ActionOKExecute);
    // Cancelling needs no undo, since the edits so far are in the working copy and the record is
    // written in ActionOKExecute alone.
    connect(ActionCancel, &QAction::triggered, this, &QDialog::reject);
    ConnectGuarded(ActionOpenBaseDirByExplorer, &QAction::triggered, this,
                   &TSettingForm::OpenBaseDirByExplorer);
}

// The controls are created without a parent. Adding them to the grid, which is installed on the
// dialog, makes the dialog their owner, so a new control has to be added there too.
void TSettingForm::CreateControls()
{
    setWindowTitle(QStringLiteral("設定"));
    setFont(NamedFontOrDesktop(QStringLiteral("Tahoma"), 8));

    JvDirectoryEditBaseDirectory = new TDirectoryBox;
    JvDirectoryEditBaseDirectory->setObjectName(QStringLiteral("JvDirectoryEditBaseDirectory"));
    JvDirectoryEditBaseDirectory->setMinimumWidth(361);
    ButtonOpenBaseDirByExplorer = new QPushButton;
    ButtonOpenBaseDirByExplorer->setObjectName(QStringLiteral("ButtonOpenBaseDirByExplorer"));
    ButtonOpenBaseDirByExplorer->setMinimumSize(ButtonSize);
    EditFileMask = new QLineEdit;
    EditFileMask->setObjectName(QStringLiteral("EditFileMask"));
    EditFileMask->setFixedWidth(121);
    StripControlCharacters(*JvDirectoryEditBaseDirectory);
    StripControlCharacters(*EditFileMask);
    JvHotKey = new THotKeyBox;
    JvHotKey->setObjectName(QStringLiteral("JvHotKey"));
    JvHotKey->setFixedWidth(121);
    CheckBoxEnableTrayIcon = new QCheckBox(QStringLiteral("常駐する(&R)"));
    CheckBoxEnableTrayIcon->setObjectName(QStringLiteral("CheckBoxEnableTrayIcon"));
    CheckBoxStartAtLogin = new QCheckBox(QStringLiteral("ログイン時に起動する(&L)"));
    CheckBoxStartAtLogin->setObjectName(QStringLiteral("CheckBoxStartAtLogin"));
    ButtonOk = new QPushButton;
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setMinimumSize(ButtonSize);
    ButtonOk->setDefault(true);
    ButtonCancel = new QPushButton;
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setMinimumSize(ButtonSize);

    Label1 = CreateLabel(QStringLiteral("Label1"), QStringLiteral("検索ディレクトリ(&B)："),
                         JvDirectoryEditBaseDirectory);
    Label2 = CreateLabel(QStringLiteral("Label2"), QStringLiteral("検索ファイルマスク(&M)："),
                         EditFileMask);
    Label3 = CreateLabel(QStringLiteral("Label3"), QStringLiteral("ホットキー(&H)："), JvHotKey);

    // Added in tab order, which the focus chain follows.
    auto* Grid = new QGridLayout(this);
    Grid->setContentsMargins(8, 5, 8, 8);
    Grid->addWidget(Label1, 0, 0);
    Grid->addWidget(JvDirectoryEditBaseDirectory, 0, 1, 1, 2);
    Grid->addWidget(ButtonOpenBaseDirByExplorer, 0, 3);
    Grid->addWidget(Label2, 1, 0);
    Grid->addWidget(EditFileMask, 1, 1);
    Grid->addWidget(Label3, 2, 0);
    Grid->addWidget(JvHotKey, 2, 1);
    Grid->addWidget(CheckBoxEnableTrayIcon, 3, 1, 1, 2);
    Grid->addWidget(CheckBoxStartAtLogin, 4, 1, 1, 2);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    Buttons->addWidget(ButtonOk);
    Buttons->addWidget(ButtonCancel);
    Grid->addLayout(Buttons, 5, 0, 1, 4);
    // Column 2 has no widget of its own and takes the spare width. The directory box spans it and
    // grows, while the boxes of fixed width in column 1 stay as they are.
    Grid->setColumnStretch(2, 1);
    Grid->setRowStretch(4, 1);
}

// Each action comes with a callback that sets its enabled state whenever the list updates its
// actions; Cancel's does not depend on the dialog's state.
void TSettingForm::CreateActions()
{
    ActionList1 = new TActionList(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    ActionOK = ActionList1->AddAction(QStringLiteral("ActionOK"),
                                      [this](QAction* Action) { ActionOKUpdate(Action); });
    ActionOK->setText(QStringLiteral("&OK"));
    ActionCancel = ActionList1->AddAction(QStringLiteral("ActionCancel"), EnableAction);
    ActionCancel->setText(QStringLiteral("&Cancel"));
    ActionOpenBaseDirByExplorer = ActionList1->AddAction(
        QStringLiteral("ActionOpenBaseDirByExplorer"),
        [this](QAction* Action) { ActionOpenBaseDirByExplorerUpdate(Action); });
    ActionOpenBaseDirByExplorer->setText(QStringLiteral("場所を開く(&O)"));
}

// Value must not be null, as it is read at once. The pointer is kept until OK, so the record has
// to outlive the dialog's use.
void TSettingForm::SetSetting(TSetting* Value)
{
    FSetting = Value;
    FNewSetting.Assign(*Value);
}

void TSettingForm::setVisible(bool Visible)
{
    // A second show of a dialog already visible must not refill the controls, and neither must
    // hiding it: ActionOKExecute still reads the start at login box after accept() has hidden the
    // dialog.
    if (Visible && !isVisible()) {
        SettingToControls();
        // The buttons are right from the first paint on, not only from the first idle moment.
        ActionList1->UpdateActions();
    }
    QDialog::setVisible(Visible);
}

void TSettingForm::SettingToControls()
{
    // Without the flag, the first setText would run ControlsToSetting while the other controls are
    // still unfilled. An empty mask box would then overwrite the copy's file mask, and the next
    // line would read back that empty text. The rollback resets the flag on every way out, an
    // exception included.
    const QScopedValueRollback Initializing(FIsInitializing, true);
    JvDirectoryEditBaseDirectory->setText(FNewSetting.BaseDirectory());
    EditFileMask->setText(FNewSetting.FileMask());
    // An empty record shows an empty box: OK must not register a key the user never chose.
    JvHotKey->SetHotKey(TextToHotKey(FNewSetting.HotKey()));
    CheckBoxEnableTrayIcon->setChecked(FNewSetting.EnableTrayIcon());
    // Read anew on each show, so the box and FStartAtLogin start out equal and the box alone does
    // not enable OK.
    FStartAtLogin = IsStartAtLogin(AutostartEntryPath());
    CheckBoxStartAtLogin->setChecked(FStartAtLogin);
}

void TSettingForm::ControlsToSetting()
{
    if (FIsInitializing)
        return;
    FNewSetting.SetBaseDirectory(JvDirectoryEditBaseDirectory->text());
    FNewSetting.SetFileMask(EditFileMask->text());
    FNewSetting.SetHotKey(HotKeyToText(JvHotKey->HotKey()));
    FNewSetting.SetEnableTrayIcon(CheckBoxEnableTrayIcon->isChecked());
}

// Compares values rather than noting that an edit took place, so typing a change and taking it
// back disables OK again. With no record set there is nothing to write to, and OK stays disabled.
void TSettingForm::ActionOKUpdate(QAction* Action)
{
    Action->setEnabled(FSetting != nullptr &&
                       (!FNewSetting.Equals(*FSetting) || StartAtLoginChanged()));
}

// Relies on ActionOKUpdate for a record that is not null: a disabled action does not trigger.
void TSettingForm::ActionOKExecute()
{
    FSetting->Assign(FNewSetting);
    accept();
    // The dialog is hidden by now but not destroyed, so its box still holds the user's choice. The
    // guard keeps a failure here from undoing the acceptance: EditSetting still returns true for
    // the record already written.
    if (StartAtLoginChanged())
        RunGuarded([this] { ApplyStartAtLogin(); });
}

bool TSettingForm::StartAtLoginChanged() const
{
    return CheckBoxStartAtLogin->isChecked() != FStartAtLogin;
}

void TSettingForm::ApplyStartAtLogin()
{
    SetStartAtLogin(AutostartEntryPath(), CheckBoxStartAtLogin->isChecked(), ExecutablePath());
    // Reached only if the entry was written. After a failure the old state stands, and the box
    // still counts as changed.
    FStartAtLogin = CheckBoxStartAtLogin->isChecked();
}

void TSettingForm::ActionOpenBaseDirByExplorerUpdate(QAction* Action)
{
    // Follows the text as typed, so the button is disabled for an empty box, a file or a path that
    // does not exist.
    Action->setEnabled(QFileInfo(JvDirectoryEditBaseDirectory->text()).isDir());
}

void TSettingForm::OpenBaseDirByExplorer()
{
    // What is typed, not the saved setting; the dialog stays open.
    FDesktopOpen.OpenFile(JvDirectoryEditBaseDirectory->text());
}

bool EditSetting(TSetting& Setting, TDesktopOpen& DesktopOpen)
{
    TSettingForm SettingForm(DesktopOpen);
    SettingForm.SetSetting(&Setting);
    return SettingForm.exec() == QDialog::Accepted;
}

} // namespace Quillary
