/*
 * Tests the conversions between a hot key, held as a one-byte key code with modifiers, and its
 * other forms: the text shown to the user, the key and modifiers of a Qt key event, and the
 * trigger string for the desktop's shortcut portal. Tables of chosen cases fix the expected result
 * of each conversion. Two further tests walk through every key code that KeyCodeName gives a name,
 * to prove that its text reads back and that it has a well-formed trigger. Both take their rows
 * from the same data function, so a newly named key is covered by both without a new row.
 */
#include "common/core/HotKeyText.h"
#include "tests/support/HotKeyToString.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// These have the flags type of the Modifiers columns rather than that of a single enum value. Qt
// Test requires the data of a row to have exactly the type of its column.
constexpr THotKeyModifiers NoModifiers;
constexpr THotKeyModifiers Shift(THotKeyModifier::Shift);
constexpr THotKeyModifiers Ctrl(THotKeyModifier::Ctrl);
constexpr THotKeyModifiers Alt(THotKeyModifier::Alt);

} // namespace

// The slots bear the names of the functions they test and hide them inside the class, so the calls
// below need a leading :: to reach the real function.
class TestHotKeyText : public QObject
{
    Q_OBJECT

private slots:
    void KeyCodeName_data();
    void KeyCodeName();
    void HotKeyToText_data();
    void HotKeyToText();
    void TextToHotKey_data();
    void TextToHotKey();
    void EveryNamedKeyReadsBack_data();
    void EveryNamedKeyReadsBack();
    void KeyCodeFromQtKey_data();
    void KeyCodeFromQtKey();
    void HotKeyModifiersFromQt_data();
    void HotKeyModifiersFromQt();
    void HotKeyToPortalTrigger_data();
    void HotKeyToPortalTrigger();
    void EveryNamedKeyHasAPortalTrigger_data();
    void EveryNamedKeyHasAPortalTrigger();
};

void TestHotKeyText::KeyCodeName_data()
{
    // The codes are kept as int in the tables and narrowed to quint8 only at the call, so a row
    // must stay within 0x00 to 0xFF or it would silently test another key.
    QTest::addColumn<int>("KeyCode");
    QTest::addColumn<QString>("Name");

    QTest::newRow("backspace") << 0x08 << "BkSp";
    QTest::newRow("tab") << 0x09 << "Tab";
    QTest::newRow("enter") << 0x0D << "Enter";
    QTest::newRow("escape") << 0x1B << "Esc";
    QTest::newRow("space") << 0x20 << "Space";
    QTest::newRow("page up") << 0x21 << "PgUp";
    QTest::newRow("page down") << 0x22 << "PgDn";
    QTest::newRow("end") << 0x23 << "End";
    QTest::newRow("home") << 0x24 << "Home";
    QTest::newRow("left") << 0x25 << "Left";
    QTest::newRow("up") << 0x26 << "Up";
    QTest::newRow("right") << 0x27 << "Right";
    QTest::newRow("down") << 0x28 << "Down";
    QTest::newRow("insert") << 0x2D << "Ins";
    QTest::newRow("delete") << 0x2E << "Del";
    QTest::newRow("digit 0") << 0x30 << "0";
    QTest::newRow("digit 9") << 0x39 << "9";
    QTest::newRow("letter A") << 0x41 << "A";
    QTest::newRow("letter Z") << 0x5A << "Z";
    // A keypad digit has the same name as the digit of the main row: 0x30 and 0x60 both give "0".
    // The name alone therefore cannot tell the two apart, which decides what TextToHotKey can
    // return.
    QTest::newRow("keypad 0") << 0x60 << "0";
    QTest::newRow("keypad 5") << 0x65 << "5";
    QTest::newRow("keypad 9") << 0x69 << "9";
    QTest::newRow("F1") << 0x70 << "F1";
    QTest::newRow("F12") << 0x7B << "F12";
    QTest::newRow("F24") << 0x87 << "F24";
    QTest::newRow("platform pause") << 0x13 << "Pause";
    QTest::newRow("platform keypad plus") << 0x6B << "Num +";
    QTest::newRow("platform keypad decimal") << 0x6E << "Num Del";
    QTest::newRow("platform num lock") << 0x90 << "Num Lock";
    QTest::newRow("platform semicolon") << 0xBA << ";";
    QTest::newRow("platform quote") << 0xDE << "'";
    // From here on the codes have no name. They give an empty string, which HotKeyToText and the
    // loop over all codes treat as a key that cannot be shown.
    QTest::newRow("no key") << 0x00 << "";
    QTest::newRow("below the first read code") << 0x03 << "";
    QTest::newRow("gap between digits and letters") << 0x3A << "";
    QTest::newRow("shift key") << 0x10 << "";
    QTest::newRow("windows key") << 0x5B << "";
    QTest::newRow("after F24") << 0x88 << "";
    QTest::newRow("last code") << 0xFF << "";
}

