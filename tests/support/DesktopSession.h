#pragma once

// What the desktop tests share. They run real programs inside the private X session of
// scripts/desktop-session.sh and look at them from outside with the X tools, as the desktop
// does. A query that fails or hangs answers "nothing there", so a check waits for the answer it
// needs against a deadline instead of trusting one look.

#include "tests/support/TestFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <memory>

// Generous: a loaded CI machine may take many seconds to map a first window.
constexpr int DesktopTimeout = 60000;

// The standard output of a short query, empty when it fails or hangs.
inline QString ToolOutput(const QString& Program, const QStringList& Arguments)
{
    QProcess Query;
    Query.start(Program, Arguments);
    if (!Query.waitForFinished(DesktopTimeout)) {
        Query.kill();
        Query.waitForFinished();
        return QString();
    }
    return QString::fromLocal8Bit(Query.readAllStandardOutput());
}

// Presses keys (or moves the pointer) as the user does.
inline bool Xdotool(const QStringList& Arguments)
{
    QProcess Tool;
    Tool.start(QStringLiteral("xdotool"), Arguments);
    if (!Tool.waitForFinished(DesktopTimeout)) {
        Tool.kill();
        Tool.waitForFinished();
        return false;
    }
    return Tool.exitStatus() == QProcess::NormalExit && Tool.exitCode() == 0;
}

// Windows that `xdotool search Arguments` finds.
inline QSet<quint64> SearchWindows(const QStringList& Arguments)
{
    QSet<quint64> Found;
    const QString Listing =
        ToolOutput(QStringLiteral("xdotool"), QStringList{"search"} + Arguments);
    for (const QString& Id : Listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        Found.insert(Id.trimmed().toULongLong());
    return Found;
}

// Top-level windows that the window manager lists: a tray icon or a helper window is not one.
inline QSet<quint64> ManagedWindows()
{
    // "_NET_CLIENT_LIST: window id # 0x400003, 0xa00006"
    QSet<quint64> Managed;
    const QString ClientList =
        ToolOutput(QStringLiteral("xprop"), {"-root", "-notype", "_NET_CLIENT_LIST"});
    const qsizetype Start = ClientList.indexOf(QLatin1Char('#'));
    if (Start < 0)
        return {};
    for (const QString& Id : ClientList.mid(Start + 1).split(QLatin1Char(','))) {
        bool Ok = false;
        const quint64 Window = Id.trimmed().toULongLong(&Ok, 16);
        if (Ok)
            Managed.insert(Window);
    }
    return Managed;
}

// Mapped managed windows among those that `xdotool search --onlyvisible Arguments` finds.
inline QSet<quint64> VisibleTopLevelWindows(const QStringList& Arguments)
{
    return SearchWindows(QStringList{"--onlyvisible"} + Arguments).intersect(ManagedWindows());
}

// The titles here are plain words, so they need no escaping in the pattern.
inline QSet<quint64> VisibleTopLevelWindowsTitled(const QString& Title)
{
    return VisibleTopLevelWindows({"--name", '^' + Title + '$'});
}

// By _NET_WM_PID, which Qt sets on every window of the process.
inline QSet<quint64> VisibleTopLevelWindowsOf(qint64 Pid)
{
    return VisibleTopLevelWindows({"--pid", QString::number(Pid)});
}

// Polls at a pace that leaves the machine to the program under test, unlike QTRY_* and qWaitFor,
// which ask every few milliseconds; a question here starts X clients.
template <typename TCondition> bool WaitFor(TCondition Condition)
{
    const QDeadlineTimer Deadline(DesktopTimeout);
    while (!Condition()) {
        if (Deadline.hasExpired())
            return false;
        QTest::qWait(100);
    }
    return true;
}

// The window that has the keyboard focus; 0 for none.
inline quint64 ActiveWindow()
{
    return ToolOutput(QStringLiteral("xdotool"), {"getactivewindow"}).trimmed().toULongLong();
}

// ViewerHotKey as xdotool presses it.
inline const QStringList PressHotKey = {"key", "ctrl+alt+s"};

// A program under test (TProgramUnderTest or one made of it) as the X session shows it. Its
// windows, and the keys it grabbed, go with its X connection a moment after the program; ending
// it waits for that, so that the next program grabs the keys anew.
template <typename TProgram> class TOnDesktop : public TProgram
{
public:
    using TProgram::TProgram;

    ~TOnDesktop()
    {
        if (this->Pid() == 0)
            return;
        this->End();
        WaitFor([this] {
            return SearchWindows({"--pid", QString::number(this->Pid())}).isEmpty();
        });
    }

    // Its mapped top-level windows.
    QSet<quint64> Windows() const { return VisibleTopLevelWindowsOf(this->Pid()); }

    // Its one window once it is shown and has the focus; 0 when none comes or it ends first.
    quint64 WaitForActiveWindow() const
    {
        quint64 Active = 0;
        WaitFor([&] {
            Active = ActiveWindow();
            return !this->Running() || Windows().contains(Active);
        });
        return this->Running() && Windows() == QSet<quint64>{Active} ? Active : 0;
    }
};

// What another program reads from the clipboard; empty when it cannot.
inline QString ClipboardText()
{
    return ToolOutput(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"});
}

// Text that another program copied: xclip serves it until a program copies anew or this goes.
class TCopiedElsewhere
{
public:
    explicit TCopiedElsewhere(const QString& Text)
    {
        // -quiet keeps xclip in the foreground, serving the clipboard until it loses it.
        FXclip.start(QStringLiteral("xclip"), {"-i", "-selection", "clipboard", "-quiet"});
        FXclip.write(Text.toUtf8());
        FXclip.closeWriteChannel();
    }
    ~TCopiedElsewhere()
    {
        FXclip.kill();
        FXclip.waitForFinished(DesktopTimeout);
    }
    TCopiedElsewhere(const TCopiedElsewhere&) = delete;
    TCopiedElsewhere& operator=(const TCopiedElsewhere&) = delete;

    bool Serving() const { return FXclip.state() != QProcess::NotRunning; }

private:
    QProcess FXclip;
};

// Pastes Text with Ctrl+V into the box that has the focus; the returned copy serves the paste
// until it goes, so it must outlive the check that the text arrived. Null when the paste could
// not be offered. Text that the keyboard map cannot type goes this way: xdotool's "type" maps
// each such character onto a spare key code in turn, and a busy program may read a key after
// the next remapping, so that a character is lost.
[[nodiscard]] inline std::unique_ptr<TCopiedElsewhere> PasteText(const QString& Text)
{
    auto Copy = std::make_unique<TCopiedElsewhere>(Text);
    if (!WaitFor([&] { return !Copy->Serving() || ClipboardText() == Text; }) || !Copy->Serving() ||
        !Xdotool({"key", "ctrl+v"}))
        return nullptr;
    return Copy;
}

// The first of Tools that is not installed; empty when all are.
inline QString MissingTool(const QStringList& Tools)
{
    for (const QString& Tool : Tools) {
        if (QStandardPaths::findExecutable(Tool).isEmpty())
            return Tool;
    }
    return QString();
}

// The non-empty lines a program wrote to a file, without their ends; none while it is missing.
inline QStringList WrittenLines(const QString& Path)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression LineEnd(QStringLiteral("\r?\n"));
    return QString::fromUtf8(File.readAll()).split(LineEnd, Qt::SkipEmptyParts);
}

// The exit code of a tool run in Environment, or -1 when it did not finish normally.
inline int RunTool(const QString& Program, const QStringList& Arguments,
                   const QProcessEnvironment& Environment)
{
    QProcess Tool;
    Tool.setProcessEnvironment(Environment);
    Tool.setProcessChannelMode(QProcess::ForwardedChannels);
    Tool.start(Program, Arguments);
    if (!Tool.waitForFinished(DesktopTimeout)) {
        Tool.kill();
        Tool.waitForFinished();
        return -1;
    }
    return Tool.exitStatus() == QProcess::NormalExit ? Tool.exitCode() : -1;
}

// Gives Environment XDG directories of its own under Directory ("data" and "config" for the
// user's, empty system ones), so that the desktop's tools started in it see only what the test
// put there. A system-wide type for "*.snippet" (this project's package installed, for one)
// would otherwise take the file from the test's type: without a desktop, mimetype reads the
// system's globs before the user's and keeps the first type of an extension. mimeopen would then
// hand it to whatever installed editor takes text/plain; and a failed open to a browser.
inline void UseOwnXdgDirectories(QProcessEnvironment& Environment, const QString& Directory)
{
    Environment.insert(QStringLiteral("XDG_DATA_HOME"), Directory + QStringLiteral("/data"));
    Environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Directory + QStringLiteral("/config"));
    Environment.insert(QStringLiteral("XDG_DATA_DIRS"), Directory + QStringLiteral("/system-data"));
    Environment.insert(QStringLiteral("XDG_CONFIG_DIRS"),
                       Directory + QStringLiteral("/system-config"));
    Environment.insert(QStringLiteral("BROWSER"), QStringLiteral("no-such-browser"));
}

