/*
 * Runs the snippet editing dialog modally against real files in a temporary directory and checks
 * what it loads, asks, writes and refuses. A test typically prepares files or the clipboard, sets
 * directory, path, title and extension on the form, and hands RunDialog a callback that acts while
 * the dialog is open; the result and the bytes on disk are compared afterwards. Message boxes go
 * to a handler that records each request in FShown and takes its answer from FAnswers. A form
 * without a path is a new snippet and starts from the clipboard, one with a path loads that file.
 * The settings file is removed around each row, so no stored placement carries over.
 */
#include "common/core/Errors.h"
#include "common/core/FileLocations.h"
#include "common/core/IniFile.h"
#include "common/core/TextEncoding.h"
#include "common/ui/GuardedApplication.h"
#include "common/ui/MessageBox.h"
#include "tests/support/Controls.h"
#include "tests/support/TestFiles.h"
#include "viewer/window/FormFillora.h"

#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

using namespace Quillary;

namespace {

// Holds Japanese, but not Korean: the legacy encoding of these tests.
const QString Legacy = QStringLiteral("Shift_JIS");
// The dot is part of the extension: title "a" gives "a.snippet", and an empty title gives
// ".snippet".
const QString Ext = QStringLiteral(".snippet");

QLineEdit* DirectoryBox(const TFilloraForm& Form)
{
    return Control<QLineEdit>(Form, "JvDirectoryEditDir");
}

QLineEdit* TitleBox(const TFilloraForm& Form)
{
    return Control<QLineEdit>(Form, "EditTitle");
}

QPlainTextEdit* Memo(const TFilloraForm& Form)
{
    return Control<QPlainTextEdit>(Form, "MemoSnippet");
}

// Uses the mouse because Enter in the fields does not save.
void ClickOk(const TFilloraForm& Form)
{
    QTest::mouseClick(Control<QPushButton>(Form, "ButtonOk"), Qt::LeftButton);
}

// Builds expected bytes with EncodeText. A text the encoding cannot hold is a mistake in the
// fixture, so it aborts the program instead of failing one comparison.
QByteArray Encoded(const QString& Text, const QString& Encoding)
{
    const std::optional<QByteArray> Bytes = EncodeText(Text, Encoding);
    if (!Bytes)
        qFatal("%s cannot hold the fixture's text", qPrintable(Encoding));
    return *Bytes;
}

// Keystrokes with their text, which QTest::keyClicks refuses beyond Latin-1.
void TypeText(QWidget* Target, const QString& Text)
{
    // Walks UTF-16 units, so a character beyond U+FFFF would arrive as two key presses. The key
    // code stays unknown, and the text alone tells the widget what to insert.
    for (const QChar Character : Text) {
        QKeyEvent Press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(Character));
        QApplication::sendEvent(Target, &Press);
        QKeyEvent Release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(Character));
        QApplication::sendEvent(Target, &Release);
    }
}

// Runs the dialog modally; WhileShown acts in it once it is up, as a person would. A dialog
// that is still open afterwards is cancelled. The dialog's modal result.
int RunDialog(TFilloraForm& Form, const std::function<void()>& WhileShown)
{
    // exec blocks, so the action is queued first and runs from the dialog's event loop. With the
    // form as context, the call is dropped if the form is destroyed before it fires.
    QTimer::singleShot(0, &Form, [&] {
        // Focus and shortcuts work only in the active window, so the action waits for activation;
        // without it, key tests would fail for reasons unrelated to the dialog.
        QApplication::setActiveWindow(&Form);
        if (QTest::qWaitForWindowActive(&Form))
            WhileShown();
        else
            qWarning("the dialog did not become active");
        // Ends exec even when the callback left early on a failed comparison. Tests in which the
        // dialog must stay open therefore get Rejected as their result.
        if (Form.isVisible())
            Form.reject();
    });
    return Form.exec();
}

} // namespace

// The dialog keeps its placement next to the running executable, here the test's own.
class TestViewerFilloraForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void NewSnippetStartsWithTheClipboardText_data();
    void NewSnippetStartsWithTheClipboardText();
    void NewSnippetIsWrittenWhereDirectoryTitleAndExtensionSay_data();
    void NewSnippetIsWrittenWhereDirectoryTitleAndExtensionSay();
    void SavedBackInTheEncodingItWasReadIn_data();
    void SavedBackInTheEncodingItWasReadIn();
    void TextTheLegacyEncodingCannotHoldSurvivesSaveAndReload();
    void FileInAnotherEncodingIsWrittenBackInIt_data();
    void FileInAnotherEncodingIsWrittenBackInIt();
    void AnotherFileIsOverwrittenOnlyWhenConfirmed_data();
    void AnotherFileIsOverwrittenOnlyWhenConfirmed();
    void FailedWriteKeepsTheDialogOpen();
    void TitleThatLeavesTheFolderIsRefused_data();
    void TitleThatLeavesTheFolderIsRefused();
    void WriteOutsideTheBaseIsAskedFirst_data();
    void WriteOutsideTheBaseIsAskedFirst();
    void FileBeyondTheSizeLimitIsNotLoaded();
    void UnreadableFileEndsTheShowing();
    void InsertMacroAtTheMemoCaretFromAnyControl_data();
    void InsertMacroAtTheMemoCaretFromAnyControl();
    void EnterAndEscapeNeitherSaveNorClose();
    void CancelAndTheCloseBoxWriteNothing_data();
    void CancelAndTheCloseBoxWriteNothing();
    void PlacementIsKeptInItsOwnSection();
    void EditingStartsInTheMemoAndAltSLeadsThere();