void TestHotKeyText::KeyCodeName()
{
    QFETCH(int, KeyCode);
    QFETCH(QString, Name);
    QCOMPARE(::KeyCodeName(quint8(KeyCode)), Name);
}

void TestHotKeyText::HotKeyToText_data()
{
    QTest::addColumn<int>("KeyCode");
    QTest::addColumn<THotKeyModifiers>("Modifiers");
    QTest::addColumn<QString>("Text");

    QTest::newRow("key alone") << 0x2E << NoModifiers << "Del";
    QTest::newRow("alt") << 0x41 << Alt << "Alt+A";
    // The flags hold no order of their own, so the text has a fixed one, Shift, Ctrl, Alt, however
    // the modifiers were combined.
    QTest::newRow("ctrl before alt") << 0x53 << (Alt | Ctrl) << "Ctrl+Alt+S";
    QTest::newRow("shift before ctrl") << 0x74 << (Ctrl | Shift) << "Shift+Ctrl+F5";
    QTest::newRow("all three") << 0x21 << (Alt | Ctrl | Shift) << "Shift+Ctrl+Alt+PgUp";
    QTest::newRow("keypad 5 as digit") << 0x65 << Ctrl << "Ctrl+5";
    QTest::newRow("platform name") << 0x6B << Shift << "Shift+Num +";
    // Without a key name the modifiers are dropped too, so the text is either a complete hot key
    // or empty, never a bare "Ctrl+Alt+".
    QTest::newRow("no key with modifiers") << 0x00 << (Ctrl | Alt) << "";
    QTest::newRow("unnamed key with modifiers") << 0x3A << Shift << "";
}

void TestHotKeyText::HotKeyToText()
{
    QFETCH(int, KeyCode);
    QFETCH(THotKeyModifiers, Modifiers);
    QFETCH(QString, Text);
    QCOMPARE(::HotKeyToText(THotKey{quint8(KeyCode), Modifiers}), Text);
}

void TestHotKeyText::TextToHotKey_data()
{
    QTest::addColumn<QString>("Text");
    QTest::addColumn<int>("KeyCode");
    QTest::addColumn<THotKeyModifiers>("Modifiers");

    QTest::newRow("key alone") << "Del" << 0x2E << NoModifiers;
    QTest::newRow("written form") << "Shift+Ctrl+Alt+F5" << 0x74 << (Shift | Ctrl | Alt);
    QTest::newRow("lower case") << "ctrl+alt+s" << 0x53 << (Ctrl | Alt);
    QTest::newRow("mixed case name") << "ALT+pgdn" << 0x22 << Alt;
    QTest::newRow("any order") << "Alt+Shift+Ctrl+Home" << 0x24 << (Shift | Ctrl | Alt);
    QTest::newRow("caret is ctrl") << "^A" << 0x41 << Ctrl;
    // The caret stands for Ctrl without a plus after it, and it may come between the other
    // prefixes. The text is read as "Shift+", "^", "Alt+" and then the key F1.
    QTest::newRow("caret among words") << "Shift+^Alt+F1" << 0x70 << (Shift | Ctrl | Alt);
    QTest::newRow("repeated prefix") << "Ctrl+^ctrl+Z" << 0x5A << Ctrl;
    // The result is 0x35, not the keypad's 0x65. Saving Ctrl with keypad 5 as text and reading it
    // back thus gives the digit of the main row.
    QTest::newRow("digit is the main row") << "Ctrl+5" << 0x35 << Ctrl;
    QTest::newRow("platform name with space") << "alt+num lock" << 0x90 << Alt;
    // The last plus belongs to the key name "Num +". Only known modifier prefixes may be taken off
    // the front; splitting the text at every plus would lose this key.
    QTest::newRow("platform name ending in plus") << "Shift+Num +" << 0x6B << Shift;
    QTest::newRow("punctuation") << "Ctrl+-" << 0xBD << Ctrl;
    // In this and the following rows no key is recognized. The modifiers are cleared along with
    // the key, even where valid prefixes came first, so the result equals an empty hot key.
    QTest::newRow("empty") << "" << 0 << NoModifiers;
    QTest::newRow("modifiers only") << "Ctrl+Alt+" << 0 << NoModifiers;
    QTest::newRow("caret only") << "^" << 0 << NoModifiers;
    QTest::newRow("unknown name") << "Ctrl+Foo" << 0 << NoModifiers;
    QTest::newRow("beyond F24") << "Alt+F25" << 0 << NoModifiers;
    QTest::newRow("modifier word without plus") << "Ctrl" << 0 << NoModifiers;
    // Modifiers count only in front of the key. No prefix matches at the start of "A+Ctrl", and
    // the whole text is then no key name.
    QTest::newRow("modifier after the key") << "A+Ctrl" << 0 << NoModifiers;
    // Spaces are not trimmed, since they can be part of a name, as in "num lock"; " A" is not the
    // name of a key.
    QTest::newRow("space after the prefix") << "Ctrl+ A" << 0 << NoModifiers;
    QTest::newRow("plus alone after a prefix") << "Ctrl++" << 0 << NoModifiers;
}

