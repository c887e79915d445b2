/*
 * Exercises a request channel over a local socket, with both of its ends played inside one test
 * process. Servers live in the main thread and answer from its event loop, so a request that
 * expects an answer is sent from a second thread while the main one keeps processing events;
 * requests that expect none are sent directly. A signal spy on the server counts the commands that
 * got through. Each test row gets a fresh temporary directory for its sockets. Helpers that change
 * the environment or the descriptor limit, which the whole process shares, put them back in their
 * destructors.
 */
#include "common/core/Errors.h"
#include "viewer/ViewerTexts.h"
#include "viewer/command/ViewerChannel.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Quillary;

// Needed for the table columns of these types, and for reading the command back out of the
// QVariant in which a signal spy keeps it.
Q_DECLARE_METATYPE(TViewerCommand)
Q_DECLARE_METATYPE(TPeerUidFunction)

namespace {

// Generous, for a loaded machine; no test waits this long when all goes well.
constexpr int Patience = 20000;

// The viewer answers from its event loop, so the asking side runs on a thread of its own, as it
// runs in a process of its own in life.
TRequestOutcome AskFromAnotherThread(const QString& SocketPath, TViewerCommand Command)
{
    // The async policy forces a new thread; a deferred call would never become ready in the loop
    // below. Capturing by reference is sound because the function does not return before the
    // result is there.
    std::future<TRequestOutcome> Outcome = std::async(
        std::launch::async, [&] { return SendViewerRequest(SocketPath, Command, Patience); });
    // Alternates between a short wait for the answer and a turn of the event loop. Without
    // processEvents the server in this thread could not accept or answer, and the request would
    // run into its time limit.
    while (Outcome.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return Outcome.get();
}

// The socket file a crashed viewer leaves: bound once, nobody listening any more.
bool LeaveStaleSocket(const QString& Path)
{
    // bind() creates the socket file and close() does not remove it. As listen() is never called,
    // later connections to the file are refused.
    const int Descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un Address = {};
    Address.sun_family = AF_UNIX;
    const QByteArray Native = QFile::encodeName(Path);
    // qstrncpy cuts a path that is too long and always ends it with a zero byte. A cut path would
    // be bound under another name, so the check for Path at the end then returns false.
    qstrncpy(Address.sun_path, Native.constData(), sizeof(Address.sun_path));
    const bool Bound =
        bind(Descriptor, reinterpret_cast<const sockaddr*>(&Address), sizeof(Address)) == 0;
    close(Descriptor);
    return Bound && QFileInfo::exists(Path);
}

// Sets XDG_RUNTIME_DIR (or unsets it, for an empty value) while it lives.
class TRuntimeDirectoryVariable
{
public:
    // The old value is saved before Set overwrites it. FHad is kept beside it because qgetenv
    // returns an empty array both for an unset variable and for an empty one.
    explicit TRuntimeDirectoryVariable(const QString& Value)
        : FSaved(qgetenv("XDG_RUNTIME_DIR")), FHad(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
    {
        Set(Value);
    }
    ~TRuntimeDirectoryVariable()
    {
        // An unset variable is unset again instead of being left as an empty one.
        if (FHad)
            qputenv("XDG_RUNTIME_DIR", FSaved);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    void Set(const QString& Value)
    {
        if (Value.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Value));
    }

private:
    QByteArray FSaved;
    bool FHad;
};

// The entries of /proc/self/fd are links, and those of sockets and pipes point to no real file.
// QDir::System is needed to have such links listed and counted.
int OpenDescriptorCount()
{
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                   .size());
}

// Lets the process open only Room descriptors more than it has open, as a viewer near its
// limit (1,024 at most desktops) that has many files open.
class TDescriptorRoom
{
public:
    // RLIMIT_NOFILE bounds the descriptor numbers: with a count of 10 and a Room of 16 the limit
    // is 26, so new descriptors must stay below 26. Create this after whatever has to be open
    // already, such as a listening server.
    explicit TDescriptorRoom(int Room)
    {
        getrlimit(RLIMIT_NOFILE, &FOldLimit);
        // Starts from the old limits so that just the soft one changes. The hard limit stays,
        // which lets the destructor raise the soft one again without privileges.
        rlimit Limit = FOldLimit;
        Limit.rlim_cur = rlim_t(OpenDescriptorCount() + Room);
        FSet = setrlimit(RLIMIT_NOFILE, &Limit) == 0;
    }
    ~TDescriptorRoom() { setrlimit(RLIMIT_NOFILE, &FOldLimit); }
    // QVERIFY cannot end a test from within a constructor, so the test itself asks whether the
    // limit took effect.
    bool IsSet() const { return FSet; }

private:
    rlimit FOldLimit = {};
    bool FSet = false;
};

} // namespace

// The channel between `Quillary --toggle` and the running viewer: where its socket lives, who
// is served, and what becomes of a socket that a crashed viewer left.
class TestViewerChannel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void SocketNameFollowsIniPath_data();
    void SocketNameFollowsIniPath();
    void RuntimeDirectoryMustBeTheUsersAlone_data();
    void RuntimeDirectoryMustBeTheUsersAlone();
    void RequestOfSameUserIsCarriedOut_data();
    void RequestOfSameUserIsCarriedOut();
    void OnlyTheSameUserIsServed_data();
    void OnlyTheSameUserIsServed();
    void MalformedRequestIsDropped_data();
    void MalformedRequestIsDropped();
    void StaleSocketIsReplacedAndLiveOneKept();
    void SilentViewerEndsTheWait();
    void SocketPathFitsWhateverTheRuntimeDirectory_data();
    void SocketPathFitsWhateverTheRuntimeDirectory();
    void HeldConnectionsLeaveRoomForARequest();
    void LostSocketIsListenedAgain_data();
    void LostSocketIsListenedAgain();

private:
    QString SocketPath() const { return FDirectory->filePath(QStringLiteral("viewer.socket")); }
    std::unique_ptr<QTemporaryDir> FDirectory;
};