private:
    QString FilePath(const QString& Name) const { return FDirectory->filePath(Name); }

    QList<TMessageBoxRequest> FShown;
    // The answers to the next questions, OK once they run out.
    QList<QMessageBox::StandardButton> FAnswers;
    // A new directory replaces the old one in init, and the old one is deleted with its files at
    // that moment.
    std::unique_ptr<QTemporaryDir> FDirectory;
};

void TestViewerFilloraForm::init()
{
    // A placement stored by an earlier run would otherwise decide where the dialog opens.
    QFile::remove(GetIniFilePath());
    FShown.clear();
    FAnswers.clear();
    SetMessageBoxHandler([this](const TMessageBoxRequest& Request) {
        FShown.append(Request);
        // Each question uses up one answer, so {Cancel} means refuse the first and confirm the
        // rest.
        return FAnswers.isEmpty() ? QMessageBox::Ok : FAnswers.takeFirst();
    });
    FDirectory = std::make_unique<QTemporaryDir>();
    // When a check in init fails, Qt Test skips the test itself, so nothing runs without a usable
    // directory.
    QVERIFY(FDirectory->isValid());
}

void TestViewerFilloraForm::cleanup()
{
    SetMessageBoxHandler({});
    QFile::remove(GetIniFilePath());
}

void TestViewerFilloraForm::NewSnippetStartsWithTheClipboardText_data()
{
    QTest::addColumn<QString>("Clipboard");
    QTest::addColumn<QString>("MemoText");

    // Both a lone LF and a lone CR count as line ends, and the memo reports each as LF.
    QTest::newRow("text") << QStringLiteral("一行目\n二行目\r三行目")
                          << QStringLiteral("一行目\n二行目\n三行目");
    QTest::newRow("no text") << QString() << QString();
}

void TestViewerFilloraForm::NewSnippetStartsWithTheClipboardText()
{
    QFETCH(QString, Clipboard);
    QFETCH(QString, MemoText);

    // The empty row stands for a clipboard that offers no text at all, which is why it is cleared
    // instead of being set to an empty string.
    if (Clipboard.isEmpty())
        QGuiApplication::clipboard()->clear();
    else
        QGuiApplication::clipboard()->setText(Clipboard);
    TFilloraForm Form(Legacy);
    Form.SetDir(FDirectory->path());
    Form.SetTitle(QStringLiteral("[memo] "));
    Form.SetExt(Ext);
    // A failed comparison in here returns from the callback only. RunDialog then closes the
    // dialog, and Qt Test still counts the failure.
    RunDialog(Form, [&] {
        QCOMPARE(DirectoryBox(Form)->text(), FDirectory->path());
        QCOMPARE(TitleBox(Form)->text(), QStringLiteral("[memo] "));
        QCOMPARE(Control<QLabel>(Form, "LabelExt")->text(), Ext);
        QCOMPARE(Memo(Form)->toPlainText(), MemoText);
        // Equal lengths mean that the whole text is selected. The texts themselves would differ,
        // since selectedText separates lines with U+2029 where toPlainText has LF.
        QCOMPARE(Memo(Form)->textCursor().selectedText().size(), MemoText.size());
        QTRY_COMPARE(QApplication::focusWidget(), Memo(Form));
        QVERIFY(Form.IsNewEdit());

        // With everything selected, the first typed character replaces the clipboard text, so an
        // unwanted text costs no extra deletion.
        TypeText(Memo(Form), QStringLiteral("新"));
        QCOMPARE(Memo(Form)->toPlainText(), QStringLiteral("新"));
    });
}

void TestViewerFilloraForm::NewSnippetIsWrittenWhereDirectoryTitleAndExtensionSay_data()
{
    QTest::addColumn<QString>("DirectorySuffix");
    QTest::addColumn<QString>("Title");
    QTest::addColumn<QString>("FileName");

    QTest::newRow("directory without a delimiter")
        << "" << QStringLiteral("[memo] 挨拶") << QStringLiteral("[memo] 挨拶.snippet");
    // The delimiter must not be doubled: the path is compared with the directory, one slash and
    // "a.snippet".
    QTest::newRow("directory ending in a delimiter") << "/"
                                                     << "a"
                                                     << "a.snippet";
    QTest::newRow("empty title") << ""
                                 << ""
                                 << ".snippet";
}