void TestHotKeyText::TextToHotKey()
{
    QFETCH(QString, Text);
    QFETCH(int, KeyCode);
    QFETCH(THotKeyModifiers, Modifiers);
    const THotKey Expected{quint8(KeyCode), Modifiers};
    QCOMPARE(::TextToHotKey(Text), Expected);
}

// Also proves the names distinct and free of modifier prefixes: otherwise a key would read back
// as a lower code or with an extra modifier.
void TestHotKeyText::EveryNamedKeyReadsBack_data()
{
    QTest::addColumn<int>("KeyCode");

    // The counter must be wider than a byte: a quint8 would wrap from 0xFF to 0 and the loop would
    // not end.
    for (int KeyCode = 0; KeyCode <= 0xFF; ++KeyCode) {
        const QString Name = ::KeyCodeName(quint8(KeyCode));
        if (Name.isEmpty())
            continue;
        // The code in front keeps the row names distinct where two keys share a name, as in "30 0"
        // and "60 0".
        QTest::addRow("%02X %s", KeyCode, qPrintable(Name)) << KeyCode;
    }
}

void TestHotKeyText::EveryNamedKeyReadsBack()
{
    QFETCH(int, KeyCode);
    const bool IsKeypadDigit = KeyCode >= 0x60 && KeyCode <= 0x69;
    // Moves a keypad digit to the main row, as its text cannot say which it was: 0x65 - 0x60 +
    // 0x30 = 0x35. Other codes must come back unchanged.
    const int ReadCode = IsKeypadDigit ? KeyCode - 0x60 + 0x30 : KeyCode;
    // Counting from 0 to 7 gives all eight combinations of three modifiers, provided that their
    // flags are the bits 1, 2 and 4. A fourth modifier would need a higher limit.
    for (int Bits = 0; Bits <= 7; ++Bits) {
        const THotKeyModifiers Modifiers = THotKeyModifiers::fromInt(Bits);
        const QString Text = ::HotKeyToText(THotKey{quint8(KeyCode), Modifiers});
        const THotKey Expected{quint8(ReadCode), Modifiers};
        QCOMPARE(::TextToHotKey(Text), Expected);
        // Reading must ignore case for prefixes and key names alike, so the text in lower case
        // gives the same hot key.
        QCOMPARE(::TextToHotKey(Text.toLower()), Expected);
    }
}

