#pragma once

// The viewer's only main window. It owns everything the viewer holds in memory (the settings,
// the catalogue of snippet records and its tree) and lives as long as the program: a close
// request hides it in resident mode (minimises it while the desktop has no notification area to
// bring it back from) and ends the program otherwise. Its handlers stay short; the work lives in
// the units they call.

#include "common/platform/DirectoryWatchFactory.h"
#include "common/ui/ClipboardText.h"
#include "viewer/catalogue/CatalogueFreshness.h"
#include "viewer/catalogue/SnippetCatalogue.h"
#include "viewer/command/ViewerCommand.h"
#include "viewer/cycle/ShowAndTypeCycle.h"
#include "viewer/window/FormSetting.h"

#include <QDateTime>
#include <QMainWindow>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QGridLayout;
class QKeyEvent;
class QMouseEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QStatusBar;
class QTextEdit;
class QTreeView;
class TActionList;
class TDesktopOpen;
class TFormPlacement;
class TGlobalHotKey;
struct THotKey;

namespace Quillary {

class TSetting;
class TSnippet;

// The operating-system pieces the window uses, so that tests can hand it fakes.
struct TMainFormPlatform
{
    std::function<TGlobalHotKey*(QObject*)> CreateGlobalHotKey;
    std::function<TDesktopOpen*(QObject*)> CreateDesktopOpen;
    // The settings dialog, shown modally on the window's record; true when the user confirmed.
    // The real one unless a test answers in its place.
    std::function<bool(TSetting&, TDesktopOpen&)> EditSetting = Quillary::EditSetting;
    // Whether the desktop has a notification area. Asked whenever the window would hide, since
    // a panel may come up after the viewer (both started at login).
    std::function<bool()> IsSystemTrayAvailable = &QSystemTrayIcon::isSystemTrayAvailable;
    // Keeps the catalogue current between shows.
    std::function<TDirectoryWatch*(QObject*)> CreateDirectoryWatch = ::CreateDirectoryWatch;

    static TMainFormPlatform Default();
};

// Its parts, each in a file of its own: the controls (FormMainControls.cpp), the catalogue on
// screen and the show-and-type cycle's wiring (FormMainCatalogue.cpp), the keys and the mouse
// (FormMainKeys.cpp), the resident mode (FormMainResident.cpp), the snippet actions
// (FormMainSnippets.cpp), the settings and the layout (FormMainLayout.cpp).
class TMainForm : public QMainWindow, private TShowAndTypeCycle::TWindow
{
    Q_OBJECT

public:
    explicit TMainForm(const TMainFormPlatform& Platform = TMainFormPlatform::Default(),
                       QWidget* Parent = nullptr);
    ~TMainForm() override;

    // Every show runs FormShow first: the window always comes up freshly scanned.
    void setVisible(bool Visible) override;
    // A request passed on by another process (Quillary --toggle, --show, --quit): the hot key's
    // toggle, its showing half alone, or "Exit".
    void ExecuteViewerRequest(TViewerCommand Command);

protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    // The controls, actions and menus.
    void CreateControls();
    void CreateKeywordBoxes(QGridLayout& Grid);
    void CreateSnippetPanes(QGridLayout& Grid);
    void CreateStatusBar();
    void CreateActions();
    void CreateMenus();
    QAction* AddAction(const QString& Name, const QString& Caption, const QString& Hint,
                       const QKeySequence& Shortcut, std::function<void(QAction*)> OnUpdate);
    void ConnectHandlers();

    // Start-up and shutdown.
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void LoadSetting();
    void BindPlacementStorage();
    void LoadKeywordHistory();
    void SaveKeywordHistory();
    void SetTitleFromVersionInfo();
    void SessionEnding();
    void ShowHintInStatusBar(const QString& Hint);
    void ActionAlwaysTrueUpdate(QAction* Action);
    void ActionSnippetSelectedUpdate(QAction* Action);
    void ActionNodeSelectedUpdate(QAction* Action);
    void ActionShowHelpExecute();
    void ActionShowVersionExecute();
    void ActionExitAppExecute();

    // The catalogue on screen, as the show-and-type cycle asks for it.
    void QueueTurn(TShowAndTypeCycle::TTurn Turn) override;
    bool IsShown() const override;
    bool IsModalOpen() const override;
    void ClearView() override;
    bool IsCatalogueCurrent() override;
    void ScanSnippetFiles() override;
    void RefreshSnippetTree() override;
    void PreviewSelection() override;
    void SelectSnippet(const QString& Path) override;
    QString SelectedSnippetPath() const override;
    void UseSnippet(const QString& Path) override;
    void ClearKeyword();
    void ComboBoxWord1Change();
    void TreeViewSnippetsChange();
    void LoadPreview(const QString& Path);
    void ClearPreview();
    void ActionReloadExecute();
    void DirectoryWatchFailed(const QString& Reason);

