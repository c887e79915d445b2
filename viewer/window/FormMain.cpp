#include "viewer/window/FormMain.h"

#include "common/core/FileLocations.h"
#include "common/platform/GlobalHotKeyFactory.h"
#include "common/ui/ActionList.h"
#include "common/ui/ActionUpdate.h"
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
#include "viewer/setting/ClassSetting.h"
#include "viewer/setting/SettingStartup.h"
#include "viewer/snippet/KeywordHistory.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTextEdit>
#include <QTreeView>

namespace Quillary {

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
    ConnectHandlers();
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

void TMainForm::ConnectHandlers()
{
    for (QObject* KeyTarget :
         {static_cast<QObject*>(ComboBoxWord1), static_cast<QObject*>(ComboBoxWord2),
          static_cast<QObject*>(ComboBoxWord2->lineEdit()), static_cast<QObject*>(TreeViewSnippets),
          static_cast<QObject*>(RichEditPreview)})
        KeyTarget->installEventFilter(this);
    TreeViewSnippets->viewport()->installEventFilter(this);

    ConnectGuarded(ComboBoxWord1, &QLineEdit::textChanged, this, &TMainForm::ComboBoxWord1Change);
    ConnectGuarded(ComboBoxWord2, &QComboBox::editTextChanged, this,
                   &TMainForm::ComboBoxWord1Change);
    ConnectGuarded(&FCatalogue.SelectionModel(), &QItemSelectionModel::selectionChanged, this,
                   &TMainForm::TreeViewSnippetsChange);
    ConnectGuarded(TreeViewSnippets, &QTreeView::doubleClicked, this,
                   &TMainForm::TreeViewSnippetsDblClick);
    ConnectGuarded(TrayIcon1, &QSystemTrayIcon::activated, this, &TMainForm::TrayIcon1Activated);
    ConnectGuarded(FHotKey, &TGlobalHotKey::Pressed, this, &TMainForm::ToggleMinimize);
    ConnectGuarded(FHotKey, &TGlobalHotKey::RegistrationFailed, this,
                   &TMainForm::HotKeyRegistrationFailed);
    ConnectGuarded(FHotKey, &TGlobalHotKey::AssignedByDesktop, this,
                   &TMainForm::HotKeyAssignedByDesktop);
    ConnectGuarded(FDesktopOpen, &TDesktopOpen::OpenFailed, this,
                   [](const QString&, const QString& Message) { ShowErrorBox(Message); });
    ConnectGuarded(qApp, &QGuiApplication::commitDataRequest, this, &TMainForm::SessionEnding);
    ConnectGuarded(FFreshness.get(), &TCatalogueFreshness::Outdated, this,
                   [this] { FCycle.CatalogueOutdated(); });
    ConnectGuarded(FFreshness.get(), &TCatalogueFreshness::WatchFailed, this,
                   &TMainForm::DirectoryWatchFailed);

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
    FCycle.Shown();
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

bool TMainForm::event(QEvent* Event)
{
    const bool Handled = ShowStatusTipInStatusBar(*Event, StatusBar1) || QMainWindow::event(Event);
    // Once painted the window is on the screen. A dialog that closes over it activates it.
    if (Event->type() == QEvent::Paint || Event->type() == QEvent::WindowActivate)
        FCycle.Painted();
    return Handled;
}

void TMainForm::ShowHintInStatusBar(const QString& Hint)
{
    ::ShowHintInStatusBar(*StatusBar1, Hint);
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

void TMainForm::ActionShowHelpExecute()
{
    ShowHelp(GetHelpFilePath());
}

void TMainForm::ActionShowVersionExecute()
{
    // The viewer keeps the ordinary arrow over the dialog's links.
    ShowVersionInfo(this, Qt::ArrowCursor);
}

void TMainForm::ActionExitAppExecute()
{
    QCoreApplication::exit(0);
}

} // namespace Quillary
