#pragma once

// The viewer's only main window. It owns everything the viewer holds in memory (the settings,
// the catalogue of snippet records and its tree) and lives as long as the program: a close
// request hides it in resident mode (minimises it while the desktop has no notification area to
// bring it back from) and ends the program otherwise. Its handlers stay short; the work lives in
// the units they call.

#include "viewer/catalogue/SnippetCatalogue.h"
#include "viewer/command/ViewerCommand.h"
#include "viewer/window/FormSetting.h"

#include <QDateTime>
#include <QMainWindow>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QKeyEvent;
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

    static TMainFormPlatform Default();
};

class TMainForm : public QMainWindow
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
    // The form's controls, actions and menus (FormMainControls.cpp).
    void CreateControls();
    void CreateActions();
    void CreateMenus();
    QAction* AddAction(const QString& Name, const QString& Caption, const QString& Hint,
                       const QKeySequence& Shortcut, std::function<void(QAction*)> OnUpdate);

    void FormCreate();
    void FormShow();
    void FormDestroy();
    void FormCloseQuery();
    bool FormKeyDown(QKeyEvent* Event);
    bool ComboBoxWord1KeyDown(QKeyEvent* Event);
    bool ComboBoxWord1KeyPress(QKeyEvent* Event);
    void ComboBoxWord1Change();
    void NarrowAfterClick();
    const TSnippet* ClickedSnippet() const;
    void TreeViewSnippetsChange();
    void TreeViewSnippetsDblClick();
    bool TreeViewSnippetsContextPopup(QContextMenuEvent* Event);
    void ShowHintInStatusBar(const QString& Hint);
    void HotKeyRegistrationFailed(const THotKey& HotKey);
    void HotKeyAssignedByDesktop(const QString& TriggerDescription);
    void TrayIcon1Activated(QSystemTrayIcon::ActivationReason Reason);
    void SessionEnding();

    void ActionAlwaysTrueUpdate(QAction* Action);
    void ActionSnippetSelectedUpdate(QAction* Action);
    void ActionNodeSelectedUpdate(QAction* Action);
    void ActionCreateSnippetExecute();
    void ActionEditSnippetExecute();
    void ActionDeleteSnippetExecute();
    void EditSnippet(const QString& Dir, const QString& Path, const QString& Title);
    void ActionReloadExecute();
    void RescanAfterShow();
    void ActionShowHelpExecute();
    void ActionToggleLayoutExecute();
    void ActionExitAppExecute();
    void ShowSetting();
    void ActionShowVersionExecute();

    void LoadSetting();
    void ApplySetting();
    void SetLayout();
    void ArrangeVertical();
    void ArrangeHorizontal();
    void SetTreePaneHeight(int Height);
    void SetTreePaneWidth(int Width);
    void BindPlacementStorage();
    void LoadKeywordHistory();
    void SaveKeywordHistory();
    void SetTitleFromVersionInfo();
    void ClearView();
    void ClearKeyword();
    void ScanSnippetFiles();
    void RefreshSnippetTree();
    void ToggleMinimize();
    bool BringModalForward();
    void BringForward();
    void PutAway();
    void UseSelectedSnippet();
    void UseSnippet(const TSnippet* Snippet);
    void OpenSnippet(const TSnippet& Snippet);
    void CopySnippet(const TSnippet& Snippet);
    void AddKeywordHistory();
    QStringList KeywordHistory() const;
    bool PreviewEvent(QObject* Watched, QEvent* Event);
    void LoadPreview(const QString& Path);
    void ClearPreview();
    bool IsSearchAccessKey(const QKeyEvent* Event) const;
    bool IsKeywordBox(QObject* Object) const;

    TMainFormPlatform FPlatform;
    std::unique_ptr<TSetting> FSetting;
    // FAllSnippetList, FNarrowedSnippetList and the tree; they exist from construction on, so no
    // failed creation step can leave the window without them.
    TSnippetCatalogue FCatalogue;
    std::unique_ptr<TFormPlacement> FPlacement;
    // The history file is written back only when it was read, so that a creation that failed
    // before reading it cannot empty it.
    bool FKeywordHistoryLoaded = false;
    // A refresh selects its first snippet itself; the preview follows once, afterwards.
    bool FRefreshing = false;
    // A show's rescan waits for the window's first paint, so that the window is seen and takes
    // the keys at once; until it has run, keys only fill the boxes.
    bool FRescanPending = false;
    bool FRescanQueued = false;
    // A click that commits a composition narrows once its press has chosen a node; the snippet
    // chosen, for the double-click that follows.
    bool FNarrowingAfterClick = false;
    QString FClickedSnippetPath;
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
