/*
 * Runs the expander's main window as a user would: a template file goes in as an argument, values
 * are typed with key events, and the result pane, the clipboard and the requested end of the
 * program are checked. Message boxes are caught by a handler and collected, so an empty list shows
 * that nothing was reported. Some results are written out in full; others are compared with the
 * engine run afresh on the texts in the panes. The tests share the clipboard and the files beside
 * the executable, which are reset around each test.
 */
#include "common/core/ClassRegex.h"
#include "common/core/FileLocations.h"
#include "common/core/IniFile.h"
#include "common/core/TextFile.h"
#include "common/core/VersionInfo.h"
#include "common/ui/ActionList.h"
#include "common/ui/GuardedApplication.h"
#include "common/ui/MessageBox.h"
#include "expander/ExpanderTexts.h"
#include "expander/engine/PlaceholderEngine.h"
#include "expander/window/FormMain.h"
#include "expander/window/FormSetting.h"
#include "expander/window/PlainTextView.h"
#include "tests/support/Controls.h"
#include "tests/support/ProgramEnd.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

using namespace Fillora;

namespace {

// A static object, so the product name is registered before main runs. The window title is
// expected to be this name.
const TVersionBlockRegistration
    VersionBlock({{QStringLiteral("ProductName"), QStringLiteral("Fillora")}});

// init puts this on the clipboard; finding it there later shows that nothing was copied.
const QString Untouched = QStringLiteral("untouched");
// The name stands twice, so one value has to fill both places.
const QString Hello = QStringLiteral("Hello ${who}, ${who}!");

QTextEdit* TemplatePane(const TMainForm& Form)
{
    return Control<QTextEdit>(Form, "RichEditBefore");
}

QPlainTextEdit* ValuesBox(const TMainForm& Form)
{
    return Control<QPlainTextEdit>(Form, "MemoParams");
}

QString TemplateText(const TMainForm& Form)
{
    return TemplatePane(Form)->toPlainText();
}

QString ValuesText(const TMainForm& Form)
{
    return ValuesBox(Form)->toPlainText();
}

QString ResultText(const TMainForm& Form)
{
    return Control<TPlainTextView>(Form, "RichEditAfter")->Text();
}

// Whether Copy and its button are both Enabled once the window's idle moment has come.
bool CopyIs(const TMainForm& Form, bool Enabled)
{
    // Runs the update at once instead of waiting for the event loop to become idle.
    Control<TActionList>(Form, "ActionList1")->UpdateActions();
    // Action and button must both match: if one is on and the other off, the answer is false for
    // either value of Enabled.
    return Control<QAction>(Form, "ActionCopyText")->isEnabled() == Enabled &&
           Control<QPushButton>(Form, "ButtonCopy")->isEnabled() == Enabled;
}

// The engine's result for the template text and values text as the panes hold them.
QString Expected(const QString& Template, const QString& Values)
{
    // Expands from scratch, so a pane that was updated step by step can be held against it.
    const QStringList Lines = SplitLines(Template);
    return ExpandSnippet(LineForm(Lines), CollectParams(Lines), SplitLines(Values));
}

// Where a portable copy's help guide lies, found before the installed one.
QString HelpBesideTheExecutable()
{
    // The ending is added to the whole file name: "/x/test" gives "/x/test.html".
    return QCoreApplication::applicationFilePath() + QStringLiteral(".html");
}

// Keystrokes with their text, which QTest::keyClicks refuses beyond Latin-1; "\n" is Enter.
void TypeText(QWidget* Target, const QString& Text)
{
    // Goes by UTF-16 units, so a character outside the BMP would be sent as two key events.
    for (const QChar Character : Text) {
        const bool Enter = Character == u'\n';
        const Qt::Key Key = Enter ? Qt::Key_Return : Qt::Key_unknown;
        const QString KeyText = Enter ? QStringLiteral("\r") : QString(Character);
        QKeyEvent Press(QEvent::KeyPress, Key, Qt::NoModifier, KeyText);
        // Sent straight to the widget, so the target needs no keyboard focus.
        QApplication::sendEvent(Target, &Press);
        QKeyEvent Release(QEvent::KeyRelease, Key, Qt::NoModifier, KeyText);
        QApplication::sendEvent(Target, &Release);
    }
}

// Puts the cursor of a text box at the start of Line (0-based), or at the end.
void MoveToLine(QPlainTextEdit* Box, int Line)
{
    QTextCursor Cursor(Box->document()->findBlockByNumber(Line));
    if (Line < 0)
        Cursor.movePosition(QTextCursor::End);
    // The new cursor has no selection, so the old one is dropped and the next key inserts or
    // deletes at that place without replacing anything.
    Box->setTextCursor(Cursor);
}

} // namespace