    // Keys and the mouse.
    bool PreviewEvent(QObject* Watched, QEvent* Event);
    bool PreviewKey(QObject* Watched, QKeyEvent* Event);
    bool PreviewTreeMouse(QMouseEvent* Event);
    bool FormKeyDown(QKeyEvent* Event);
    bool ComboBoxWord1KeyDown(QKeyEvent* Event);
    bool ComboBoxWord1KeyPress(QKeyEvent* Event);
    bool IsSearchAccessKey(const QKeyEvent* Event) const;
    bool IsKeywordBox(QObject* Object) const;
    void TreeViewSnippetsDblClick();
    bool TreeViewSnippetsContextPopup(QContextMenuEvent* Event);

    // The resident mode.
    void ToggleMinimize();
    bool BringModalForward();
    void BringForward();
    void PutAway();
    void FormCloseQuery();
    void TrayIcon1Activated(QSystemTrayIcon::ActivationReason Reason);
    void HotKeyRegistrationFailed(const THotKey& HotKey);
    void HotKeyAssignedByDesktop(const QString& TriggerDescription);

    // Using, creating, editing and deleting snippets.
    void UseSelectedSnippet();
    void UseSnippet(const TSnippet* Snippet);
    void OpenSnippet(const TSnippet& Snippet);
    void CopySnippet(const TClipboardContent& Content);
    void AddKeywordHistory();
    QStringList KeywordHistory() const;
    void ActionCreateSnippetExecute();
    void ActionEditSnippetExecute();
    void ActionDeleteSnippetExecute();
    void EditSnippet(const QString& Dir, const QString& Path, const QString& Title);

    // The settings and the layout.
    void ApplySetting();
    void ShowSetting();
    void SetLayout();
    void ArrangeVertical();
    void ArrangeHorizontal();
    void SetTreePaneHeight(int Height);
    void SetTreePaneWidth(int Width);
    void ActionToggleLayoutExecute();

    TMainFormPlatform FPlatform;
    std::unique_ptr<TSetting> FSetting;
    // FAllSnippetList, FNarrowedSnippetList and the tree; they exist from construction on, so no
    // failed creation step can leave the window without them.
    TSnippetCatalogue FCatalogue;
    TShowAndTypeCycle FCycle{*this};
    std::unique_ptr<TFormPlacement> FPlacement;
    // The history file is written back only when it was read, so that a creation that failed
    // before reading it cannot empty it.
    bool FKeywordHistoryLoaded = false;
    // The file that the preview shows, as it was when read: the first match stays the same over
    // most keystrokes, and reading and laying it out anew would cost each of them.
    QString FPreviewPath;
    QDateTime FPreviewModified;
    qint64 FPreviewSize = -1;
    bool FHotKeyUnsupportedShown = false;
    bool FNoNotificationAreaShown = false;

    QLabel* Label1 = nullptr;
    QLineEdit* ComboBoxWord1 = nullptr;
    QComboBox* ComboBoxWord2 = nullptr;
    QWidget* Panel1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* PanelTreeView = nullptr;
    QLabel* Label3 = nullptr;
    QTreeView* TreeViewSnippets = nullptr;
    QWidget* PanelPreview = nullptr;
    QLabel* Label2 = nullptr;
    QTextEdit* RichEditPreview = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    // How many snippets the tree shows, beside the hints.
    QLabel* LabelFound = nullptr;
    QSystemTrayIcon* TrayIcon1 = nullptr;
    TGlobalHotKey* FHotKey = nullptr;
    TDesktopOpen* FDesktopOpen = nullptr;
    TDirectoryWatch* FDirectoryWatch = nullptr;
    std::unique_ptr<TCatalogueFreshness> FFreshness;

    TActionList* ActionList1 = nullptr;
    QAction* ActionSetting = nullptr;
    QAction* ActionReload = nullptr;
    QAction* ActionShowVersion = nullptr;
    QAction* ActionShowHelp = nullptr;
    QAction* ActionEditSnippet = nullptr;
    QAction* ActionCreateSnippet = nullptr;
    QAction* ActionDeleteSnippet = nullptr;
    QAction* ActionToggleMinimize = nullptr;
    QAction* ActionExitApp = nullptr;
    QAction* ActionToggleLayout = nullptr;

    QMenu* PopupMenuMain = nullptr;
    QMenu* PopupMenuTrayIcon = nullptr;
};

} // namespace Quillary