// Qt Test calls this before each test function and each of its rows. Replacing the pointer deletes
// the previous directory with its contents, so no socket file passes from one row to the next.
void TestViewerChannel::init()
{
    FDirectory = std::make_unique<QTemporaryDir>();
    QVERIFY(FDirectory->isValid());
}

void TestViewerChannel::SocketNameFollowsIniPath_data()
{
    QTest::addColumn<QString>("First");
    QTest::addColumn<QString>("Second");
    QTest::addColumn<bool>("Same");

    QTest::newRow("same file") << "/home/a/.config/Quillary/Quillary.ini"
                               << "/home/a/.config/Quillary/Quillary.ini" << true;
    // The doubled slash and the step through .. lead to the same file, so the path has to be
    // brought to one form before a name is made from it.
    QTest::newRow("same file spelt otherwise")
        << "/home/a/.config/Quillary/Quillary.ini"
        << "/home/a/.config//Quillary/../Quillary/Quillary.ini" << true;
    QTest::newRow("portable copy beside the installed one")
        << "/home/a/.config/Quillary/Quillary.ini"
        << "/opt/quillary/bin/Quillary.ini" << false;
    QTest::newRow("differ in case") << "/media/usb/Quillary.ini"
                                    << "/media/USB/Quillary.ini" << false;
    // The directory name alone is 300 characters outside ASCII, yet the socket name has to stay
    // short and plain, as the test checks.
    QTest::newRow("long and non-ASCII") << "/home/a/" + QString(300, u'長') + "/Quillary.ini"
                                        << "/home/a/Quillary.ini" << false;
}

void TestViewerChannel::SocketNameFollowsIniPath()
{
    QFETCH(QString, First);
    QFETCH(QString, Second);
    QFETCH(bool, Same);

    const QString Name = ViewerSocketName(First);
    QCOMPARE(Name == ViewerSocketName(Second), Same);
    // A file name of plain characters that leaves room in a socket path (107 bytes) for a
    // runtime directory.
    QVERIFY2(Name.size() <= 40, qPrintable(Name));
    QVERIFY2(QRegularExpression(QStringLiteral("^[A-Za-z0-9._-]+$")).match(Name).hasMatch(),
             qPrintable(Name));
}

