/*
 * Checks the rules of TGlobalHotKey with a fake that records the keys it is asked to register and
 * can be told to refuse them. After that come the object that CreateGlobalHotKey makes where there
 * is no X11, and the mapping from key codes to X keysyms. Registration is tried only for a key
 * that is not empty, on activation or when the key changes while active; a refusal leaves the
 * component inactive and emits RegistrationFailed with that key. The key that is set and the key
 * that is registered can differ, so the tests look at both.
 */
#include "common/platform/GlobalHotKeyFactory.h"
#include "common/platform/x11/X11GlobalHotKey.h"
#include "tests/support/FakeGlobalHotKey.h"
#include "tests/support/HotKeyToString.h"

#include <QSignalSpy>
#include <QTest>
#include <X11/keysym.h>
#include <memory>

namespace {

// Letters count up from A at 0x41, so S is 0x53; function keys count from F1 at 0x70, so F5 is
// 0x74.
const THotKey CtrlAltS{0x53, THotKeyModifier::Ctrl | THotKeyModifier::Alt};
const THotKey ShiftF5{0x74, THotKeyModifier::Shift};

// A component with spies on both signals.
struct TFixture
{
    // Must stay ahead of the spies, which connect to it while they are being built.
    TFakeGlobalHotKey HotKey;
    QSignalSpy Pressed{&HotKey, &TGlobalHotKey::Pressed};
    QSignalSpy Failed{&HotKey, &TGlobalHotKey::RegistrationFailed};

    // The signal's first argument carries the key. Index must be below Failed.count(), so the
    // tests check the count first.
    THotKey FailedKey(int Index) const { return Failed.at(Index).at(0).value<THotKey>(); }
};

} // namespace

class TestGlobalHotKey : public QObject
{
    Q_OBJECT

private slots:
    void ActivateRegistersAndPressArrives();
    void EmptyKeyIsActiveWithoutRegistration();
    void RefusalIsReportedAndLeavesItInactive();
    void RearmingAfterRefusalTriesTheNewKey();
    void DeactivateWithdrawsTheKey();
    void ChangingTheKeyWhileActiveReplacesIt();
    void ChangingTheKeyWhileInactiveRegistersNothing();
    void WithoutX11EveryKeyIsRefused();
    void KeySymOfKeyCode_data();
    void KeySymOfKeyCode();
    void EveryNamedKeyHasAKeySym();
};

void TestGlobalHotKey::ActivateRegistersAndPressArrives()
{
    TFixture F;
    F.HotKey.SetHotKey(CtrlAltS);
    // Setting a key does not register it yet. An empty THotKey stands for no registration.
    QCOMPARE(F.HotKey.Registered(), THotKey());

    F.HotKey.Activate();
    // The second call has to be without effect: Requests() below still holds a single entry.
    F.HotKey.Activate();
    QVERIFY(F.HotKey.IsActive());
    QCOMPARE(F.HotKey.Requests(), QList<THotKey>{CtrlAltS});
    QCOMPARE(F.HotKey.Registered(), CtrlAltS);
    QCOMPARE(F.Failed.count(), 0);

    F.HotKey.Press();
    QCOMPARE(F.Pressed.count(), 1);
}

void TestGlobalHotKey::EmptyKeyIsActiveWithoutRegistration()
{
    TFixture F;
    // With refusal switched on, an attempt to register the empty key would show up as a failure.
    F.HotKey.SetRefuse(true);
    F.HotKey.Activate();
    QVERIFY(F.HotKey.IsActive());
    QVERIFY(F.HotKey.Requests().isEmpty());
    QCOMPARE(F.Failed.count(), 0);

    F.HotKey.Deactivate();
    QVERIFY(!F.HotKey.IsActive());
}

void TestGlobalHotKey::RefusalIsReportedAndLeavesItInactive()
{
    TFixture F;
    F.HotKey.SetRefuse(true);
    F.HotKey.SetHotKey(CtrlAltS);
    F.HotKey.Activate();
    QVERIFY(!F.HotKey.IsActive());
    QCOMPARE(F.Failed.count(), 1);
    QCOMPARE(F.FailedKey(0), CtrlAltS);
    // The refused key stays set although it is not registered, and the single request shows that
    // it is not tried again.
    QCOMPARE(F.HotKey.HotKey(), CtrlAltS);
    QCOMPARE(F.HotKey.Requests().size(), 1);

    F.HotKey.Press();
    QCOMPARE(F.Pressed.count(), 0);
}

