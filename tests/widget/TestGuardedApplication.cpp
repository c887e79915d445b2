/*
 * Checks that an exception thrown in an event handler or in a function given to RunGuarded becomes
 * a message box, and that the program goes on. A message box handler set before each test collects
 * the requests and answers Ok at once, so no box waits for a user. The first test needs the
 * TGuardedApplication that main() creates, which is why QTEST_MAIN is not used.
 */
#include "common/core/Errors.h"
#include "common/ui/GuardedApplication.h"
#include "common/ui/MessageBox.h"

#include <QTest>

namespace {

// Raises from its event handler, as a window's handler does when an operation fails.
class TFailingObject : public QObject
{
public:
    int HandledEvents = 0;

protected:
    bool event(QEvent* Event) override
    {
        if (Event->type() != QEvent::User)
            return QObject::event(Event);
        // Counted before the throw, so the event that fails is included in the 2 that the test
        // waits for.
        ++HandledEvents;
        if (HandledEvents == 1)
            throw EProgramError(QStringLiteral("ファイル x は開けません。 No such file "));
        return true;
    }
};

} // namespace

class TestGuardedApplication : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void HandlerErrorIsShownAndTheProgramGoesOn();
    void RunGuardedReportsAndReturnsFalse();

private:
    QList<TMessageBoxRequest> FShown;
};

void TestGuardedApplication::init()
{
    FShown.clear();
    SetMessageBoxHandler([this](const TMessageBoxRequest& Request) {
        FShown.append(Request);
        return QMessageBox::Ok;
    });
}

void TestGuardedApplication::cleanup()
{
    // The handler captures this, so it is removed before the test object can go away.
    SetMessageBoxHandler({});
}

void TestGuardedApplication::HandlerErrorIsShownAndTheProgramGoesOn()
{
    TFailingObject Object;
    QCoreApplication::postEvent(&Object, new QEvent(QEvent::User));
    // The second event shows that delivery continues after the first has thrown. postEvent() takes
    // ownership of both.
    QCoreApplication::postEvent(&Object, new QEvent(QEvent::User));
    QTRY_COMPARE(Object.HandledEvents, 2);

    QCOMPARE(FShown.size(), 1);
    QCOMPARE(FShown[0].Icon, QMessageBox::Critical);
    QCOMPARE(FShown[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The text arrives unchanged, with its trailing space.
    QCOMPARE(FShown[0].Text, QStringLiteral("ファイル x は開けません。 No such file "));
}

void TestGuardedApplication::RunGuardedReportsAndReturnsFalse()
{
    bool After = false;
    QVERIFY(!RunGuarded([&] {
        PROGRAM_ASSERT(false);
        After = true;
    }));
    QVERIFY(!After);
    QCOMPARE(FShown.size(), 1);
    QVERIFY(FShown[0].Text.startsWith(QStringLiteral("アサートの失敗 (")));
    // A function that returns normally gives true and adds no box.
    QVERIFY(RunGuarded([] {}));
    QCOMPARE(FShown.size(), 1);
}

int main(int Argc, char** Argv)
{
    TGuardedApplication Application(Argc, Argv);
    TestGuardedApplication Test;
    return QTest::qExec(&Test, Argc, Argv);
}

#include "TestGuardedApplication.moc"