void TestViewerChannel::RuntimeDirectoryMustBeTheUsersAlone_data()
{
    // The first word picks the directory, runtime or fallback; the rest says what to do with it:
    // an octal mode, "link" or "other". The words "unset" and "relative" stand alone and concern
    // the variable.
    QTest::addColumn<QString>("Setup");
    // "runtime" or "fallback" for the directory that comes back; empty when it raises.
    QTest::addColumn<QString>("Expected");

    QTest::newRow("runtime directory") << "runtime 0700"
                                       << "runtime";
    QTest::newRow("runtime directory others may read") << "runtime 0755"
                                                       << "runtime";
    QTest::newRow("runtime directory the group may write") << "runtime 0770" << QString();
    // The sticky bit does not make up for the write permission of others, so this is refused like
    // 0770.
    QTest::newRow("runtime directory everyone may write") << "runtime 1777" << QString();
    QTest::newRow("runtime directory of another user") << "runtime other" << QString();
    QTest::newRow("no runtime directory") << "unset"
                                          << "fallback";
    QTest::newRow("relative runtime directory") << "relative"
                                                << "fallback";
    QTest::newRow("fallback there already") << "fallback 0700"
                                            << "fallback";
    // Mode 0755 on the user's own fallback is no reason to refuse it, but it has to be narrowed:
    // the test expects 0700 afterwards.
    QTest::newRow("fallback too open, but ours") << "fallback 0755"
                                                 << "fallback";
    QTest::newRow("fallback everyone may write") << "fallback 0777" << QString();
    QTest::newRow("fallback a link") << "fallback link" << QString();
    QTest::newRow("fallback of another user") << "fallback other" << QString();
}

void TestViewerChannel::RuntimeDirectoryMustBeTheUsersAlone()
{
    QFETCH(QString, Setup);
    QFETCH(QString, Expected);

    const QString Runtime = FDirectory->filePath(QStringLiteral("runtime"));
    const QString Parent = FDirectory->filePath(QStringLiteral("tmp"));
    // Has to match the name that ViewerRuntimeDirectory forms below the parent directory, which
    // includes the effective user id.
    const QString Fallback = Parent + QStringLiteral("/quillary-") + QString::number(geteuid());
    QVERIFY(QDir().mkpath(Runtime) && QDir().mkpath(Parent));
    // The mode that mkpath gives depends on the umask, so it is set explicitly; otherwise a row
    // could fail for a reason of its surroundings.
    QVERIFY(chmod(QFile::encodeName(Runtime).constData(), 0700) == 0);
    TRuntimeDirectoryVariable Variable(Runtime);

    // For "fallback 0755" Target is the fallback directory and How is "0755". For "unset" and
    // "relative" How is empty, so no mode is changed further down.
    const QString Target =
        Setup.section(u' ', 0, 0) == QLatin1String("fallback") ? Fallback : Runtime;
    const QString How = Setup.section(u' ', 1);
    // The fallback is considered only without a usable runtime directory, so the rows about it
    // must unset the variable first.
    if (Setup == QLatin1String("unset") || Target == Fallback)
        Variable.Set(QString());
    if (Setup == QLatin1String("relative"))
        Variable.Set(QStringLiteral("runtime"));
    // The link is to take the place of the fallback directory, so that place must stay free for
    // it.
    if (Target == Fallback && How != QLatin1String("link"))
        QVERIFY(QDir().mkpath(Fallback));
    // The link leads to the user's own directory of mode 0700, so its being a link is the one
    // thing left to refuse.
    if (How == QLatin1String("link"))
        QVERIFY(QFile::link(Runtime, Fallback));
    else if (How == QLatin1String("other")) {
        // Giving a directory away takes root's rights, so without them these rows are skipped
        // rather than failed.
        if (geteuid() != 0)
            QSKIP("only root can give a directory to another user");
        QVERIFY(chown(QFile::encodeName(Target).constData(), 65534, 65534) == 0);
    } else if (!How.isEmpty())
        QVERIFY(chmod(QFile::encodeName(Target).constData(), How.toUInt(nullptr, 8)) == 0);

    QString Found;
    QString Error;
    // The error is kept as text, so that the checks for both outcomes can follow outside the
    // handler.
    try {
        Found = ViewerRuntimeDirectory(Parent);
    } catch (const EProgramError& Raised) {
        Error = Raised.Message();
    }
    // A refusal must raise an error that names the directory at fault. In particular, a bad
    // runtime directory must not lead quietly to the fallback.
    if (Expected.isEmpty()) {
        QVERIFY2(Found.isEmpty(), qPrintable(Found));
        QVERIFY2(Error.contains(Target), qPrintable(Error));
        // Nothing but the user can clear a taken fallback directory: the message says how.
        if (Target == Fallback)
            QCOMPARE(Error, ViewerTexts::FallbackDirectoryTaken.arg(Fallback));
        return;
    }
    QVERIFY2(Error.isEmpty(), qPrintable(Error));
    QCOMPARE(Found, Expected == QLatin1String("runtime") ? Runtime : Fallback);
    if (Found == Fallback) {
        // lstat does not follow links, so a link to a directory would not pass for one here. The
        // mask 07777 takes in the set-id and sticky bits as well as the permissions, so the mode
        // must be 0700 exactly.
        struct stat Status = {};
        QVERIFY(lstat(QFile::encodeName(Fallback).constData(), &Status) == 0);
        QVERIFY(S_ISDIR(Status.st_mode));
        QCOMPARE(Status.st_mode & 07777, mode_t(0700));
    }
}

