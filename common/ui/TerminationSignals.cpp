/*
 * Turns termination signals into an orderly exit of the Qt event loop. The handler writes one byte
 * to a socket pair, and a notifier on the other end wakes the loop, where Requested is set and the
 * exit is asked for outside signal context.
 */
#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A signal handler may only write to a descriptor; the loop reads the other end.
int SignalPipe[2] = {-1, -1};
bool Requested = false;

void NoteSignal(int)
{
    const char Byte = 1;
    [[maybe_unused]] const ssize_t Written = write(SignalPipe[0], &Byte, 1);
}

} // namespace

void ExitOnTerminationSignals()
{
    if (SignalPipe[0] >= 0 || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, SignalPipe) != 0)
        return;
    auto* Notifier = new QSocketNotifier(SignalPipe[1], QSocketNotifier::Read, qApp);
    QObject::connect(Notifier, &QSocketNotifier::activated, qApp, [] {
        char Byte;
        [[maybe_unused]] const ssize_t Read = read(SignalPipe[1], &Byte, 1);
        Requested = true;
        QCoreApplication::exit(0);
    });
    // The handlers go in last, so that the socket pair and its reader exist before a signal can
    // write.
    struct sigaction Action = {};
    Action.sa_handler = NoteSignal;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    for (int Signal : {SIGTERM, SIGHUP, SIGINT})
        sigaction(Signal, &Action, nullptr);
}

bool TerminationRequested()
{
    return Requested;
}
