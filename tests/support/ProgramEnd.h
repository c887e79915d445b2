#pragma once

// Whether a window's action ends the program, seen from inside the application's own event
// loop, where keys and clicks arrive. The loop is the application's own, so that a request to
// end leaves no trace for the loops of later tests.

#include <QCoreApplication>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

// The code the program asked to end with, or none when it did not ask.
inline std::optional<int> EndRequestedBy(const std::function<void()>& Action)
{
    QObject Context;
    bool Ended = true;
    QTimer::singleShot(0, &Context, [&] {
        Action();
        // Runs only when Action left the loop going; destroying Context drops it otherwise. A
        // quit that Action posts (closing the last window does) is handled a round later, and
        // events posted in one round are handled in the next.
        QTimer::singleShot(0, &Context, [&] {
            QTimer::singleShot(0, &Context, [&] {
                Ended = false;
                QCoreApplication::exit(0);
            });
        });
    });
    const int Code = QCoreApplication::exec();
    return Ended ? std::optional<int>(Code) : std::nullopt;
}