// The window keeps its INI file and finds its help guide next to the running executable, here
// the test's own.
class TestExpanderMainForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void WithoutOneArgumentTheSampleStands_data();
    void WithoutOneArgumentTheSampleStands();
    void OneFileIsLoadedAndExpanded_data();
    void OneFileIsLoadedAndExpanded();
    void UnopenableFileIsReportedAndTheSampleStays();
    void TooLargeFileIsRefusedAndTheSampleStays_data();
    void TooLargeFileIsRefusedAndTheSampleStays();
    void FileAtTheBoundsIsLoaded();
    void TypedValuesFillOneCopyPerGroup();
    void EditingAnywhereInManyValuesKeepsTheResultExact();
    void TypingInTheTemplateResetsTheValues();
    void EmptyValuesEmptyTheResultAndDisableCopy();
    void RefusedValuesEmptyTheResultAndDisableCopy();
    void CopyOrExitEndsTheProgram_data();
    void CopyOrExitEndsTheProgram();
    void HelpAndSettingsKeys();
    void TemplatePaneWidthSurvivesARestart();
    void LongHintEndsInAnEllipsis();

private:
    QString WriteTemplate(const QByteArray& Bytes,
                          const QString& Name = QStringLiteral("t.snippet"));
    void RemoveProgramFiles();

    // The message boxes asked for since init, in order.
    QList<TMessageBoxRequest> FShown;
    // Renewed by init, so a test never sees template files of the one before.
    std::unique_ptr<QTemporaryDir> FDirectory;
};

QString TestExpanderMainForm::WriteTemplate(const QByteArray& Bytes, const QString& Name)
{
    return WriteFileBytes(FDirectory->filePath(Name), Bytes);
}

// These files lie beside the executable and would outlive a run. A leftover INI file would bring
// back a saved window size and pane width, and a leftover guide would be found as help.
void TestExpanderMainForm::RemoveProgramFiles()
{
    QFile::remove(GetIniFilePath());
    QFile::remove(HelpBesideTheExecutable());
}

// QTest calls this before each test and again before each of its data rows.
void TestExpanderMainForm::init()
{
    RemoveProgramFiles();
    FShown.clear();
    // Answers at once with OK, where a real modal box would wait for a user and hang the test.
    SetMessageBoxHandler([this](const TMessageBoxRequest& Request) {
        FShown.append(Request);
        return QMessageBox::Ok;
    });
    FDirectory = std::make_unique<QTemporaryDir>();
    QVERIFY(FDirectory->isValid());
    QGuiApplication::clipboard()->setText(Untouched);
}

void TestExpanderMainForm::cleanup()
{
    // The handler holds a pointer to this object, so it is taken away again after each test.
    SetMessageBoxHandler({});
    RemoveProgramFiles();
}

void TestExpanderMainForm::WithoutOneArgumentTheSampleStands_data()
{
    QTest::addColumn<int>("ArgumentCount");

    QTest::newRow("none") << 0;
    QTest::newRow("two") << 2;
    QTest::newRow("three") << 3;
}

