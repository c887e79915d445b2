/*
 * Sets up the dialog in a fixed sequence: the actions, the widgets that show them, then the
 * details FileAssoc needs for registering. Each association command pairs an execute method, which
 * changes the association and reports the outcome, with an update method, which works out the
 * enabled state. Both ask FileAssoc and keep no flag of their own, so the buttons follow what Find
 * reports at that moment.
 */
#include "expander/window/FormSetting.h"

#include "common/core/UnitCommon.h"
#include "common/ui/ActionList.h"
#include "common/ui/ActionUpdate.h"
#include "common/ui/FormParts.h"
#include "common/ui/MessageBox.h"
#include "expander/ExpanderTexts.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace Fillora {

TSettingForm::TSettingForm(QWidget* Parent, TAssociationDirectories Directories)
    : QDialog(Parent), FileAssoc(std::move(Directories))
{
    setObjectName(QStringLiteral("SettingForm"));
    // The order matters: CreateControls hands the action pointers to the buttons, and they are
    // null until CreateActions has set them.
    CreateActions();
    CreateControls();
    FormCreate();
}

void TSettingForm::CreateActions()
{
    ActionList1 = new TActionList(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    const auto Always = [this](QAction* Action) { ActionAlwaysTrueUpdate(Action); };

    ActionFileAssocAdd =
        ActionList1->AddAction(QStringLiteral("ActionFileAssocAdd"),
                               [this](QAction* Action) { ActionFileAssocAddUpdate(Action); });
    ActionFileAssocAdd->setText(QStringLiteral("関連付け(&A)"));
    OnExecute(ActionFileAssocAdd, [this] { ActionFileAssocAddExecute(); });

    ActionFileAssocDelete =
        ActionList1->AddAction(QStringLiteral("ActionFileAssocDelete"),
                               [this](QAction* Action) { ActionFileAssocDeleteUpdate(Action); });
    ActionFileAssocDelete->setText(QStringLiteral("解除(&D)"));
    OnExecute(ActionFileAssocDelete, [this] { ActionFileAssocDeleteExecute(); });

    ActionOK = ActionList1->AddAction(QStringLiteral("ActionOK"), Always);
    ActionOK->setText(QStringLiteral("&Ok"));
    // Goes straight to the dialog's own slot, with no save step in between, because the
    // association commands have already done their work.
    connect(ActionOK, &QAction::triggered, this, &QDialog::accept);

    ActionCancel = ActionList1->AddAction(QStringLiteral("ActionCancel"), Always);
    ActionCancel->setText(QStringLiteral("&Cancel"));
    connect(ActionCancel, &QAction::triggered, this, &QDialog::reject);
}

void TSettingForm::CreateControls()
{
    setWindowTitle(QStringLiteral("設定"));

    // Created without a parent. The widgets get one when their layout is installed on the group
    // box or the dialog, which then deletes them.
    Label1 = new QLabel(QStringLiteral("拡張子 .snippet に関連付けを行います"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    ButtonFileAssocAdd =
        CreateActionButton(QStringLiteral("ButtonFileAssocAdd"), ActionFileAssocAdd);
    ButtonFileAssocDelete =
        CreateActionButton(QStringLiteral("ButtonFileAssocDelete"), ActionFileAssocDelete);
    auto* AssocButtons = new QVBoxLayout;
    AssocButtons->addWidget(ButtonFileAssocAdd);
    AssocButtons->addWidget(ButtonFileAssocDelete);
    // Takes up the spare height below, which keeps the two buttons together at the top.
    AssocButtons->addStretch();

    GroupBox1 = new QGroupBox(QStringLiteral("関連付け(&F)"));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* GroupLayout = new QHBoxLayout(GroupBox1);
    // The stretch of 1 gives the label the width that the buttons leave, and its word wrap fills
    // it.
    GroupLayout->addWidget(Label1, 1);
    GroupLayout->addLayout(AssocButtons);

    ButtonOK = CreateActionButton(QStringLiteral("ButtonOK"), ActionOK);
    ButtonOK->setDefault(true);
    ButtonCancel = CreateActionButton(QStringLiteral("ButtonCancel"), ActionCancel);
    auto* CloseButtons = new QHBoxLayout;
    CloseButtons->addStretch();
    CloseButtons->addWidget(ButtonOK);
    CloseButtons->addWidget(ButtonCancel);

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(8, 8, 8, 8);
    Layout->addWidget(GroupBox1, 1);
    Layout->addLayout(CloseButtons);

    // The size has to be set before the move below, which reads it through rect(). On a free area
    // of 1920 by 1080 at the origin the centres are (959, 539) and (159, 79), so the dialog goes
    // to (800, 460).
    setFixedSize(319, 160);
    // Moved before it shows, so that it stays centred on the screen rather than on its parent.
    if (const QScreen* Screen = screen())
        move(Screen->availableGeometry().center() - rect().center());
}

void TSettingForm::FormCreate()
{
    // Runs within the constructor, so the path, name and description are in place before the user
    // can trigger Add.
    FileAssoc.SetAppPath(ExecutablePath());
    FileAssoc.SetRefName(ExpanderTexts::SnippetRefName);
    FileAssoc.SetRefDescription(ExpanderTexts::SnippetRefDescription);
}

void TSettingForm::ActionFileAssocAddExecute()
{
    // A false result leads to the error box. The buttons are not touched here; their state comes
    // from the update methods.
    if (FileAssoc.Add(ExpanderTexts::SnippetExtension))
        ShowMessageBox({QMessageBox::Information, ExpanderTexts::FileAssocAdded});
    else
        ShowErrorBox(ExpanderTexts::FileAssocAddFailed);
}

void TSettingForm::ActionFileAssocAddUpdate(QAction* Action)
{
    // The reverse of the condition for Delete, so for one answer from Find just one of the two
    // commands is enabled.
    Action->setEnabled(!FileAssoc.Find(ExpanderTexts::SnippetExtension));
}

void TSettingForm::ActionFileAssocDeleteExecute()
{
    if (FileAssoc.Delete(ExpanderTexts::SnippetExtension))
        ShowMessageBox({QMessageBox::Information, ExpanderTexts::FileAssocDeleted});
    else
        ShowErrorBox(ExpanderTexts::FileAssocDeleteFailed);
}

void TSettingForm::ActionFileAssocDeleteUpdate(QAction* Action)
{
    Action->setEnabled(FileAssoc.Find(ExpanderTexts::SnippetExtension));
}

void TSettingForm::ActionAlwaysTrueUpdate(QAction* Action)
{
    EnableAction(Action);
}

} // namespace Fillora