// XDG directories of Environment's own under Directory (UseOwnXdgDirectories) that hold a
// user-level file type "application/x-test-snippet" for "*.snippet", whose default program is a
// script in Directory that writes its arguments, one per line, to OpenedPath. MoreTypes are
// further <mime-type> elements of the package. Empty when all is in place; otherwise what failed.
inline QString InstallTestOpener(QProcessEnvironment& Environment, const QString& Directory,
                                 const QString& OpenedPath, const QString& MoreTypes = {})
{
    UseOwnXdgDirectories(Environment, Directory);
    const QString DataHome = Environment.value(QStringLiteral("XDG_DATA_HOME"));
    if (!QDir().mkpath(DataHome + "/mime/packages") || !QDir().mkpath(DataHome + "/applications"))
        return QStringLiteral("cannot create ") + DataHome;
    WriteFileBytes(DataHome + "/mime/packages/test-snippet.xml",
                   QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-test-snippet">
    <comment>Test snippet</comment><glob pattern="*.snippet"/>
  </mime-type>%1
</mime-info>
)")
                       .arg(MoreTypes)
                       .toUtf8());
    if (RunTool(QStringLiteral("update-mime-database"), {DataHome + "/mime"}, Environment) != 0)
        return QStringLiteral("update-mime-database failed");
    const QString Opener = WriteFileBytes(Directory + QStringLiteral("/opener.sh"),
                                          QStringLiteral("#!/bin/sh\n"
                                                         "printf '%s\\n' \"$@\" > '%1.new'\n"
                                                         "mv '%1.new' '%1'\n")
                                              .arg(OpenedPath)
                                              .toUtf8());
    if (!QFile::setPermissions(Opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return QStringLiteral("cannot make the opener executable");
    // Unquoted: xdg-open without a desktop mishandles a quoted program path.
    WriteFileBytes(DataHome + "/applications/test-snippet-opener.desktop",
                   QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Test snippet opener\n"
                                  "Exec=%1 %f\n"
                                  "MimeType=application/x-test-snippet;\n")
                       .arg(Opener)
                       .toUtf8());
    if (RunTool(QStringLiteral("xdg-mime"),
                {"default", "test-snippet-opener.desktop", "application/x-test-snippet"},
                Environment) != 0)
        return QStringLiteral("xdg-mime default failed");
    return QString();
}
