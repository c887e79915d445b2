// The expander as the desktop starts it for a template file on a KDE Wayland desktop: the built
// program, copied fresh beside nothing of its own, inside the headless session of
// scripts/wayland-session.sh, which runs no clipboard manager.

#include "tests/support/ProgramUnderTest.h"
#include "tests/support/WaylandSession.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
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
    QTemporaryDir Directory;
    QVERIFY(Directory.isValid());
    const QString Copy = CopyExecutable(qEnvironmentVariable("FILLORA_EXE"), Directory.path());
    QVERIFY(!Copy.isEmpty());
    const QString Template = WriteFileBytes(Directory.filePath(QStringLiteral("letter.snippet")),
                                            "Dear ${name},\nbye\n");

    QProcess Expander;
    Expander.setProcessChannelMode(QProcess::ForwardedChannels);
    Expander.start(Copy, {Template});
    QVERIFY2(Expander.waitForStarted(WaylandTimeout), qPrintable(Expander.errorString()));
    const auto Stop = qScopeGuard([&Expander] {
        Expander.kill();
        Expander.waitForFinished(WaylandTimeout);
    });
    QTRY_COMPARE_WITH_TIMEOUT(FWindows.StateOf(Expander.processId()),
                              QStringLiteral("shown active"), WaylandTimeout);

    QVERIFY(InjectKeys(AltP));
    QVERIFY(InjectKeys(CtrlA));
    QVERIFY(TypeKeys(TypeSato));
    QVERIFY(InjectKeys(AltC));
    QTRY_COMPARE_WITH_TIMEOUT(FWindows.StateOf(Expander.processId()), QStringLiteral("hidden"),
                              WaylandTimeout);
    QCOMPARE(Expander.state(), QProcess::Running);
    QCOMPARE(PastedText(), QStringLiteral("Dear sato,\nbye\n"));

    QProcess Other;
    Other.start(QStringLiteral("wl-copy"), {"other"});
    QVERIFY(Other.waitForFinished(WaylandTimeout));
    QVERIFY2(Expander.waitForFinished(WaylandTimeout), "still running after wl-copy copied");
    QCOMPARE(Expander.exitStatus(), QProcess::NormalExit);
    QCOMPARE(Expander.exitCode(), 0);
    QCOMPARE(PastedText(), QStringLiteral("other"));
}

QTEST_GUILESS_MAIN(TestExpanderWayland)
#include "TestExpanderWayland.moc"
