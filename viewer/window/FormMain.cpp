#include "viewer/window/FormMain.h"

#include "common/core/Errors.h"
#include "common/core/FileNameBytes.h"
#include "common/platform/GlobalHotKeyFactory.h"
#include "common/ui/ActionList.h"
#include "common/ui/ActionUpdate.h"
#include "common/ui/ClipboardText.h"
#include "common/ui/DesktopOpen.h"
#include "common/ui/FormPlacement.h"
#include "common/ui/FormVersionInfo.h"
#include "common/ui/GlobalHotKey.h"
#include "common/ui/GuardedApplication.h"
#include "common/ui/GuardedConnection.h"
#include "common/ui/HelpWindow.h"
#include "common/ui/Hint.h"
#include "common/ui/MessageBox.h"
#include "common/ui/ProgramTitle.h"
#include "common/ui/RichTextFile.h"
#include "viewer/ViewerTexts.h"
#include "viewer/catalogue/SnippetTreeModel.h"
#include "viewer/setting/ClassSetting.h"
#include "viewer/setting/SettingStartup.h"
#include "viewer/snippet/KeywordHistory.h"
#include "viewer/snippet/SnippetManagement.h"
#include "viewer/snippet/SnippetUse.h"
#include "viewer/window/FormFillora.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>

namespace Quillary {

// Every narrowing's keywords and count, for those who cannot read the window, such as the
// desktop tests.
Q_LOGGING_CATEGORY(LogNarrowing, "quillary.narrowing", QtWarningMsg)

TMainFormPlatform TMainFormPlatform::Default()
{
    return {::CreateGlobalHotKey, ::CreateDesktopOpen};
}

TMainForm::TMainForm(const TMainFormPlatform& Platform, QWidget* Parent)
    : QMainWindow(Parent), FPlatform(Platform)
{
    setObjectName(QStringLiteral("MainForm"));
    CreateControls();
    CreateActions();
    CreateMenus();

    for (QObject* KeyTarget :
         {static_cast<QObject*>(ComboBoxWord1), static_cast<QObject*>(ComboBoxWord2),
          static_cast<QObject*>(ComboBoxWord2->lineEdit()), static_cast<QObject*>(TreeViewSnippets),
          static_cast<QObject*>(RichEditPreview)})
        KeyTarget->installEventFilter(this);
    TreeViewSnippets->viewport()->installEventFilter(this);

    ConnectGuarded(ComboBoxWord1, &QLineEdit::textChanged, this, &TMainForm::ComboBoxWord1Change);
    ConnectGuarded(ComboBoxWord2, &QComboBox::editTextChanged, this,
                   &TMainForm::ComboBoxWord1Change);
    connect(&FCatalogue.SelectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TMainForm::TreeViewSnippetsChange);
    ConnectGuarded(TreeViewSnippets, &QTreeView::doubleClicked, this,
                   [this] { TreeViewSnippetsDblClick(); });
    connect(TrayIcon1, &QSystemTrayIcon::activated, this, &TMainForm::TrayIcon1Activated);
    connect(FHotKey, &TGlobalHotKey::Pressed, this, &TMainForm::ToggleMinimize);
    connect(FHotKey, &TGlobalHotKey::RegistrationFailed, this,
            &TMainForm::HotKeyRegistrationFailed);
    connect(FHotKey, &TGlobalHotKey::AssignedByDesktop, this, &TMainForm::HotKeyAssignedByDesktop);
    connect(FDesktopOpen, &TDesktopOpen::OpenFailed, this,
            [](const QString&, const QString& Message) { ShowErrorBox(Message); });
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TMainForm::SessionEnding);

