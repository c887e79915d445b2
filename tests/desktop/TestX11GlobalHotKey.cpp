/*
 * Checks the global hot key component against a real X server, with key presses made by xdotool
 * and a second X client competing for the same keys. The component comes from the factory and is
 * activated while spies listen for a press or a refusal; the second client then shows through its
 * own grabs which key combinations the server still counts as taken. Lock keys are state of the
 * whole X server, so it is verified before each test that none is on, and a test that toggles them
 * toggles them back.
 */
#include "common/platform/GlobalHotKeyFactory.h"
#include "common/ui/GlobalHotKey.h"
#include "tests/support/DesktopSession.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <X11/keysym.h>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {

// Milliseconds; an upper bound for the polling checks, which go on as soon as the awaited value
// appears.
constexpr int Timeout = 10000;
constexpr quint16 CtrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
// Where the keyboard map of Xvfb puts Num_Lock.
constexpr quint16 NumLock = XCB_MOD_MASK_2;
// X matches a grab against the exact modifier state, so a key grabbed for Ctrl+Alt alone stays
// silent while Num Lock is on. Holding a key in every case therefore takes four grabs, one for
// each entry. KeyHeldElsewhereIsRefused_data names the entries by index, so their order matters.
constexpr quint16 LockStates[] = {0, XCB_MOD_MASK_LOCK, NumLock, XCB_MOD_MASK_LOCK | NumLock};

const THotKey CtrlAltS{0x53, THotKeyModifier::Ctrl | THotKeyModifier::Alt};

// A second X client, standing for another program that holds keys.
class TOtherClient
{
public:
    TOtherClient()
        : FConnection(xcb_connect(nullptr, nullptr)),
          FRoot(xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root),
          FSymbols(xcb_key_symbols_alloc(FConnection))
    {}

    // Its grabs are gone before the next test starts, not whenever the server notices the
    // closed connection.
    ~TOtherClient()
    {
        // Releases every grab this client holds on the root window, whatever the key and
        // modifiers.
        xcb_ungrab_key(FConnection, XCB_GRAB_ANY, FRoot, XCB_MOD_MASK_ANY);
        // The server handles a client's requests in order, so a reply to this query proves that
        // the ungrab before it has been carried out. The focus itself is of no interest.
        std::free(
            xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr));
        xcb_key_symbols_free(FSymbols);
        xcb_disconnect(FConnection);
    }

    // False when another client holds the key.
    bool Grab(xcb_keysym_t KeySym, quint16 Modifiers)
    {
        const std::unique_ptr<xcb_keycode_t, decltype(&std::free)> KeyCodes(
            xcb_key_symbols_get_keycode(FSymbols, KeySym), &std::free);
        if (!KeyCodes)
            return false;
        // The checked request waits for the server's verdict, and a null error means the grab was
        // granted. Only the first key code of the symbol is grabbed.
        const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> Error(
            xcb_request_check(FConnection,
                              xcb_grab_key_checked(FConnection, false, FRoot, Modifiers,
                                                   KeyCodes.get()[0], XCB_GRAB_MODE_ASYNC,
                                                   XCB_GRAB_MODE_ASYNC)),
            &std::free);
        return !Error;
    }

    // How many of the four lock states were granted, 0 to 4. Granted grabs stay with this client
    // until it is destroyed, and a state it already holds is granted again.
    int GrabEachLockState(xcb_keysym_t KeySym, quint16 Modifiers)
    {
        int Granted = 0;
        for (const quint16 LockState : LockStates)
            Granted += Grab(KeySym, Modifiers | LockState);
        return Granted;
    }

    // The lock bits alone: with Ctrl down and Num Lock on, 0x14 is masked to 0x10. A failed query
    // gives 0xFFFF, which equals no expected state, so it cannot pass for "no locks".
    quint16 LockModifiers()
    {
        const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> Pointer(
            xcb_query_pointer_reply(FConnection, xcb_query_pointer(FConnection, FRoot), nullptr),
            &std::free);
        return Pointer ? Pointer->mask & (XCB_MOD_MASK_LOCK | NumLock) : 0xFFFF;
    }

