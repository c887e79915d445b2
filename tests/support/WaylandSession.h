#pragma once

// What the Wayland tests share. They run inside the headless session of scripts/wayland-session.sh:
// keys are pressed through kwin's fake input (KeyInjector), windows are read from a kwin script
// that reports over D-Bus, the clipboard with wl-paste, and the global shortcuts from kwin's
// shortcut service.

#include "tests/support/TestFiles.h"
#include "tests/support/ViewerUnderTest.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

constexpr int WaylandTimeout = 15000;

// Linux key codes (linux/input-event-codes.h), as KeyInjector takes them.
namespace LinuxKey {
inline const QString Ctrl = QStringLiteral("29");
inline const QString Alt = QStringLiteral("56");
inline const QString Enter = QStringLiteral("28");
} // namespace LinuxKey

// ViewerHotKey, pressed together.
inline const QStringList PressHotKey = {LinuxKey::Ctrl, LinuxKey::Alt, "31"};

// A short tool's standard output as written; empty when it fails or hangs.
inline QString RunQuery(const QString& Program, const QStringList& Arguments,
                        int* ExitCode = nullptr)
{
    QProcess Process;
    Process.start(Program, Arguments);
    if (!Process.waitForFinished(WaylandTimeout)) {
        Process.kill();
        Process.waitForFinished();
    }
    if (ExitCode != nullptr)
        *ExitCode = Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
    return QString::fromUtf8(Process.readAllStandardOutput());
}

// Presses Codes in order and releases them in reverse: one chord.
inline bool InjectKeys(const QStringList& Codes)
{
    int ExitCode = -1;
    RunQuery(QStringLiteral(KEY_INJECTOR), Codes, &ExitCode);
    return ExitCode == 0;
}

// Types each code as a key of its own.
inline bool TypeKeys(const QStringList& Codes)
{
    for (const QString& Code : Codes) {
        if (!InjectKeys({Code}))
            return false;
    }
    return true;
}

// What another program reads from the clipboard, byte for byte; wl-paste waits on an empty
// clipboard, hence the bound.
inline QString PastedText()
{
    return RunQuery(QStringLiteral("timeout"), {"3", "wl-paste", "--no-newline"});
}

// kwin's shortcut service's call "Method" with busctl's Signature and Arguments, as busctl prints
// the answer ("ai 1 201326675").
inline QString KGlobalAccel(const QString& Method, const QString& Signature,
                            const QStringList& Arguments)
{
    return RunQuery(QStringLiteral("busctl"),
                    QStringList{"--user", "call", "org.kde.kglobalaccel", "/kglobalaccel",
                                "org.kde.KGlobalAccel", Method, Signature} +
                        Arguments)
        .trimmed();
}

// The keys kwin's shortcut service stores for Component's Action.
inline QString StoredShortcut(const QString& Component, const QString& Action)
{
    return KGlobalAccel(QStringLiteral("shortcut"), QStringLiteral("as"),
                        {"4", Component, Action, "", ""});
}

// A key list as kwin's shortcut service answers it: Qt's key codes with their modifiers.
inline QString StoredKeys(QKeyCombination Key)
{
    return QStringLiteral("ai 1 %1").arg(Key.toCombined());
}

// The windows kwin manages for a process, read by a kwin script that reports back over D-Bus:
// "normal" or "dialog" (or "other"), followed by " active" for the one with the focus. kwin unmaps
// a hidden window, so only shown ones are listed.
class TKWinWindows : public QDBusVirtualObject
{
public:
    bool Listen()
    {
        QDBusConnection Bus = QDBusConnection::sessionBus();
        return Bus.registerService(Service) && Bus.registerVirtualObject(Path, this);
    }

    // Empty also when the script did not report in time; a check waits for what it needs.
    QStringList Of(qint64 Pid)
    {
        const QString Name = QStringLiteral("quillary-report-%1").arg(++FScripts);
        const QString Script = FDirectory.filePath(Name + ".js");
        WriteFileBytes(
            Script,
            QStringLiteral("var found = [];\n"
                           "for (const w of workspace.clientList()) {\n"
                           "  if (w.pid != %1) continue;\n"
                           "  found.push((w.normalWindow ? 'normal' : w.dialog ? 'dialog' : "
                           "'other')\n"
                           "             + (w === workspace.activeClient ? ' active' : ''));\n"
                           "}\n"
                           "callDBus('%2', '%3', '%4', 'Report', found.join(';'));\n")
                .arg(Pid)
                .arg(Service, Path, Interface)
                .toUtf8());
        FReported = false;
        const QStringList Scripting = {"--user", "call", "org.kde.KWin", "/Scripting",
                                       "org.kde.kwin.Scripting"};
        RunQuery(QStringLiteral("busctl"),
                 Scripting + QStringList{"loadScript", "ss", Script, Name});
        RunQuery(QStringLiteral("busctl"), Scripting + QStringList{"start"});
        QElapsedTimer Clock;
        Clock.start();
        while (!FReported && Clock.elapsed() < WaylandTimeout)
            QTest::qWait(20);
        RunQuery(QStringLiteral("busctl"), Scripting + QStringList{"unloadScript", "s", Name});
        return FReported ? FLast.split(';', Qt::SkipEmptyParts) : QStringList();
    }

    // "shown active", "shown inactive" or "hidden", as the user sees the process's main window.
    QString StateOf(qint64 Pid)
    {
        const QStringList Windows = Of(Pid);
        if (!FReported)
            return QString();
        if (Windows.contains(QStringLiteral("normal active")))
            return QStringLiteral("shown active");
        if (Windows.contains(QStringLiteral("normal")))
            return QStringLiteral("shown inactive");
        return QStringLiteral("hidden");
    }

    QString introspect(const QString&) const override { return QString(); }

    bool handleMessage(const QDBusMessage& Message, const QDBusConnection& Connection) override
    {
        if (Message.member() != QLatin1String("Report") || Message.arguments().isEmpty())
            return false;
        FLast = Message.arguments().first().toString();
        FReported = true;
        Connection.send(Message.createReply());
        return true;
    }

private:
    const QString Service = QStringLiteral("org.quillary.WindowReport");
    const QString Path = QStringLiteral("/Report");
    const QString Interface = QStringLiteral("org.quillary.WindowReport");
    QTemporaryDir FDirectory;
    int FScripts = 0;
    bool FReported = false;
    QString FLast;
};

// The viewer of the Wayland tests: resident, with one snippet in its library and the hot key that
// PressHotKey presses.
class TWaylandViewer : public TViewerUnderTest
{
public:
    TWaylandViewer() : TViewerUnderTest({{"greeting.snippet", "hello from wayland"}})
    {
        SetSetting(QStringLiteral("Hotkey"), ViewerHotKey);
        SetSetting(QStringLiteral("TrayIcon"), QStringLiteral("1"));
    }
};
