#pragma once

// The one way a handler of ours is connected to a signal. An error that the handler raises is
// shown in the standard error box and ends the handler there: it never unwinds through Qt's own
// signal emission, which would leak what the emitting widget had made on its way (a text box's
// change signal did). Connections to Qt's own slots (QDialog::reject, QObject::deleteLater)
// raise nothing and stay plain.

#include "common/ui/GuardedApplication.h"

#include <QObject>
#include <QTimer>
#include <concepts>
#include <functional>
#include <utility>

// Handler is any callable; it takes as many of the signal's arguments as it asks for.
template <typename TSender, typename TSignal, typename THandler>
QMetaObject::Connection ConnectGuarded(const TSender* Sender, TSignal Signal,
                                       const QObject* Context, THandler Handler,
                                       Qt::ConnectionType Type = Qt::AutoConnection)
{
    return QObject::connect(
        Sender, Signal, Context,
        [Handler = std::move(Handler)](
            auto&&... Arguments) requires std::invocable<const THandler&, decltype(Arguments)...> {
            RunGuarded(
                [&] { std::invoke(Handler, std::forward<decltype(Arguments)>(Arguments)...); });
        },
        Type);
}

// A member function of Receiver as the handler; it is called while Receiver lives.
template <typename TSender, typename TSignal, typename TReceiver, typename... TParameters>
QMetaObject::Connection ConnectGuarded(const TSender* Sender, TSignal Signal, TReceiver* Receiver,
                                       void (TReceiver::*Handler)(TParameters...),
                                       Qt::ConnectionType Type = Qt::AutoConnection)
{
    return ConnectGuarded(
        Sender, Signal, Receiver,
        [Receiver, Handler](TParameters... Arguments) {
            (Receiver->*Handler)(std::forward<TParameters>(Arguments)...);
        },
        Type);
}

// Runs Handler once from the event loop after Msec, inside the same guard; not at all once
// Context has gone.
template <typename THandler>
void SingleShotGuarded(int Msec, const QObject* Context, THandler Handler)
{
    QTimer::singleShot(Msec, Context, [Handler = std::move(Handler)] { RunGuarded(Handler); });
}
