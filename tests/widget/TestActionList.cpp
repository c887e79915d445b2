/*
 * Checks when an action list runs its update handlers and what happens when a handler throws. The
 * timing tests count handler runs while a real event loop spins, and the menu test reads an
 * action's state at the moment its menu opens. The failure tests swap the message box for a
 * recorder, so that a thrown error becomes a text to compare instead of a box that waits for a
 * click.
 */
#include "common/core/Errors.h"
#include "common/ui/ActionList.h"
#include "common/ui/GuardedApplication.h"
#include "common/ui/MessageBox.h"

#include <QAction>
#include <QEventLoop>
#include <QMenu>
#include <QTest>
#include <QTimer>

// The update handlers follow the application's idle moments and the opening of menus; an
// execute handler runs inside the error guard.
class TestActionList : public QObject
{
    Q_OBJECT

private slots:
    void IdleRunsHandlersOnceAfterABurstOfEvents();
    void NothingRunsWhileNothingHappens();
    void OpeningMenuUpdatesItsActionsFirst();
    void FailingHandlerEndsOnlyItself();
    void FailingExecuteHandlerShowsItsBoxAndTheActionStays();

private:
    // Runs the event loop for a while, blocking whenever it has nothing to do.
    static void RunLoop(int Milliseconds)
    {
        // The local loop returns when the single-shot timer quits it. Until then it goes idle
        // between events, which is what the update handlers wait for.
        QEventLoop Loop;
        QTimer::singleShot(Milliseconds, &Loop, &QEventLoop::quit);
        Loop.exec();
    }
};

void TestActionList::IdleRunsHandlersOnceAfterABurstOfEvents()
{
    TActionList List(nullptr);
    bool Available = false;
    int Runs = 0;
    QAction* Action = List.AddAction(QStringLiteral("ActionTest"), [&](QAction* Updated) {
        ++Runs;
        Updated->setEnabled(Available);
    });
    QCOMPARE(Action->objectName(), QStringLiteral("ActionTest"));
    // The list is the action's QObject parent, so the action is deleted with it.
    QCOMPARE(Action->parent(), &List);

    // All 200 timers are due at once and keep the loop busy. Running the handler after each of
    // them would give about 200 runs; the check allows fewer than 100, and the enabled action
    // proves that a run came after the burst.
    constexpr int Events = 200;
    for (int Index = 0; Index < Events; ++Index)
        QTimer::singleShot(0, &List, [&] { Available = true; });
    RunLoop(100);

    QVERIFY(Action->isEnabled());
    QVERIFY2(Runs < Events / 2, qPrintable(QString::number(Runs)));
}

void TestActionList::NothingRunsWhileNothingHappens()
{
    TActionList List(nullptr);
    int Runs = 0;
    List.AddAction(QStringLiteral("ActionTest"), [&](QAction*) { ++Runs; });
    // The few runs allowed leave room for the loop's own start and end.
    RunLoop(300);
    // A polling timer would have run the handler dozens of times by now.
    QVERIFY2(Runs <= 5, qPrintable(QString::number(Runs)));
}

void TestActionList::OpeningMenuUpdatesItsActionsFirst()
{
    TActionList List(nullptr);
    bool Available = false;
    QAction* Action = List.AddAction(QStringLiteral("ActionTest"),
                                     [&](QAction* Updated) { Updated->setEnabled(Available); });
    QMenu Menu;
    Menu.addAction(Action);
    List.WatchMenu(&Menu);
    bool EnabledWhenShown = false;
    // Qt calls directly connected slots in the order of connection, so this recorder is connected
    // after WatchMenu, to look only once the list has had its turn.
    connect(&Menu, &QMenu::aboutToShow, &Menu, [&] { EnabledWhenShown = Action->isEnabled(); });

    List.UpdateActions();
    QVERIFY(!Action->isEnabled());
    Available = true;
    // No event loop runs between setting Available and this call, so an idle update cannot be what
    // enables the action.
    Menu.popup(QPoint(0, 0));
    QVERIFY(EnabledWhenShown);
    Menu.close();
}

void TestActionList::FailingHandlerEndsOnlyItself()
{
    QStringList Shown;
    SetMessageBoxHandler([&](const TMessageBoxRequest& Request) {
        Shown.append(Request.Text);
        return QMessageBox::Ok;
    });
    TActionList List(nullptr);
    // The failing action is added ahead of the healthy one, so that its exception would keep the
    // second handler from running if it ended the whole update.
    List.AddAction(QStringLiteral("ActionFailing"),
                   [](QAction*) { throw EProgramError(QStringLiteral("壊れています")); });
    QAction* Healthy = List.AddAction(QStringLiteral("ActionHealthy"),
                                      [](QAction* Updated) { Updated->setEnabled(false); });

    List.UpdateActions();
    // Taken out before the checks: a failing QCOMPARE returns at once and would leave a handler
    // behind that refers to the local Shown.
    SetMessageBoxHandler({});

    QCOMPARE(Shown, QStringList{QStringLiteral("壊れています")});
    QVERIFY(!Healthy->isEnabled());
}

void TestActionList::FailingExecuteHandlerShowsItsBoxAndTheActionStays()
{
    QStringList Shown;
    SetMessageBoxHandler([&](const TMessageBoxRequest& Request) {
        Shown.append(Request.Text);
        return QMessageBox::Ok;
    });
    TActionList List(nullptr);
    // The update handler does nothing, so both recorded texts can only come from the execute
    // handler.
    QAction* Action = List.AddAction(QStringLiteral("ActionFailing"), [](QAction*) {});
    int Runs = 0;
    OnExecute(Action, [&Runs] {
        ++Runs;
        throw EProgramError(QStringLiteral("保存できません"));
    });

    // The second trigger shows that the connection and the action outlive the first exception: two
    // runs, two boxes.
    Action->trigger();
    Action->trigger();
    SetMessageBoxHandler({});

    QCOMPARE(Runs, 2);
    QCOMPARE(Shown,
             (QStringList{QStringLiteral("保存できません"), QStringLiteral("保存できません")}));
}

int main(int Argc, char** Argv)
{
    // A main of its own instead of QTEST_MAIN, which would create a plain QApplication without the
    // error guard.
    TGuardedApplication Application(Argc, Argv);
    TestActionList Test;
    return QTest::qExec(&Test, Argc, Argv);
}

#include "TestActionList.moc"