void TestViewerFilloraForm::NewSnippetIsWrittenWhereDirectoryTitleAndExtensionSay()
{
    QFETCH(QString, DirectorySuffix);
    QFETCH(QString, Title);
    QFETCH(QString, FileName);

    QGuiApplication::clipboard()->setText(QStringLiteral("こんにちは\n${Name}"));
    TFilloraForm Form(Legacy);
    Form.SetDir(FDirectory->path() + DirectorySuffix);
    Form.SetTitle(Title);
    Form.SetExt(Ext);
    const int Result = RunDialog(Form, [&] { ClickOk(Form); });

    QCOMPARE(Result, int(QDialog::Accepted));
    QCOMPARE(Form.Path(), FilePath(FileName));
    // There was no path before, so for a new snippet any saved path counts as a change.
    QVERIFY(Form.PathHasChanged());
    QVERIFY(FShown.isEmpty());
    // Legacy bytes, CR LF, and nothing after the last character.
    QCOMPARE(ReadFileBytes(FilePath(FileName)),
             Encoded(QStringLiteral("こんにちは\n${Name}"), Legacy));
    // Hidden files are listed because ".snippet" starts with a dot, and because a leftover helper
    // file would then show up too.
    QCOMPARE(QDir(FDirectory->path()).entryList(QDir::Files | QDir::Hidden), QStringList{FileName});
}

void TestViewerFilloraForm::SavedBackInTheEncodingItWasReadIn_data()
{
    QTest::addColumn<QByteArray>("Stored");
    QTest::addColumn<QString>("MemoText");
    QTest::addColumn<QByteArray>("Written");

    const QString Text = QStringLiteral("メモ\r\n本文 ${A}");
    // The marks are put in front by hand: EF BB BF for UTF-8, FF FE and FE FF for the two byte
    // orders of UTF-16.
    const QByteArray Utf8 = "\xEF\xBB\xBF" + Text.toUtf8();
    const QByteArray Utf16Le = "\xFF\xFE" + Utf16LE(Text);
    const QByteArray Utf16Be = "\xFE\xFF" + Utf16BE(Text);
    const QByteArray Sjis = Encoded(Text, Legacy);
    // The memo shows LF for the stored CR LF, so writing the memo text as it stands would change
    // the file; the line end has to be remembered from loading.
    const QString Shown = QStringLiteral("メモ\n本文 ${A}");
    // A mark outweighs the legacy encoding given to the form, and the file is written with its
    // mark again.
    QTest::newRow("UTF-8 with its mark") << Utf8 << Shown << Utf8;
    QTest::newRow("UTF-16LE with its mark") << Utf16Le << Shown << Utf16Le;
    QTest::newRow("UTF-16BE with its mark") << Utf16Be << Shown << Utf16Be;
    QTest::newRow("legacy") << Sjis << Shown << Sjis;
    // The first line end is the file's.
    QTest::newRow("other line ends become LF")
        << QByteArray("a\nb\rc\r\n") << QStringLiteral("a\nb\nc\n") << QByteArray("a\nb\nc\n");
    // The first line ends in CR LF, so the lone LF after "b" becomes CR LF as well, and the file
    // grows by one byte.
    QTest::newRow("CR LF is kept") << QByteArray("a\r\nb\nc\r\n") << QStringLiteral("a\nb\nc\n")
                                   << QByteArray("a\r\nb\r\nc\r\n");
}

void TestViewerFilloraForm::SavedBackInTheEncodingItWasReadIn()
{
    QFETCH(QByteArray, Stored);
    QFETCH(QString, MemoText);
    QFETCH(QByteArray, Written);

    const QString Path = WriteFileBytes(FilePath(QStringLiteral("メモ.snippet")), Stored);
    // The timestamp shows that the file was written again.
    QFile(Path).setFileTime(QDateTime::currentDateTime().addDays(-1),
                            QFileDevice::FileModificationTime);
    TFilloraForm Form(Legacy);
    Form.SetDir(FDirectory->path());
    Form.SetPath(Path);
    Form.SetTitle(QStringLiteral("メモ"));
    Form.SetExt(Ext);
    const int Result = RunDialog(Form, [&] {
        QCOMPARE(Memo(Form)->toPlainText(), MemoText);
        QVERIFY(!Form.IsNewEdit());
        ClickOk(Form);
    });

    QCOMPARE(Result, int(QDialog::Accepted));
    QCOMPARE(Form.Path(), Path);
    // The title was not touched, so directory, title and extension lead back to the path that was
    // loaded.
    QVERIFY(!Form.PathHasChanged());
    QVERIFY(FShown.isEmpty());
    QCOMPARE(ReadFileBytes(Path), Written);
    QVERIFY(QFileInfo(Path).lastModified() > QDateTime::currentDateTime().addSecs(-600));
}

