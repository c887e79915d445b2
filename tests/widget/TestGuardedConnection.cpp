/*
 * Exercises ConnectGuarded and SingleShotGuarded: an EProgramError raised in a handler must end as
 * a message box text instead of reaching the emitter or the event loop. init puts a recorder in
 * place of the message box, the test emits signals or lets timers fire, and then it compares what
 * the handlers noted with the texts gathered in FShown. Further tests check how many arguments a
 * handler may take, and that connections and pending shots end with their context object.
 */
#include "common/core/Errors.h"
#include "common/ui/GuardedConnection.h"
#include "common/ui/MessageBox.h"

#include <QApplication>
#include <QTest>

namespace {

class TSender : public QObject
{
    Q_OBJECT

signals:
    // Text usually serves as a pattern: a handler puts Number in place of its %1, so the resulting
    // string proves that both arguments arrived together.
    void Happened(int Number, const QString& Text);
};

// Its handlers write outside, so that a call after its end would be seen.
class TReceiver : public QObject
{
public:
    explicit TReceiver(QList<int>& Taken) : FTaken(Taken) {}

    void Take(int Number) { FTaken.append(Number); }
    void Fail(int Number, const QString& Text) { throw EProgramError(Text.arg(Number)); }

private:
    // Held by reference, so the list must outlive the receiver; the tests declare it first.
    QList<int>& FTaken;
};

} // namespace

class TestGuardedConnection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void RaisingHandlerShowsTheBoxAndTheEmitterGoesOn();
    void HandlerTakesOnlyTheArgumentsItAsksFor();
    void MemberFunctionHandler();
    void ConnectionEndsWithTheContext_data();
    void ConnectionEndsWithTheContext();
    void QueuedHandlerRunsFromTheLoopGuarded();
    void SingleShotRunsOnceGuarded();
    void SingleShotEndsWithTheContext();

private:
    QStringList FShown;
};

void TestGuardedConnection::init()
{
    FShown.clear();
    // Answering Ok at once keeps a failing handler from stopping the test at a modal box.
    SetMessageBoxHandler([this](const TMessageBoxRequest& Request) {
        FShown.append(Request.Text);
        return QMessageBox::Ok;
    });
}

void TestGuardedConnection::cleanup()
{
    // The recorder captures this, so it must not stay installed after the test object is gone.
    SetMessageBoxHandler({});
}

void TestGuardedConnection::RaisingHandlerShowsTheBoxAndTheEmitterGoesOn()
{
    TSender Sender;
    QStringList Calls;
    ConnectGuarded(&Sender, &TSender::Happened, &Sender, [&](int Number) {
        Calls.append(QStringLiteral("first %1").arg(Number));
        throw EProgramError(QStringLiteral("ファイル %1 は開けません。").arg(Number));
    });
    // Direct connections run in the order they were made, so this handler comes after the raising
    // one. Its "second 1" shows that the error of the first did not cut the emission short.
    ConnectGuarded(&Sender, &TSender::Happened, &Sender,
                   [&](int Number) { Calls.append(QStringLiteral("second %1").arg(Number)); });

    emit Sender.Happened(1, QString());
    Calls.append(QStringLiteral("after"));
    // The connection outlives the error.
    emit Sender.Happened(2, QString());

    QCOMPARE(Calls, (QStringList{QStringLiteral("first 1"), QStringLiteral("second 1"),
                                 QStringLiteral("after"), QStringLiteral("first 2"),
                                 QStringLiteral("second 2")}));
    QCOMPARE(FShown, (QStringList{QStringLiteral("ファイル 1 は開けません。"),
                                  QStringLiteral("ファイル 2 は開けません。")}));
}

void TestGuardedConnection::HandlerTakesOnlyTheArgumentsItAsksFor()
{
    TSender Sender;
    int NoArguments = 0;
    int First = 0;
    QString Both;
    // One signal with two arguments feeds handlers that take none, the first, or both; the surplus
    // is dropped from the end.
    ConnectGuarded(&Sender, &TSender::Happened, &Sender, [&] { ++NoArguments; });
    ConnectGuarded(&Sender, &TSender::Happened, &Sender, [&](int Number) { First = Number; });
    ConnectGuarded(&Sender, &TSender::Happened, &Sender,
                   [&](int Number, const QString& Text) { Both = Text.arg(Number); });

    emit Sender.Happened(3, QStringLiteral("%1 件"));

    QCOMPARE(NoArguments, 1);
    QCOMPARE(First, 3);
    QCOMPARE(Both, QStringLiteral("3 件"));
    QVERIFY(FShown.isEmpty());
}