void TestHotKeyText::KeyCodeFromQtKey_data()
{
    QTest::addColumn<int>("QtKey");
    // Qt reports the same key value for a digit on the keypad and on the main row and tells them
    // apart by a modifier flag. Key_5 is 0x65 with this flag, while without it a digit gets its
    // main-row code.
    QTest::addColumn<bool>("Keypad");
    QTest::addColumn<int>("KeyCode");

    QTest::newRow("letter") << int(Qt::Key_A) << false << 0x41;
    QTest::newRow("last letter") << int(Qt::Key_Z) << false << 0x5A;
    QTest::newRow("digit") << int(Qt::Key_0) << false << 0x30;
    QTest::newRow("keypad digit") << int(Qt::Key_5) << true << 0x65;
    QTest::newRow("keypad 9") << int(Qt::Key_9) << true << 0x69;
    QTest::newRow("keypad plus") << int(Qt::Key_Plus) << true << 0x6B;
    QTest::newRow("keypad minus") << int(Qt::Key_Minus) << true << 0x6D;
    QTest::newRow("keypad decimal") << int(Qt::Key_Period) << true << 0x6E;
    // With Num Lock off the keypad sends navigation keys. They have no keypad codes of their own
    // here, so Home is 0x24 with the flag set.
    QTest::newRow("keypad home, num lock off") << int(Qt::Key_Home) << true << 0x24;
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << true << 0x0D;
    QTest::newRow("F1") << int(Qt::Key_F1) << false << 0x70;
    QTest::newRow("F24") << int(Qt::Key_F24) << false << 0x87;
    QTest::newRow("F25") << int(Qt::Key_F25) << false << 0;
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << false << 0x08;
    // Qt turns Shift+Tab into a key value of its own, Key_Backtab, which must map back to the code
    // of Tab.
    QTest::newRow("shift+tab") << int(Qt::Key_Backtab) << false << 0x09;
    QTest::newRow("return") << int(Qt::Key_Return) << false << 0x0D;
    QTest::newRow("escape") << int(Qt::Key_Escape) << false << 0x1B;
    QTest::newRow("space") << int(Qt::Key_Space) << false << 0x20;
    QTest::newRow("page down") << int(Qt::Key_PageDown) << false << 0x22;
    QTest::newRow("down") << int(Qt::Key_Down) << false << 0x28;
    QTest::newRow("insert") << int(Qt::Key_Insert) << false << 0x2D;
    QTest::newRow("delete") << int(Qt::Key_Delete) << false << 0x2E;
    QTest::newRow("pause") << int(Qt::Key_Pause) << false << 0x13;
    QTest::newRow("scroll lock") << int(Qt::Key_ScrollLock) << false << 0x91;
    QTest::newRow("semicolon") << int(Qt::Key_Semicolon) << false << 0xBA;
    QTest::newRow("main-row minus") << int(Qt::Key_Minus) << false << 0xBD;
    QTest::newRow("main-row slash") << int(Qt::Key_Slash) << false << 0xBF;
    QTest::newRow("quote") << int(Qt::Key_Apostrophe) << false << 0xDE;
    QTest::newRow("backslash") << int(Qt::Key_Backslash) << false << 0xDC;
    // With Shift held, Qt reports the character typed and not the key: Shift+1 arrives as an
    // exclamation mark. These rows map it back to the unshifted key, 0x31, following the US
    // layout.
    QTest::newRow("shift+1") << int(Qt::Key_Exclam) << false << 0x31;
    QTest::newRow("shift+0") << int(Qt::Key_ParenRight) << false << 0x30;
    // The same Key_Plus is 0x6B when the keypad flag is set, so the flag must be considered before
    // the shifted characters.
    QTest::newRow("shift+equals") << int(Qt::Key_Plus) << false << 0xBB;
    QTest::newRow("shift+quote") << int(Qt::Key_QuoteDbl) << false << 0xDE;
    QTest::newRow("shift+backslash") << int(Qt::Key_Bar) << false << 0xDC;
    QTest::newRow("shift+grave") << int(Qt::Key_AsciiTilde) << false << 0xC0;
    // A modifier pressed on its own gives 0, so it does not become the key of a hot key.
    QTest::newRow("shift key") << int(Qt::Key_Shift) << false << 0;
    QTest::newRow("control key") << int(Qt::Key_Control) << false << 0;
    QTest::newRow("meta key") << int(Qt::Key_Meta) << false << 0;
    QTest::newRow("unknown key") << int(Qt::Key_unknown) << false << 0;
    // The value of Key_yen is 0xA5, which would fit into a byte. The expected 0 shows that an
    // unknown value is refused and not passed on as a key code.
    QTest::newRow("non-ASCII character") << int(Qt::Key_yen) << false << 0;
    QTest::newRow("multimedia key") << int(Qt::Key_VolumeUp) << false << 0;
}

void TestHotKeyText::KeyCodeFromQtKey()
{
    QFETCH(int, QtKey);
    QFETCH(bool, Keypad);
    QFETCH(int, KeyCode);
    QCOMPARE(int(::KeyCodeFromQtKey(QtKey, Keypad)), KeyCode);
}

void TestHotKeyText::HotKeyModifiersFromQt_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("QtModifiers");
    QTest::addColumn<THotKeyModifiers>("Modifiers");

    QTest::newRow("none") << Qt::KeyboardModifiers() << NoModifiers;
    QTest::newRow("all three") << (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)
                               << (Shift | Ctrl | Alt);
    // A hot key knows only Shift, Ctrl and Alt. The other Qt flags are left out without making the
    // result invalid, so Ctrl remains of these four.
    QTest::newRow("others dropped")
        << (Qt::MetaModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier | Qt::ControlModifier)
        << Ctrl;
}