void TestViewerChannel::RequestOfSameUserIsCarriedOut_data()
{
    QTest::addColumn<TViewerCommand>("Command");
    QTest::newRow("toggle") << TViewerCommand::Toggle;
    QTest::newRow("show") << TViewerCommand::Show;
    QTest::newRow("quit") << TViewerCommand::Quit;
}

void TestViewerChannel::RequestOfSameUserIsCarriedOut()
{
    QFETCH(TViewerCommand, Command);

    // The real check of the peer's user: this process asks itself.
    TViewerRequestServer Server;
    // The spy has to be connected before the request is sent, as it records only signals emitted
    // afterwards.
    QSignalSpy Received(&Server, &TViewerRequestServer::RequestReceived);
    QCOMPARE(Server.Listen(SocketPath()), TViewerRequestServer::TListenResult::Listening);
    // Nobody but the user may even open the socket file.
    QCOMPARE(QFileInfo(SocketPath()).permissions() &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());

    const TRequestOutcome Outcome = AskFromAnotherThread(SocketPath(), Command);
    QCOMPARE(Outcome.Result, TRequestResult::Done);
    QCOMPARE(Received.size(), 1);
    // The first index picks the recorded emission, the second its argument, which the spy holds as
    // a QVariant.
    QCOMPARE(Received.at(0).at(0).value<TViewerCommand>(), Command);
}

void TestViewerChannel::OnlyTheSameUserIsServed_data()
{
    QTest::addColumn<TPeerUidFunction>("PeerUid");
    QTest::addColumn<bool>("Served");

    QTest::newRow("same user") << TPeerUidFunction([](qintptr) { return CurrentUid(); }) << true;
    // Any id that differs from the current one will do; adding one is enough to get it.
    QTest::newRow("another user") << TPeerUidFunction([](qintptr) { return CurrentUid() + 1; })
                                  << false;
    // When the test itself runs as root, 0 would be the same user, so 65534 is reported instead
    // and the row still means a different one.
    QTest::newRow("root asking another user's viewer")
        << TPeerUidFunction([](qintptr) { return CurrentUid() == 0 ? 65534u : 0u; }) << false;
    // An empty optional says that the peer's user could not be found out, which must count as a
    // refusal.
    QTest::newRow("user unknown") << TPeerUidFunction([](qintptr) {
        return std::optional<quint32>();
    }) << false;
}

