#include "viewer/window/FormFillora.h"

#include "common/core/FileLocations.h"
#include "common/core/FileNameBytes.h"
#include "common/core/UnitCommon.h"
#include "common/ui/ActionList.h"
#include "common/ui/ActionUpdate.h"
#include "common/ui/AltTyping.h"
#include "common/ui/DirectoryBox.h"
#include "common/ui/DocumentText.h"
#include "common/ui/FormParts.h"
#include "common/ui/FormPlacement.h"
#include "common/ui/GuardedApplication.h"
#include "common/ui/MessageBox.h"
#include "common/ui/NamedFont.h"
#include "viewer/ViewerTexts.h"
#include "viewer/catalogue/SnippetSizeLimit.h"
#include "viewer/snippet/SnippetManagement.h"

#include <QAction>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <sys/stat.h>

namespace Quillary {

namespace {

// A button of the dialog's action list. Enter never makes one the default: the dialog presses
// only the button that has the focus.
QPushButton* CreateButton(const QString& Name, QAction* Action)
{
    QPushButton* Button = CreateActionButton(Name, Action);
    Button->setMinimumSize(75, 25);
    Button->setAutoDefault(false);
    return Button;
}

} // namespace

TFilloraForm::TFilloraForm(const QString& LegacyEncoding)
    : FLegacyEncoding(LegacyEncoding), FCharacterSet(LegacyEncoding)
{
    setObjectName(QStringLiteral("FilloraForm"));
    CreateActions();
    CreateControls();
    DropAltTyping(*this);
    FormCreate();
}

TFilloraForm::~TFilloraForm()
{
    if (!FPlacementSaved)
        SavePlacement();
}

void TFilloraForm::CreateActions()
{
    ActionList1 = new TActionList(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    const auto Always = [](QAction* Action) { EnableAction(Action); };
    ActionOk = ActionList1->AddAction(QStringLiteral("ActionOk"), Always);
    ActionOk->setText(QStringLiteral("&Ok"));
    ActionCancel = ActionList1->AddAction(QStringLiteral("ActionCancel"), Always);
    ActionCancel->setText(QStringLiteral("&Cancel"));
    ActionInsertMacro = ActionList1->AddAction(QStringLiteral("ActionInsertMacro"), Always);
    ActionInsertMacro->setText(QStringLiteral("${ }    (&I)"));
    ActionInsertMacro->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    // The shortcut works wherever the focus is in the dialog.
    addAction(ActionInsertMacro);

    OnExecute(ActionOk, [this] { ActionOkExecute(); });
    OnExecute(ActionInsertMacro, [this] { ActionInsertMacroExecute(); });
}

void TFilloraForm::CreateControls()
{
    setWindowTitle(QStringLiteral("スニペットの編集"));
    setFont(NamedFontOrDesktop(QStringLiteral("Tahoma"), 8));
    resize(687, 399);

    JvDirectoryEditDir = new TDirectoryBox;
    JvDirectoryEditDir->setObjectName(QStringLiteral("JvDirectoryEditDir"));
    EditTitle = new QLineEdit;
    EditTitle->setObjectName(QStringLiteral("EditTitle"));
    MemoSnippet = new QPlainTextEdit;
    MemoSnippet->setObjectName(QStringLiteral("MemoSnippet"));
    MemoSnippet->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    MemoSnippet->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MemoSnippet->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MemoSnippet->setTabChangesFocus(true);
    ButtonOk = CreateButton(QStringLiteral("ButtonOk"), ActionOk);
    ButtonCancel = CreateButton(QStringLiteral("ButtonCancel"), ActionCancel);
    connect(ActionCancel, &QAction::triggered, this, &QDialog::reject);
    ButtonInsertMacro = CreateButton(QStringLiteral("ButtonInsertMacro"), ActionInsertMacro);
    ButtonInsertMacro->setParent(this);
    ButtonInsertMacro->setFocusPolicy(Qt::NoFocus);
    ButtonInsertMacro->hide();

    Label1 =
        CreateLabel(QStringLiteral("Label1"), QStringLiteral("保存先(&D)："), JvDirectoryEditDir);
    Label2 = CreateLabel(QStringLiteral("Label2"), QStringLiteral("ファイル名(&F)："), EditTitle);
    // An access key shown but bound to no control: a label shows "&" literally without a buddy.
    // Its underlined S leads somewhere: to the text it labels.
    Label3 = CreateLabel(QStringLiteral("Label3"), QStringLiteral("スニペット(&S)："), MemoSnippet);
    LabelExt = CreateLabel(QStringLiteral("LabelExt"), QString(), nullptr);
    LabelExt->setTextFormat(Qt::PlainText);
    Label4 =
        CreateLabel(QStringLiteral("Label4"),
                    QStringLiteral("※ ${～} と書くと、後で他の文字列に置き換えることができます。"
                                   "  ～にはA～Z,a-z,0-9が使えます。。"),
                    nullptr);
    Label4->setTextFormat(Qt::PlainText);
    Label4->setWordWrap(true);
    QPalette Blue = Label4->palette();
    Blue.setColor(QPalette::WindowText, Qt::blue);
    Label4->setPalette(Blue);

    auto* Grid = new QGridLayout(this);
    Grid->setContentsMargins(8, 5, 8, 8);
    Grid->setHorizontalSpacing(6);
    Grid->setVerticalSpacing(6);
    Grid->addWidget(Label1, 0, 0);
    Grid->addWidget(JvDirectoryEditDir, 0, 1, 1, 2);
    Grid->addWidget(Label2, 1, 0);
    Grid->addWidget(EditTitle, 1, 1);
    Grid->addWidget(LabelExt, 1, 2);
    Grid->addWidget(Label3, 2, 0, Qt::AlignLeft | Qt::AlignTop);
    Grid->addWidget(MemoSnippet, 2, 1, 1, 2);
    auto* Bottom = new QHBoxLayout;
    Bottom->addWidget(Label4, 1);
    Bottom->addSpacing(50);
    Bottom->addWidget(ButtonOk);
    Bottom->addWidget(ButtonCancel);
    Grid->addLayout(Bottom, 3, 0, 1, 3);
    Grid->setRowStretch(2, 1);
    Grid->setColumnStretch(1, 1);
    // Once every control is in the dialog.
    setTabOrder(JvDirectoryEditDir, EditTitle);
    setTabOrder(EditTitle, MemoSnippet);
    setTabOrder(MemoSnippet, ButtonOk);
    setTabOrder(ButtonOk, ButtonCancel);
}

void TFilloraForm::FormCreate()
{
    // The storage re-reads the file before each access and writes it after each value, so
    // what the main window writes to the same file meanwhile is never undone.
    FPlacement = std::make_unique<TFormPlacement>(*this, GetIniFilePath());
}

bool TFilloraForm::IsNewEdit() const
{
    return FOldPath.isEmpty();
}

bool TFilloraForm::PathHasChanged() const
{
    return FPath != FOldPath;
}

int TFilloraForm::exec()
{
    if (!FPlacement->HasRestored())
        RunGuarded([this] { FPlacement->RestorePlacement(); });
    FormShow();
    return QDialog::exec();
}

void TFilloraForm::FormShow()
{
    JvDirectoryEditDir->setText(ShownFileName(FDir));
    LabelExt->setText(FExt);
    EditTitle->setText(FTitle);
    if (!FPath.isEmpty()) {
        RequireSnippetFileSizeWithinLimit(FPath);
        const TDecodedText Stored = ReadTextFile(FPath, FLegacyEncoding);
        FEncoding = Stored.Encoding;
        FCharacterSet = Stored.CharacterSet;
        FLossy = Stored.Lossy;
        FLineBreak = LineBreakToKeep(Stored.Text);
        MemoSnippet->setPlainText(WithPlatformLineBreaks(Stored.Text));
        // The person came to change the text: the caret waits at its start.
        MemoSnippet->moveCursor(QTextCursor::Start);
        MemoSnippet->setFocus();
    } else {
        // Typing replaces the pasted text at once.
        MemoSnippet->setPlainText(WithPlatformLineBreaks(QGuiApplication::clipboard()->text()));
        MemoSnippet->selectAll();
        MemoSnippet->setFocus();
    }
    FOldPath = FPath;
}

void TFilloraForm::done(int Result)
{
    SavePlacement();
    QDialog::done(Result);
}

void TFilloraForm::SavePlacement()
{
    FPlacementSaved = true;
    RunGuarded([this] { FPlacement->SavePlacement(); });
}

void TFilloraForm::keyPressEvent(QKeyEvent* Event)
{
    // Esc does not close the dialog, so that a stray key loses nothing the user wrote.
    if (Event->matches(QKeySequence::Cancel))
        return;
    // Enter presses the button that has the focus, and nothing anywhere else.
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        if (auto* Button = qobject_cast<QPushButton*>(focusWidget()))
            Button->click();
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TFilloraForm::ActionOkExecute()
{
    SaveSnippet();
}

void TFilloraForm::ActionInsertMacroExecute()
{
    QTextCursor Cursor = MemoSnippet->textCursor();
    Cursor.insertText(ViewerTexts::PlaceholderBraces);
    Cursor.movePosition(QTextCursor::PreviousCharacter);
    MemoSnippet->setTextCursor(Cursor);
}

void TFilloraForm::SaveSnippet()
{
    // The boxes show a byte of a name that is not UTF-8 as U+FFFD: a part left as it was shown
    // keeps the bytes it came from, so that such a file is written back under its own name.
    QString Dir = JvDirectoryEditDir->text();
    if (Dir == ShownFileName(FDir))
        Dir = FDir;
    QString Title = EditTitle->text();
    if (!FOldPath.isEmpty() && Title == ShownFileName(TitleFromPath(FOldPath)))
        Title = TitleFromPath(FOldPath);
    FPath = SnippetFilePath(Dir, Title, LabelExt->text());
    // Another file under the new name is not overwritten unasked, for an edited snippet too.
    struct stat Existing;
    if (PathHasChanged() && ::stat(FileNameBytes(FPath).constData(), &Existing) == 0 &&
        S_ISREG(Existing.st_mode) &&
        ShowMessageBox({QMessageBox::Question,
                        ViewerTexts::ConfirmOverwrite + GetLineBreak() + ShownFileName(FPath),
                        QMessageBox::Ok | QMessageBox::Cancel}) != QMessageBox::Ok)
        return;
    if (!FBaseDir.isEmpty()) {
        const QString Outside = WriteTargetOutside(FPath, FBaseDir);
        if (!Outside.isEmpty() &&
            ShowMessageBox(
                {QMessageBox::Question,
                 ViewerTexts::ConfirmWriteOutsideBase + GetLineBreak() + ShownFileName(Outside),
                 QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel}) != QMessageBox::Ok)
            return;
    }
    if (!ConfirmEncoding())
        return;
    // Raises EFileCreateError, whose message names the file and the system's reason; the dialog
    // then stays open.
    WriteUserFileBytes(FPath,
                       EncodeFileBytesAsRead(DocumentText(*MemoSnippet->document(), FLineBreak),
                                             FEncoding, FCharacterSet, FLegacyEncoding));
    accept();
}

// The bytes that reading replaced by U+FFFD would be lost in the file's own encoding too; UTF-8
// at least keeps every character the dialog shows, and the user decides.
bool TFilloraForm::ConfirmEncoding()
{
    if (!FLossy)
        return true;
    if (ShowMessageBox(
            {QMessageBox::Question, ViewerTexts::ConfirmSaveUndecodableAsUtf8.arg(FCharacterSet),
             QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel}) != QMessageBox::Ok)
        return false;
    FEncoding = TTextEncoding::Utf8;
    FLossy = false;
    return true;
}

} // namespace Quillary