void TestViewerFilloraForm::TextTheLegacyEncodingCannotHoldSurvivesSaveAndReload()
{
    // Hangul forces the text out of Shift_JIS. The no-break space is there because
    // QPlainTextEdit's toPlainText turns it into an ordinary space, so text taken that way would
    // lose it.
    const QString Text = QStringLiteral("日本語と한국어\n\u00A0end");
    QGuiApplication::clipboard()->setText(Text);
    TFilloraForm New(Legacy);
    New.SetDir(FDirectory->path());
    New.SetTitle(QStringLiteral("mixed"));
    New.SetExt(Ext);
    QCOMPARE(RunDialog(New, [&] { ClickOk(New); }), int(QDialog::Accepted));
    const QByteArray Saved = ReadFileBytes(New.Path());
    // The fallback is UTF-8 with its mark, and the line end stays LF. The mark matters for the
    // second half: that form is given the legacy encoding again and has to recognise the file as
    // UTF-8.
    QCOMPARE(Saved, "\xEF\xBB\xBF" + Text.toUtf8());

    // A second form, so that the text has to come from the file and not from anything the first
    // one kept.
    TFilloraForm Again(Legacy);
    Again.SetDir(FDirectory->path());
    Again.SetPath(New.Path());
    Again.SetTitle(QStringLiteral("mixed"));
    Again.SetExt(Ext);
    // Read back and written again: the same bytes, the no-break space too.
    QCOMPARE(RunDialog(Again, [&] { ClickOk(Again); }), int(QDialog::Accepted));
    QCOMPARE(ReadFileBytes(New.Path()), Saved);
}

void TestViewerFilloraForm::FileInAnotherEncodingIsWrittenBackInIt_data()
{
    QTest::addColumn<QByteArray>("Stored");
    QTest::addColumn<QString>("Shown");
    QTest::addColumn<QMessageBox::StandardButton>("Answer");
    QTest::addColumn<QByteArray>("Written");

    const QString Text = QStringLiteral("あいう Shift_JIS 本文\n");
    const QByteArray Sjis = Encoded(Text, QStringLiteral("Shift_JIS"));
    const QByteArray Euc = Encoded(Text, QStringLiteral("EUC-JP"));
    // The byte FF occurs nowhere in UTF-8, so this file cannot be decoded as such, and the memo
    // shows U+FFFD in its place.
    const QByteArray Broken = Text.toUtf8() + "\xFF";
    const QString Replaced = Text + QChar::ReplacementCharacter;
    // Marks the rows in which no question may appear; it is not an answer to give.
    const auto None = QMessageBox::NoButton;
    QTest::newRow("Shift_JIS") << Sjis << Text << None << Sjis;
    QTest::newRow("EUC-JP") << Euc << Text << None << Euc;
    // Refusing keeps the stray FF in the file. Confirming, in the next row, writes EF BF BD in its
    // place, and the original byte is gone for good, hence the question.
    QTest::newRow("undecodable, kept") << Broken << Replaced << QMessageBox::Cancel << Broken;
    QTest::newRow("undecodable, saved as UTF-8")
        << Broken << Replaced << QMessageBox::Ok << "\xEF\xBB\xBF" + Replaced.toUtf8();
}

// In a UTF-8 locale, as files brought from another system are read.
void TestViewerFilloraForm::FileInAnotherEncodingIsWrittenBackInIt()
{
    QFETCH(QByteArray, Stored);
    QFETCH(QString, Shown);
    QFETCH(QMessageBox::StandardButton, Answer);
    QFETCH(QByteArray, Written);

    const QString Path = WriteFileBytes(FilePath(QStringLiteral("a.snippet")), Stored);
    // UTF-8 is now the encoding given to the form, so the unmarked Shift_JIS and EUC-JP files must
    // be recognised from their content.
    TFilloraForm Form(QStringLiteral("UTF-8"));
    Form.SetDir(FDirectory->path());
    Form.SetPath(Path);
    Form.SetTitle(QStringLiteral("a"));
    Form.SetExt(Ext);
    if (Answer != QMessageBox::NoButton)
        FAnswers = {Answer};
    const int Result = RunDialog(Form, [&] {
        QCOMPARE(Memo(Form)->toPlainText(), Shown);
        ClickOk(Form);
        // Cancel leaves the dialog open with the text as it was.
        QCOMPARE(Form.isVisible(), Answer == QMessageBox::Cancel);
    });

    // After Cancel the dialog is still open when the callback ends, and RunDialog rejects it; that
    // is where Rejected comes from.
    QCOMPARE(Result, int(Answer == QMessageBox::Cancel ? QDialog::Rejected : QDialog::Accepted));
    QCOMPARE(FShown.size(), Answer == QMessageBox::NoButton ? 0 : 1);
    if (!FShown.isEmpty()) {
        QCOMPARE(FShown[0].Icon, QMessageBox::Question);
        // Cancel is the default, so a hasty Enter does not destroy what could not be decoded.
        QCOMPARE(FShown[0].DefaultButton, QMessageBox::Cancel);
        QVERIFY2(FShown[0].Text.contains(QStringLiteral("UTF-8")), qPrintable(FShown[0].Text));
    }
    QCOMPARE(ReadFileBytes(Path), Written);
}

