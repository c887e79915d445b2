// Typing right after the hot key, as a user does who knows what to look for: with a library
// large enough that its rescan takes a while, every key pressed at once after the hot key must
// reach the keyword box in order and narrow the freshly scanned catalogue. The window is read
// from outside through the viewer's "quillary.narrowing" log on its standard error: each
// narrowing's keyword boxes and the count that the status bar shows.

#include "tests/support/DesktopSession.h"
#include "tests/support/ViewerUnderTest.h"

#include <QDir>
#include <QTest>

namespace {

// Every title holds one of the words; only the typed one holds a "q", so that each of its
// keystrokes narrows.
const QStringList Words = {"apple", "banana", "cherry", "quokka", "walnut"};
const QString TypedWord = QStringLiteral("quokka");
constexpr int SnippetCount = 20000;
constexpr int DirectoryCount = 20;

// A viewer resident with the hot key, over a generated library.
class TTypingViewer : public TOnDesktop<TViewerUnderTest>
{
public:
    TTypingViewer()
    {
        SetSetting(QStringLiteral("Hotkey"), ViewerHotKey);
        SetSetting(QStringLiteral("TrayIcon"), QStringLiteral("1"));
        for (int Directory = 0; Directory < DirectoryCount; ++Directory)
            QDir().mkpath(QStringLiteral("%1/folder %2").arg(Library()).arg(Directory));
        for (int Index = 0; Index < SnippetCount; ++Index)
            AddSnippet(QStringLiteral("folder %1/note %2 %3.snippet")
                           .arg(Index % DirectoryCount)
                           .arg(Index, 5, 10, QLatin1Char('0'))
                           .arg(Words[Index % Words.size()]),
                       "text\n");
    }
};

QString Describe(const QList<TNarrowing>& Narrowings, qsizetype From)
{
    QStringList Lines;
    for (qsizetype Index = From; Index < Narrowings.size(); ++Index)
        Lines.append(
            QStringLiteral("\"%1\" \"%2\" %3")
                .arg(Narrowings[Index].Word1, Narrowings[Index].Word2, Narrowings[Index].Found));
    return Lines.isEmpty() ? QStringLiteral("no narrowing") : Lines.join(QStringLiteral("; "));
}

} // namespace

class TestViewerTypingDesktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void KeysTypedRightAfterTheHotKeyAllArrive();
};

void TestViewerTypingDesktop::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "run me through scripts/desktop-session.sh");
    QVERIFY2(QFileInfo(qEnvironmentVariable("QUILLARY_EXE")).isExecutable(), "QUILLARY_EXE");
    QCOMPARE(MissingTool({"xdotool", "xprop"}), QString());
}

// Each round hides the window, adds snippets that only a rescan finds, and types the word at
// 30 ms a key the moment the hot key has been pressed. A key lost or reordered leaves the box
// without the whole word, and a stale catalogue gives another count.
void TestViewerTypingDesktop::KeysTypedRightAfterTheHotKeyAllArrive()
{
    TTypingViewer Viewer;
    QCOMPARE(Viewer.Start(), QString());
    int Expected = SnippetCount / Words.size();
    QVERIFY2(WaitFor([&] {
                 return !Viewer.Running() ||
                        (!Viewer.Narrowings().isEmpty() && Viewer.Windows().size() == 1);
             }),
             "no window or no scan");
    QVERIFY(Viewer.Running());
    const quint64 Window = *Viewer.Windows().begin();
    QStringList Keys = {"key", "--delay", "30"};
    for (const QChar Letter : TypedWord)
        Keys.append(Letter);

    for (int Round = 1; Round <= 4; ++Round) {
        QVERIFY(Xdotool(PressHotKey));
        QVERIFY2(WaitFor([&] { return Viewer.Windows().isEmpty(); }), "not hidden");
        for (int Added = 0; Added < Round; ++Added)
            Viewer.AddSnippet(QStringLiteral("folder 0/round %1 %2 %3.snippet")
                                  .arg(Round)
                                  .arg(Added)
                                  .arg(TypedWord),
                              "text\n");
        Expected += Round;
        const qsizetype From = Viewer.Narrowings().size();

        QVERIFY(Xdotool(PressHotKey));
        QVERIFY(Xdotool(Keys));

        // Every key has been sent; the window takes them when its rescan has ended, and the
        // box ends in the last one unless that one was lost.
        QVERIFY2(WaitFor([&] {
                     const QList<TNarrowing>& All = Viewer.Narrowings();
                     return !Viewer.Running() ||
                            (All.size() > From && All.last().Word1.endsWith(TypedWord.back()));
                 }),
                 qPrintable(QStringLiteral("round %1: %2")
                                .arg(Round)
                                .arg(Describe(Viewer.Narrowings(), From))));
        const TNarrowing Last = Viewer.Narrowings().last();
        QVERIFY2(Last.Word1 == TypedWord && Last.Found == QStringLiteral("%1 件").arg(Expected),
                 qPrintable(QStringLiteral("round %1, expected \"%2\" %3 件: %4")
                                .arg(Round)
                                .arg(TypedWord)
                                .arg(Expected)
                                .arg(Describe(Viewer.Narrowings(), From))));
        QCOMPARE(Viewer.Narrowings().last().Word2, QString());
        QCOMPARE(ActiveWindow(), Window);
    }
}

QTEST_GUILESS_MAIN(TestViewerTypingDesktop)
#include "TestViewerTypingDesktop.moc"
