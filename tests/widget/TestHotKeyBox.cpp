/*
 * Drives a THotKeyBox with key events inside a small dialog and checks which keys become its hot
 * key and which keep their dialog meaning. init builds and activates a new dialog before each test
 * or data row, with StartKey set and the focus in the box; cleanup destroys it. The tests then
 * read the box's text, its hot key and its HotKeyChanged signals, and look at the dialog's focus,
 * default button and rejection to see where a key went.
 */
#include "common/ui/HotKeyBox.h"
#include "tests/support/HotKeyToString.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Shown as "Ctrl+Alt+S". It is the state that tests compare against to tell a changed box from an
// untouched one.
const THotKey StartKey{0x53, THotKeyModifier::Ctrl | THotKeyModifier::Alt};

// What a key does in the dialog when the box lets it pass. Unscoped, and cast to int for the data
// column.
enum TDialogOutcome
{
    DefaultButtonClicked,
    DialogCancelled,
    FocusForward,
    FocusBackward,
};

// The box in a dialog: an access key on the label of the box after it, and a default button.
class TBoxDialog : public QDialog
{
public:
    TBoxDialog()
    {
        auto* Layout = new QVBoxLayout(this);
        // The order of adding is also the tab order: Box, Other, Default. Tab from the box reaches
        // Other, and Shift+Tab wraps round to Default.
        Layout->addWidget(Box);
        auto* Label = new QLabel(QStringLiteral("&Base"));
        // Makes Alt+B move the focus to Other, unless the box takes the key first; the "access
        // key" row depends on this.
        Label->setBuddy(Other);
        Layout->addWidget(Label);
        Layout->addWidget(Other);
        Layout->addWidget(Default);
        Default->setDefault(true);
        // Set before a test attaches its spy, so this change is not counted.
        Box->SetHotKey(StartKey);
    }

    // Created without a parent before the constructor body runs; adding them to the layout makes
    // the dialog their owner.
    THotKeyBox* Box = new THotKeyBox;
    QPushButton* Other = new QPushButton(QStringLiteral("Other"));
    QPushButton* Default = new QPushButton(QStringLiteral("OK"));
};

// A key event as the window system sends it: the modifiers held before the key.
void SendKey(QWidget* Target, QEvent::Type Type, int Key, Qt::KeyboardModifiers Held)
{
    // Held leaves out a modifier that is just being pressed but still contains one that is being
    // released. The event is handled before sendEvent returns, so the text can be checked at once.
    QKeyEvent Event(Type, Key, Held);
    QApplication::sendEvent(Target, &Event);
}

} // namespace

class TestHotKeyBox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void PressedKeyBecomesTheHotKey_data();
    void PressedKeyBecomesTheHotKey();
    void DialogKeysKeepTheirMeaning_data();
    void DialogKeysKeepTheirMeaning();
    void HeldModifiersShowUntilAKeyGoesWithThem();
    void SetHotKeyIsShownAndReportedOnce();

private:
    std::unique_ptr<TBoxDialog> FDialog;
};

void TestHotKeyBox::init()
{
    FDialog = std::make_unique<TBoxDialog>();
    FDialog->show();
    // A widget has the focus only in an active window, so the dialog must be active before the box
    // is focused and checked.
    QApplication::setActiveWindow(FDialog.get());
    QVERIFY(QTest::qWaitForWindowActive(FDialog.get()));
    FDialog->Box->setFocus();
    QVERIFY(FDialog->Box->hasFocus());
}

void TestHotKeyBox::cleanup()
{
    FDialog.reset();
}

