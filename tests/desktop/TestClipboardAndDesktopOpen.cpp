// What outlives a program on the desktop: a copied text kept after the event loop has ended (by
// ClipboardKeeperProbe, which does what the programs do), and a file handed to the desktop's
// "open" with the user's own association. Runs inside the private X session of
// scripts/desktop-session.sh.

#include "common/ui/DesktopOpen.h"
#include "tests/support/DesktopSession.h"
#include "tests/support/TestFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {

// Generous: a loaded CI machine may take many seconds to start a program.

const QString Snippet = QStringLiteral("日本語のスニペット\r\n二行目\r\n");

// Started with Text, and not left running by a failed check.
class TProbe
{
public:
    explicit TProbe(const QString& Text)
    {
        FProcess.start(QStringLiteral(CLIPBOARD_KEEPER_PROBE), {Text});
    }
    ~TProbe()
    {
        FProcess.kill();
        FProcess.waitForFinished(DesktopTimeout);
    }

    // Its event loop has ended.
    bool WaitUntilKeeping()
    {
        return WaitFor([this] {
                   return FProcess.canReadLine() || FProcess.state() == QProcess::NotRunning;
               }) &&
               FProcess.readLine() == "keeping\n";
    }
    bool Running() const { return FProcess.state() != QProcess::NotRunning; }
    // Ended by itself, normally, and saying nothing on its error output.
    bool EndedCleanly()
    {
        return FProcess.exitStatus() == QProcess::NormalExit && FProcess.exitCode() == 0 &&
               FProcess.readAllStandardError().isEmpty();
    }

private:
    QProcess FProcess;
};

// A clipboard manager as far as a program can tell: it owns the CLIPBOARD_MANAGER selection and
// grants every request made to it, without saving anything.
class TFakeClipboardManager
{
public:
    TFakeClipboardManager()
        : FConnection(xcb_connect(nullptr, nullptr)), FWindow(xcb_generate_id(FConnection))
    {
        const xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
        xcb_create_window(FConnection, XCB_COPY_FROM_PARENT, FWindow, Root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        FSelection = Atom("CLIPBOARD_MANAGER");
        FSaveTargets = Atom("SAVE_TARGETS");
        xcb_set_selection_owner(FConnection, FWindow, FSelection, XCB_CURRENT_TIME);
        xcb_flush(FConnection);
    }
    ~TFakeClipboardManager()
    {
        xcb_destroy_window(FConnection, FWindow);
        xcb_disconnect(FConnection);
    }

    bool OwnsSelection()
    {
        const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> Owner(
            xcb_get_selection_owner_reply(
                FConnection, xcb_get_selection_owner(FConnection, FSelection), nullptr),
            &std::free);
        return Owner && Owner->owner == FWindow;
    }

    // Answers the requests that have arrived.
    void AnswerRequests()
    {
        while (xcb_generic_event_t* Event = xcb_poll_for_event(FConnection)) {
            const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> Owned(Event,
                                                                                   &std::free);
            if ((Event->response_type & ~0x80) != XCB_SELECTION_REQUEST)
                continue;
            const auto* Request = reinterpret_cast<xcb_selection_request_event_t*>(Event);
            FSaveRequested = FSaveRequested || Request->target == FSaveTargets;
            xcb_selection_notify_event_t Notify{};
            Notify.response_type = XCB_SELECTION_NOTIFY;
            Notify.time = Request->time;
            Notify.requestor = Request->requestor;
            Notify.selection = Request->selection;
            Notify.target = Request->target;
            Notify.property = Request->property;
            // The server copies a whole event, which is longer than this one.
            char Buffer[32] = {};
            std::memcpy(Buffer, &Notify, sizeof Notify);
            xcb_send_event(FConnection, false, Request->requestor, XCB_EVENT_MASK_NO_EVENT, Buffer);
        }
        xcb_flush(FConnection);
    }
    // A program has asked it to keep the clipboard.
    bool SaveRequested() const { return FSaveRequested; }

private:
    xcb_atom_t Atom(const char* Name)
    {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> Reply(
            xcb_intern_atom_reply(
                FConnection,
                xcb_intern_atom(FConnection, false, static_cast<quint16>(std::strlen(Name)), Name),
                nullptr),
            &std::free);
        return Reply ? Reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    xcb_connection_t* FConnection;
    xcb_window_t FWindow;
    xcb_atom_t FSelection = XCB_ATOM_NONE;
    xcb_atom_t FSaveTargets = XCB_ATOM_NONE;
    bool FSaveRequested = false;
};

// The desktop that xdg-open follows, until the returned guard goes; empty for none.
auto SetDesktop(const QString& Desktop)
{
    if (Desktop.isEmpty())
        qunsetenv("XDG_CURRENT_DESKTOP");
    else
        qputenv("XDG_CURRENT_DESKTOP", Desktop.toUtf8());
    return qScopeGuard([] { qunsetenv("XDG_CURRENT_DESKTOP"); });
}

} // namespace

class TestClipboardAndDesktopOpen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void CopiedTextIsKeptUntilAnotherProgramCopies();
    void ClipboardManagerIsLeftToKeepIt();
    void FileOpensWithTheAssociatedProgram_data();
    void FileOpensWithTheAssociatedProgram();
    void UnassociatedFileIsReported_data();
    void UnassociatedFileIsReported();

private:
    QString AssociationUnavailable(const QString& Desktop) const;

    QTemporaryDir FDirectory;
    QString FOpenedPath;         // where the associated program writes its arguments
    QString FAssociationMissing; // a tool that the association needs and that is missing
};