    OnExecute(ActionReload, [this] { ActionReloadExecute(); });
    OnExecute(ActionShowHelp, [this] { ActionShowHelpExecute(); });
    OnExecute(ActionToggleLayout, [this] { ActionToggleLayoutExecute(); });
    OnExecute(ActionToggleMinimize, [this] { ToggleMinimize(); });
    OnExecute(ActionExitApp, [this] { ActionExitAppExecute(); });
    OnExecute(ActionCreateSnippet, [this] { ActionCreateSnippetExecute(); });
    OnExecute(ActionEditSnippet, [this] { ActionEditSnippetExecute(); });
    OnExecute(ActionDeleteSnippet, [this] { ActionDeleteSnippetExecute(); });
    OnExecute(ActionSetting, [this] { ShowSetting(); });
    OnExecute(ActionShowVersion, [this] { ActionShowVersionExecute(); });

    RunGuarded([this] { FormCreate(); });
}

TMainForm::~TMainForm()
{
    RunGuarded([this] {
        if (FPlacement != nullptr)
            FPlacement->SavePlacement();
    });
    RunGuarded([this] { FormDestroy(); });
}

// --- Start-up and shutdown ---

void TMainForm::FormCreate()
{
    // Hints reach the status bar through event(); the help file is found when F1 asks.
    FSetting = std::make_unique<TSetting>();
    LoadSetting();
    BindPlacementStorage();
    LoadKeywordHistory();
    SetTitleFromVersionInfo();
}

void TMainForm::LoadSetting()
{
    // A settings file that cannot be written is reported, and start-up goes on with the
    // defaults, so the window still gets its layout, hot key and history.
    QString ExamplesNotCopied;
    RunGuarded([&] { ExamplesNotCopied = Quillary::LoadSetting(*FSetting); });
    ApplySetting();
    // The viewer starts anyway, with the empty snippet directory.
    if (!ExamplesNotCopied.isEmpty())
        ShowErrorBox(ExamplesNotCopied);
}

void TMainForm::BindPlacementStorage()
{
    // The storage re-reads the file before each access and writes it after each value, so the
    // [Setting] section written through TSetting is never undone.
    FPlacement = std::make_unique<TFormPlacement>(*this, GetIniFilePath());
    FPlacement->AddStoredProperty(
        QStringLiteral("PanelTreeView_Height"), [this] { return PanelTreeView->height(); },
        [this](int Height) { SetTreePaneHeight(Height); });
    FPlacement->AddStoredProperty(
        QStringLiteral("PanelTreeView_Width"), [this] { return PanelTreeView->width(); },
        [this](int Width) { SetTreePaneWidth(Width); });
}

void TMainForm::LoadKeywordHistory()
{
    const QStringList Entries = Quillary::LoadKeywordHistory(GetWordListFilePath());
    const QSignalBlocker Blocker(ComboBoxWord2);
    ComboBoxWord2->clear();
    ComboBoxWord2->addItems(Entries);
    ComboBoxWord2->setCurrentIndex(-1);
    FKeywordHistoryLoaded = true;
}

void TMainForm::SetTitleFromVersionInfo()
{
    ::SetTitleFromVersionInfo(*this);
}

void TMainForm::setVisible(bool Visible)
{
    if (Visible && !isVisible())
        RunGuarded([this] { FormShow(); });
    QMainWindow::setVisible(Visible);
}

void TMainForm::FormShow()
{
    if (FPlacement != nullptr && !FPlacement->HasRestored())
        RunGuarded([this] { FPlacement->RestorePlacement(); });
    // Everything the rescan replaces goes before the window comes up, so that nothing stale is
    // shown or used meanwhile, and the boxes are empty before they can take a key.
    FRescanPending = true;
    FCatalogue.ClearSnippetTree();
    LabelFound->clear();
    ClearView();
}

void TMainForm::FormDestroy()
{
    if (FKeywordHistoryLoaded)
        SaveKeywordHistory();
    // The records go with FCatalogue, after the tree that refers to them.
}

void TMainForm::SaveKeywordHistory()
{
    Quillary::SaveKeywordHistory(GetWordListFilePath(), KeywordHistory());
}

