/*
 * Sends key events with chosen text and modifiers to the text boxes of three windows and compares
 * what each box holds afterwards. The data rows name a window kind, a box by object name, a key
 * and the expected outcome; OpenForm builds the window afresh for each row, so no row sees
 * another's text or focus. One test watches the text, the other the focus. Both need the window
 * active and the box focused before the key is sent.
 */
#include "common/ui/GuardedApplication.h"
#include "expander/window/FormMain.h"
#include "tests/support/Controls.h"
#include "tests/support/FakeDesktopOpen.h"
#include "viewer/window/FormFillora.h"
#include "viewer/window/FormSetting.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <memory>

namespace {

// Travels through the data tables as an int, which needs no meta-type of its own, and is cast back
// for OpenForm.
enum TFormKind
{
    ViewerSetting,
    ViewerFillora,
    ExpanderMain,
};

// Form stands last because members are destroyed in reverse order: the window goes first, while
// the DesktopOpen and Setting it was given still exist.
struct TOpenForm
{
    TFakeDesktopOpen DesktopOpen;
    Quillary::TSetting Setting;
    std::unique_ptr<QWidget> Form;
};

// The struct lives on the heap so that the addresses handed to the settings window stay valid when
// the owner pointer is returned. The other two windows use neither member.
std::unique_ptr<TOpenForm> OpenForm(TFormKind Kind)
{
    auto Open = std::make_unique<TOpenForm>();
    switch (Kind) {
    case ViewerSetting: {
        auto* Form = new Quillary::TSettingForm(Open->DesktopOpen);
        Form->SetSetting(&Open->Setting);
        Open->Form.reset(Form);
        break;
    }
    case ViewerFillora:
        Open->Form = std::make_unique<Quillary::TFilloraForm>(QStringLiteral("Shift_JIS"));
        break;
    case ExpanderMain:
        Open->Form = std::make_unique<Fillora::TMainForm>(QStringList());
        break;
    }
    return Open;
}

// Box has to be a QLineEdit, a QPlainTextEdit or a QTextEdit: these share no base class with a
// common text getter, and the last cast is used without a test.
QString BoxText(const QWidget* Box)
{
    if (auto* Line = qobject_cast<const QLineEdit*>(Box))
        return Line->text();
    if (auto* Plain = qobject_cast<const QPlainTextEdit*>(Box))
        return Plain->toPlainText();
    return qobject_cast<const QTextEdit*>(Box)->toPlainText();
}

// Typed text then lands behind the existing text, which lets the caller expect simply the old text
// plus the new. The false keeps the line edit from selecting, as a selection would be replaced by
// the next letter.
void CaretToEnd(QWidget* Box)
{
    if (auto* Line = qobject_cast<QLineEdit*>(Box))
        Line->end(false);
    else if (auto* Plain = qobject_cast<QPlainTextEdit*>(Box))
        Plain->moveCursor(QTextCursor::End);
    else
        qobject_cast<QTextEdit*>(Box)->moveCursor(QTextCursor::End);
}

// With the text a key carries, as some desktops send an Alt+letter.
void Press(QWidget* Box, Qt::Key Key, const QString& Text, Qt::KeyboardModifiers Modifiers)
{
    // Click sends a press and a release. The text is passed explicitly because the test depends on
    // it: Alt+Z has to arrive carrying "z" and still type nothing.
    QTest::sendKeyEvent(QTest::Click, Box, Key, Text, Modifiers);
}

// Adds six rows for one box. Alt with or without Shift has to type nothing, while plain and
// shifted letters have to come through. The last two guard against refusing too much: AltGr also
// sets the Alt modifier, either with GroupSwitch or with Ctrl, and there the "@" has to be typed.
void AddBoxRows(const char* Form, TFormKind Kind, const char* Box)
{
    const Qt::KeyboardModifiers None;
    const Qt::KeyboardModifiers Alt(Qt::AltModifier);
    const auto Row = [&](const char* Case) -> QTestData& {
        return QTest::addRow("%s, %s, %s", Form, Box, Case);
    };
    // The values have to follow the column order of AltLetterTypesNothing_data: kind, box, key,
    // text, modifiers, typed.
    Row("Alt+Z") << int(Kind) << Box << int(Qt::Key_Z) << "z" << Alt << "";
    Row("Alt+Shift+Q") << int(Kind) << Box << int(Qt::Key_Q) << "Q" << (Alt | Qt::ShiftModifier)
                       << "";
    Row("letter") << int(Kind) << Box << int(Qt::Key_Z) << "z" << None << "z";
    Row("Shift+letter") << int(Kind) << Box << int(Qt::Key_Q) << "Q"
                        << Qt::KeyboardModifiers(Qt::ShiftModifier) << "Q";
    Row("AltGr") << int(Kind) << Box << int(Qt::Key_Q) << "@" << (Alt | Qt::GroupSwitchModifier)
                 << "@";
    Row("Ctrl+Alt as AltGr") << int(Kind) << Box << int(Qt::Key_Q) << "@"
                             << (Alt | Qt::ControlModifier) << "@";
}

} // namespace

// An Alt+letter that no access key takes types nothing into the text boxes of either program's
// windows; what else Alt does there stays.
class TestAltTyping : public QObject
{
    Q_OBJECT

private slots:
    void AltLetterTypesNothing_data();
    void AltLetterTypesNothing();
    void AccessKeysStillMoveTheFocus_data();
    void AccessKeysStillMoveTheFocus();
};