void TestViewerChannel::OnlyTheSameUserIsServed()
{
    QFETCH(TPeerUidFunction, PeerUid);
    QFETCH(bool, Served);

    TViewerRequestServer Server(PeerUid);
    QSignalSpy Received(&Server, &TViewerRequestServer::RequestReceived);
    QCOMPARE(Server.Listen(SocketPath()), TViewerRequestServer::TListenResult::Listening);

    const TRequestOutcome Outcome = AskFromAnotherThread(SocketPath(), TViewerCommand::Toggle);
    // A refused client learns that a viewer is there but did not serve it: the result is Failed
    // with a message, not NoViewer. A served one gets no message.
    QCOMPARE(Outcome.Result, Served ? TRequestResult::Done : TRequestResult::Failed);
    QCOMPARE(Outcome.Message.isEmpty(), Served);
    QCOMPARE(Received.size(), Served ? 1 : 0);
}

void TestViewerChannel::MalformedRequestIsDropped_data()
{
    QTest::addColumn<QByteArray>("Bytes");

    QTest::newRow("unknown word") << QByteArray("reboot\n");
    // No line ever ends here, so the server has to give up by length; waiting for the line end
    // would keep the connection open.
    QTest::newRow("no line end, too long") << QByteArray(4096, 'x');
    // The valid word after 100 spaces must not be found by trimming or by searching within the
    // line.
    QTest::newRow("request inside a long line") << QByteArray(100, ' ') + "toggle\n";
    QTest::newRow("upper case") << QByteArray("TOGGLE\n");
}

void TestViewerChannel::MalformedRequestIsDropped()
{
    QFETCH(QByteArray, Bytes);

    TViewerRequestServer Server;
    QSignalSpy Received(&Server, &TViewerRequestServer::RequestReceived);
    QCOMPARE(Server.Listen(SocketPath()), TViewerRequestServer::TListenResult::Listening);

    // A plain socket is used because SendViewerRequest can send only a valid command. It can share
    // the server's thread: the system completes the connection while it waits in the queue, before
    // the server accepts it.
    QLocalSocket Client;
    QByteArray Reply;
    // Gathers whatever arrives before the server hangs up, so that the check for an empty reply
    // covers the whole connection.
    connect(&Client, &QLocalSocket::readyRead, [&] { Reply += Client.readAll(); });
    Client.connectToServer(SocketPath());
    QVERIFY(Client.waitForConnected(Patience));
    Client.write(Bytes);
    // The macro runs the event loop while it waits, and in that time the server accepts, reads and
    // drops the client.
    QTRY_COMPARE_WITH_TIMEOUT(Client.state(), QLocalSocket::UnconnectedState, Patience);
    QCOMPARE(Reply, QByteArray());
    QCOMPARE(Received.size(), 0);

    // The viewer goes on serving.
    QCOMPARE(AskFromAnotherThread(SocketPath(), TViewerCommand::Show).Result, TRequestResult::Done);
    QCOMPARE(Received.size(), 1);
}

void TestViewerChannel::StaleSocketIsReplacedAndLiveOneKept()
{
    QVERIFY(LeaveStaleSocket(SocketPath()));
    // Nobody listens on the file, so the call returns at once and may run in this thread. A file
    // without a listener counts as no viewer, not as a failure.
    QCOMPARE(SendViewerRequest(SocketPath(), TViewerCommand::Toggle, Patience).Result,
             TRequestResult::NoViewer);

    // Held by pointer so that the server can be ended in the middle of the test.
    auto First = std::make_unique<TViewerRequestServer>();
    QSignalSpy FirstReceived(First.get(), &TViewerRequestServer::RequestReceived);
    QCOMPARE(First->Listen(SocketPath()), TViewerRequestServer::TListenResult::Listening);

    TViewerRequestServer Second;
    QSignalSpy SecondReceived(&Second, &TViewerRequestServer::RequestReceived);
    // The second server must find out that the socket is in use and leave its file alone; the
    // request that follows still has to reach the first one.
    QCOMPARE(Second.Listen(SocketPath()), TViewerRequestServer::TListenResult::AnotherViewerServes);
    QCOMPARE(AskFromAnotherThread(SocketPath(), TViewerCommand::Toggle).Result,
             TRequestResult::Done);
    QCOMPARE(FirstReceived.size(), 1);
    QCOMPARE(SecondReceived.size(), 0);

    // A viewer that ends takes its socket file with it; nobody is asked any more.
    First.reset();
    QVERIFY(!QFileInfo::exists(SocketPath()));
    QCOMPARE(SendViewerRequest(SocketPath(), TViewerCommand::Quit, Patience).Result,
             TRequestResult::NoViewer);
}

