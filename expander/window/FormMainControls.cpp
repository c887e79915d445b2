// The main window's form: its controls, actions and menus, as the user sees them before any
// handler runs.

#include "common/ui/ActionList.h"
#include "common/ui/ActionUpdate.h"
#include "common/ui/FormParts.h"
#include "common/ui/NamedFont.h"
#include "common/ui/ProgramIcons.h"
#include "expander/window/FormMain.h"
#include "expander/window/PlainTextView.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTextEdit>
#include <QVBoxLayout>

namespace Fillora {

namespace {

// The template pane and the values box, in the font they were designed with.
QFont FixedPitchFont()
{
    return NamedFontOrDesktop(QStringLiteral("ＭＳ ゴシック"), 9);
}

} // namespace

// Runs after CreateActions, since the two buttons are built from ActionCopyText and ActionExit.
// Each text control is made before its label, which takes the control as an argument. The pane
// width comes last: setting it activates the layouts and reads the splitter's width, so everything
// must be in place by then.
void TMainForm::CreateControls()
{
    // Child widgets inherit this font unless they set their own, as the template pane and the
    // values box do below.
    setFont(NamedFontOrDesktop(QStringLiteral("Tahoma"), 8));
    // At this width the side margins of 8 leave the splitter 653 - 16 = 637, so a template pane of
    // 368 leaves 269, less the handle, for the result.
    resize(653, 416);
    setWindowIcon(ProgramIcon(TProgramKind::Expander));

    // Made without a parent: setCentralWidget hands it to the window, and Layout makes it the
    // parent of the widgets added there.
    auto* Client = new QWidget;
    setCentralWidget(Client);
    auto* Layout = new QVBoxLayout(Client);
    Layout->setContentsMargins(8, 4, 8, 4);
    Layout->setSpacing(0);

    RichEditBefore = new QTextEdit;
    RichEditBefore->setObjectName(QStringLiteral("RichEditBefore"));
    RichEditBefore->setFont(FixedPitchFont());
    RichEditBefore->setTabChangesFocus(true);
    Label3 =
        CreateLabel(QStringLiteral("Label3"), QStringLiteral("スニペット(&S)："), RichEditBefore);
    PanelLeft = CreateLabeledPane(QStringLiteral("PanelLeft"), Label3, RichEditBefore);

    RichEditAfter = new TPlainTextView;
    RichEditAfter->setObjectName(QStringLiteral("RichEditAfter"));
    Label2 = CreateLabel(QStringLiteral("Label2"), QStringLiteral("展開後のスニペット(&A)："),
                         RichEditAfter);
    PanelRight = CreateLabeledPane(QStringLiteral("PanelRight"), Label2, RichEditAfter);

    // PanelLeft has to be the first pane: SetTemplatePaneWidth gives the first size to it, and its
    // width is what the placement stores.
    Splitter1 = CreatePaneSplitter(PanelLeft, PanelRight);

    PanelUp = new QWidget;
    PanelUp->setObjectName(QStringLiteral("PanelUp"));
    auto* PanelLayout = new QVBoxLayout(PanelUp);
    PanelLayout->setContentsMargins(0, 0, 0, 0);
    PanelLayout->addWidget(Splitter1);
    // The only stretch in this column, so the panes take up the height gained when the window
    // grows, while the label and values box below stay fixed.
    Layout->addWidget(PanelUp, 1);

    MemoParams = new QPlainTextEdit;
    MemoParams->setObjectName(QStringLiteral("MemoParams"));
    MemoParams->setFont(FixedPitchFont());
    MemoParams->setFixedHeight(75);
    MemoParams->setTabChangesFocus(true);
    // One line is one value, also where it is longer than the box is wide.
    MemoParams->setLineWrapMode(QPlainTextEdit::NoWrap);
    Label1 = CreateLabel(QStringLiteral("Label1"), QStringLiteral("引数(&P)："), MemoParams);
    Label1->setFixedHeight(24);
    Layout->addWidget(Label1);
    Layout->addWidget(MemoParams);

    ButtonCopy = CreateActionButton(QStringLiteral("ButtonCopy"), ActionCopyText);
    // A main window, unlike a dialog, does not press its default button by itself; keyPressEvent
    // clicks this one on Enter and ButtonExit on Esc.
    ButtonCopy->setDefault(true);
    ButtonExit = CreateActionButton(QStringLiteral("ButtonExit"), ActionExit);
    // Enter presses a button that has the focus; elsewhere it goes to the default button.
    for (QPushButton* Button : {ButtonCopy, ButtonExit})
        Button->setAutoDefault(true);
    auto* Buttons = new QHBoxLayout;
    Buttons->setContentsMargins(0, 6, 0, 0);
    Buttons->addStretch(1);
    Buttons->addWidget(ButtonCopy);
    Buttons->addWidget(ButtonExit);
    Layout->addLayout(Buttons);

    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);
    setStatusBar(StatusBar1);

    // The designed width, which a stored one replaces on the first show.
    SetTemplatePaneWidth(368);
}

// Needs ActionList1, which gets the update function along with the name. An empty Shortcut leaves
// the action without a key.
QAction* TMainForm::AddAction(const QString& Name, const QString& Caption,
                              const QKeySequence& Shortcut, std::function<void(QAction*)> OnUpdate)
{
    QAction* Action = ActionList1->AddAction(Name, std::move(OnUpdate));
    Action->setText(Caption);
    Action->setShortcut(Shortcut);
    // Shortcuts reach the window wherever the focus is in it, menus open or not.
    addAction(Action);
    return Action;
}

// Sets only captions, keys and update functions; the constructor connects the handlers once the
// controls exist.
void TMainForm::CreateActions()
{
    ActionList1 = new TActionList(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    const auto Always = [](QAction* Action) { EnableAction(Action); };

    // Its update function reads RichEditAfter, still null here, so it must not run before
    // CreateControls has made the pane.
    ActionCopyText = AddAction(QStringLiteral("ActionCopyText"), QStringLiteral("コピー(&C)"), {},
                               [this](QAction* Action) { ActionCopyTextUpdate(Action); });
    ActionExit = AddAction(QStringLiteral("ActionExit"), QStringLiteral("終了(&X)"), {}, Always);
    ActionSetting = AddAction(QStringLiteral("ActionSetting"), QStringLiteral("設定(&O) ..."),
                              Qt::Key_F8, Always);
    ActionShowHelp = AddAction(QStringLiteral("ActionShowHelp"), QStringLiteral("ヘルプ表示(&H)"),
                               Qt::Key_F1, Always);
    ActionShowVersionInfo = AddAction(QStringLiteral("ActionShowVersionInfo"),
                                      QStringLiteral("バージョン情報(&A) ..."), {}, Always);
}

// Copy is in no menu and is reached by its button; Exit shares one action between menu and button.
void TMainForm::CreateMenus()
{
    QMenuBar* MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    const auto AddMenu = [&](const QString& Name, const QString& Caption) {
        return ActionList1->AddMenu(MainMenu1, Name, Caption);
    };
    AddMenu(QStringLiteral("F1"), QStringLiteral("ファイル(&F)"))->addAction(ActionExit);
    AddMenu(QStringLiteral("O1"), QStringLiteral("設定(&O)"))->addAction(ActionSetting);
    QMenu* H1 = AddMenu(QStringLiteral("H1"), QStringLiteral("ヘルプ(&H)"));
    H1->addAction(ActionShowHelp);
    H1->addSeparator();
    H1->addAction(ActionShowVersionInfo);
}

} // namespace Fillora
