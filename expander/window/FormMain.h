#pragma once

// The expander's only window: the template, the values typed for its placeholders, and their
// expansion, which Copy puts on the clipboard before the window closes and the program ends. It
// lives from start to exit. Its handlers stay short: the engine and the kept expansion do the
// work; an error of a handler is shown in the standard error box and the window stays.

#include "expander/engine/SnippetExpansion.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTextEdit;
class TActionList;
class TFormPlacement;

namespace Fillora {

class TPlainTextView;

// The template pane is a text box, which lays out all it holds: a file of tens of megabytes
// kept it busy for half a minute and every keystroke for a second. Beyond this a template is
// refused rather than cut, since a cut template would expand wrongly. Ordinary lines of text up
// to this size show in a fraction of a second.
inline constexpr qsizetype MaxTemplateMiB = 1;
inline constexpr qsizetype MaxTemplateBytes = MaxTemplateMiB * 1024 * 1024;
// A line without spaces takes a time that grows with the square of its length (a line of
// 1 MiB, minutes): lines are bounded too, in characters.
inline constexpr qsizetype MaxTemplateLineLength = 16 * 1024;

class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    // Arguments are the command line without the program: exactly one names the file to load.
    explicit TMainForm(const QStringList& Arguments = QCoreApplication::arguments().mid(1),
                       QWidget* Parent = nullptr);
    ~TMainForm() override;

    // The first show restores the placement and loads the file before the window appears.
    void setVisible(bool Visible) override;

protected:
    // Hints too long for the status bar end in "…".
    bool event(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    // The form's controls, actions and menus (FormMainControls.cpp).
    void CreateActions();
    void CreateControls();
    void CreateMenus();
    QAction* AddAction(const QString& Name, const QString& Caption, const QKeySequence& Shortcut,
                       std::function<void(QAction*)> OnUpdate);

    void FormCreate();
    void FormShow();
    void BindPlacementStorage();
    void SetTemplatePaneWidth(int Width);
    void LoadTemplateFile(const QString& Path);
    void RichEditBeforeChange();
    void MemoParamsChange();

    void ActionCopyTextExecute();
    void ActionCopyTextUpdate(QAction* Action);
    void ActionExitExecute();
    void ActionSettingExecute();
    void ActionShowHelpExecute();

    QStringList FArguments;
    QStringList FParams;
    TSnippetExpansion FExpansion;
    std::unique_ptr<TFormPlacement> FPlacement;
    bool FFormShown = false;

    QWidget* PanelUp = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* PanelLeft = nullptr;
    QLabel* Label3 = nullptr;
    QTextEdit* RichEditBefore = nullptr;
    QWidget* PanelRight = nullptr;
    QLabel* Label2 = nullptr;
    TPlainTextView* RichEditAfter = nullptr;
    QLabel* Label1 = nullptr;
    QPlainTextEdit* MemoParams = nullptr;
    QPushButton* ButtonCopy = nullptr;
    QPushButton* ButtonExit = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    TActionList* ActionList1 = nullptr;
    QAction* ActionCopyText = nullptr;
    QAction* ActionExit = nullptr;
    QAction* ActionSetting = nullptr;
    QAction* ActionShowHelp = nullptr;
    QAction* ActionShowVersionInfo = nullptr;
};

} // namespace Fillora