private:
    // Must stay the first member: the other two are initialised from it, in order of declaration.
    xcb_connection_t* FConnection;
    xcb_window_t FRoot;
    xcb_key_symbols_t* FSymbols;
};

// A component from the factory, as the windows get it, with spies on both signals.
struct TFixture
{
    explicit TFixture(const THotKey& Key) : HotKey(CreateGlobalHotKey(nullptr))
    {
        HotKey->SetHotKey(Key);
        HotKey->Activate();
    }

    // Must be declared before the spies, which attach to it. All three exist before the
    // constructor's body runs, so a refusal signalled during Activate is already counted.
    std::unique_ptr<TGlobalHotKey> HotKey;
    QSignalSpy Pressed{HotKey.get(), &TGlobalHotKey::Pressed};
    QSignalSpy Failed{HotKey.get(), &TGlobalHotKey::RegistrationFailed};
};

} // namespace

class TestX11GlobalHotKey : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void PressArrives_data();
    void PressArrives();
    void KeyTypedIntoOwnWindowIsNoHotKey();
    void KeyHeldElsewhereIsRefused_data();
    void KeyHeldElsewhereIsRefused();
    void KeyWithoutXKeyIsRefused();
    void KeyIsFreeAgain_data();
    void KeyIsFreeAgain();
};

void TestX11GlobalHotKey::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty());
}

// A lock left on by a failed test would change what the next one presses.
void TestX11GlobalHotKey::init()
{
    QCOMPARE(TOtherClient().LockModifiers(), quint16(0));
}

void TestX11GlobalHotKey::PressArrives_data()
{
    QTest::addColumn<THotKey>("HotKey");
    QTest::addColumn<QString>("Keys");
    QTest::addColumn<QStringList>("Locks");
    // The lock state the server must report once the keys in Locks have been pressed.
    QTest::addColumn<quint16>("LockModifiers");

    const QStringList NoLocks;
    QTest::newRow("letter") << CtrlAltS << "ctrl+alt+s" << NoLocks << quint16(0);
    QTest::newRow("letter, num lock on")
        << CtrlAltS << "ctrl+alt+s" << QStringList{"Num_Lock"} << NumLock;
    // The cast is needed because the mask is an int or enum, while the column accepts only
    // quint16.
    QTest::newRow("letter, caps lock on")
        << CtrlAltS << "ctrl+alt+s" << QStringList{"Caps_Lock"} << quint16(XCB_MOD_MASK_LOCK);
    QTest::newRow("letter, both locks on")
        << CtrlAltS << "ctrl+alt+s" << QStringList{"Num_Lock", "Caps_Lock"}
        << quint16(NumLock | XCB_MOD_MASK_LOCK);
    QTest::newRow("function key") << THotKey{0x74, THotKeyModifier::Shift} << "shift+F5" << NoLocks
                                  << quint16(0);
    QTest::newRow("punctuation") << THotKey{0xBA, THotKeyModifier::Ctrl} << "ctrl+semicolon"
                                 << NoLocks << quint16(0);
    QTest::newRow("navigation") << THotKey{0x22, THotKeyModifier::Alt} << "alt+Next" << NoLocks
                                << quint16(0);
    QTest::newRow("keypad operator")
        << THotKey{0x6A, THotKeyModifier::Ctrl} << "ctrl+KP_Multiply" << NoLocks << quint16(0);
    QTest::newRow("no modifier") << THotKey{0x13, {}} << "Pause" << NoLocks << quint16(0);
}