// The owner's re-arming after new settings: deactivate, set, activate.
void TestGlobalHotKey::RearmingAfterRefusalTriesTheNewKey()
{
    TFixture F;
    F.HotKey.SetRefuse(true);
    F.HotKey.SetHotKey(CtrlAltS);
    F.HotKey.Activate();

    F.HotKey.SetRefuse(false);
    // The refusal has already left the component inactive, so there is nothing to withdraw; the
    // call must simply not disturb the steps after it.
    F.HotKey.Deactivate();
    F.HotKey.SetHotKey(ShiftF5);
    F.HotKey.Activate();
    QVERIFY(F.HotKey.IsActive());
    QCOMPARE(F.HotKey.Requests(), (QList<THotKey>{CtrlAltS, ShiftF5}));
    QCOMPARE(F.HotKey.Registered(), ShiftF5);
    // Still the one failure from the first key.
    QCOMPARE(F.Failed.count(), 1);
}

void TestGlobalHotKey::DeactivateWithdrawsTheKey()
{
    TFixture F;
    F.HotKey.SetHotKey(CtrlAltS);
    F.HotKey.Activate();
    F.HotKey.Deactivate();
    QVERIFY(!F.HotKey.IsActive());
    QCOMPARE(F.HotKey.Registered(), THotKey());
    // Only the registration is gone. The key itself is kept, which is why Activate() below works
    // without another SetHotKey().
    QCOMPARE(F.HotKey.HotKey(), CtrlAltS);

    F.HotKey.Press();
    QCOMPARE(F.Pressed.count(), 0);

    F.HotKey.Activate();
    QCOMPARE(F.HotKey.Registered(), CtrlAltS);
}

void TestGlobalHotKey::ChangingTheKeyWhileActiveReplacesIt()
{
    TFixture F;
    F.HotKey.SetHotKey(CtrlAltS);
    F.HotKey.Activate();
    // The same key again makes no new request, so the list below has two entries and not three.
    F.HotKey.SetHotKey(CtrlAltS);
    F.HotKey.SetHotKey(ShiftF5);
    QVERIFY(F.HotKey.IsActive());
    QCOMPARE(F.HotKey.Requests(), (QList<THotKey>{CtrlAltS, ShiftF5}));
    QCOMPARE(F.HotKey.Registered(), ShiftF5);

    // If the new key is refused, the old one does not come back: nothing is registered afterwards
    // and the component is inactive.
    F.HotKey.SetRefuse(true);
    F.HotKey.SetHotKey(CtrlAltS);
    QVERIFY(!F.HotKey.IsActive());
    QCOMPARE(F.HotKey.Registered(), THotKey());
    QCOMPARE(F.Failed.count(), 1);
    QCOMPARE(F.FailedKey(0), CtrlAltS);
}

void TestGlobalHotKey::ChangingTheKeyWhileInactiveRegistersNothing()
{
    TFixture F;
    F.HotKey.SetHotKey(CtrlAltS);
    F.HotKey.SetHotKey(ShiftF5);
    QVERIFY(!F.HotKey.IsActive());
    // Neither key was tried, and the later one replaced the earlier.
    QVERIFY(F.HotKey.Requests().isEmpty());
    QCOMPARE(F.HotKey.HotKey(), ShiftF5);
}