void TestViewerFilloraForm::AnotherFileIsOverwrittenOnlyWhenConfirmed_data()
{
    QTest::addColumn<bool>("Existing");
    QTest::addColumn<QString>("Title");
    QTest::addColumn<bool>("Asks");

    QTest::newRow("new snippet over a file") << false << "other" << true;
    QTest::newRow("edited snippet renamed onto a file") << true << "other" << true;
    QTest::newRow("edited snippet in place") << true << "own" << false;
    QTest::newRow("new snippet, no file there") << false << "fresh" << false;
}

void TestViewerFilloraForm::AnotherFileIsOverwrittenOnlyWhenConfirmed()
{
    QFETCH(bool, Existing);
    QFETCH(QString, Title);
    QFETCH(bool, Asks);

    const QString Own = WriteFileBytes(FilePath(QStringLiteral("own.snippet")), "own");
    // Both files exist in all rows, so a write to the wrong one shows in the comparisons at the
    // end.
    const QString Other = WriteFileBytes(FilePath(QStringLiteral("other.snippet")), "other");
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    const QString Target = FilePath(Title + Ext);
    // The content to find again after the refusal. For "fresh" there is no file yet, and the value
    // goes unused because that row asks nothing.
    const QByteArray Before = QFileInfo::exists(Target) ? ReadFileBytes(Target) : QByteArray();
    TFilloraForm Form(Legacy);
    Form.SetDir(FDirectory->path());
    Form.SetPath(Existing ? Own : QString());
    Form.SetTitle(Existing ? QStringLiteral("own") : QString());
    Form.SetExt(Ext);
    // Refuses the first question only. When the list has run out the handler answers OK, so the
    // second click on OK goes through. In rows that ask nothing, the answer is left over.
    FAnswers = {QMessageBox::Cancel};
    const int Result = RunDialog(Form, [&] {
        // The title is changed in the open dialog, so the question must follow the path as it is
        // at saving, not as it was set up.
        TitleBox(Form)->setText(Title);
        ClickOk(Form);
        if (!Asks)
            return;
        // Refused: nothing written, the dialog stays; then confirmed.
        QCOMPARE(FShown.size(), 1);
        QCOMPARE(FShown[0].Icon, QMessageBox::Question);
        QCOMPARE(FShown[0].Buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(FShown[0].Text,
                 QStringLiteral("すでにファイルが存在しています。上書きしますか？\n") + Target);
        QVERIFY(Form.isVisible());
        QCOMPARE(ReadFileBytes(Target), Before);
        ClickOk(Form);
    });

    QCOMPARE(Result, int(QDialog::Accepted));
    // One question per click: refused, then confirmed. A refusal must not be remembered as an
    // answer for the next attempt.
    QCOMPARE(FShown.size(), Asks ? 2 : 0);
    QCOMPARE(Form.Path(), Target);
    // Unchanged only for the row that saves "own" in place; a rename and both new snippets end on
    // another path.
    QCOMPARE(Form.PathHasChanged(), !(Existing && Target == Own));
    QCOMPARE(ReadFileBytes(Target), Existing ? QByteArray("own") : QByteArray("clip"));
    // The file the edit started from stays.
    QCOMPARE(ReadFileBytes(Own), QByteArray("own"));
    // In the "other" rows this file is the target and has been overwritten, which the comparison
    // with Target already covers.
    if (Target != Other)
        QCOMPARE(ReadFileBytes(Other), QByteArray("other"));
}

void TestViewerFilloraForm::FailedWriteKeepsTheDialogOpen()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    const QString Missing = FilePath(QStringLiteral("missing"));
    TFilloraForm Form(Legacy);
    Form.SetDir(Missing);
    Form.SetTitle(QStringLiteral("a"));
    Form.SetExt(Ext);
    const int Result = RunDialog(Form, [&] {
        // Differs from the clipboard text, so the check after the failure shows that the user's
        // own input survived.
        Memo(Form)->setPlainText(QStringLiteral("大事な文章"));
        ClickOk(Form);
        QCOMPARE(FShown.size(), 1);
        QCOMPARE(FShown[0].Icon, QMessageBox::Critical);
        const QString Prefix = QStringLiteral("ファイル \"%1\" を作成できません。")
                                   .arg(Missing + QStringLiteral("/a.snippet"));
        // Something must follow the fixed sentence, so that the user also learns why the file
        // could not be created.
        QVERIFY2(FShown[0].Text.startsWith(Prefix) && FShown[0].Text.size() > Prefix.size(),
                 qPrintable(FShown[0].Text));
        QVERIFY(Form.isVisible());
        QCOMPARE(Memo(Form)->toPlainText(), QStringLiteral("大事な文章"));
        // The directory is never created; the user picks another one.
        QVERIFY(!QFileInfo::exists(Missing));
        // The second attempt uses the same open dialog: a failed save must leave it fit for
        // another one.
        DirectoryBox(Form)->setText(FDirectory->path());
        ClickOk(Form);
    });

    QCOMPARE(Result, int(QDialog::Accepted));
    QCOMPARE(ReadFileBytes(FilePath(QStringLiteral("a.snippet"))),
             Encoded(QStringLiteral("大事な文章"), Legacy));
}