void TestX11GlobalHotKey::PressArrives()
{
    QFETCH(THotKey, HotKey);
    QFETCH(QString, Keys);
    QFETCH(QStringList, Locks);
    QFETCH(quint16, LockModifiers);

    TFixture F(HotKey);
    QVERIFY(F.HotKey->IsActive());
    QCOMPARE(F.Failed.count(), 0);

    // Pressing a lock key again turns it off. A failed check returns from the function early, and
    // the guard runs then too.
    const auto RestoreLocks = qScopeGuard([&Locks] {
        for (const QString& Lock : Locks)
            Xdotool({QStringLiteral("key"), Lock});
    });
    for (const QString& Lock : Locks)
        QVERIFY(Xdotool({QStringLiteral("key"), Lock}));
    // The hot key is pressed only after the server reports the lock state, otherwise the row could
    // pass without testing it. Each poll asks through a new client.
    QTRY_COMPARE_WITH_TIMEOUT(TOtherClient().LockModifiers(), LockModifiers, Timeout);

    QVERIFY(Xdotool({QStringLiteral("key"), Keys}));
    QTRY_COMPARE_WITH_TIMEOUT(F.Pressed.count(), 1, Timeout);
}

// The same key without the modifiers is typing, such as an "s" in a keyword box.
void TestX11GlobalHotKey::KeyTypedIntoOwnWindowIsNoHotKey()
{
    QLineEdit Edit;
    Edit.show();
    QVERIFY(QTest::qWaitForWindowActive(&Edit));
    TFixture F(CtrlAltS);

    QVERIFY(Xdotool({QStringLiteral("key"), QStringLiteral("s")}));
    QTRY_COMPARE_WITH_TIMEOUT(Edit.text(), QStringLiteral("s"), Timeout);
    // A press is posted before the key reaches the edit, so it would be delivered now.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(F.Pressed.count(), 0);

    QVERIFY(Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+s")}));
    QTRY_COMPARE_WITH_TIMEOUT(F.Pressed.count(), 1, Timeout);
    // The hot key's own "s" did not reach the edit as text.
    QCOMPARE(Edit.text(), QStringLiteral("s"));
}

void TestX11GlobalHotKey::KeyHeldElsewhereIsRefused_data()
{
    QTest::addColumn<quint16>("HeldLockState");

    QTest::newRow("no lock") << LockStates[0];
    QTest::newRow("caps lock") << LockStates[1];
    QTest::newRow("num lock") << LockStates[2];
    QTest::newRow("both locks") << LockStates[3];
}

// Whichever lock state the other program holds, nothing of the key stays grabbed by us.
void TestX11GlobalHotKey::KeyHeldElsewhereIsRefused()
{
    QFETCH(quint16, HeldLockState);

    TOtherClient Other;
    // One lock state out of four is enough to have the whole key refused.
    QVERIFY(Other.Grab(XK_s, CtrlAlt | HeldLockState));

    TFixture F(CtrlAltS);
    QVERIFY(!F.HotKey->IsActive());
    QCOMPARE(F.Failed.count(), 1);
    // Four, although this client held one before: its own state is granted again, and the other
    // three are free only if the component kept none of them after the refusal.
    QCOMPARE(Other.GrabEachLockState(XK_s, CtrlAlt), 4);
}

void TestX11GlobalHotKey::KeyWithoutXKeyIsRefused()
{
    TFixture F(THotKey{0xFF, THotKeyModifier::Ctrl});
    QVERIFY(!F.HotKey->IsActive());
    QCOMPARE(F.Failed.count(), 1);
}

void TestX11GlobalHotKey::KeyIsFreeAgain_data()
{
    QTest::addColumn<bool>("Destroy");

    QTest::newRow("deactivated") << false;
    QTest::newRow("destroyed") << true;
}

void TestX11GlobalHotKey::KeyIsFreeAgain()
{
    QFETCH(bool, Destroy);

    TFixture F(CtrlAltS);
    TOtherClient Other;
    // Zero shows that the component holds all four lock states, and leaves the other client with
    // no grab that could blur the count below.
    QCOMPARE(Other.GrabEachLockState(XK_s, CtrlAlt), 0);

    if (Destroy)
        F.HotKey.reset();
    else
        F.HotKey->Deactivate();
    // Asked once, without waiting, so the release must have reached the server by the time
    // Deactivate or the destructor returns.
    QCOMPARE(Other.GrabEachLockState(XK_s, CtrlAlt), 4);
}

QTEST_MAIN(TestX11GlobalHotKey)
#include "TestX11GlobalHotKey.moc"