void TestHotKeyBox::PressedKeyBecomesTheHotKey_data()
{
    QTest::addColumn<int>("Key");
    QTest::addColumn<Qt::KeyboardModifiers>("Modifiers");
    QTest::addColumn<QString>("Text");
    QTest::addColumn<int>("KeyCode");

    const Qt::KeyboardModifiers None;
    // A key with no modifier, or with Shift alone, gets Alt added: A becomes Alt+A and Shift+A
    // becomes Shift+Alt+A. Ctrl or Alt is enough by itself, so Ctrl+Q stays as it is.
    QTest::newRow("key alone takes Alt") << int(Qt::Key_A) << None << "Alt+A" << 0x41;
    QTest::newRow("Shift alone takes Alt")
        << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ShiftModifier) << "Shift+Alt+A" << 0x41;
    QTest::newRow("Ctrl") << int(Qt::Key_Q) << Qt::KeyboardModifiers(Qt::ControlModifier)
                          << "Ctrl+Q" << 0x51;
    QTest::newRow("Alt") << int(Qt::Key_Z) << Qt::KeyboardModifiers(Qt::AltModifier) << "Alt+Z"
                         << 0x5A;
    QTest::newRow("Shift and Ctrl")
        << int(Qt::Key_F5) << (Qt::ShiftModifier | Qt::ControlModifier) << "Shift+Ctrl+F5" << 0x74;
    QTest::newRow("all three") << int(Qt::Key_PageUp)
                               << (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)
                               << "Shift+Ctrl+Alt+PgUp" << 0x21;
    // Shift turns the key into an exclamation mark, but the hot key must name the key itself: 1,
    // code 0x31.
    QTest::newRow("shifted digit")
        << int(Qt::Key_Exclam) << (Qt::ShiftModifier | Qt::ControlModifier) << "Shift+Ctrl+1"
        << 0x31;
    // The text reads like the digit in the main row, yet the code stays that of the keypad key,
    // 0x65.
    QTest::newRow("keypad digit") << int(Qt::Key_5) << (Qt::ControlModifier | Qt::KeypadModifier)
                                  << "Ctrl+5" << 0x65;
    // With Meta gone no modifier is left, so Alt is added. The key code equals that of StartKey,
    // but the modifiers differ, so this still counts as a change.
    QTest::newRow("Meta is dropped")
        << int(Qt::Key_S) << Qt::KeyboardModifiers(Qt::MetaModifier) << "Alt+S" << 0x53;
    QTest::newRow("Space alone") << int(Qt::Key_Space) << None << "Alt+Space" << 0x20;
    // Enter, Esc and Tab belong to the dialog when pressed alone; with Ctrl, or Shift for Esc,
    // they become hot keys.
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                << "Ctrl+Enter" << 0x0D;
    QTest::newRow("Shift+Esc") << int(Qt::Key_Escape) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                               << "Shift+Alt+Esc" << 0x1B;
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << Qt::KeyboardModifiers(Qt::ControlModifier)
                              << "Ctrl+Tab" << 0x09;
    // Delete clears the box only without a modifier; with Ctrl it is a hot key like others.
    QTest::newRow("Ctrl+Delete") << int(Qt::Key_Delete)
                                 << Qt::KeyboardModifiers(Qt::ControlModifier) << "Ctrl+Del"
                                 << 0x2E;
    // The access key of the label beside it is taken as a hot key, not followed.
    QTest::newRow("access key") << int(Qt::Key_B) << Qt::KeyboardModifiers(Qt::AltModifier)
                                << "Alt+B" << 0x42;
    QTest::newRow("Backspace clears") << int(Qt::Key_Backspace) << None << "" << 0;
    QTest::newRow("Delete clears") << int(Qt::Key_Delete) << None << "" << 0;
    // The keypad flag says where the key is and does not count as a held modifier.
    QTest::newRow("keypad Delete clears")
        << int(Qt::Key_Delete) << Qt::KeyboardModifiers(Qt::KeypadModifier) << "" << 0;
    // The box cannot use this key and keeps StartKey, so the row expects the old text and no
    // signal.
    QTest::newRow("key without a code")
        << int(Qt::Key_VolumeUp) << Qt::KeyboardModifiers(Qt::ControlModifier) << "Ctrl+Alt+S"
        << 0x53;
}

void TestHotKeyBox::PressedKeyBecomesTheHotKey()
{
    QFETCH(int, Key);
    QFETCH(Qt::KeyboardModifiers, Modifiers);
    QFETCH(QString, Text);
    QFETCH(int, KeyCode);

    THotKeyBox* Box = FDialog->Box;
    QSignalSpy Changed(Box, &THotKeyBox::HotKeyChanged);
    // Sends a press and a release, so the release must leave the new hot key standing.
    QTest::keyClick(Box, Qt::Key(Key), Modifiers);

    QCOMPARE(Box->text(), Text);
    QCOMPARE(int(Box->HotKey().KeyCode), KeyCode);
    QCOMPARE(HotKeyToText(Box->HotKey()), Text);
    // Worked out from the result, so that one check serves both the rows that change the key and
    // the one that does not.
    const bool Changes = Box->HotKey() != StartKey;
    QCOMPARE(Changed.size(), Changes ? 1 : 0);
    if (Changes)
        QCOMPARE(Changed[0][0].value<THotKey>(), Box->HotKey());
    // A key taken as hot key must not act on the dialog too: Ctrl+Tab and Alt+B move no focus,
    // Shift+Esc and Ctrl+Enter close nothing.
    QVERIFY(Box->hasFocus());
    QVERIFY(FDialog->isVisible());
}

