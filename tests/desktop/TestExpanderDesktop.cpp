// The expander as the desktop starts it for a template file: the built program, copied fresh
// beside nothing of its own, inside the private X session of scripts/desktop-session.sh, which
// runs no clipboard manager. Keys are pressed with xdotool; the clipboard is read with xclip.

#include "tests/support/DesktopSession.h"
#include "tests/support/ExpanderUnderTest.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

class TestExpanderDesktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void CopiedExpansionOutlivesTheExpander();
};

void TestExpanderDesktop::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "run me through scripts/desktop-session.sh");
    const QString Built = qEnvironmentVariable("FILLORA_EXE");
    QVERIFY2(QFileInfo(Built).isExecutable(), qPrintable("FILLORA_EXE = " + Built));
    for (const char* Tool : {"xdotool", "xprop", "xclip"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(Tool)).isEmpty(), Tool);
}

// Copy closes the window at once; the process stays without windows, serving the expansion,
// until another program copies.
void TestExpanderDesktop::CopiedExpansionOutlivesTheExpander()
{
    const QString Expected = QStringLiteral("Dear 佐藤,\nbye\n");
    TOnDesktop<TExpanderUnderTest> Expander;
    QCOMPARE(Expander.StartFor("Dear ${name},\nbye\n"), QString());
    QVERIFY2(Expander.WaitForActiveWindow() != 0, "no active window");

    // The values box by its access key, its one name replaced by a value, then Copy by its own.
    QVERIFY(Xdotool({"key", "alt+p", "ctrl+a"}));
    const auto Pasted = PasteText(QStringLiteral("佐藤"));
    QVERIFY(Pasted);
    // Under X an Alt+letter that no access key takes carries its letter: it must type nothing.
    QVERIFY(Xdotool({"key", "alt+z", "alt+q"}));
    QVERIFY(Xdotool({"key", "alt+c"}));
    QVERIFY2(WaitFor([&] { return Expander.Windows().isEmpty(); }), "window still shown");
    QVERIFY(Expander.Running());
    QCOMPARE(ClipboardText(), Expected);

    const TCopiedElsewhere Other(QStringLiteral("other"));
    QVERIFY2(WaitFor([&] { return !Expander.Running(); }), "still running after xclip copied");
    QCOMPARE(Expander.Process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(Expander.Process().exitCode(), 0);
    QCOMPARE(ClipboardText(), QStringLiteral("other"));
}

QTEST_GUILESS_MAIN(TestExpanderDesktop)
#include "TestExpanderDesktop.moc"