void TestAltTyping::AltLetterTypesNothing_data()
{
    QTest::addColumn<int>("Kind");
    QTest::addColumn<QString>("Box");
    QTest::addColumn<int>("Key");
    QTest::addColumn<QString>("Text");
    QTest::addColumn<Qt::KeyboardModifiers>("Modifiers");
    QTest::addColumn<QString>("Typed");

    AddBoxRows("settings", ViewerSetting, "JvDirectoryEditBaseDirectory");
    AddBoxRows("settings", ViewerSetting, "EditFileMask");
    // OK's access key while OK is disabled: the reported case.
    QTest::newRow("settings, directory, Alt+O")
        << int(ViewerSetting) << "JvDirectoryEditBaseDirectory" << int(Qt::Key_O) << "o"
        << Qt::KeyboardModifiers(Qt::AltModifier) << "";
    // The expected text is added to what the box held before, so a box that shows only the latest
    // key has to start out empty for this row.
    QTest::newRow("settings, the hot-key box still takes Alt+Z")
        << int(ViewerSetting) << "JvHotKey" << int(Qt::Key_Z) << "z"
        << Qt::KeyboardModifiers(Qt::AltModifier) << "Alt+Z";
    AddBoxRows("snippet", ViewerFillora, "JvDirectoryEditDir");
    AddBoxRows("snippet", ViewerFillora, "EditTitle");
    AddBoxRows("snippet", ViewerFillora, "MemoSnippet");
    AddBoxRows("expander", ExpanderMain, "MemoParams");
    AddBoxRows("expander", ExpanderMain, "RichEditBefore");
}

void TestAltTyping::AltLetterTypesNothing()
{
    QFETCH(int, Kind);
    QFETCH(QString, Box);
    QFETCH(int, Key);
    QFETCH(QString, Text);
    QFETCH(Qt::KeyboardModifiers, Modifiers);
    QFETCH(QString, Typed);

    const std::unique_ptr<TOpenForm> Open = OpenForm(TFormKind(Kind));
    QVERIFY(ShowAndActivate(*Open->Form));
    auto* Target = Control<QWidget>(*Open->Form, qPrintable(Box));
    Target->setFocus();
    // Activation and focus may arrive through later events, so this waits; focusWidget is null
    // while no window of the application is active.
    QTRY_COMPARE(QApplication::focusWidget(), Target);
    CaretToEnd(Target);
    const QString Before = BoxText(Target);
    Press(Target, Qt::Key(Key), Text, Modifiers);
    // For a box holding "abc", Alt+Z has to leave "abc" and plain Z has to give "abcz".
    QCOMPARE(BoxText(Target), Before + Typed);
    // The key may not have closed the window either, as the access key of a closing button would.
    QVERIFY(Open->Form->isVisible());
}

// The rows come in pairs that move the focus there and back between two boxes of a window, so both
// access keys are tried from a text box.
void TestAltTyping::AccessKeysStillMoveTheFocus_data()
{
    QTest::addColumn<int>("Kind");
    QTest::addColumn<QString>("From");
    QTest::addColumn<int>("Key");
    QTest::addColumn<QString>("Text");
    QTest::addColumn<QString>("To");

    QTest::newRow("settings, Alt+M")
        << int(ViewerSetting) << "JvDirectoryEditBaseDirectory" << int(Qt::Key_M) << "m"
        << "EditFileMask";
    QTest::newRow("settings, Alt+B")
        << int(ViewerSetting) << "EditFileMask" << int(Qt::Key_B) << "b"
        << "JvDirectoryEditBaseDirectory";
    QTest::newRow("snippet, Alt+S") << int(ViewerFillora) << "EditTitle" << int(Qt::Key_S) << "s"
                                    << "MemoSnippet";
    QTest::newRow("snippet, Alt+F") << int(ViewerFillora) << "MemoSnippet" << int(Qt::Key_F) << "f"
                                    << "EditTitle";
    QTest::newRow("expander, Alt+P")
        << int(ExpanderMain) << "RichEditBefore" << int(Qt::Key_P) << "p"
        << "MemoParams";
    QTest::newRow("expander, Alt+S") << int(ExpanderMain) << "MemoParams" << int(Qt::Key_S) << "s"
                                     << "RichEditBefore";
}

void TestAltTyping::AccessKeysStillMoveTheFocus()
{
    QFETCH(int, Kind);
    QFETCH(QString, From);
    QFETCH(int, Key);
    QFETCH(QString, Text);
    QFETCH(QString, To);

    const std::unique_ptr<TOpenForm> Open = OpenForm(TFormKind(Kind));
    QVERIFY(ShowAndActivate(*Open->Form));
    auto* Source = Control<QWidget>(*Open->Form, qPrintable(From));
    Source->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), Source);
    const QString Before = BoxText(Source);
    Press(Source, Qt::Key(Key), Text, Qt::AltModifier);
    // Compared without waiting: the focus has to have moved by the time the key event has been
    // handled.
    QCOMPARE(QApplication::focusWidget(), Control<QWidget>(*Open->Form, qPrintable(To)));
    // The letter may not be typed into the box being left, even though the focus moved as it
    // should.
    QCOMPARE(BoxText(Source), Before);
}

int main(int Argc, char** Argv)
{
    // Widgets need an application object first, so it is created ahead of the test and outlives
    // every window the rows open.
    TGuardedApplication Application(Argc, Argv);
    TestAltTyping Test;
    return QTest::qExec(&Test, Argc, Argv);
}

#include "TestAltTyping.moc"