void TestHotKeyText::HotKeyModifiersFromQt()
{
    QFETCH(Qt::KeyboardModifiers, QtModifiers);
    QFETCH(THotKeyModifiers, Modifiers);
    QCOMPARE(::HotKeyModifiersFromQt(QtModifiers), Modifiers);
}

void TestHotKeyText::HotKeyToPortalTrigger_data()
{
    QTest::addColumn<int>("KeyCode");
    QTest::addColumn<THotKeyModifiers>("Modifiers");
    QTest::addColumn<QString>("Trigger");

    // A letter is its unshifted symbol: "S" would ask for Shift+S.
    QTest::newRow("letter") << 0x53 << (Ctrl | Alt) << "CTRL+ALT+s";
    // The trigger has its own order of modifiers, CTRL, ALT, SHIFT, whereas the text for the same
    // hot key starts with Shift.
    QTest::newRow("all modifiers") << 0x41 << (Shift | Ctrl | Alt) << "CTRL+ALT+SHIFT+a";
    QTest::newRow("no modifier") << 0x7B << NoModifiers << "F12";
    QTest::newRow("digit") << 0x37 << Alt << "ALT+7";
    // Unlike the text, the trigger keeps the keypad apart: 0x65 is KP_5 here but plain "5" in
    // HotKeyToText.
    QTest::newRow("keypad digit") << 0x65 << Ctrl << "CTRL+KP_5";
    QTest::newRow("F24") << 0x87 << Shift << "SHIFT+F24";
    QTest::newRow("page up") << 0x21 << Ctrl << "CTRL+Page_Up";
    QTest::newRow("enter") << 0x0D << (Ctrl | Alt) << "CTRL+ALT+Return";
    QTest::newRow("space") << 0x20 << Ctrl << "CTRL+space";
    QTest::newRow("keypad plus") << 0x6B << Ctrl << "CTRL+KP_Add";
    QTest::newRow("punctuation") << 0xBA << (Shift | Ctrl) << "CTRL+SHIFT+semicolon";
    QTest::newRow("quote") << 0xDE << Ctrl << "CTRL+apostrophe";
    // As with the text, a code that stands for no named key gives an empty string and not a lone
    // "CTRL+".
    QTest::newRow("no key") << 0x00 << Ctrl << "";
    QTest::newRow("key without a name") << 0x5B << Ctrl << "";
}

void TestHotKeyText::HotKeyToPortalTrigger()
{
    QFETCH(int, KeyCode);
    QFETCH(THotKeyModifiers, Modifiers);
    QFETCH(QString, Trigger);
    QCOMPARE(::HotKeyToPortalTrigger(THotKey{quint8(KeyCode), Modifiers}), Trigger);
}

void TestHotKeyText::EveryNamedKeyHasAPortalTrigger_data()
{
    // Called directly, the other data function adds its column and rows to the table of the test
    // being prepared, so this test gets one row for each named key code.
    EveryNamedKeyReadsBack_data();
}

// Every key the hot-key box can take can be asked of the desktop, and only by names that the
// shortcut format allows: letters, digits and underscores.
void TestHotKeyText::EveryNamedKeyHasAPortalTrigger()
{
    QFETCH(int, KeyCode);
    const QString Trigger = ::HotKeyToPortalTrigger(THotKey{quint8(KeyCode), Ctrl});
    // Checked before the name is cut out, because mid(5) below relies on the five characters of
    // "CTRL+". An empty trigger, meaning that a named key has none, already fails here.
    QVERIFY(Trigger.startsWith(QLatin1String("CTRL+")));
    // The + in the pattern rejects an empty name, and the anchors make it cover the whole rest, so
    // a second plus sign or a space fails. Being static, the expression is built once for all
    // rows.
    static const QRegularExpression Identifier(QStringLiteral("^[A-Za-z0-9_]+$"));
    QVERIFY2(Identifier.match(Trigger.mid(5)).hasMatch(), qPrintable(Trigger));
}

// No display is needed, because the Qt::Key values used here are plain constants of QtCore and no
// key events are created.
QTEST_GUILESS_MAIN(TestHotKeyText)
#include "TestHotKeyText.moc"