// A user-level file type "*.snippet" whose default program writes its arguments to a file, and a
// second type "*.unassociated" with no program at all.
void TestClipboardAndDesktopOpen::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "run me through scripts/desktop-session.sh");
    QVERIFY(FDirectory.isValid());
    FOpenedPath = FDirectory.filePath(QStringLiteral("opened"));

    FAssociationMissing = MissingTool({"xdg-open", "xdg-mime", "update-mime-database"});
    if (!FAssociationMissing.isEmpty())
        return;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    QCOMPARE(InstallTestOpener(Environment, FDirectory.path(), FOpenedPath, QStringLiteral(R"(
  <mime-type type="application/x-test-unassociated">
    <comment>Test file without a program</comment><glob pattern="*.unassociated"/>
  </mime-type>)")),
             QString());
    // The xdg-open that the unit under test starts inherits them.
    for (const QString& Name : Environment.keys())
        qputenv(qPrintable(Name), Environment.value(Name).toLocal8Bit());
}

void TestClipboardAndDesktopOpen::CopiedTextIsKeptUntilAnotherProgramCopies()
{
    if (!MissingTool({"xclip"}).isEmpty())
        QSKIP("xclip is not installed");
    TProbe Probe(Snippet);
    QVERIFY(Probe.WaitUntilKeeping());

    QCOMPARE(ClipboardText(), Snippet);
    QVERIFY(Probe.Running());

    const TCopiedElsewhere Other(QStringLiteral("other"));
    QVERIFY2(WaitFor([&Probe] { return !Probe.Running(); }), "still running after xclip copied");
    QVERIFY(Probe.EndedCleanly());
    QCOMPARE(ClipboardText(), QStringLiteral("other"));
}

void TestClipboardAndDesktopOpen::ClipboardManagerIsLeftToKeepIt()
{
    TFakeClipboardManager Manager;
    QVERIFY(Manager.OwnsSelection());
    TProbe Probe(Snippet);
    QVERIFY(Probe.WaitUntilKeeping());

    QVERIFY2(WaitFor([&] {
                 Manager.AnswerRequests();
                 return !Probe.Running();
             }),
             "still running with a clipboard manager");
    QVERIFY(Probe.EndedCleanly());
    QVERIFY(Manager.SaveRequested());
}

void TestClipboardAndDesktopOpen::FileOpensWithTheAssociatedProgram_data()
{
    // Without a desktop xdg-open asks mimeopen and runs the program itself; for GNOME it asks gio.
    QTest::addColumn<QString>("Desktop");
    QTest::newRow("no desktop") << QString();
    QTest::newRow("GNOME") << QStringLiteral("GNOME");
}

void TestClipboardAndDesktopOpen::FileOpensWithTheAssociatedProgram()
{
    QFETCH(QString, Desktop);
    const QString Unavailable = AssociationUnavailable(Desktop);
    if (!Unavailable.isEmpty())
        QSKIP(qPrintable(Unavailable));
    const auto Restore = SetDesktop(Desktop);
    QFile::remove(FOpenedPath);
    const QString Path =
        WriteFileBytes(FDirectory.filePath(QStringLiteral("a b.snippet")), "${Name_1}\r\n");

    const std::unique_ptr<TDesktopOpen> Open(CreateDesktopOpen(nullptr));
    QSignalSpy Failed(Open.get(), &TDesktopOpen::OpenFailed);
    Open->OpenFile(Path);

    QVERIFY2(WaitFor([this] { return QFileInfo::exists(FOpenedPath); }), "not opened");
    QCOMPARE(WrittenLines(FOpenedPath), QStringList{Path});
    QVERIFY(WaitFor([&Open] { return Open->findChildren<QProcess*>().isEmpty(); }));
    QCOMPARE(Failed.count(), 0);
}

void TestClipboardAndDesktopOpen::UnassociatedFileIsReported_data()
{
    FileOpensWithTheAssociatedProgram_data();
}

void TestClipboardAndDesktopOpen::UnassociatedFileIsReported()
{
    QFETCH(QString, Desktop);
    const QString Unavailable = AssociationUnavailable(Desktop);
    if (!Unavailable.isEmpty())
        QSKIP(qPrintable(Unavailable));
    const auto Restore = SetDesktop(Desktop);
    QFile::remove(FOpenedPath);
    const QString Path = WriteFileBytes(FDirectory.filePath(QStringLiteral("x.unassociated")),
                                        QByteArray("\0\1\2", 3));

    const std::unique_ptr<TDesktopOpen> Open(CreateDesktopOpen(nullptr));
    QSignalSpy Failed(Open.get(), &TDesktopOpen::OpenFailed);
    Open->OpenFile(Path);

    QVERIFY2(WaitFor([&Failed] { return !Failed.isEmpty(); }), "no failure reported");
    QCOMPARE(Failed.count(), 1);
    QCOMPARE(Failed.at(0).at(0).toString(), Path);
    QVERIFY2(Failed.at(0).at(1).toString().contains(Path),
             qPrintable(Failed.at(0).at(1).toString()));
    QVERIFY(!QFileInfo::exists(FOpenedPath));
}

// Why the file association cannot be tried here for Desktop; empty when it can.
QString TestClipboardAndDesktopOpen::AssociationUnavailable(const QString& Desktop) const
{
    if (!FAssociationMissing.isEmpty())
        return FAssociationMissing + " is not installed";
    if (Desktop == QLatin1String("GNOME") && !MissingTool({"gio"}).isEmpty())
        return QStringLiteral("gio is not installed, which xdg-open uses for GNOME");
    return QString();
}

QTEST_GUILESS_MAIN(TestClipboardAndDesktopOpen)
#include "TestClipboardAndDesktopOpen.moc"
