// The viewer's hot key already held by another program on a KDE Wayland desktop. A session of its
// own (scripts/wayland-session.sh): kwin's shortcut service must not remember keys from the other
// Wayland tests.

#include "tests/support/WaylandSession.h"

#include <QTest>

namespace {

const QKeyCombination CtrlAltS = Qt::CTRL | Qt::ALT | Qt::Key_S;
const QKeyCombination CtrlAltQ = Qt::CTRL | Qt::ALT | Qt::Key_Q;
// setShortcut's flags: set the key as present, and do not load a stored one over it.
const QString SetPresentNoAutoloading = QStringLiteral("6");

// Stores Keys for Component's Action in kwin's shortcut service, as a program registering its
// shortcut or the desktop's shortcut settings do; the answer is the keys it really gave.
QString HoldKeys(const QString& Component, const QString& Action,
                 const QList<QKeyCombination>& Keys)
{
    const QStringList Id = {"4", Component, Action, Component, Action};
    KGlobalAccel(QStringLiteral("doRegister"), QStringLiteral("as"), Id);
    QStringList KeyList = {QString::number(Keys.size())};
    for (const QKeyCombination Key : Keys)
        KeyList.append(QString::number(Key.toCombined()));
    return KGlobalAccel(QStringLiteral("setShortcut"), QStringLiteral("asaiu"),
                        Id + KeyList + QStringList{SetPresentNoAutoloading});
}

} // namespace

class TestViewerHotKeyHeldWayland : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void ViewerTellsWhichKeyItGot_data();
    void ViewerTellsWhichKeyItGot();

private:
    TKWinWindows FWindows;
};

void TestViewerHotKeyHeldWayland::initTestCase()
{
    QCOMPARE(qEnvironmentVariable("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    QVERIFY(FWindows.Listen());
    QCOMPARE(HoldKeys("other-program", "grab", {CtrlAltS}), StoredKeys(CtrlAltS));
}

void TestViewerHotKeyHeldWayland::ViewerTellsWhichKeyItGot_data()
{
    // What the desktop stored for the viewer before; 0 for nothing.
    QTest::addColumn<int>("EarlierKey");
    QTest::addColumn<QString>("Notice");

    // In this order: the first finds the viewer unknown to the desktop.
    QTest::newRow("first start: no key")
        << 0 << QStringLiteral("ホットキーはデスクトップの設定で割り当てられませんでした");
    QTest::newRow("a key chosen in the desktop's settings")
        << CtrlAltQ.toCombined()
        << QStringLiteral("ホットキーはデスクトップの設定で Ctrl+Alt+Q に割り当てられました");
}

// The viewer asks for Ctrl+Alt+S, which the other program holds. The desktop owns the choice: the
// status bar says which key works, and no failure box comes up.
void TestViewerHotKeyHeldWayland::ViewerTellsWhichKeyItGot()
{
    QFETCH(int, EarlierKey);
    QFETCH(QString, Notice);
    if (EarlierKey != 0) {
        const QKeyCombination Key = QKeyCombination::fromCombined(EarlierKey);
        QCOMPARE(HoldKeys("quillary", "toggle", {Key}), StoredKeys(Key));
    }

    TWaylandViewer Viewer;
    QCOMPARE(Viewer.Start(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(Viewer.StatusBarNotice(), Notice, WaylandTimeout);
    // No failure box: the window is the only one.
    QTRY_COMPARE_WITH_TIMEOUT(FWindows.Of(Viewer.Pid()), QStringList{"normal active"},
                              WaylandTimeout);
    // The other program keeps its key.
    QCOMPARE(StoredShortcut("other-program", "grab"), StoredKeys(CtrlAltS));
}

QTEST_GUILESS_MAIN(TestViewerHotKeyHeldWayland)
#include "TestViewerHotKeyHeldWayland.moc"
