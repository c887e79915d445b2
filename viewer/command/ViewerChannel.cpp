#include "viewer/command/ViewerChannel.h"

#include "common/core/Errors.h"
#include "common/core/UnitCommon.h"
#include "viewer/ViewerTexts.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Quillary {

Q_LOGGING_CATEGORY(LogViewerChannel, "quillary.command", QtWarningMsg)

namespace {

// A request is one short word; anything longer is not one of ours.
constexpr qint64 MaxRequestLength = 64;

// How soon a lost socket is made again: a command in that gap finds no viewer.
constexpr int ListenWatchInterval = 1000;

bool IsPrivateDirectory(const struct stat& Status)
{
    return S_ISDIR(Status.st_mode) && Status.st_uid == geteuid() &&
           (Status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool FitsSocketAddress(const QString& Path)
{
    // Qt's server takes one byte less than sun_path holds besides the closing zero.
    return QFile::encodeName(Path).size() < qsizetype(sizeof(sockaddr_un::sun_path)) - 1;
}

QString FallbackRuntimeDirectory(const QString& Parent)
{
    const QString Path = Parent + QLatin1Char('/') + ViewerTexts::FallbackRuntimeDirectoryPrefix +
                         QString::number(geteuid());
    const QByteArray Native = QFile::encodeName(Path);
    if (mkdir(Native.constData(), 0700) != 0 && errno != EEXIST)
        throw EProgramError(
            ViewerTexts::RuntimeDirectoryFailed.arg(Path, QString::fromLocal8Bit(strerror(errno))));
    // /tmp is everyone's: a link or a directory that someone else made first is not used.
    struct stat Status = {};
    if (lstat(Native.constData(), &Status) != 0 || !IsPrivateDirectory(Status))
        throw EProgramError(ViewerTexts::FallbackDirectoryTaken.arg(Path));
    if ((Status.st_mode & 0077) != 0)
        chmod(Native.constData(), 0700);
    return Path;
}

} // namespace

QString ViewerRuntimeDirectory(const QString& FallbackParent)
{
    const QString Runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (Runtime.isEmpty() || !QDir::isAbsolutePath(Runtime))
        return FallbackRuntimeDirectory(FallbackParent);
    struct stat Status = {};
    if (stat(QFile::encodeName(Runtime).constData(), &Status) != 0 || !IsPrivateDirectory(Status))
        throw EProgramError(ViewerTexts::RuntimeDirectoryUnsafe.arg(Runtime));
    return Runtime;
}

QString ViewerSocketName(const QString& IniPath)
{
    // Short, whatever the path's length: a socket's whole path has to fit in 106 bytes.
    const QByteArray Hash =
        QCryptographicHash::hash(QDir::cleanPath(IniPath).toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    return ViewerTexts::ViewerSocketPrefix + QString::fromLatin1(Hash) +
           ViewerTexts::ViewerSocketExtension;
}

QString ViewerSocketPath(const QString& IniPath, const QString& FallbackParent)
{
    const QString Name = QLatin1Char('/') + ViewerSocketName(IniPath);
    // Both ends decide alike, so that a viewer that cannot listen in the runtime directory is
    // still found and a second one is not started beside it.
    if (FitsSocketAddress(qEnvironmentVariable("XDG_RUNTIME_DIR") + Name))
        return ViewerRuntimeDirectory(FallbackParent) + Name;
    return FallbackRuntimeDirectory(FallbackParent) + Name;
}

std::optional<quint32> SocketPeerUid(qintptr SocketDescriptor)
{
    struct ucred Credentials = {};
    socklen_t Length = sizeof(Credentials);
    if (getsockopt(int(SocketDescriptor), SOL_SOCKET, SO_PEERCRED, &Credentials, &Length) != 0 ||
        Length != sizeof(Credentials))
        return std::nullopt;
    return quint32(Credentials.uid);
}

quint32 CurrentUid()
{
    return quint32(geteuid());
}

TRequestOutcome SendViewerRequest(const QString& SocketPath, TViewerCommand Command, int TimeoutMs)
{
    const QDeadlineTimer Deadline(TimeoutMs);
    QLocalSocket Socket;
    Socket.connectToServer(SocketPath);
    if (!Socket.waitForConnected(int(Deadline.remainingTime()))) {
        switch (Socket.error()) {
        case QLocalSocket::ServerNotFoundError:
        case QLocalSocket::ConnectionRefusedError:
            return {TRequestResult::NoViewer, QString()};
        case QLocalSocket::SocketTimeoutError:
            return {TRequestResult::Failed,
                    ViewerTexts::ViewerNoAnswer.arg(TimeoutMs / 1000.0, 0, 'g', 3)};
        default:
            return {TRequestResult::Failed,
                    ViewerTexts::ViewerUnreachable.arg(Socket.errorString())};
        }
    }
    Socket.write(ViewerRequestLine(Command));
    QByteArray Reply;
    while (!Reply.contains('\n') && Reply.size() <= MaxRequestLength) {
        if (!Socket.waitForReadyRead(int(Deadline.remainingTime()))) {
            Reply += Socket.readAll();
            if (Socket.state() == QLocalSocket::ConnectedState && !Reply.contains('\n'))
                return {TRequestResult::Failed,
                        ViewerTexts::ViewerNoAnswer.arg(TimeoutMs / 1000.0, 0, 'g', 3)};
            break;
        }
        Reply += Socket.readAll();
    }
    if (Reply != ViewerReplyLine())
        return {TRequestResult::Failed, ViewerTexts::ViewerRefused};
    return {TRequestResult::Done, QString()};
}

TViewerRequestServer::TViewerRequestServer(TPeerUidFunction PeerUid, QObject* Parent)
    : QObject(Parent), FPeerUid(std::move(PeerUid)), FServer(new QLocalServer(this)),
      FWatch(new QTimer(this))
{
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(FServer, &QLocalServer::newConnection, this,
            &TViewerRequestServer::ServerNewConnection);
    // The server tells nobody when it closes itself, as it does when accepting fails.
    FWatch->setInterval(ListenWatchInterval);
    connect(FWatch, &QTimer::timeout, this, &TViewerRequestServer::ListenAgainWhenLost);
}

TViewerRequestServer::~TViewerRequestServer() = default;

TViewerRequestServer::TListenResult TViewerRequestServer::Listen(const QString& SocketPath)
{
    // Two viewers starting at once would each take the other's socket file for a stale one.
    QLockFile Lock(SocketPath + ViewerTexts::ViewerLockExtension);
    if (!Lock.tryLock(ViewerRequestTimeout))
        qCWarning(LogViewerChannel) << "going on without the lock" << Lock.fileName();
    QLocalSocket Probe;
    Probe.connectToServer(SocketPath);
    if (Probe.waitForConnected(ViewerRequestTimeout))
        return TListenResult::AnotherViewerServes;
    if (Probe.error() == QLocalSocket::ConnectionRefusedError)
        QLocalServer::removeServer(SocketPath);
    else if (Probe.error() != QLocalSocket::ServerNotFoundError) {
        FErrorString = Probe.errorString();
        return TListenResult::Failed;
    }
    if (!FServer->listen(SocketPath)) {
        FErrorString = FServer->errorString();
        return TListenResult::Failed;
    }
    FSocketPath = SocketPath;
    FWatch->start();
    return TListenResult::Listening;
}

void TViewerRequestServer::ListenAgainWhenLost()
{
    // A removed socket file leaves the server listening where no command finds it.
    if (FServer->isListening() && QFileInfo::exists(FSocketPath))
        return;
    FServer->close();
    switch (Listen(FSocketPath)) {
    case TListenResult::Listening:
        qCWarning(LogViewerChannel) << "listening again at" << FSocketPath;
        break;
    case TListenResult::AnotherViewerServes:
        FWatch->stop();
        break;
    case TListenResult::Failed:
        // Tried again at the next tick: descriptors run out only for a while.
        break;
    }
}

void TViewerRequestServer::ServerNewConnection()
{
    while (QLocalSocket* Socket = FServer->nextPendingConnection()) {
        connect(Socket, &QLocalSocket::disconnected, Socket, &QObject::deleteLater);
        const std::optional<quint32> Peer = FPeerUid(Socket->socketDescriptor());
        if (!Peer || *Peer != CurrentUid()) {
            qCWarning(LogViewerChannel).noquote()
                << "refused a request of user"
                << (Peer ? QString::number(*Peer) : QStringLiteral("unknown"));
            Socket->abort();
            Socket->deleteLater();
            continue;
        }
        while (FConnections.size() >= MaxViewerConnections) {
            QLocalSocket* Oldest = FConnections.takeFirst();
            Oldest->abort();
            Oldest->deleteLater();
        }
        FConnections.append(Socket);
        connect(Socket, &QObject::destroyed, this,
                [this, Socket] { FConnections.removeOne(Socket); });
        // A client that connects and says nothing must not hold its connection for ever.
        QTimer::singleShot(ViewerRequestTimeout, Socket, [Socket] { Socket->abort(); });
        connect(Socket, &QLocalSocket::readyRead, this,
                [this, Socket] { SocketReadyRead(Socket); });
        // Bytes may have come with the connection, before readyRead was connected.
        if (Socket->bytesAvailable() > 0)
            SocketReadyRead(Socket);
    }
}

void TViewerRequestServer::SocketReadyRead(QLocalSocket* Socket)
{
    if (!Socket->canReadLine()) {
        if (Socket->bytesAvailable() > MaxRequestLength)
            Socket->abort();
        return;
    }
    QByteArray Line = Socket->readLine(MaxRequestLength + 1);
    Line.chop(1);
    // One request per connection: whatever follows is not read.
    disconnect(Socket, &QLocalSocket::readyRead, this, nullptr);
    const std::optional<TViewerCommand> Command = ParseViewerRequest(Line);
    if (!Command) {
        qCWarning(LogViewerChannel) << "unknown request" << Line.left(MaxRequestLength);
        Socket->abort();
        return;
    }
    // Carried out before the answer, so that the asking command ends when the change is made.
    emit RequestReceived(*Command);
    Socket->write(ViewerReplyLine());
    Socket->flush();
    Socket->disconnectFromServer();
}

} // namespace Quillary