void TMainForm::SessionEnding()
{
    // The desktop may be logging out: what the program writes at its end is written now, in
    // case the end is abrupt. The session's request to quit then ends it like "Exit" (main).
    RunGuarded([this] {
        if (FPlacement != nullptr)
            FPlacement->SavePlacement();
    });
    RunGuarded([this] {
        if (FKeywordHistoryLoaded)
            SaveKeywordHistory();
    });
}

// --- Settings and layout ---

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

// --- Actions ---

void TMainForm::ActionAlwaysTrueUpdate(QAction* Action)
{
    EnableAction(Action);
}

void TMainForm::ActionSnippetSelectedUpdate(QAction* Action)
{
    const TSnippet* Selected = FCatalogue.SelectedSnippet();
    Action->setEnabled(Selected != nullptr && Selected->IsSnippet());
}

void TMainForm::ActionNodeSelectedUpdate(QAction* Action)
{
    Action->setEnabled(FCatalogue.SelectedSnippet() != nullptr);
}

void TMainForm::ActionReloadExecute()
{
    FRescanPending = false;
    ScanSnippetFiles();
    RefreshSnippetTree();
}

void TMainForm::RescanAfterShow()
{
    FRescanQueued = false;
    // Hidden again before its turn: the next show rescans.
    if (FRescanPending && isVisible())
        ActionReloadExecute();
}

void TMainForm::ActionShowHelpExecute()
{
    ShowHelp(GetHelpFilePath());
}

void TMainForm::ActionExitAppExecute()
{
    QCoreApplication::exit(0);
}

bool TMainForm::event(QEvent* Event)
{
    const bool Handled = ShowStatusTipInStatusBar(*Event, StatusBar1) || QMainWindow::event(Event);
    // Once painted the window is on the screen; the keys that arrive during the rescan wait in
    // the queue and reach the box in order afterwards.
    if (Event->type() == QEvent::Paint && FRescanPending && !FRescanQueued) {
        FRescanQueued = true;
        QTimer::singleShot(0, this, [this] { RunGuarded([this] { RescanAfterShow(); }); });
    }
    return Handled;
}

void TMainForm::ShowHintInStatusBar(const QString& Hint)
{
    ::ShowHintInStatusBar(*StatusBar1, Hint);
}

// --- The catalogue on screen ---

void TMainForm::ScanSnippetFiles()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto RestoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    if (!FCatalogue.ScanSnippetFiles(FSetting->BaseDirectory(), FSetting->FileMask()))
        ShowErrorBox(ViewerTexts::SearchFailed);
}

void TMainForm::RefreshSnippetTree()
{
    {
        const QScopedValueRollback Refreshing(FRefreshing, true);
        FCatalogue.RefreshSnippetTree(ComboBoxWord1->text(), ComboBoxWord2->currentText(),
                                      FSetting->BaseDirectory());
        TreeViewSnippets->expandAll();
    }
    const QString Found = NarrowedCountText(FCatalogue.NarrowedSnippetList().Count());
    LabelFound->setText(Found);
    qCInfo(LogNarrowing) << "keywords:" << ComboBoxWord1->text() << ComboBoxWord2->currentText()
                         << "found:" << qUtf8Printable(Found);
    TreeViewSnippetsChange();
}

void TMainForm::ClearView()
{
    ClearPreview();
    {
        // The history list stays; the refresh below covers this box too.
        const QSignalBlocker Blocker(ComboBoxWord2);
        ComboBoxWord2->setEditText(QString());
    }
    ClearKeyword();
}

void TMainForm::ClearKeyword()
{
    // An already empty box raises no change, yet the tree is rebuilt on every clear.
    if (ComboBoxWord1->text().isEmpty())
        ComboBoxWord1Change();
    else
        ComboBoxWord1->clear();
    ComboBoxWord1->setFocus();
}