void TestGlobalHotKey::WithoutX11EveryKeyIsRefused()
{
    // The test rests on the offscreen platform being chosen at startup, for example through
    // QT_QPA_PLATFORM, and stops here under another one.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    QObject Owner;
    TGlobalHotKey* HotKey = CreateGlobalHotKey(&Owner);
    // As a child of Owner the object is deleted together with it, so the test does not delete it.
    QCOMPARE(HotKey->parent(), &Owner);
    QSignalSpy Failed(HotKey, &TGlobalHotKey::RegistrationFailed);

    HotKey->Activate();
    QVERIFY(HotKey->IsActive());
    QCOMPARE(Failed.count(), 0);

    // The component is active without a key at this point, so setting one tries it at once, and
    // the refusal turns the component inactive.
    HotKey->SetHotKey(CtrlAltS);
    QVERIFY(!HotKey->IsActive());
    QCOMPARE(Failed.count(), 1);
    QCOMPARE(Failed.at(0).at(0).value<THotKey>(), CtrlAltS);
}

void TestGlobalHotKey::KeySymOfKeyCode_data()
{
    QTest::addColumn<int>("KeyCode");
    QTest::addColumn<quint32>("KeySym");

    // A keysym of 0 means that the code has none, as with the bare shift key.
    QTest::newRow("no key") << 0x00 << quint32(0);
    QTest::newRow("shift key itself") << 0x10 << quint32(0);
    QTest::newRow("backspace") << 0x08 << quint32(XK_BackSpace);
    QTest::newRow("enter") << 0x0D << quint32(XK_Return);
    QTest::newRow("page up") << 0x21 << quint32(XK_Prior);
    QTest::newRow("page down") << 0x22 << quint32(XK_Next);
    QTest::newRow("down") << 0x28 << quint32(XK_Down);
    QTest::newRow("digit 0") << 0x30 << quint32(XK_0);
    QTest::newRow("digit 9") << 0x39 << quint32(XK_9);
    // X has separate keysyms for a and A. The mapping gives the one that the key has without
    // Shift.
    QTest::newRow("letter A is the unshifted key") << 0x41 << quint32(XK_a);
    QTest::newRow("letter Z") << 0x5A << quint32(XK_z);
    QTest::newRow("keypad 0") << 0x60 << quint32(XK_KP_0);
    QTest::newRow("keypad 9") << 0x69 << quint32(XK_KP_9);
    QTest::newRow("keypad decimal") << 0x6E << quint32(XK_KP_Decimal);
    QTest::newRow("F1") << 0x70 << quint32(XK_F1);
    QTest::newRow("F24") << 0x87 << quint32(XK_F24);
    // F24 is 0x70 + 23 = 0x87, so this is the first code past the function keys.
    QTest::newRow("after F24") << 0x88 << quint32(0);
    QTest::newRow("num lock") << 0x90 << quint32(XK_Num_Lock);
    QTest::newRow("semicolon") << 0xBA << quint32(XK_semicolon);
    QTest::newRow("grave") << 0xC0 << quint32(XK_grave);
    QTest::newRow("bracket left") << 0xDB << quint32(XK_bracketleft);
    QTest::newRow("apostrophe") << 0xDE << quint32(XK_apostrophe);
}

void TestGlobalHotKey::KeySymOfKeyCode()
{
    QFETCH(int, KeyCode);
    QFETCH(quint32, KeySym);
    // The leading :: is needed because the test function of the same name hides the free function
    // inside the class.
    QCOMPARE(::KeySymOfKeyCode(quint8(KeyCode)), KeySym);
}

// A key that the settings can hold but X cannot grab would fail for the user every time.
void TestGlobalHotKey::EveryNamedKeyHasAKeySym()
{
    // KeyCode is an int because a quint8 would wrap from 0xFF to 0 and the loop would not end.
    // Code 0 means no key and is left out.
    for (int KeyCode = 1; KeyCode <= 0xFF; ++KeyCode) {
        const bool Named = !KeyCodeName(quint8(KeyCode)).isEmpty();
        const bool Mapped = ::KeySymOfKeyCode(quint8(KeyCode)) != 0;
        // Works in both directions: a code with a name but no keysym fails, and so does one with a
        // keysym but no name.
        QVERIFY2(Named == Mapped,
                 qPrintable(QStringLiteral("key code %1 is %2 but %3")
                                .arg(KeyCode, 2, 16, QLatin1Char('0'))
                                .arg(Named ? "named" : "unnamed", Mapped ? "mapped" : "unmapped")));
    }
}

QTEST_MAIN(TestGlobalHotKey)
#include "TestGlobalHotKey.moc"
