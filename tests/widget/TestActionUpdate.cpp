/*
 * Checks that enabling an action through its QObject pointer changes the enabled state alone, and
 * that an object of another type raises an error.
 */
#include "common/core/Errors.h"
#include "common/ui/ActionUpdate.h"

#include <QAction>
#include <QTest>

class TestActionUpdate : public QObject
{
    Q_OBJECT

private slots:
    void EnablesAndTouchesNothingElse();
    void SenderThatIsNoActionRaises();
};

void TestActionUpdate::EnablesAndTouchesNothingElse()
{
    // Text, check mark and visibility get values that differ from a new action's defaults, so a
    // call that resets one of them is noticed.
    QAction Action(QStringLiteral("設定(&O) ..."));
    Action.setCheckable(true);
    Action.setChecked(true);
    Action.setVisible(false);
    Action.setEnabled(false);

    EnableAction(&Action);

    QCOMPARE(Action.text(), QStringLiteral("設定(&O) ..."));
    QVERIFY(Action.isChecked());
    QVERIFY(!Action.isVisible());
    // A hidden action reports itself disabled whatever its own state.
    Action.setVisible(true);
    QVERIFY(Action.isEnabled());
}

void TestActionUpdate::SenderThatIsNoActionRaises()
{
    QObject NoAction;
    // A plain QObject compiles as the argument, so the wrong type can only be caught at run time.
    QVERIFY_THROWS_EXCEPTION(EProgramError, EnableAction(&NoAction));
}

QTEST_MAIN(TestActionUpdate)
#include "TestActionUpdate.moc"