void TMainForm::ComboBoxWord1Change()
{
    // An input method commits its composition when a click takes the focus from the box, before
    // the press reaches the tree: the press chooses from the tree the user saw, then it narrows.
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        if (!FNarrowingAfterClick) {
            FNarrowingAfterClick = true;
            QTimer::singleShot(0, this, [this] { RunGuarded([this] { NarrowAfterClick(); }); });
        }
        return;
    }
    FClickedSnippetPath.clear();
    // The rescan narrows by whatever the boxes hold by then.
    if (!FRescanPending)
        RefreshSnippetTree();
}

void TMainForm::NarrowAfterClick()
{
    FNarrowingAfterClick = false;
    if (FRescanPending)
        return;
    RefreshSnippetTree();
    const QModelIndex Clicked = FCatalogue.TreeModel().IndexOfSnippet(ClickedSnippet());
    if (Clicked.isValid())
        FCatalogue.SelectionModel().setCurrentIndex(Clicked, QItemSelectionModel::ClearAndSelect);
}

const TSnippet* TMainForm::ClickedSnippet() const
{
    // By path: a rescan meanwhile replaces the records.
    return FClickedSnippetPath.isEmpty() ? nullptr
                                         : FCatalogue.AllSnippetList().Find(FClickedSnippetPath);
}

void TMainForm::TreeViewSnippetsChange()
{
    if (FRefreshing)
        return;
    const TSnippet* Selected = FCatalogue.SelectedSnippet();
    if (Selected == nullptr || !Selected->IsSnippet()) {
        ClearPreview();
        return;
    }
    // A file that cannot be read leaves the last preview in place; the typing goes on.
    RunGuarded([&] { LoadPreview(Selected->Path()); });
}

void TMainForm::LoadPreview(const QString& Path)
{
    const QFileInfo Info(Path);
    if (Path == FPreviewPath && Info.exists() && Info.lastModified() == FPreviewModified &&
        Info.size() == FPreviewSize)
        return;
    FPreviewPath.clear();
    LoadRichOrPlainPreview(Path, *RichEditPreview->document());
    FPreviewPath = Path;
    FPreviewModified = Info.lastModified();
    FPreviewSize = Info.size();
}

void TMainForm::ClearPreview()
{
    RichEditPreview->clear();
    FPreviewPath.clear();
}

// --- Keys ---

bool TMainForm::eventFilter(QObject* Watched, QEvent* Event)
{
    bool Handled = false;
    // A handler that fails has shown its error; the key goes no further.
    if (!RunGuarded([&] { Handled = PreviewEvent(Watched, Event); }))
        return true;
    return Handled || QMainWindow::eventFilter(Watched, Event);
}