void TestExpanderMainForm::WithoutOneArgumentTheSampleStands()
{
    QFETCH(int, ArgumentCount);
    QStringList Arguments;
    // Each file is a good template by itself, so the sample stays because of the number of
    // arguments and not because a file fails to load.
    for (int Index = 0; Index < ArgumentCount; ++Index)
        Arguments.append(WriteTemplate(Hello.toUtf8(), QStringLiteral("%1.snippet").arg(Index)));

    TMainForm Form(Arguments);
    QVERIFY(ShowAndActivate(Form));
    QCOMPARE(Form.objectName(), QStringLiteral("MainForm"));
    QCOMPARE(Form.windowTitle(), QStringLiteral("Fillora"));
    // The two spaces at the end of the third line belong to the sample and must survive the
    // expansion too.
    QCOMPARE(TemplateText(Form), QStringLiteral("for ${i}:= 0 to ${n}-1 do\n"
                                                "begin\n"
                                                "  Lines[${i}];  \n"
                                                "end;"));
    // The sample is expanded with its own names as the values.
    QCOMPARE(ValuesText(Form), QStringLiteral("i\nn"));
    // The sample has no line end after "end;", but each copy in the result ends with one.
    QCOMPARE(ResultText(Form), QStringLiteral("for i:= 0 to n-1 do\n"
                                              "begin\n"
                                              "  Lines[i];  \n"
                                              "end;\n"));
    QVERIFY(CopyIs(Form, true));
    QVERIFY(FShown.isEmpty());
}

void TestExpanderMainForm::OneFileIsLoadedAndExpanded_data()
{
    QTest::addColumn<QByteArray>("Bytes");
    QTest::addColumn<QString>("Template");
    QTest::addColumn<QString>("Values");
    QTest::addColumn<QString>("Result");

    // A name used twice is listed once among the values.
    QTest::newRow("plain") << Hello.toUtf8() << Hello << "who"
                           << "Hello who, who!\n";
    // The three mark bytes tell the encoding and must not show up as a character in the pane.
    QTest::newRow("UTF-8 mark, LF")
        << "\xEF\xBB\xBF" + QStringLiteral("名前: ${name}\nend\n").toUtf8()
        << QStringLiteral("名前: ${name}\nend\n") << "name" << QStringLiteral("名前: name\nend\n");
    // Names match without regard to case: ${Key} and ${KEY} share one value, listed in the
    // spelling that comes first. A lone CR counts as a line end.
    QTest::newRow("UTF-16LE mark, CR")
        << "\xFF\xFE" + Utf16LE(QStringLiteral("${Key} ${KEY}\r${b}")) << "${Key} ${KEY}\n${b}"
        << "Key\nb"
        << "Key Key\nb\n";
    // The first byte, 88, cannot begin a UTF-8 character, so without a mark the text has to be
    // recognised as Shift_JIS.
    QTest::newRow("Shift_JIS without a mark")
        << QByteArray("\x88\xB6\x90\xE6: ${name}") << QStringLiteral("宛先: ${name}") << "name"
        << QStringLiteral("宛先: name\n");
    // RTF writes braces as \{ and \}, so the placeholder appears only once the markup is decoded.
    // The bold is dropped and \par becomes a line end.
    QTest::newRow("rich text") << QByteArray("{\\rtf1\\ansi {\\b Dear} $\\{name\\},\\par bye\\par}")
                               << "Dear ${name},\nbye\n"
                               << "name"
                               << "Dear name,\nbye\n";
    // Without names there are no values to give, and the template still comes out once.
    QTest::newRow("no placeholder") << QByteArray("abc") << "abc"
                                    << ""
                                    << "abc\n";
    // Nothing comes out here, not even a line end, so Copy has to be off.
    QTest::newRow("empty file") << QByteArray() << ""
                                << ""
                                << "";
}

void TestExpanderMainForm::OneFileIsLoadedAndExpanded()
{
    QFETCH(QByteArray, Bytes);
    QFETCH(QString, Template);
    QFETCH(QString, Values);
    QFETCH(QString, Result);

    TMainForm Form({WriteTemplate(Bytes)});
    QVERIFY(ShowAndActivate(Form));
    QCOMPARE(TemplateText(Form), Template);
    QCOMPARE(ValuesText(Form), Values);
    QCOMPARE(ResultText(Form), Result);
    QVERIFY(CopyIs(Form, !Result.isEmpty()));
    QVERIFY(FShown.isEmpty());
}

