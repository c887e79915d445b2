#pragma once

// The channel between `Quillary --toggle` (--show, --quit) and the running viewer of the same
// user and the same INI file: a local socket in the user's runtime directory, named after the
// INI file, so that two copies with different INI files are two viewers. Only the same user is
// served: the directory and the socket file are the user's alone, and the server checks the
// user behind every connection besides, in case either was opened up.

#include "viewer/command/ViewerCommand.h"

#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QLocalServer;
class QLocalSocket;
class QTimer;

namespace Quillary {

Q_DECLARE_LOGGING_CATEGORY(LogViewerChannel)

// How long a request may take before the viewer counts as hung: long enough for a viewer that is
// still scanning a large library at its start.
constexpr int ViewerRequestTimeout = 5000;

// $XDG_RUNTIME_DIR; without one, /tmp/quillary-<uid>, made for the user alone. Raises when the
// directory is another user's or others may write to it, since whoever can write there could put
// a socket of their own in the viewer's place.
// /tmp rather than $TMPDIR, so that a command the desktop starts finds a viewer started from a
// terminal with another environment; FallbackParent is for tests.
QString ViewerRuntimeDirectory(const QString& FallbackParent = QStringLiteral("/tmp"));
// The socket file's name for the viewer that keeps its settings in IniPath.
QString ViewerSocketName(const QString& IniPath);
// Where the viewer of IniPath listens and where the command asks it: in the runtime directory,
// unless the path would not fit in a socket's address there, then in the fallback directory.
// Raises as ViewerRuntimeDirectory does.
QString ViewerSocketPath(const QString& IniPath,
                         const QString& FallbackParent = QStringLiteral("/tmp"));

// Connections held open at once: a request takes one for a moment, so more are a client that
// hangs or floods; the oldest give way, so that the viewer keeps descriptors for its files.
constexpr int MaxViewerConnections = 32;

// The user of the process at the other end of a connected local socket; none when unknown.
using TPeerUidFunction = std::function<std::optional<quint32>(qintptr SocketDescriptor)>;
std::optional<quint32> SocketPeerUid(qintptr SocketDescriptor);
quint32 CurrentUid();

enum class TRequestResult
{
    Done,     // the viewer carried the request out
    NoViewer, // nothing listens there (no socket file, or one a crashed viewer left)
    Failed,   // something is there but did not carry it out; the message says what
};

struct TRequestOutcome
{
    TRequestResult Result;
    QString Message;
};

// Passes Command on to the viewer at SocketPath and waits at most TimeoutMs for its answer.
TRequestOutcome SendViewerRequest(const QString& SocketPath, TViewerCommand Command,
                                  int TimeoutMs = ViewerRequestTimeout);

// The running viewer's end. It lives as long as the viewer's main window and hands each request
// of the same user on as RequestReceived; connections of other users are dropped unanswered.
class TViewerRequestServer : public QObject
{
    Q_OBJECT

public:
    enum class TListenResult
    {
        Listening,
        AnotherViewerServes,
        Failed,
    };

    explicit TViewerRequestServer(TPeerUidFunction PeerUid = SocketPeerUid,
                                  QObject* Parent = nullptr);
    ~TViewerRequestServer() override;

    // Takes over a socket file that a crashed viewer left; leaves a live viewer's alone. Once
    // listening, listens again whenever the socket is lost while the viewer runs.
    TListenResult Listen(const QString& SocketPath);
    QString ErrorString() const { return FErrorString; }

signals:
    void RequestReceived(TViewerCommand Command);

private:
    void ServerNewConnection();
    void SocketReadyRead(QLocalSocket* Socket);
    void ListenAgainWhenLost();

    TPeerUidFunction FPeerUid;
    QLocalServer* FServer = nullptr;
    QTimer* FWatch = nullptr;
    QString FSocketPath;
    // Oldest first.
    QList<QLocalSocket*> FConnections;
    QString FErrorString;
};

} // namespace Quillary