void TestViewerFilloraForm::TitleThatLeavesTheFolderIsRefused_data()
{
    QTest::addColumn<QString>("Title");
    QTest::addColumn<QString>("Message");

    // Joined blindly, this title would give folder/../x.snippet, a file beside the chosen folder.
    QTest::newRow("parent folder")
        << "../x"
        << QStringLiteral("ファイル名に「/」は使えません。"
                          "保存先のフォルダーは「保存先」で選んでください。");
    QTest::newRow("dot dot") << ".."
                             << QStringLiteral("ファイル名を「.」や「..」にすることはできません。");
}

void TestViewerFilloraForm::TitleThatLeavesTheFolderIsRefused()
{
    QFETCH(QString, Title);
    QFETCH(QString, Message);

    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    // The dialog works one level below the temporary directory, so a file that escaped upwards
    // would land where the listing at the end finds it.
    const QString Folder = FilePath(QStringLiteral("folder"));
    QVERIFY(QDir().mkpath(Folder));
    TFilloraForm Form(Legacy);
    Form.SetDir(Folder);
    Form.SetTitle(QStringLiteral("a"));
    Form.SetExt(Ext);
    // The result is ignored: the dialog is still open after the refusal, and RunDialog cancels it.
    RunDialog(Form, [&] {
        TitleBox(Form)->setText(Title);
        ClickOk(Form);
        QCOMPARE(FShown.size(), 1);
        QCOMPARE(FShown[0].Icon, QMessageBox::Critical);
        QCOMPARE(FShown[0].Text, Message);
        QVERIFY(Form.isVisible());
    });

    QCOMPARE(
        QDir(FDirectory->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("folder")});
    QVERIFY(QDir(Folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void TestViewerFilloraForm::WriteOutsideTheBaseIsAskedFirst_data()
{
    QTest::addColumn<bool>("LinkLeadsOutside");
    QTest::addColumn<QMessageBox::StandardButton>("Answer");

    QTest::newRow("link out of the base, cancelled") << true << QMessageBox::Cancel;
    QTest::newRow("link out of the base, confirmed") << true << QMessageBox::Ok;
    // Cancel is deliberate here. No question is expected, and if one came up after all, this
    // answer would stop the save and the row would fail.
    QTest::newRow("link within the base") << false << QMessageBox::Cancel;
}

// A shared library may hold a link to any of the user's files.
void TestViewerFilloraForm::WriteOutsideTheBaseIsAskedFirst()
{
    QFETCH(bool, LinkLeadsOutside);
    QFETCH(QMessageBox::StandardButton, Answer);

    const QString Base = FilePath(QStringLiteral("library"));
    QVERIFY(QDir().mkpath(Base + QStringLiteral("/sub")));
    // The link's own path lies inside the base in all rows; where its target lies decides whether
    // the dialog asks.
    const QString Target = WriteFileBytes(LinkLeadsOutside ? FilePath(QStringLiteral("rc"))
                                                           : Base + QStringLiteral("/sub/t.txt"),
                                          "kept");
    const QString Link = Base + QStringLiteral("/x.snippet");
    QVERIFY(QFile::link(Target, Link));
    TFilloraForm Form(Legacy);
    // The base marks the area that needs no question. It equals the directory here, so only
    // following the link can lead out of it.
    Form.SetBaseDir(Base);
    Form.SetDir(Base);
    Form.SetPath(Link);
    Form.SetTitle(QStringLiteral("x"));
    Form.SetExt(Ext);
    FAnswers = {Answer};
    const int Result = RunDialog(Form, [&] {
        Memo(Form)->setPlainText(QStringLiteral("saved"));
        ClickOk(Form);
    });

    // A link that stays inside is written without asking, one that leads out only after OK.
    const bool Written = !LinkLeadsOutside || Answer == QMessageBox::Ok;
    QCOMPARE(Result, int(Written ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(ReadFileBytes(Target), Written ? QByteArray("saved") : QByteArray("kept"));
    // The write has to go through the link. Saving to a new file and renaming it over the path
    // would replace the link and leave its target stale.
    QVERIFY(QFileInfo(Link).isSymLink());
    if (!LinkLeadsOutside) {
        QVERIFY(FShown.isEmpty());
        return;
    }
    QCOMPARE(FShown.size(), 1);
    QCOMPARE(FShown[0].Icon, QMessageBox::Question);
    QCOMPARE(FShown[0].Buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(FShown[0].DefaultButton, QMessageBox::Cancel);
    // The message names the file really affected, not the link. The expected path is made
    // canonical because the temporary directory may itself be reached through a link.
    QCOMPARE(FShown[0].Text, QStringLiteral("保存先はスニペットのフォルダーの外にあるファイルです。"
                                            "このファイルを上書きしますか？\n") +
                                 QFileInfo(Target).canonicalFilePath());
}

// Sparse: the size costs no disk.
void TestViewerFilloraForm::FileBeyondTheSizeLimitIsNotLoaded()
{
    const QString Path = WriteFileBytes(FilePath(QStringLiteral("huge.snippet")), "x");
    // One byte past 65 MiB: 65 * 1024 * 1024 is 68157440, plus 1 gives the 68157441 that the
    // message must name.
    QVERIFY(QFile(Path).resize(qint64(65) * 1024 * 1024 + 1));
    TFilloraForm Form(Legacy);
    Form.SetDir(FDirectory->path());
    Form.SetPath(Path);
    Form.SetExt(Ext);
    // Were it loaded after all, the dialog would wait for a person.
    QTimer::singleShot(0, &Form, [&] { Form.reject(); });
    // The refusal comes out of exec as an exception, so the dialog's result plays no part. The
    // queued reject has the form as context and is dropped with it if it has not run.
    try {
        Form.exec();
        QFAIL("the dialog showed");
    } catch (const EProgramError& Raised) {
        QVERIFY2(Raised.Message().contains(QStringLiteral("68157441 バイト")),
                 qPrintable(Raised.Message()));
    }
    QVERIFY(!Form.isVisible());
}

void TestViewerFilloraForm::UnreadableFileEndsTheShowing()
{
    TFilloraForm Form(Legacy);
    Form.SetDir(FDirectory->path());
    Form.SetPath(FilePath(QStringLiteral("gone.snippet")));
    Form.SetExt(Ext);
    // The path lies in an existing directory but no such file was made, so loading must fail, and
    // the error has to reach the caller of exec.
    QVERIFY_THROWS_EXCEPTION(EProgramError, Form.exec());
    QVERIFY(!Form.isVisible());
}

void TestViewerFilloraForm::InsertMacroAtTheMemoCaretFromAnyControl_data()
{
    QTest::addColumn<QString>("Focus");
    QTest::addColumn<int>("SelectionStart");
    QTest::addColumn<int>("SelectionEnd");
    QTest::addColumn<QString>("MemoText");
    QTest::addColumn<int>("Caret");

    // The memo holds "Dear name,".
    for (const char* Focus : {"MemoSnippet", "EditTitle", "JvDirectoryEditDir"}) {
        // Positions 5 to 9 cover "name", which "${}" replaces. The caret ends between the braces
        // at 5 + 2 = 7, ready for the macro's name; inserted at 0, it ends at 2.
        QTest::addRow("selected word, focus in %s", Focus) << Focus << 5 << 9 << "Dear ${}," << 7;
        QTest::addRow("caret only, focus in %s", Focus) << Focus << 0 << 0 << "${}Dear name," << 2;
    }
}

void TestViewerFilloraForm::InsertMacroAtTheMemoCaretFromAnyControl()
{
    QFETCH(QString, Focus);
    QFETCH(int, SelectionStart);
    QFETCH(int, SelectionEnd);
    QFETCH(QString, MemoText);
    QFETCH(int, Caret);

    QGuiApplication::clipboard()->setText(QStringLiteral("Dear name,"));
    TFilloraForm Form(Legacy);
    Form.SetDir(FDirectory->path());
    Form.SetTitle(QStringLiteral("title"));
    Form.SetExt(Ext);
    RunDialog(Form, [&] {
        QTextCursor Cursor = Memo(Form)->textCursor();
        Cursor.setPosition(SelectionStart);
        // KeepAnchor spans the selection from start to end; when both are 0 it stays a bare caret.
        Cursor.setPosition(SelectionEnd, QTextCursor::KeepAnchor);
        // textCursor returns a copy, so the memo knows nothing of the new positions until they are
        // set.
        Memo(Form)->setTextCursor(Cursor);
        auto* Focused = Control<QWidget>(Form, qPrintable(Focus));
        Focused->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), Focused);

        // The key goes to the focused control, yet the memo must change. The title and directory
        // are compared below to show that neither took the macro itself.
        QTest::keyClick(Focused, Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(Memo(Form)->toPlainText(), MemoText);
        QCOMPARE(Memo(Form)->textCursor().position(), Caret);
        QVERIFY(!Memo(Form)->textCursor().hasSelection());
        QCOMPARE(TitleBox(Form)->text(), QStringLiteral("title"));
        QCOMPARE(DirectoryBox(Form)->text(), FDirectory->path());
        // The focus stays where it was, so someone typing a title is not thrown into the memo.
        QCOMPARE(QApplication::focusWidget(), Focused);
    });
}

void TestViewerFilloraForm::EnterAndEscapeNeitherSaveNorClose()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    TFilloraForm Form(Legacy);
    Form.SetDir(FDirectory->path());
    Form.SetTitle(QStringLiteral("a"));
    Form.SetExt(Ext);
    const int Result = RunDialog(Form, [&] {
        TitleBox(Form)->setFocus();
        // Return and the keypad's Enter are separate key codes, and a dialog with a default button
        // would react to both.
        QTest::keyClick(TitleBox(Form), Qt::Key_Return);
        QTest::keyClick(TitleBox(Form), Qt::Key_Enter);
        QTest::keyClick(TitleBox(Form), Qt::Key_Escape);
        QVERIFY(Form.isVisible());
        // Enter in the memo starts a new line.
        Memo(Form)->moveCursor(QTextCursor::End);
        QTest::keyClick(Memo(Form), Qt::Key_Return);
        QTest::keyClick(Memo(Form), Qt::Key_Escape);
        QVERIFY(Form.isVisible());
        // The one line break comes from Return in the memo; Escape added nothing.
        QCOMPARE(Memo(Form)->toPlainText(), QStringLiteral("clip\n"));
        // A button that has the focus takes Enter, as a keyboard user expects.
        auto* Cancel = Control<QPushButton>(Form, "ButtonCancel");
        Cancel->setFocus();
        QTest::keyClick(Cancel, Qt::Key_Return);
    });

    QCOMPARE(Result, int(QDialog::Rejected));
    QVERIFY(QDir(FDirectory->path()).isEmpty());
}

void TestViewerFilloraForm::CancelAndTheCloseBoxWriteNothing_data()
{
    QTest::addColumn<bool>("CloseBox");

    QTest::newRow("Cancel") << false;
    QTest::newRow("close box") << true;
}

void TestViewerFilloraForm::CancelAndTheCloseBoxWriteNothing()
{
    QFETCH(bool, CloseBox);

    const QString Path = WriteFileBytes(FilePath(QStringLiteral("a.snippet")), "before");
    TFilloraForm Form(Legacy);
    Form.SetDir(FDirectory->path());
    Form.SetPath(Path);
    Form.SetTitle(QStringLiteral("a"));
    Form.SetExt(Ext);
    bool Closed = false;
    const int Result = RunDialog(Form, [&] {
        // Both the text and the title are changed, so a stray save would alter a.snippet or create
        // b.snippet.
        Memo(Form)->setPlainText(QStringLiteral("after"));
        TitleBox(Form)->setText(QStringLiteral("b"));
        if (CloseBox)
            Form.close();
        else
            QTest::mouseClick(Control<QPushButton>(Form, "ButtonCancel"), Qt::LeftButton);
        // Noted before the callback ends, because RunDialog would reject a dialog still open, and
        // the test could no longer tell who closed it.
        Closed = !Form.isVisible();
    });

    QVERIFY(Closed);
    QCOMPARE(Result, int(QDialog::Rejected));
    QVERIFY(!Form.PathHasChanged());
    QCOMPARE(ReadFileBytes(Path), QByteArray("before"));
    // Catches a save under the new title, which the content of a.snippet would not reveal.
    QCOMPARE(QDir(FDirectory->path()).entryList(QDir::Files), QStringList{"a.snippet"});
}

void TestViewerFilloraForm::PlacementIsKeptInItsOwnSection()
{
    const QRect Placed(40, 50, 600, 380);
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    {
        // The inner scope destroys the first form before the settings are read, so a placement
        // written as late as its destruction still counts.
        TFilloraForm Form(Legacy);
        RunDialog(Form, [&] {
            Form.setGeometry(Placed);
            // The window system may apply a geometry later, so the test waits for it; closing
            // earlier could store the old one.
            QTRY_COMPARE(Form.geometry(), Placed);
        });
    }
    TIniFile Ini(GetIniFilePath());
    QVERIFY(
        !Ini.ReadString(QStringLiteral("FilloraForm"), QStringLiteral("NormPos"), {}).isEmpty());

    TFilloraForm Form(Legacy);
    QRect Restored;
    // The geometry is read while the dialog is up, since the stored placement has to take effect
    // on showing.
    RunDialog(Form, [&] { Restored = Form.geometry(); });
    QCOMPARE(Restored, Placed);
}

// An existing snippet opens for a change of its text; Alt+S comes back to that text.
void TestViewerFilloraForm::EditingStartsInTheMemoAndAltSLeadsThere()
{
    const QString Path = WriteFileBytes(FilePath(QStringLiteral("memo.snippet")), "one\ntwo\n");
    TFilloraForm Form(Legacy);
    Form.SetDir(FDirectory->path());
    Form.SetPath(Path);
    Form.SetTitle(QStringLiteral("memo"));
    Form.SetExt(Ext);
    RunDialog(Form, [&] {
        QTRY_VERIFY(Memo(Form)->hasFocus());
        // Unlike a new snippet, whose clipboard text is fully selected, a loaded one starts with a
        // bare caret at the top, so a first keystroke cannot wipe the text.
        QCOMPARE(Memo(Form)->textCursor().position(), 0);
        QVERIFY(!Memo(Form)->textCursor().hasSelection());
        // Takes the focus away first; otherwise the memo would still have it and the shortcut
        // would prove nothing.
        Control<QLineEdit>(Form, "EditTitle")->setFocus();
        QTest::keyClick(&Form, Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(Memo(Form)->hasFocus());
    });
}

int main(int Argc, char** Argv)
{
    // A main of its own, because QTEST_MAIN would create a plain QApplication. The application is
    // declared before the test object and so outlives it.
    TGuardedApplication Application(Argc, Argv);
    TestViewerFilloraForm Test;
    return QTest::qExec(&Test, Argc, Argv);
}

#include "TestViewerFilloraForm.moc"