void TestGuardedConnection::MemberFunctionHandler()
{
    TSender Sender;
    QList<int> Taken;
    TReceiver Receiver(Taken);
    ConnectGuarded(&Sender, &TSender::Happened, &Receiver, &TReceiver::Take);
    // Connected after Take on the same receiver, so each emission appends the number first and
    // then raises: 4 goes into Taken and "4 は壊れています" into FShown.
    ConnectGuarded(&Sender, &TSender::Happened, &Receiver, &TReceiver::Fail);

    emit Sender.Happened(4, QStringLiteral("%1 は壊れています"));
    emit Sender.Happened(5, QStringLiteral("%1 も"));

    QCOMPARE(Taken, (QList<int>{4, 5}));
    QCOMPARE(FShown, (QStringList{QStringLiteral("4 は壊れています"), QStringLiteral("5 も")}));
}

void TestGuardedConnection::ConnectionEndsWithTheContext_data()
{
    // The flag picks the form of the handler, since a lambda and a member function are passed to
    // ConnectGuarded in different ways.
    QTest::addColumn<bool>("MemberFunction");
    QTest::newRow("callable") << false;
    QTest::newRow("member function") << true;
}

void TestGuardedConnection::ConnectionEndsWithTheContext()
{
    QFETCH(bool, MemberFunction);
    TSender Sender;
    QList<int> Taken;
    // On the heap, so that the context can be deleted while the sender lives on.
    auto* Receiver = new TReceiver(Taken);
    const QMetaObject::Connection Connection =
        MemberFunction ? ConnectGuarded(&Sender, &TSender::Happened, Receiver, &TReceiver::Take)
                       : ConnectGuarded(&Sender, &TSender::Happened, Receiver,
                                        [&Taken](int Number) { Taken.append(Number); });
    // Proves that the connection worked before the deletion; without it an unconnected handler
    // would pass too. Taken must then hold 6 and never 7.
    emit Sender.Happened(6, QString());

    delete Receiver;
    emit Sender.Happened(7, QString());

    // A Connection handle turns false once its link is gone, so this checks that the link was
    // removed and not merely silent.
    QVERIFY(!Connection);
    QCOMPARE(Taken, QList<int>{6});
}

void TestGuardedConnection::QueuedHandlerRunsFromTheLoopGuarded()
{
    TSender Sender;
    int Runs = 0;
    ConnectGuarded(
        &Sender, &TSender::Happened, &Sender,
        [&](int Number, const QString& Text) {
            ++Runs;
            throw EProgramError(Text.arg(Number));
        },
        Qt::QueuedConnection);

    // A queued call keeps copies of its arguments, so the temporary text is still there when the
    // handler runs later.
    emit Sender.Happened(8, QStringLiteral("待ち %1"));
    // Still zero right after the emit, so the handler did not run inside it, where the emitter's
    // own guard could have hidden a missing one.
    QCOMPARE(Runs, 0);

    // Turns the event loop until the handler has run; the error raised there must not escape into
    // the loop.
    QTRY_COMPARE(Runs, 1);
    QCOMPARE(FShown, QStringList{QStringLiteral("待ち 8")});
}

void TestGuardedConnection::SingleShotRunsOnceGuarded()
{
    QObject Context;
    QStringList Calls;
    // A delay of 0 means the next turn of the event loop, not a direct call, as the check for
    // empty Calls below confirms.
    SingleShotGuarded(0, &Context, [&] {
        Calls.append(QStringLiteral("failing"));
        throw EProgramError(QStringLiteral("後で失敗"));
    });
    SingleShotGuarded(0, &Context, [&] { Calls.append(QStringLiteral("healthy")); });
    QVERIFY(Calls.isEmpty());

    // Waits for both shots. The healthy one was set second, so it also shows that the loop went on
    // after the failing one.
    QTRY_COMPARE(Calls.size(), 2);
    QCOMPARE(Calls, (QStringList{QStringLiteral("failing"), QStringLiteral("healthy")}));
    QCOMPARE(FShown, QStringList{QStringLiteral("後で失敗")});
}

void TestGuardedConnection::SingleShotEndsWithTheContext()
{
    // On the heap, to be deleted while its shot is still pending.
    auto* Context = new QObject;
    bool Ran = false;
    bool Witness = false;
    SingleShotGuarded(0, Context, [&] { Ran = true; });
    delete Context;
    // Queued after the one above, so once it has run the other one would have too.
    SingleShotGuarded(0, this, [&] { Witness = true; });

    QTRY_VERIFY(Witness);
    QVERIFY(!Ran);
}

int main(int Argc, char** Argv)
{
    // A plain application: the guard under test is the connection's own, not the one of
    // TGuardedApplication::notify, which would catch what a queued or timed handler raised.
    QApplication Application(Argc, Argv);
    TestGuardedConnection Test;
    // The result is nonzero when a test fails and becomes the exit code.
    return QTest::qExec(&Test, Argc, Argv);
}

#include "TestGuardedConnection.moc"
