// The main window's form: its controls, actions and menus, as the user sees them before any
// handler runs.

#include "common/core/UnitCommon.h"
#include "common/ui/ActionList.h"
#include "common/ui/ActionUpdate.h"
#include "common/ui/FormParts.h"
#include "common/ui/Hint.h"
#include "common/ui/NamedFont.h"
#include "common/ui/ProgramIcons.h"
#include "viewer/catalogue/SnippetTreeModel.h"
#include "viewer/window/FormMain.h"
#include "viewer/window/SnippetTreeDelegate.h"

#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTextEdit>
#include <QTreeView>
#include <QVBoxLayout>

namespace Quillary {

// The constructor calls this before CreateActions, CreateMenus and ConnectHandlers, and the last
// two use what it sets: CreateMenus gives TrayIcon1 its context menu, and ConnectHandlers connects
// to the boxes, the tree, FHotKey, FDesktopOpen and FFreshness.
void TMainForm::CreateControls()
{
    setFont(NamedFontOrDesktop(QStringLiteral("Tahoma"), 8));
    // Only a starting size: the first FormShow restores the stored placement over it.
    resize(345, 474);

    // The parts are created without a parent; setCentralWidget and the layouts inside it adopt
    // them, so Qt deletes them with the window.
    auto* Client = new QWidget;
    setCentralWidget(Client);
    auto* Grid = new QGridLayout(Client);
    Grid->setContentsMargins(8, 5, 8, 4);
    Grid->setHorizontalSpacing(6);
    Grid->setVerticalSpacing(6);

    CreateKeywordBoxes(*Grid);
    CreateSnippetPanes(*Grid);
    CreateStatusBar();

    // The viewer's own picture, in the sizes a tray may ask for.
    TrayIcon1 = new QSystemTrayIcon(ProgramIcon(TProgramKind::Viewer), this);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    TrayIcon1->setToolTip(DefaultApplicationTitle(ExecutablePath()));
    setWindowIcon(ProgramIcon(TProgramKind::Viewer));

    // These come from FPlatform rather than from direct calls, so they exist only after the
    // factories have run. ConnectHandlers connects to their signals.
    FHotKey = FPlatform.CreateGlobalHotKey(this);
    FDesktopOpen = FPlatform.CreateDesktopOpen(this);
    FDirectoryWatch = FPlatform.CreateDirectoryWatch(this);
    // The watch is dereferenced here, so it has to be created first. FCatalogue is declared before
    // FFreshness in the class and is therefore destroyed after it.
    FFreshness = std::make_unique<TCatalogueFreshness>(FCatalogue, *FDirectoryWatch);
}

// Fills row 0 of the grid: label, keyword box, second keyword box. RefreshSnippetTree reads the
// text of both boxes for every narrowing.
void TMainForm::CreateKeywordBoxes(QGridLayout& Grid)
{
    // A plain line edit in spite of its name. It has no history list, and its signal is
    // textChanged, where ComboBoxWord2 raises editTextChanged.
    ComboBoxWord1 = new QLineEdit;
    ComboBoxWord1->setObjectName(QStringLiteral("ComboBoxWord1"));
    SetHint(*ComboBoxWord1,
            QStringLiteral("キーワードをスペース区切りで入力してください|"
                           "ここにキーワードを入力するとスニペットが絞り込まれます。"));
    Label1 = CreateLabel(QStringLiteral("Label1"), QStringLiteral("検索(&F)："), ComboBoxWord1);

    ComboBoxWord2 = new QComboBox;
    ComboBoxWord2->setObjectName(QStringLiteral("ComboBoxWord2"));
    // Must come before the completer calls below: a combo box has a completer and a line edit only
    // while it is editable. ConnectHandlers relies on lineEdit() as well.
    ComboBoxWord2->setEditable(true);
    // Pressing Enter does not add the typed text to the list; entries get in through code, such as
    // LoadKeywordHistory.
    ComboBoxWord2->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxWord2->setDuplicatesEnabled(true);
    ComboBoxWord2->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    // The rest of a matching entry is written into the box itself, selected. With "Mail" in the
    // list, typing "ma" gives "mail", and the narrowing sees the whole word, since currentText()
    // returns what the box holds.
    ComboBoxWord2->completer()->setCompletionMode(QCompleter::InlineCompletion);
    ComboBoxWord2->setFixedWidth(82);
    SetHint(*ComboBoxWord2,
            QStringLiteral("次も使いたいキーワードをこちらに入力してください|"
                           "いつも決まった話題のスニペットに絞り込んで探したい時に、"
                           "その話題のキーワードをここに入れておくと便利です。"));

    Grid.addWidget(Label1, 0, 0);
    Grid.addWidget(ComboBoxWord1, 0, 1);
    Grid.addWidget(ComboBoxWord2, 0, 2);
}

// Fills row 1 of the grid with the tree and the preview, each in a labelled pane, the two joined
// by a splitter.
void TMainForm::CreateSnippetPanes(QGridLayout& Grid)
{
    TreeViewSnippets = new QTreeView;
    TreeViewSnippets->setObjectName(QStringLiteral("TreeViewSnippets"));
    TreeViewSnippets->setHeaderHidden(true);
    // The top level shows no expand marks; RefreshSnippetTree expands the whole tree after each
    // narrowing.
    TreeViewSnippets->setRootIsDecorated(false);
    TreeViewSnippets->setIndentation(19);
    // The view measures one row and takes its height for all, which keeps long lists quick. It
    // holds only while the delegate gives every row the same height.
    TreeViewSnippets->setUniformRowHeights(true);
    // A double click is left to TreeViewSnippetsDblClick and opens no editor in the row.
    TreeViewSnippets->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeViewSnippets->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeViewSnippets->setIconSize(QSize(16, 16));
    // setItemDelegate does not take ownership, so the tree is passed as the parent that deletes
    // the delegate.
    TreeViewSnippets->setItemDelegate(new TSnippetTreeDelegate(
        {ImageListIcon(0), ImageListIcon(1), ImageListIcon(2), ImageListIcon(3)},
        TreeViewSnippets));
    // The order matters: setModel gives the view a new selection model of its own, which would
    // replace the catalogue's if it ran second. The view owns neither object; both belong to
    // FCatalogue, whose selection drives the preview and the actions.
    TreeViewSnippets->setModel(&FCatalogue.TreeModel());
    TreeViewSnippets->setSelectionModel(&FCatalogue.SelectionModel());
    SetHint(*TreeViewSnippets,
            QStringLiteral("絞り込まれたスニペット一覧が表示されますので選択してください"));
    Label3 =
        CreateLabel(QStringLiteral("Label3"), QStringLiteral("スニペット(&S)："), TreeViewSnippets);
    PanelTreeView = CreateLabeledPane(QStringLiteral("PanelTreeView"), Label3, TreeViewSnippets);

    RichEditPreview = new QTextEdit;
    RichEditPreview->setObjectName(QStringLiteral("RichEditPreview"));
    RichEditPreview->setReadOnly(true);
    RichEditPreview->setFont(NamedFontOrDesktop(QStringLiteral("Tahoma"), 9));
    SetHint(*RichEditPreview, QStringLiteral("プレビュー|スニペットのプレビューが表示されます。"));
    Label2 =
        CreateLabel(QStringLiteral("Label2"), QStringLiteral("プレビュー(&P)："), RichEditPreview);
    PanelPreview = CreateLabeledPane(QStringLiteral("PanelPreview"), Label2, RichEditPreview);

    Splitter1 = CreatePaneSplitter(PanelTreeView, PanelPreview);

    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* PanelLayout = new QVBoxLayout(Panel1);
    PanelLayout->setContentsMargins(0, 0, 0, 0);
    PanelLayout->addWidget(Splitter1);
    // Row 1, column 0, one row high and three columns wide, so the panes run under the label and
    // both keyword boxes.
    Grid.addWidget(Panel1, 1, 0, 1, 3);
    // Extra height goes to the panes in row 1 and extra width to ComboBoxWord1 in column 1;
    // ComboBoxWord2 keeps its fixed width.
    Grid.setRowStretch(1, 1);
    Grid.setColumnStretch(1, 1);
}

void TMainForm::CreateStatusBar()
{
    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);
    setStatusBar(StatusBar1);
    LabelFound = new QLabel;
    LabelFound->setObjectName(QStringLiteral("LabelFound"));
    // A permanent widget is not covered by temporary messages, so the count stays readable while a
    // hint is shown.
    StatusBar1->addPermanentWidget(LabelFound);
}