bool TMainForm::PreviewEvent(QObject* Watched, QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::ShortcutOverride:
        // The search box's access key is also the File menu's: the box wins, every time.
        if (IsSearchAccessKey(static_cast<QKeyEvent*>(Event))) {
            Event->accept();
            return true;
        }
        return false;
    case QEvent::KeyPress: {
        auto* Key = static_cast<QKeyEvent*>(Event);
        if (IsSearchAccessKey(Key)) {
            ComboBoxWord1->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
        return FormKeyDown(Key) || (IsKeywordBox(Watched) && ComboBoxWord1KeyDown(Key)) ||
               ((IsKeywordBox(Watched) || Watched == TreeViewSnippets) &&
                ComboBoxWord1KeyPress(Key));
    }
    case QEvent::ContextMenu:
        return (Watched == TreeViewSnippets || Watched == TreeViewSnippets->viewport()) &&
               TreeViewSnippetsContextPopup(static_cast<QContextMenuEvent*>(Event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // The selection lasts until another node is chosen: the view would drop it on a click
        // on blank space and toggle it off on Ctrl+click.
        if (Watched != TreeViewSnippets->viewport())
            return false;
        const auto* Mouse = static_cast<QMouseEvent*>(Event);
        const QModelIndex Node = TreeViewSnippets->indexAt(Mouse->position().toPoint());
        if (Event->type() == QEvent::MouseButtonPress) {
            const TSnippet* Record =
                FNarrowingAfterClick ? FCatalogue.TreeModel().Record(Node) : nullptr;
            FClickedSnippetPath =
                Record != nullptr && Record->IsSnippet() ? Record->Path() : QString();
        } else if (!FClickedSnippetPath.isEmpty()) {
            // The narrowing has moved the snippet clicked, or removed it: it was asked for all
            // the same.
            UseSnippet(ClickedSnippet());
            return true;
        }
        return !Node.isValid() || ((Mouse->modifiers() & Qt::ControlModifier) &&
                                   TreeViewSnippets->selectionModel()->isSelected(Node));
    }
    default:
        return false;
    }
}

bool TMainForm::IsSearchAccessKey(const QKeyEvent* Event) const
{
    return QKeySequence(Event->keyCombination()) == QKeySequence::mnemonic(Label1->text());
}

bool TMainForm::IsKeywordBox(QObject* Object) const
{
    return Object == ComboBoxWord1 || Object == ComboBoxWord2 ||
           Object == ComboBoxWord2->lineEdit();
}

bool TMainForm::FormKeyDown(QKeyEvent* Event)
{
    if (Event->key() != Qt::Key_Escape)
        return false;
    if (ComboBoxWord1->text().isEmpty() && focusWidget() == ComboBoxWord1)
        ToggleMinimize();
    else
        ClearKeyword();
    return true;
}

bool TMainForm::ComboBoxWord1KeyDown(QKeyEvent* Event)
{
    switch (Event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // The tree moves its selection as for its own keys; the box keeps the focus and caret.
        QKeyEvent Press(QEvent::KeyPress, Event->key(), Qt::NoModifier);
        QCoreApplication::sendEvent(TreeViewSnippets, &Press);
        QKeyEvent Release(QEvent::KeyRelease, Event->key(), Qt::NoModifier);
        QCoreApplication::sendEvent(TreeViewSnippets, &Release);
        return true;
    }
    default:
        return false;
    }
}

bool TMainForm::ComboBoxWord1KeyPress(QKeyEvent* Event)
{
    if (Event->key() != Qt::Key_Return && Event->key() != Qt::Key_Enter)
        return false;
    UseSelectedSnippet();
    return true;
}

void TMainForm::TreeViewSnippetsDblClick()
{
    UseSelectedSnippet();
}

bool TMainForm::TreeViewSnippetsContextPopup(QContextMenuEvent* Event)
{
    // From the keyboard there is no node under a mouse, so no menu either.
    if (Event->reason() != QContextMenuEvent::Mouse)
        return true;
    const QModelIndex Node =
        TreeViewSnippets->indexAt(TreeViewSnippets->viewport()->mapFromGlobal(Event->globalPos()));
    if (!Node.isValid())
        return true;
    TreeViewSnippets->selectionModel()->setCurrentIndex(Node, QItemSelectionModel::ClearAndSelect);
    PopupMenuMain->popup(Event->globalPos());
    return true;
}

// --- Using a snippet ---

void TMainForm::UseSelectedSnippet()
{
    UseSnippet(FCatalogue.SelectedSnippet());
}

void TMainForm::UseSnippet(const TSnippet* Snippet)
{
    if (Snippet == nullptr || Snippet->IsFolder())
        return;
    if (HasPlaceholder(Snippet->Text()))
        OpenSnippet(*Snippet);
    else
        CopySnippet(*Snippet);
    AddKeywordHistory();
}

void TMainForm::OpenSnippet(const TSnippet& Snippet)
{
    FDesktopOpen->OpenFile(Snippet.Path());
}