void TestHotKeyBox::DialogKeysKeepTheirMeaning_data()
{
    QTest::addColumn<int>("Key");
    QTest::addColumn<Qt::KeyboardModifiers>("Modifiers");
    QTest::addColumn<int>("Outcome");

    QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers()
                           << int(DefaultButtonClicked);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << int(DefaultButtonClicked);
    QTest::newRow("Esc") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << int(DialogCancelled);
    QTest::newRow("Tab") << int(Qt::Key_Tab) << Qt::KeyboardModifiers() << int(FocusForward);
    // Qt reports Shift+Tab as a key of its own, Backtab, with Shift still set.
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                               << int(FocusBackward);
}

void TestHotKeyBox::DialogKeysKeepTheirMeaning()
{
    QFETCH(int, Key);
    QFETCH(Qt::KeyboardModifiers, Modifiers);
    QFETCH(int, Outcome);

    THotKeyBox* Box = FDialog->Box;
    QSignalSpy Changed(Box, &THotKeyBox::HotKeyChanged);
    QSignalSpy Clicked(FDialog->Default, &QPushButton::clicked);
    QSignalSpy Rejected(FDialog.get(), &QDialog::rejected);
    QTest::keyClick(Box, Qt::Key(Key), Modifiers);

    QCOMPARE(Box->HotKey(), StartKey);
    QCOMPARE(Box->text(), QStringLiteral("Ctrl+Alt+S"));
    QVERIFY(Changed.isEmpty());
    // Checked in both directions: the Esc row, for example, also demands that the default button
    // was not clicked.
    QCOMPARE(Clicked.size(), Outcome == DefaultButtonClicked ? 1 : 0);
    QCOMPARE(Rejected.size(), Outcome == DialogCancelled ? 1 : 0);
    if (Outcome == FocusForward)
        QVERIFY(FDialog->Other->hasFocus());
    if (Outcome == FocusBackward)
        QVERIFY(FDialog->Default->hasFocus());
}

void TestHotKeyBox::HeldModifiersShowUntilAKeyGoesWithThem()
{
    THotKeyBox* Box = FDialog->Box;
    const Qt::KeyboardModifiers None;
    // No modifier is held yet, but the text must already show Ctrl, so the box has to count the
    // pressed key itself.
    SendKey(Box, QEvent::KeyPress, Qt::Key_Control, None);
    QCOMPARE(Box->text(), QStringLiteral("Ctrl+"));
    SendKey(Box, QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier);
    QCOMPARE(Box->text(), QStringLiteral("Shift+Ctrl+"));
    // The reverse case: the event still lists Shift as held, yet it must vanish from the text.
    SendKey(Box, QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(Box->text(), QStringLiteral("Ctrl+"));
    // Modifiers alone change nothing: released, the box shows its key again.
    SendKey(Box, QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    QCOMPARE(Box->text(), QStringLiteral("Ctrl+Alt+S"));
    QCOMPARE(Box->HotKey(), StartKey);

    SendKey(Box, QEvent::KeyPress, Qt::Key_Control, None);
    SendKey(Box, QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(Box->text(), QStringLiteral("Ctrl+Q"));
    // Ctrl is still down after Q is released, but the finished hot key stays instead of falling
    // back to "Ctrl+".
    SendKey(Box, QEvent::KeyRelease, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(Box->text(), QStringLiteral("Ctrl+Q"));
    // Starts a new combination over Ctrl+Q. It is never completed, so Ctrl+Q must remain the hot
    // key.
    SendKey(Box, QEvent::KeyPress, Qt::Key_Alt, Qt::ControlModifier);
    QCOMPARE(Box->text(), QStringLiteral("Ctrl+Alt+"));
    // Leaving the box while a modifier is held (a window switch) shows the key again.
    FDialog->Other->setFocus();
    QCOMPARE(Box->text(), QStringLiteral("Ctrl+Q"));
    QCOMPARE(HotKeyToText(Box->HotKey()), QStringLiteral("Ctrl+Q"));
}

void TestHotKeyBox::SetHotKeyIsShownAndReportedOnce()
{
    THotKeyBox* Box = FDialog->Box;
    QSignalSpy Changed(Box, &THotKeyBox::HotKeyChanged);
    // Taken as given, without Alt added.
    const THotKey Plain{0x41, {}};
    Box->SetHotKey(Plain);
    // The same value again is no change and sends no signal, so the count below stays at 1.
    Box->SetHotKey(Plain);
    QCOMPARE(Box->text(), QStringLiteral("A"));
    QCOMPARE(Changed.size(), 1);
    // An empty hot key leaves the text empty, so the placeholder appears; going from A to none is
    // the second change.
    Box->SetHotKey(THotKey());
    QVERIFY(Box->text().isEmpty());
    QCOMPARE(Box->placeholderText(), QStringLiteral("なし"));
    QCOMPARE(Changed.size(), 2);
    QCOMPARE(Changed[1][0].value<THotKey>(), THotKey());
}

QTEST_MAIN(TestHotKeyBox)
#include "TestHotKeyBox.moc"
