// The expander as the desktop starts it for a template file on a KDE Wayland desktop: the built
// program, copied fresh beside nothing of its own, inside the headless session of
// scripts/wayland-session.sh, which runs no clipboard manager.

#include "tests/support/ExpanderUnderTest.h"
#include "tests/support/WaylandSession.h"

#include <QProcess>
#include <QTest>

namespace {

// Alt+P (the values box), Ctrl+A, then "sato", then Alt+C (Copy).
const QStringList AltP = {LinuxKey::Alt, "25"};
const QStringList CtrlA = {LinuxKey::Ctrl, "30"};
const QStringList TypeSato = {"31", "30", "20", "24"};
const QStringList AltC = {LinuxKey::Alt, "46"};

} // namespace

class TestExpanderWayland : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void CopiedExpansionOutlivesTheExpander();

private:
    TKWinWindows FWindows;
};

void TestExpanderWayland::initTestCase()
{
    QCOMPARE(qEnvironmentVariable("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    QVERIFY(FWindows.Listen());
}

// Copy closes the window at once; the process stays without windows, serving the expansion,
// until another program copies. The compositor takes a copy only from a focused window, so the
// copy has to come before the window goes.
void TestExpanderWayland::CopiedExpansionOutlivesTheExpander()
{
    TExpanderUnderTest Expander;
    QCOMPARE(Expander.StartFor("Dear ${name},\nbye\n"), QString());
    QTRY_COMPARE_WITH_TIMEOUT(FWindows.StateOf(Expander.Pid()), QStringLiteral("shown active"),
                              WaylandTimeout);

    QVERIFY(InjectKeys(AltP));
    QVERIFY(InjectKeys(CtrlA));
    QVERIFY(TypeKeys(TypeSato));
    QVERIFY(InjectKeys(AltC));
    QTRY_COMPARE_WITH_TIMEOUT(FWindows.StateOf(Expander.Pid()), QStringLiteral("hidden"),
                              WaylandTimeout);
    QCOMPARE(Expander.Process().state(), QProcess::Running);
    QCOMPARE(PastedText(), QStringLiteral("Dear sato,\nbye\n"));

    QProcess Other;
    Other.start(QStringLiteral("wl-copy"), {"other"});
    QVERIFY(Other.waitForFinished(WaylandTimeout));
    QVERIFY2(Expander.WaitForEnd(), "still running after wl-copy copied");
    QCOMPARE(Expander.Process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(Expander.Process().exitCode(), 0);
    QCOMPARE(PastedText(), QStringLiteral("other"));
}

QTEST_GUILESS_MAIN(TestExpanderWayland)
#include "TestExpanderWayland.moc"