void TestViewerChannel::SilentViewerEndsTheWait()
{
    // Accepts connections (the system does, for a listening socket) but never answers, as a
    // viewer stuck in a long operation.
    QLocalServer Hung;
    QVERIFY(Hung.listen(SocketPath()));
    // The connection succeeds but no event is processed here, so only the limit of 300 ms ends the
    // call. The result is Failed and not NoViewer, since somebody does listen.
    const TRequestOutcome Outcome = SendViewerRequest(SocketPath(), TViewerCommand::Toggle, 300);
    QCOMPARE(Outcome.Result, TRequestResult::Failed);
    QVERIFY(!Outcome.Message.isEmpty());
}

void TestViewerChannel::SocketPathFitsWhateverTheRuntimeDirectory_data()
{
    QTest::addColumn<int>("RuntimeLength");
    QTest::addColumn<bool>("InRuntime");

    // The socket's file name takes 33 bytes with its slash; Qt's server listens at 106 bytes
    // at most.
    QTest::newRow("short runtime directory") << 0 << true;
    // 73 bytes of directory and 33 for the slash and file name make 106, which still fits. In the
    // next row 74 + 33 = 107 is one too many, so the socket moves to the fallback.
    QTest::newRow("socket path of 106 bytes") << 73 << true;
    QTest::newRow("socket path of 107 bytes") << 74 << false;
    QTest::newRow("runtime directory of 112 characters") << 112 << false;
}

void TestViewerChannel::SocketPathFitsWhateverTheRuntimeDirectory()
{
    QFETCH(int, RuntimeLength);
    QFETCH(bool, InRuntime);

    const QString Ini = QStringLiteral("/home/a/.config/Quillary/Quillary.ini");
    // Secures the number on which the lengths in the table rest: 32 characters of name and one
    // slash.
    QCOMPARE(ViewerSocketName(Ini).size() + 1, 33);
    QString Runtime = FDirectory->filePath(QStringLiteral("r"));
    // A length of 0 takes the directory as it is. Otherwise a subdirectory fills it up to the
    // exact length: a path of 20 characters and a target of 73 give one slash and 52 times x. The
    // skip makes sure that at least one x is left to add.
    if (RuntimeLength > 0) {
        if (Runtime.size() + 1 >= RuntimeLength)
            QSKIP("the temporary directory's path is too long for this case");
        Runtime += QLatin1Char('/') + QString(RuntimeLength - Runtime.size() - 1, u'x');
    }
    QVERIFY(QDir().mkpath(Runtime));
    QVERIFY(chmod(QFile::encodeName(Runtime).constData(), 0700) == 0);
    TRuntimeDirectoryVariable Variable(Runtime);
    const QString Parent = FDirectory->filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(Parent));

    const QString ServerPath = ViewerSocketPath(Ini, Parent);
    QCOMPARE(QFileInfo(ServerPath).path() == Runtime, InRuntime);
    TViewerRequestServer Server;
    QSignalSpy Received(&Server, &TViewerRequestServer::RequestReceived);
    QCOMPARE(Server.Listen(ServerPath), TViewerRequestServer::TListenResult::Listening);
    // The path is worked out again, as the asking process does it for itself. Both sides have to
    // arrive at the same place, in the fallback case too.
    QCOMPARE(AskFromAnotherThread(ViewerSocketPath(Ini, Parent), TViewerCommand::Toggle).Result,
             TRequestResult::Done);
    QCOMPARE(Received.size(), 1);
}