void TMainForm::CopySnippet(const TSnippet& Snippet)
{
    CopyTextToClipboard(Snippet.Text());
    if (TrayIcon1->isVisible())
        TrayIcon1->showMessage(QString(), ViewerTexts::CopiedToClipboard,
                               QSystemTrayIcon::Information, 10000);
}

void TMainForm::AddKeywordHistory()
{
    const QString Keyword = ComboBoxWord2->currentText();
    if (Keyword.isEmpty() || KeywordHistoryHolds(KeywordHistory(), Keyword))
        return;
    const QSignalBlocker Blocker(ComboBoxWord2);
    ComboBoxWord2->addItem(Keyword);
}

QStringList TMainForm::KeywordHistory() const
{
    QStringList Entries;
    for (int Index = 0; Index < ComboBoxWord2->count(); ++Index)
        Entries.append(ComboBoxWord2->itemText(Index));
    return Entries;
}

// --- Resident mode ---

void TMainForm::ToggleMinimize()
{
    if (BringModalForward())
        return;
    if (!FSetting->EnableTrayIcon())
        QCoreApplication::exit(0);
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

// --- Version dialog ---

void TMainForm::ActionShowVersionExecute()
{
    // The viewer keeps the ordinary arrow over the dialog's links.
    ShowVersionInfo(this, Qt::ArrowCursor);
}

// --- Settings dialog ---

void TMainForm::ShowSetting()
{
    // A new base directory or mask waits for the next scan. A failed write raises before the
    // record is applied, so the new hot key, icon and layout wait for the next successful apply.
    if (!FPlatform.EditSetting(*FSetting, *FDesktopOpen))
        return;
    FSetting->SaveToFile(GetIniFilePath());
    ApplySetting();
}

// --- Creating, editing and deleting snippets ---

void TMainForm::ActionCreateSnippetExecute()
{
    const TSnippet* Selected = FCatalogue.SelectedSnippet();
    PROGRAM_ASSERT(Selected != nullptr);
    const TNewSnippetPlace Place = NewSnippetPlace(*Selected, FCatalogue.ParentFolder());
    EditSnippet(Place.Directory, QString(), Place.Title);
}

void TMainForm::ActionEditSnippetExecute()
{
    const TSnippet* Selected = FCatalogue.SelectedSnippet();
    PROGRAM_ASSERT(Selected != nullptr && Selected->IsSnippet());
    EditSnippet(ExtractDirectory(Selected->Path()), Selected->Path(), Selected->Title());
}

void TMainForm::EditSnippet(const QString& Dir, const QString& Path, const QString& Title)
{
    TFilloraForm FilloraForm;
    FilloraForm.SetDir(Dir);
    FilloraForm.SetPath(Path);
    FilloraForm.SetTitle(Title);
    FilloraForm.SetExt(ExtractExtension(FSetting->FileMask()));
    if (FilloraForm.exec() != QDialog::Accepted)
        return;
    // A file rewritten in place keeps its record; the preview shows what was saved.
    if (FilloraForm.PathHasChanged() && FCatalogue.AddSnippet(FilloraForm.Path()))
        RefreshSnippetTree();
    else
        TreeViewSnippetsChange();
}

void TMainForm::ActionDeleteSnippetExecute()
{
    TSnippet* Selected = FCatalogue.SelectedSnippet();
    PROGRAM_ASSERT(Selected != nullptr && Selected->IsSnippet());
    if (ShowMessageBox({QMessageBox::Question,
                        ViewerTexts::ConfirmDeleteSnippet + GetLineBreak() +
                            ShownFileName(ExtractFinalComponent(Selected->Path())),
                        QMessageBox::Ok | QMessageBox::Cancel}) != QMessageBox::Ok)
        return;
    // A refused deletion raises before the record goes, so that the node stays with its file.
    DeleteSnippetFile(Selected->Path());
    FCatalogue.RemoveSnippet(Selected);
    RefreshSnippetTree();
}

} // namespace Quillary