void TestExpanderMainForm::UnopenableFileIsReportedAndTheSampleStays()
{
    const QString Missing = FDirectory->filePath(QStringLiteral("missing.snippet"));
    TMainForm Form({Missing});
    // Taken from the form before it is shown, so the sample's wording need not be repeated here.
    const QString Sample = TemplateText(Form);
    QVERIFY(ShowAndActivate(Form));

    QCOMPARE(FShown.size(), 1);
    QCOMPARE(FShown[0].Icon, QMessageBox::Critical);
    // Only the fixed beginning is compared; a failure prints the whole message.
    QVERIFY2(FShown[0].Text.startsWith(QStringLiteral("ファイル %1 は開けません。 ").arg(Missing)),
             qPrintable(FShown[0].Text));
    QCOMPARE(TemplateText(Form), Sample);
    QCOMPARE(ValuesText(Form), QStringLiteral("i\nn"));
}

void TestExpanderMainForm::TooLargeFileIsRefusedAndTheSampleStays_data()
{
    QTest::addColumn<QByteArray>("Bytes");
    QTest::addColumn<QString>("Message");

    const QString TooLarge = QStringLiteral("ファイル %1 は大きすぎます（1 MiB まで）");
    const QString LineTooLong =
        QStringLiteral("ファイル %1 には長すぎる行があります（1 行 16384 文字まで）");
    const QByteArray Line = "Dear ${name}, your order is ready.\r\n";
    // The line has 36 bytes, so 1388888 copies make 49999968 bytes.
    QTest::newRow("50 MB of lines") << Line.repeated(50'000'000 / Line.size()) << TooLarge;
    // Whole lines, then the remainder and one byte more. For 1 MiB, 1048576 bytes, that is 29127
    // lines of 36 bytes and 5 of "x", 1048577 in all. The last line is short, so only the size can
    // be the reason for refusal.
    QTest::newRow("a byte over") << Line.repeated(MaxTemplateBytes / Line.size()) +
                                        QByteArray(MaxTemplateBytes % Line.size() + 1, 'x')
                                 << TooLarge;
    // Short lines stand on both sides, so the long one must be found in the middle of the file.
    QTest::newRow("long line, no spaces")
        << "${a}\n" + QByteArray(MaxTemplateLineLength + 1, 'x') + "\nend" << LineTooLong;
    // The long line ends with the file and has no line end of its own, so it must be measured
    // there too.
    QTest::newRow("long last line, CR")
        << "${a}\r" + QByteArray(MaxTemplateLineLength + 1, 'x') << LineTooLong;
    // Counted in characters: a line of 3-byte characters is far shorter than its bytes.
    QTest::newRow("long UTF-16 line")
        << "\xFF\xFE" + Utf16LE(QString(MaxTemplateLineLength + 1, u'字')) << LineTooLong;
    // The file has no line break in its bytes; what counts as a line here is the paragraph ended
    // by \par.
    QTest::newRow("long rich text paragraph")
        << "{\\rtf1\\ansi ${a}\\par " + QByteArray(MaxTemplateLineLength + 1, 'x') + "\\par}"
        << LineTooLong;
}

// A text box lays out all it holds, for seconds to minutes: such a file is reported as too
// large, as an unopenable one is, before it reaches the pane.
void TestExpanderMainForm::TooLargeFileIsRefusedAndTheSampleStays()
{
    QFETCH(QByteArray, Bytes);
    QFETCH(QString, Message);
    const QString Path = WriteTemplate(Bytes);
    TMainForm Form({Path});
    const QString Sample = TemplateText(Form);
    QVERIFY(ShowAndActivate(Form));

    QCOMPARE(FShown.size(), 1);
    QCOMPARE(FShown[0].Icon, QMessageBox::Critical);
    QCOMPARE(FShown[0].Text, Message.arg(Path));
    QCOMPARE(TemplateText(Form), Sample);
    QCOMPARE(ValuesText(Form), QStringLiteral("i\nn"));
    // The refused file must leave the expansion alone as well: it is still the sample's, with its
    // own names as values.
    QCOMPARE(ResultText(Form), Expected(Sample, ValuesText(Form)));
}

