#include "expander/window/FormMain.h"

#include "common/core/Errors.h"
#include "common/core/FileLocations.h"
#include "common/core/FileNameBytes.h"
#include "common/core/TextFile.h"
#include "common/ui/ActionList.h"
#include "common/ui/AltTyping.h"
#include "common/ui/ClipboardText.h"
#include "common/ui/DocumentText.h"
#include "common/ui/FormPlacement.h"
#include "common/ui/FormVersionInfo.h"
#include "common/ui/GuardedApplication.h"
#include "common/ui/GuardedConnection.h"
#include "common/ui/HelpWindow.h"
#include "common/ui/Hint.h"
#include "common/ui/ProgramTitle.h"
#include "common/ui/RtfReader.h"
#include "expander/ExpanderTexts.h"
#include "expander/engine/PlaceholderEngine.h"
#include "expander/window/FormSetting.h"
#include "expander/window/PlainTextView.h"

#include <QAction>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTextDocument>
#include <QTextEdit>
#include <new>

namespace Fillora {

namespace {

QString ShownPath(const QString& Path)
{
    return ShownFileName(QFileInfo(Path).absoluteFilePath());
}

void CheckTemplateLines(const QString& Path, QStringView Text)
{
    qsizetype Start = 0;
    for (qsizetype Index = 0; Index <= Text.size(); ++Index) {
        if (Index < Text.size() && Text[Index] != u'\n' && Text[Index] != u'\r')
            continue;
        if (Index - Start > MaxTemplateLineLength)
            throw EProgramError(
                ExpanderTexts::TemplateLineTooLong.arg(ShownPath(Path)).arg(MaxTemplateLineLength));
        Start = Index + 1;
    }
}

} // namespace

TMainForm::TMainForm(const QStringList& Arguments, QWidget* Parent)
    : QMainWindow(Parent), FArguments(Arguments)
{
    setObjectName(QStringLiteral("MainForm"));
    CreateActions();
    CreateControls();
    CreateMenus();
    DropAltTyping(*this);

    ConnectGuarded(RichEditBefore, &QTextEdit::textChanged, this, &TMainForm::RichEditBeforeChange);
    ConnectGuarded(MemoParams, &QPlainTextEdit::textChanged, this, &TMainForm::MemoParamsChange);
    OnExecute(ActionCopyText, [this] { ActionCopyTextExecute(); });
    OnExecute(ActionExit, [this] { ActionExitExecute(); });
    OnExecute(ActionSetting, [this] { ActionSettingExecute(); });
    OnExecute(ActionShowHelp, [this] { ActionShowHelpExecute(); });
    OnExecute(ActionShowVersionInfo, [this] { ShowVersionInfo(this, Qt::PointingHandCursor); });

    RunGuarded([this] { FormCreate(); });
}

TMainForm::~TMainForm()
{
    RunGuarded([this] {
        if (FPlacement != nullptr)
            FPlacement->SavePlacement();
    });
}

// --- Start-up and shutdown ---

void TMainForm::FormCreate()
{
    // The sample stands until a file replaces it; the help file is found when F1 asks.
    RichEditBefore->setPlainText(ExpanderTexts::SampleTemplate);
    BindPlacementStorage();
    SetTitleFromVersionInfo(*this);
}

void TMainForm::BindPlacementStorage()
{
    FPlacement = std::make_unique<TFormPlacement>(*this, GetIniFilePath());
    FPlacement->AddStoredProperty(
        ExpanderTexts::PanelLeftWidthKey, [this] { return PanelLeft->width(); },
        [this](int Width) { SetTemplatePaneWidth(Width); });
}

void TMainForm::SetTemplatePaneWidth(int Width)
{
    // Before the first show no layout has run, and the splitter still has a new widget's size.
    layout()->activate();
    centralWidget()->layout()->activate();
    Splitter1->setSizes({Width, qMax(0, Splitter1->width() - Width - Splitter1->handleWidth())});
}

void TMainForm::setVisible(bool Visible)
{
    if (Visible && !FFormShown) {
        FFormShown = true;
        if (FPlacement != nullptr)
            RunGuarded([this] { FPlacement->RestorePlacement(); });
        RunGuarded([this] { FormShow(); });
    }
    QMainWindow::setVisible(Visible);
}

void TMainForm::FormShow()
{
    // The user comes to type values; the template is there to read.
    MemoParams->setFocus();
    if (FArguments.size() != 1)
        return;
    LoadTemplateFile(FArguments.first());
    MemoParamsChange();
}

void TMainForm::LoadTemplateFile(const QString& Path)
{
    // A refused file leaves the pane as it was, as an unreadable one does.
    {
        // The document changes more than once while a file loads; the chain runs once, after.
        const QSignalBlocker Blocker(RichEditBefore);
        try {
            const QByteArray Bytes = LoadFileBytes(Path, MaxTemplateBytes + 1);
            if (Bytes.size() > MaxTemplateBytes)
                throw EProgramError(
                    ExpanderTexts::TemplateTooLarge.arg(ShownPath(Path)).arg(MaxTemplateMiB));
            if (IsRichText(Bytes)) {
                // Read aside first: the pane would lay out a long paragraph before it is seen.
                QTextDocument Aside;
                ReadRtf(Bytes, Aside);
                CheckTemplateLines(Path, Aside.toPlainText());
                ReadRtf(Bytes, *RichEditBefore->document());
            } else {
                const QString Text = DecodeFileBytes(Bytes).Text;
                CheckTemplateLines(Path, Text);
                RichEditBefore->document()->setPlainText(Text);
            }
        } catch (const std::bad_alloc&) {
            throw EProgramError(ExpanderTexts::StreamReadFailed);
        }
    }
    RichEditBeforeChange();
}

// --- The two chains ---

void TMainForm::RichEditBeforeChange()
{
    const QStringList Lines =
        SplitLines(DocumentText(*RichEditBefore->document(), QStringLiteral("\n")));
    FParams = CollectParams(Lines);
    FExpansion.SetTemplate(LineForm(Lines), FParams);
    {
        // The chain goes on below also where the box held the names already.
        const QSignalBlocker Blocker(MemoParams);
        MemoParams->setPlainText(FParams.join(QLatin1Char('\n')));
    }
    MemoParamsChange();
}

void TMainForm::MemoParamsChange()
{
    TTextChange Change;
    try {
        Change = FExpansion.SetValues(
            SplitLines(DocumentText(*MemoParams->document(), QStringLiteral("\n"))));
    } catch (...) {
        // An expansion of earlier values must not stay on offer: the pane empties, Copy goes.
        RichEditAfter->ReplaceText(0, RichEditAfter->Text().size(), QString());
        throw;
    }
    if (Change.Length != 0 || !Change.Text.isEmpty())
        RichEditAfter->ReplaceText(Change.Start, Change.Length, Change.Text);
}

// --- Actions ---

void TMainForm::ActionCopyTextExecute()
{
    // Enter can come before the idle update has disabled the action.
    if (RichEditAfter->Text().isEmpty())
        return;
    CopyTextToClipboard(LineForm(SplitLines(RichEditAfter->Text())));
    close();
}

void TMainForm::ActionCopyTextUpdate(QAction* Action)
{
    Action->setEnabled(!RichEditAfter->Text().isEmpty());
}

void TMainForm::ActionExitExecute()
{
    close();
}

void TMainForm::ActionSettingExecute()
{
    TSettingForm Form(this);
    Form.exec();
}

void TMainForm::ActionShowHelpExecute()
{
    ShowHelp(GetHelpFilePath());
}

// --- Keys ---

bool TMainForm::event(QEvent* Event)
{
    return ShowStatusTipInStatusBar(*Event, StatusBar1) || QMainWindow::event(Event);
}

void TMainForm::keyPressEvent(QKeyEvent* Event)
{
    // What the focused control leaves: Enter presses the default button, Esc the cancel button.
    switch (Event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ButtonCopy->click();
        break;
    case Qt::Key_Escape:
        ButtonExit->click();
        break;
    default:
        QMainWindow::keyPressEvent(Event);
    }
}

} // namespace Fillora
