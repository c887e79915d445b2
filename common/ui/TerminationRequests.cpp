#include "common/ui/TerminationRequests.h"

#include "common/ui/GuardedConnection.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A signal handler may only write to a descriptor; the loop reads the other end.
int SignalPipe[2] = {-1, -1};
int Requests = 0;

void NoteSignal(int)
{
    const char Byte = 1;
    [[maybe_unused]] const ssize_t Written = write(SignalPipe[0], &Byte, 1);
}

void Exit()
{
    ++Requests;
    QCoreApplication::exit(0);
}

// The session manager's "die" reaches the application as a quit event, which would otherwise
// ask every window to close, and a window that only hides would refuse.
class TSessionQuitFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Watched != qApp || Event->type() != QEvent::Quit)
            return false;
        Exit();
        return true;
    }
};

} // namespace

void ExitOnTerminationRequests()
{
    if (SignalPipe[0] >= 0)
        return;
    qApp->installEventFilter(new TSessionQuitFilter(qApp));
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, SignalPipe) != 0)
        return;
    auto* Notifier = new QSocketNotifier(SignalPipe[1], QSocketNotifier::Read, qApp);
    ConnectGuarded(Notifier, &QSocketNotifier::activated, qApp, [] {
        char Byte;
        [[maybe_unused]] const ssize_t Read = read(SignalPipe[1], &Byte, 1);
        Exit();
    });
    struct sigaction Action = {};
    Action.sa_handler = NoteSignal;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    for (int Signal : {SIGTERM, SIGHUP, SIGINT})
        sigaction(Signal, &Action, nullptr);
}

int TerminationRequestCount()
{
    return Requests;
}

bool TerminationRequested()
{
    return Requests > 0;
}