void TestExpanderMainForm::FileAtTheBoundsIsLoaded()
{
    // "${a}" takes 4 characters, so this line is exactly as long as a line may be.
    QByteArray Bytes = "${a}" + QByteArray(MaxTemplateLineLength - 4, 'x') + "\r\n";
    const QByteArray Line = "${b} and ${a}\r\n";
    // Fills up with whole lines and then pads with "y" to the exact limit. With 16384 characters a
    // line and 1048576 bytes, 1032190 bytes remain after the first line: 68812 lines of 15 bytes
    // and 10 of "y".
    Bytes += Line.repeated((MaxTemplateBytes - Bytes.size()) / Line.size());
    Bytes += QByteArray(MaxTemplateBytes - Bytes.size(), 'y');
    // Makes sure that the file built here really sits on the limit.
    QCOMPARE(Bytes.size(), MaxTemplateBytes);

    TMainForm Form({WriteTemplate(Bytes)});
    QVERIFY(ShowAndActivate(Form));
    QVERIFY(FShown.isEmpty());
    // The pane gives its line ends as a single LF, whatever the file had.
    QCOMPARE(TemplateText(Form),
             QString::fromLatin1(Bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QCOMPARE(ValuesText(Form), QStringLiteral("a\nb"));
    // The box holds "a" and "b"; a "2" typed at its end makes the second value "b2", which the
    // result has to show in every copied line.
    ValuesBox(Form)->moveCursor(QTextCursor::End);
    TypeText(ValuesBox(Form), QStringLiteral("2"));
    QCOMPARE(ResultText(Form), Expected(TemplateText(Form), ValuesText(Form)));

    // Copy puts the whole expansion on the clipboard.
    const QString Result = ResultText(Form);
    QVERIFY(Result.contains(QStringLiteral("b2 and a")));
    // The optional tells two things apart: 0 is an end asked for with exit code 0, while an empty
    // one means that no end was asked for.
    QCOMPARE(EndRequestedBy([&] { Control<QAction>(Form, "ActionCopyText")->trigger(); }),
             std::optional<int>(0));
    QCOMPARE(QGuiApplication::clipboard()->text(), Result);
}

void TestExpanderMainForm::TypedValuesFillOneCopyPerGroup()
{
    TMainForm Form({WriteTemplate(Hello.toUtf8())});
    QVERIFY(ShowAndActivate(Form));
    // With everything selected, the first key replaces the name that the window had filled in.
    ValuesBox(Form)->selectAll();
    TypeText(ValuesBox(Form), QStringLiteral("Ann\nBob"));

    QCOMPARE(ValuesText(Form), QStringLiteral("Ann\nBob"));
    // The template has one name, so each line of values is a group of its own and gives one copy.
    QCOMPARE(ResultText(Form), QStringLiteral("Hello Ann, Ann!\nHello Bob, Bob!\n"));
}

// The result pane is changed in place, group by group: whatever is typed where, it holds the
// expansion of the whole values box. The template has several lines and two names, so that a
// copy's place in the pane and the grouping of the values both matter.
void TestExpanderMainForm::EditingAnywhereInManyValuesKeepsTheResultExact()
{
    // ${A} is the same name as ${a}, so there are two names and the 30 values below make 15
    // groups.
    const QString Template = QStringLiteral("<${a}>\r\n  ${b} ${A}\r\n$_\r\n");
    TMainForm Form({WriteTemplate(Template.toUtf8())});
    QVERIFY(ShowAndActivate(Form));
    QPlainTextEdit* Box = ValuesBox(Form);
    QStringList Values;
    for (int Index = 0; Index < 30; ++Index)
        Values.append(QStringLiteral("v%1").arg(Index));
    Box->setPlainText(Values.join(u'\n'));
    QCOMPARE(ResultText(Form), Expected(TemplateText(Form), ValuesText(Form)));

    // A line (-1 for the end), then what is typed at its start ("\n" is Enter).
    const QList<std::pair<int, QString>> Edits = {
        {7, QStringLiteral("x")},   {0, QStringLiteral("日本")},    {29, QStringLiteral("\n")},
        {12, QStringLiteral("\n")}, {-1, QStringLiteral("\nlast")}, {5, QStringLiteral("$0\\U0")},
    };
    // Compared after each edit, so a later one cannot cover up a wrong step. An Enter moves the
    // lines below it down by one, which can change the group they belong to.
    for (const auto& [Line, Text] : Edits) {
        MoveToLine(Box, Line);
        TypeText(Box, Text);
        QCOMPARE(ResultText(Form), Expected(TemplateText(Form), ValuesText(Form)));
    }
    for (const int Line : {3, 20, 0}) {
        MoveToLine(Box, Line);
        QTest::keyClick(Box, Qt::Key_Backspace);
        QCOMPARE(ResultText(Form), Expected(TemplateText(Form), ValuesText(Form)));
    }
}

void TestExpanderMainForm::TypingInTheTemplateResetsTheValues()
{
    TMainForm Form({WriteTemplate("${b} ${a} ${b}")});
    QVERIFY(ShowAndActivate(Form));
    ValuesBox(Form)->selectAll();
    TypeText(ValuesBox(Form), QStringLiteral("1\n2"));
    // The values go to the names in order of first appearance: b gets 1 and a gets 2.
    QCOMPARE(ResultText(Form), QStringLiteral("1 2 1\n"));

    TemplatePane(Form)->moveCursor(QTextCursor::End);
    // Typed character by character, so the window also has to cope with the unfinished "${c" on
    // the way.
    TypeText(TemplatePane(Form), QStringLiteral(" ${c}"));
    // The typed 1 and 2 are gone: the box again lists the names, with the new one last.
    QCOMPARE(ValuesText(Form), QStringLiteral("b\na\nc"));
    QCOMPARE(ResultText(Form), QStringLiteral("b a b c\n"));
}

void TestExpanderMainForm::EmptyValuesEmptyTheResultAndDisableCopy()
{
    TMainForm Form({WriteTemplate(Hello.toUtf8())});
    QVERIFY(ShowAndActivate(Form));
    // Shows that Copy was on, so that finding it off below is an effect of the deletion.
    QVERIFY(CopyIs(Form, true));

    ValuesBox(Form)->selectAll();
    QTest::keyClick(ValuesBox(Form), Qt::Key_Delete);
    // No values means no copy at all, not one copy with blanks.
    QCOMPARE(ResultText(Form), QString());
    QVERIFY(CopyIs(Form, false));

    // The default button's key does nothing then, however early it comes.
    const std::optional<int> End = EndRequestedBy(
        [&] { QTest::keyClick(Control<TPlainTextView>(Form, "RichEditAfter"), Qt::Key_Return); });
    QVERIFY(!End);
    QVERIFY(Form.isVisible());
    QCOMPARE(QGuiApplication::clipboard()->text(), Untouched);
}

// The pane and Copy never offer the expansion of other values than those in the box.
void TestExpanderMainForm::RefusedValuesEmptyTheResultAndDisableCopy()
{
    // 4 characters and 996 dots make a template of 1000 characters, which the count of "$_" below
    // is worked out from.
    TMainForm Form({WriteTemplate("${a}" + QByteArray(996, '.'))});
    QVERIFY(ShowAndActivate(Form));
    QPlainTextEdit* Box = ValuesBox(Form);
    Box->selectAll();
    TypeText(Box, QStringLiteral("v"));
    QVERIFY(CopyIs(Form, true));

    // One keystroke brings in enough "$_", each the whole template, to be refused.
    const QString Many = QStringLiteral("$_").repeated(MaxReplaceResultLength / 1000 + 1);
    // The whole text comes with a single key event, so the box goes from an accepted value to a
    // refused one in one change. The count goes just past the limit: were that 2500, 3 times "$_"
    // would give at least 3000 characters.
    QKeyEvent Press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, Many);
    QApplication::sendEvent(Box, &Press);
    QCOMPARE(FShown.size(), 1);
    QCOMPARE(FShown[0].Text, QStringLiteral("置換後のテキストが長すぎます（%1 文字まで）。")
                                 .arg(MaxReplaceResultLength));
    // The result of the earlier value "v" must not stay in the pane, where it could be taken for
    // that of the new values.
    QCOMPARE(ResultText(Form), QString());
    QVERIFY(CopyIs(Form, false));
    const std::optional<int> End = EndRequestedBy(
        [&] { QTest::keyClick(Control<TPlainTextView>(Form, "RichEditAfter"), Qt::Key_Return); });
    QVERIFY(!End);
    QCOMPARE(QGuiApplication::clipboard()->text(), Untouched);

    // The next change that expands brings both back.
    Box->selectAll();
    TypeText(Box, QStringLiteral("w"));
    QCOMPARE(ResultText(Form), Expected(TemplateText(Form), ValuesText(Form)));
    QVERIFY(ResultText(Form).startsWith(u'w'));
    QVERIFY(CopyIs(Form, true));
}

void TestExpanderMainForm::CopyOrExitEndsTheProgram_data()
{
    // Either one of the words "Enter", "Esc" and "ActionExit" or the object name of a button; the
    // test looks up any other text as a QPushButton.
    QTest::addColumn<QString>("Trigger");
    QTest::addColumn<bool>("Copies");

    QTest::newRow("Copy button") << "ButtonCopy" << true;
    QTest::newRow("Enter in the result pane") << "Enter" << true;
    QTest::newRow("Exit button") << "ButtonExit" << false;
    QTest::newRow("Esc in the values box") << "Esc" << false;
    QTest::newRow("Exit in the menu") << "ActionExit" << false;
}

void TestExpanderMainForm::CopyOrExitEndsTheProgram()
{
    QFETCH(QString, Trigger);
    QFETCH(bool, Copies);

    TMainForm Form({WriteTemplate("Dear ${name},\nbye\n")});
    QVERIFY(ShowAndActivate(Form));
    ValuesBox(Form)->selectAll();
    TypeText(ValuesBox(Form), QStringLiteral("Ann\nBob"));
    // Also brings the actions up to date, so that Copy is on before it is triggered.
    QVERIFY(CopyIs(Form, true));

    const std::optional<int> End = EndRequestedBy([&] {
        if (Trigger == QStringLiteral("Enter"))
            QTest::keyClick(Control<TPlainTextView>(Form, "RichEditAfter"), Qt::Key_Return);
        else if (Trigger == QStringLiteral("Esc"))
            QTest::keyClick(ValuesBox(Form), Qt::Key_Escape);
        else if (Trigger == QStringLiteral("ActionExit"))
            Control<QAction>(Form, "ActionExit")->trigger();
        else
            QTest::mouseClick(Control<QPushButton>(Form, qPrintable(Trigger)), Qt::LeftButton);
    });
    QCOMPARE(End, std::optional<int>(0));
    QVERIFY(!Form.isVisible());
    // The template ends with a line end already, so no empty line comes between the two copies.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             Copies ? QStringLiteral("Dear Ann,\nbye\nDear Bob,\nbye\n") : Untouched);
    QVERIFY(FShown.isEmpty());
}

void TestExpanderMainForm::HelpAndSettingsKeys()
{
    // The title in this page is what the help window's title is compared with below.
    WriteFileBytes(HelpBesideTheExecutable(), "<html><head><title>Guide</title></head></html>");
    TMainForm Form;
    QVERIFY(ShowAndActivate(Form));

    QTest::keyClick(&Form, Qt::Key_F1);
    // Looks through the top-level windows anew on each call and passes over hidden ones, so it
    // gives null unless the help is on screen.
    const auto HelpWindow = [] {
        for (QWidget* Window : QApplication::topLevelWidgets()) {
            if (Window->objectName() == QStringLiteral("HelpWindow") && Window->isVisible())
                return Window;
        }
        return static_cast<QWidget*>(nullptr);
    };
    QVERIFY(HelpWindow() != nullptr);
    QCOMPARE(HelpWindow()->windowTitle(), QStringLiteral("Guide"));
    HelpWindow()->close();

    // The help window had become active; the main window has to be active again for its F8
    // shortcut to work.
    QVERIFY(ShowAndActivate(Form));
    bool DialogShown = false;
    // Queued before the key is pressed, because a modal dialog keeps keyClick from returning until
    // it is closed. The timer then fires in the dialog's own event loop.
    QTimer::singleShot(0, &Form, [&] {
        QWidget* Modal = QApplication::activeModalWidget();
        DialogShown = qobject_cast<TSettingForm*>(Modal) != nullptr;
        // Closes whatever modal window is there, so a wrong one fails the check below instead of
        // blocking the test.
        if (Modal != nullptr)
            Modal->close();
    });
    QTest::keyClick(&Form, Qt::Key_F8);
    QVERIFY(DialogShown);
    QVERIFY(FShown.isEmpty());
}

void TestExpanderMainForm::TemplatePaneWidthSurvivesARestart()
{
    const QRect SavedRect(40, 50, 700, 460);
    // Differs from the designed width of 368, so finding it again cannot be chance.
    const int Width = 211;
    {
        // This form lives only inside the block: it is destroyed before the INI file is read and
        // before the second form starts.
        TMainForm Form;
        QVERIFY(ShowAndActivate(Form));
        // The pane starts at its designed width.
        QCOMPARE(Control<QWidget>(Form, "PanelLeft")->width(), 368);
        Form.setGeometry(SavedRect);
        // The window system may apply a new geometry a little later, so this waits for it.
        QTRY_COMPARE(Form.geometry(), SavedRect);
        auto* Splitter = Control<QSplitter>(Form, "Splitter1");
        // Both sizes and the handle add up to the full width, so the splitter has nothing to
        // rescale and the left pane gets exactly 211. With a width of 700 and a handle of 5 the
        // sizes are 211 and 484.
        Splitter->setSizes({Width, Splitter->width() - Width - Splitter->handleWidth()});
        QCOMPARE(Control<QWidget>(Form, "PanelLeft")->width(), Width);
    }
    const TIniFile Ini(GetIniFilePath());
    QCOMPARE(Ini.ReadString(QStringLiteral("MainForm"), ExpanderTexts::PanelLeftWidthKey, {}),
             QString::number(Width));

    TMainForm Form;
    QVERIFY(ShowAndActivate(Form));
    QTRY_COMPARE(Form.geometry(), SavedRect);
    QCOMPARE(Control<QWidget>(Form, "PanelLeft")->width(), Width);
    QVERIFY(FShown.isEmpty());
}

// A hint wider than the status bar ends in "…" and stays whole in the bar's tooltip.
void TestExpanderMainForm::LongHintEndsInAnEllipsis()
{
    TMainForm Form;
    QVERIFY(ShowAndActivate(Form));
    auto* StatusBar = Control<QStatusBar>(Form, "StatusBar1");
    const QString Hint = QStringLiteral("値の一行ごとに置き換えた結果をコピーします ").repeated(20);
    // Makes sure that the hint is too wide in whatever font the test runs with.
    QVERIFY(StatusBar->fontMetrics().horizontalAdvance(Hint) > StatusBar->width());

    QStatusTipEvent Tip(Hint);
    // Qt sends this event when the pointer rests on a menu entry or a button with a status tip;
    // here it goes to the window directly.
    QApplication::sendEvent(&Form, &Tip);
    const QString Shown = StatusBar->currentMessage();
    // Without its last character, the ellipsis, the shown text has to be an unchanged beginning of
    // the hint.
    QVERIFY2(Shown.endsWith(u'…') && Hint.startsWith(Shown.chopped(1)), qPrintable(Shown));
    QCOMPARE(StatusBar->toolTip(), Hint);
}

// Written out because QTEST_MAIN would create a plain QApplication, while this window is tested
// under TGuardedApplication. That object comes first, as widgets need an application, and it
// outlives the test object. The result of qExec becomes the exit code, which is 0 only if no test
// failed.
int main(int Argc, char** Argv)
{
    TGuardedApplication Application(Argc, Argv);
    TestExpanderMainForm Test;
    return QTest::qExec(&Test, Argc, Argv);
}

#include "TestExpanderMainForm.moc"