void TestViewerChannel::HeldConnectionsLeaveRoomForARequest()
{
    // Far more clients than the viewer may hold, and too few descriptors to hold them all.
    const int Held = 4 * MaxViewerConnections;
    TViewerRequestServer Server;
    QSignalSpy Received(&Server, &TViewerRequestServer::RequestReceived);
    QCOMPARE(Server.Listen(SocketPath()), TViewerRequestServer::TListenResult::Listening);
    // Both ends of a connection are open in this process. The clients take Held descriptors, which
    // leaves MaxViewerConnections and 16 more for the server and the final request. Keeping a
    // server end for each client would take 2 * Held, so the server has to let some go.
    const TDescriptorRoom Room(Held + MaxViewerConnections + 16);
    QVERIFY(Room.IsSet());

    // The vector keeps the clients alive, so they do not hang up by themselves before the request
    // is made.
    std::vector<std::unique_ptr<QLocalSocket>> Clients;
    for (int Index = 0; Index < Held; ++Index) {
        Clients.push_back(std::make_unique<QLocalSocket>());
        Clients.back()->connectToServer(SocketPath());
        QVERIFY(Clients.back()->waitForConnected(Patience));
        // Lets the server accept or drop connections as they come; otherwise they would pile up in
        // the queue of the listening socket.
        QCoreApplication::processEvents();
    }
    QCOMPARE(AskFromAnotherThread(SocketPath(), TViewerCommand::Show).Result, TRequestResult::Done);
    QCOMPARE(Received.size(), 1);
}

void TestViewerChannel::LostSocketIsListenedAgain_data()
{
    QTest::addColumn<QString>("Loss");

    QTest::newRow("socket file removed") << "removed";
    // The server closes itself and removes its socket file when it cannot accept.
    QTest::newRow("descriptors ran out") << "descriptors";
}

void TestViewerChannel::LostSocketIsListenedAgain()
{
    QFETCH(QString, Loss);

    TViewerRequestServer Server;
    QSignalSpy Received(&Server, &TViewerRequestServer::RequestReceived);
    QCOMPARE(Server.Listen(SocketPath()), TViewerRequestServer::TListenResult::Listening);
    // Removing the file leaves the server's descriptor open and listening, but no client can find
    // it by its path any more.
    if (Loss == QLatin1String("removed"))
        QVERIFY(QFile::remove(SocketPath()));
    else {
        // The lowered limit keeps the loop below short: a few opens are enough to reach it.
        auto Room = std::make_unique<TDescriptorRoom>(16);
        QVERIFY(Room->IsSet());
        std::vector<int> Taken;
        for (int Descriptor; (Descriptor = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            Taken.push_back(Descriptor);
        QVERIFY(!Taken.empty());
        // One left for the client; none for the viewer's end.
        close(Taken.back());
        // Taken off the list because it is closed already; the number may now belong to the client
        // and must not be closed again below.
        Taken.pop_back();
        QLocalSocket Client;
        Client.connectToServer(SocketPath());
        QVERIFY(Client.waitForConnected(Patience));
        // The client is connected in the system's queue, but accepting it needs a descriptor that
        // is not there. The disappearance of the file shows that the server has closed itself.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(SocketPath()), Patience);
        // The client, the taken descriptors and the limit are released in turn, since the server
        // needs free descriptors to listen again.
        Client.abort();
        for (const int Descriptor : Taken)
            close(Descriptor);
        Room.reset();
    }

    // Both cases arrive here with the socket file gone, so its return means that the server
    // listens again without another call to Listen. The request then proves that it also answers,
    // and the spy that it is the same server object.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(SocketPath()), Patience);
    QCOMPARE(AskFromAnotherThread(SocketPath(), TViewerCommand::Toggle).Result,
             TRequestResult::Done);
    QCOMPARE(Received.size(), 1);
}

QTEST_GUILESS_MAIN(TestViewerChannel)
#include "TestViewerChannel.moc"