// Needs ActionList1, which CreateActions makes first. OnUpdate sets whether the action is enabled;
// what it does when triggered is attached later, by OnExecute in ConnectHandlers. An empty
// Shortcut leaves the action without a key.
QAction* TMainForm::AddAction(const QString& Name, const QString& Caption, const QString& Hint,
                              const QKeySequence& Shortcut, std::function<void(QAction*)> OnUpdate)
{
    QAction* Action = ActionList1->AddAction(Name, std::move(OnUpdate));
    Action->setText(Caption);
    SetHint(*Action, Hint);
    Action->setShortcut(Shortcut);
    // Shortcuts reach the window wherever the focus is in it, menus open or not.
    addAction(Action);
    return Action;
}

// Has to run before CreateMenus and ConnectHandlers, which use the action pointers set here.
void TMainForm::CreateActions()
{
    ActionList1 = new TActionList(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    // The three rules for enabling an action. With a node selected that is not a snippet,
    // NodeSelected enables ActionCreateSnippet while SnippetSelected disables editing and
    // deleting; with nothing selected, all three are disabled.
    const auto Always = [this](QAction* Action) { ActionAlwaysTrueUpdate(Action); };
    const auto SnippetSelected = [this](QAction* Action) { ActionSnippetSelectedUpdate(Action); };
    const auto NodeSelected = [this](QAction* Action) { ActionNodeSelectedUpdate(Action); };

    ActionSetting = AddAction(QStringLiteral("ActionSetting"), QStringLiteral("設定(&O) ..."),
                              QStringLiteral("設定画面を表示します。"), Qt::Key_F8, Always);
    ActionReload =
        AddAction(QStringLiteral("ActionReload"), QStringLiteral("最新の情報に更新(&R)"),
                  QStringLiteral("スニペットファイル一覧を再読み込みします。"), Qt::Key_F5, Always);
    ActionShowVersion =
        AddAction(QStringLiteral("ActionShowVersion"), QStringLiteral("バージョン情報(&A) ..."),
                  QStringLiteral("バージョン情報画面を表示します。"), {}, Always);
    ActionShowHelp = AddAction(QStringLiteral("ActionShowHelp"), QStringLiteral("ヘルプ表示(&H)"),
                               QStringLiteral("ヘルプを表示します。"), Qt::Key_F1, Always);
    ActionEditSnippet =
        AddAction(QStringLiteral("ActionEditSnippet"), QStringLiteral("スニペットの編集(&E)"),
                  QStringLiteral("スニペットを編集する画面を開きます。"), {}, SnippetSelected);
    ActionCreateSnippet =
        AddAction(QStringLiteral("ActionCreateSnippet"), QStringLiteral("スニペットの新規作成(&N)"),
                  QStringLiteral("スニペットを新規作成します。"), {}, NodeSelected);
    ActionDeleteSnippet =
        AddAction(QStringLiteral("ActionDeleteSnippet"), QStringLiteral("スニペットの削除(&D)"),
                  QStringLiteral("スニペットを削除します。"), {}, SnippetSelected);
    ActionToggleMinimize =
        AddAction(QStringLiteral("ActionToggleMinimize"), QStringLiteral("表示/非表示(&V)"),
                  QStringLiteral("常駐モードの時は最小化、それ以外の時は終了します。"), {}, Always);
    ActionExitApp = AddAction(QStringLiteral("ActionExitApp"), QStringLiteral("終了(&X)"),
                              QStringLiteral("アプリケーションを終了します。"), {}, Always);
    ActionToggleLayout =
        AddAction(QStringLiteral("ActionToggleLayout"), QStringLiteral("縦⇔横配置(&L)"),
                  QStringLiteral("一覧とプレビューの配置を縦/横に切り替えます。"), {}, Always);
}

// The menus share the actions instead of copying them: ActionExitApp stands in the menu bar and in
// the tray menu with one state and one handler.
void TMainForm::CreateMenus()
{
    QMenuBar* MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    const auto AddMenu = [&](const QString& Name, const QString& Caption) {
        return ActionList1->AddMenu(MainMenu1, Name, Caption);
    };
    AddMenu(QStringLiteral("F1"), QStringLiteral("ファイル(&F)"))->addAction(ActionExitApp);
    QMenu* V1 = AddMenu(QStringLiteral("V1"), QStringLiteral("表示(&V)"));
    V1->addAction(ActionToggleLayout);
    V1->addSeparator();
    V1->addAction(ActionReload);
    AddMenu(QStringLiteral("O1"), QStringLiteral("設定(&O)"))->addAction(ActionSetting);
    QMenu* H1 = AddMenu(QStringLiteral("H1"), QStringLiteral("ヘルプ(&H)"));
    H1->addAction(ActionShowHelp);
    H1->addSeparator();
    H1->addAction(ActionShowVersion);

    PopupMenuMain = new QMenu(this);
    PopupMenuMain->setObjectName(QStringLiteral("PopupMenuMain"));
    PopupMenuMain->addAction(ActionCreateSnippet);
    PopupMenuMain->addAction(ActionEditSnippet);
    PopupMenuMain->addSeparator();
    PopupMenuMain->addAction(ActionDeleteSnippet);
    // The menu bar's menus are made through ActionList1; a popup menu made directly is handed to
    // it here.
    ActionList1->WatchMenu(PopupMenuMain);

    PopupMenuTrayIcon = new QMenu(this);
    PopupMenuTrayIcon->setObjectName(QStringLiteral("PopupMenuTrayIcon"));
    PopupMenuTrayIcon->addAction(ActionToggleMinimize);
    PopupMenuTrayIcon->addSeparator();
    PopupMenuTrayIcon->addAction(ActionExitApp);
    ActionList1->WatchMenu(PopupMenuTrayIcon);
    // The tray icon does not take ownership of its menu; the window, as the menu's parent, deletes
    // it.
    TrayIcon1->setContextMenu(PopupMenuTrayIcon);
}

} // namespace Quillary
