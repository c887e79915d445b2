// Measures the viewer as the user meets it: the built program, started on a virtual X display
// with a generated library, keys pressed through the X test extension, and what reaches the
// screen seen through the X damage extension. For each library size on the command line (10,000
// and 100,000 snippets when none is given): start to painted tree, keystrokes, Backspace, Down,
// the hot key, and keys lost when typing right after the hot key.
//
// It runs inside the private session of scripts/desktop-session.sh and starts one itself when
// run from outside (QUILLARY_E2E_IN_SESSION tells the two apart).
//
// "Settled": the viewer's top-level window has received no damage for a quiet period (50 ms
// after a key); the time reported runs from the key press to the last damage before that quiet,
// so the quiet itself is not counted. Where the tree may follow the window after a rescan, the
// quiet is 1 s. The text caret's blink is not counted as damage.
// Prints a table for people, then one JSON line for machines.

#include "bench/BenchmarkReport.h"
#include "bench/SyntheticLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <poll.h>
#include <unistd.h>
#include <vector>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

namespace {

using TClock = std::chrono::steady_clock;
using TTime = TClock::time_point;

double MillisecondsBetween(TTime From, TTime To)
{
    return std::chrono::duration<double, std::milli>(To - From).count();
}

TTime After(TTime From, double Milliseconds)
{
    return From + std::chrono::duration_cast<TClock::duration>(
                      std::chrono::duration<double, std::milli>(Milliseconds));
}

// A key settles within a frame or two; anything still painting after 50 ms of stillness would
// be a second, separate change.
constexpr double KeyQuiet = 50;
// The rescan may keep the window still for longer between its first paint and the tree.
constexpr double TreeQuiet = 1000;
// Typing rhythm of a quick typist.
constexpr double KeyInterval = 30;
constexpr double Timeout = 60'000;

// The caret's blink repaints a strip of 8 to 10 by 15 pixels; a keystroke repaints at least the
// whole keyword box.
constexpr int CaretWidth = 12;
constexpr int CaretHeight = 16;

const QString HotKey = QStringLiteral("Ctrl+Alt+S");
const QString TypedWord = QStringLiteral("reply meeting");
const QString WordAfterHotKey = QStringLiteral("meeting");

// Key symbols by their X names' values.
enum : xcb_keysym_t
{
    KeyBackSpace = 0xff08,
    KeyEscape = 0xff1b,
    KeyDown = 0xff54,
    KeyControl = 0xffe3,
    KeyAlt = 0xffe9,
};

[[noreturn]] void Fail(const QString& Message)
{
    std::fprintf(stderr, "EndToEndBenchmark: %s\n", qPrintable(Message));
    std::exit(1);
}

// One connection to the X server, watching one window of the viewer: its damage, its mapping,
// and whether it is the active window.
class TDisplay
{
public:
    TDisplay()
    {
        FConnection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(FConnection))
            Fail(QStringLiteral("cannot connect to the X display"));
        FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
        const auto Present = [this](xcb_extension_t* Extension, const char* Name) {
            const xcb_query_extension_reply_t* Reply =
                xcb_get_extension_data(FConnection, Extension);
            if (Reply == nullptr || !Reply->present)
                Fail(QStringLiteral("the X server lacks the %1 extension").arg(Name));
            return Reply;
        };
        FDamageEventBase = Present(&xcb_damage_id, "DAMAGE")->first_event;
        Present(&xcb_test_id, "XTEST");
        free(xcb_damage_query_version_reply(FConnection,
                                            xcb_damage_query_version(FConnection, 1, 1), nullptr));
        FKeySymbols = xcb_key_symbols_alloc(FConnection);
        FActiveWindowAtom = Atom("_NET_ACTIVE_WINDOW");
        FClientListAtom = Atom("_NET_CLIENT_LIST");
        FPidAtom = Atom("_NET_WM_PID");
        // New top-level windows get a damage object at once, before they can paint.
        const uint32_t Mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(FConnection, FRoot, XCB_CW_EVENT_MASK, &Mask);
        xcb_flush(FConnection);
    }

    ~TDisplay()
    {
        xcb_key_symbols_free(FKeySymbols);
        xcb_disconnect(FConnection);
    }

    // The managed top-level window of process Pid; 0 while there is none.
    xcb_window_t ClientWindowOf(qint64 Pid)
    {
        for (const xcb_window_t Window : WindowProperty(FRoot, FClientListAtom)) {
            const std::vector<xcb_window_t> Owner = WindowProperty(Window, FPidAtom);
            if (!Owner.empty() && Owner.front() == Pid)
                return Window;
        }
        return 0;
    }

    // What happened since it was created, or since the last Reset, is kept.
    void Watch(xcb_window_t Window)
    {
        FWatched = Window;
        if (FDamages.find(Window) == FDamages.end())
            Track(Window);
        FMapped = MapState(Window) == XCB_MAP_STATE_VIEWABLE;
        FActive = ActiveWindow() == Window;
    }

    // What happened to a window since the last Reset.
    struct TState
    {
        std::optional<TTime> FirstDamage;
        std::optional<TTime> LastDamage;
        std::optional<TTime> Mapped;
        std::optional<TTime> Activated;
    };
    const TState& State() { return FStates[FWatched]; }
    bool IsMapped() const { return FMapped; }
    bool IsActive() const { return FActive; }
    void Reset() { FStates.clear(); }

    // Handles events until Until; returns early once Done holds.
    void Pump(TTime Until, const std::function<bool()>& Done = {})
    {
        const int Descriptor = xcb_get_file_descriptor(FConnection);
        for (;;) {
            while (xcb_generic_event_t* Event = xcb_poll_for_event(FConnection)) {
                Handle(Event, TClock::now());
                free(Event);
            }
            if (xcb_connection_has_error(FConnection))
                Fail(QStringLiteral("the X connection broke"));
            const TTime Now = TClock::now();
            if ((Done && Done()) || Now >= Until)
                return;
            pollfd Poll{Descriptor, POLLIN, 0};
            const double Left = MillisecondsBetween(Now, Until);
            poll(&Poll, 1, int(std::ceil(std::min(Left, 100.0))));
        }
    }

    void WaitFor(const QString& What, const std::function<bool()>& Done)
    {
        Pump(After(TClock::now(), Timeout), Done);
        if (!Done())
            Fail(What + QStringLiteral(" did not happen within %1 s").arg(Timeout / 1000));
    }

    // Waits until Ready holds and no damage has come for Quiet ms; returns the last damage's
    // time, or From when none came after it.
    TTime WaitSettled(TTime From, double Quiet, const std::function<bool()>& Ready = {})
    {
        const TTime Deadline = After(From, Timeout);
        for (;;) {
            const std::optional<TTime> LastDamage = State().LastDamage;
            const TTime Last = LastDamage && *LastDamage > From ? *LastDamage : From;
            const TTime Still = After(Last, Quiet);
            const TTime Now = TClock::now();
            if (Now >= Still && (!Ready || Ready()))
                return Last;
            if (Now >= Deadline)
                Fail(QStringLiteral("the window did not settle within %1 s").arg(Timeout / 1000));
            // A damage event ends the wait early: the quiet starts again from it.
            Pump(Now >= Still ? After(Now, 10) : Still, [&] {
                return State().LastDamage != LastDamage || (Ready && Now >= Still && Ready());
            });
        }
    }

    // Presses and releases the keys in order, the first pressed first and released last.
    // Returns when the server has them.
    TTime PressKeys(std::initializer_list<xcb_keysym_t> Symbols)
    {
        std::vector<xcb_keycode_t> Codes;
        for (const xcb_keysym_t Symbol : Symbols)
            Codes.push_back(KeyCode(Symbol));
        for (const xcb_keycode_t Code : Codes)
            xcb_test_fake_input(FConnection, XCB_KEY_PRESS, Code, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                                0);
        for (auto Code = Codes.rbegin(); Code != Codes.rend(); ++Code)
            xcb_test_fake_input(FConnection, XCB_KEY_RELEASE, *Code, XCB_CURRENT_TIME, XCB_NONE, 0,
                                0, 0);
        const TTime Pressed = TClock::now();
        xcb_flush(FConnection);
        return Pressed;
    }

    TTime PressKey(xcb_keysym_t Symbol) { return PressKeys({Symbol}); }

private:
    xcb_atom_t Atom(const char* Name)
    {
        xcb_intern_atom_reply_t* Reply = xcb_intern_atom_reply(
            FConnection, xcb_intern_atom(FConnection, 0, strlen(Name), Name), nullptr);
        if (Reply == nullptr)
            Fail(QStringLiteral("cannot intern %1").arg(Name));
        const xcb_atom_t Atom = Reply->atom;
        free(Reply);
        return Atom;
    }

    // A property of 32-bit items, such as a window list or a PID.
    std::vector<xcb_window_t> WindowProperty(xcb_window_t Window, xcb_atom_t Property)
    {
        std::vector<xcb_window_t> Items;
        xcb_get_property_reply_t* Reply = xcb_get_property_reply(
            FConnection,
            xcb_get_property(FConnection, 0, Window, Property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
            nullptr);
        if (Reply != nullptr && Reply->format == 32) {
            const auto* Values = static_cast<const uint32_t*>(xcb_get_property_value(Reply));
            Items.assign(Values, Values + xcb_get_property_value_length(Reply) / 4);
        }
        free(Reply);
        return Items;
    }

    xcb_window_t ActiveWindow()
    {
        const std::vector<xcb_window_t> Active = WindowProperty(FRoot, FActiveWindowAtom);
        return Active.empty() ? 0 : Active.front();
    }

    uint8_t MapState(xcb_window_t Window)
    {
        xcb_get_window_attributes_reply_t* Reply = xcb_get_window_attributes_reply(
            FConnection, xcb_get_window_attributes(FConnection, Window), nullptr);
        const uint8_t State = Reply != nullptr ? Reply->map_state : uint8_t(XCB_MAP_STATE_UNMAPPED);
        free(Reply);
        return State;
    }

    // Its damage and its mapping, from now on. A window gone meanwhile only brings an error.
    void Track(xcb_window_t Window)
    {
        const uint32_t Mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(FConnection, Window, XCB_CW_EVENT_MASK, &Mask);
        const xcb_damage_damage_t Damage = xcb_generate_id(FConnection);
        xcb_damage_create(FConnection, Damage, Window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        FDamages[Window] = Damage;
        xcb_flush(FConnection);
    }

    void Handle(xcb_generic_event_t* Event, TTime Now)
    {
        const uint8_t Type = Event->response_type & ~0x80;
        if (Type == FDamageEventBase + XCB_DAMAGE_NOTIFY) {
            const auto* Damage = reinterpret_cast<xcb_damage_notify_event_t*>(Event);
            // Rectangles only add up; the server's copy of the region need not grow.
            if (!(Damage->level & 0x80))
                xcb_damage_subtract(FConnection, Damage->damage, XCB_NONE, XCB_NONE);
            const bool Caret =
                Damage->area.width <= CaretWidth && Damage->area.height <= CaretHeight;
            if (Trace() && Damage->drawable == FWatched)
                std::fprintf(stderr, "damage %+.1f ms %dx%d+%d+%d%s\n",
                             MillisecondsBetween(TraceStart(), Now), Damage->area.width,
                             Damage->area.height, Damage->area.x, Damage->area.y,
                             Caret ? " (caret)" : "");
            if (Caret)
                return;
            TState& State = FStates[Damage->drawable];
            if (!State.FirstDamage)
                State.FirstDamage = Now;
            State.LastDamage = Now;
            return;
        }
        switch (Type) {
        case XCB_CREATE_NOTIFY: {
            const auto* Created = reinterpret_cast<xcb_create_notify_event_t*>(Event);
            if (Created->parent == FRoot)
                Track(Created->window);
            break;
        }
        case XCB_DESTROY_NOTIFY:
            // The server freed its damage object with it.
            FDamages.erase(reinterpret_cast<xcb_destroy_notify_event_t*>(Event)->window);
            break;
        case XCB_MAP_NOTIFY: {
            const xcb_window_t Window = reinterpret_cast<xcb_map_notify_event_t*>(Event)->window;
            FStates[Window].Mapped = Now;
            FMapped = FMapped || Window == FWatched;
            break;
        }
        case XCB_UNMAP_NOTIFY:
            // The window manager may leave the property naming a hidden window.
            if (reinterpret_cast<xcb_unmap_notify_event_t*>(Event)->window == FWatched)
                FMapped = FActive = false;
            break;
        case XCB_PROPERTY_NOTIFY:
            if (reinterpret_cast<xcb_property_notify_event_t*>(Event)->atom == FActiveWindowAtom) {
                FActive = FWatched != 0 && ActiveWindow() == FWatched;
                if (FActive && FMapped && !FStates[FWatched].Activated)
                    FStates[FWatched].Activated = Now;
            }
            break;
        default:
            break;
        }
    }

    xcb_keycode_t KeyCode(xcb_keysym_t Symbol)
    {
        xcb_keycode_t* Codes = xcb_key_symbols_get_keycode(FKeySymbols, Symbol);
        const xcb_keycode_t Code = Codes != nullptr ? Codes[0] : XCB_NO_SYMBOL;
        free(Codes);
        if (Code == XCB_NO_SYMBOL)
            Fail(QStringLiteral("no key for key symbol 0x%1").arg(Symbol, 0, 16));
        return Code;
    }

    static bool Trace()
    {
        static const bool On = qEnvironmentVariableIsSet("QUILLARY_E2E_TRACE");
        return On;
    }
    static TTime TraceStart()
    {
        static const TTime Start = TClock::now();
        return Start;
    }

    xcb_connection_t* FConnection = nullptr;
    xcb_window_t FRoot = 0;
    uint8_t FDamageEventBase = 0;
    xcb_key_symbols_t* FKeySymbols = nullptr;
    xcb_atom_t FActiveWindowAtom = 0;
    xcb_atom_t FClientListAtom = 0;
    xcb_atom_t FPidAtom = 0;
    std::map<xcb_window_t, xcb_damage_damage_t> FDamages;
    xcb_window_t FWatched = 0;
    bool FMapped = false;
    bool FActive = false;
    std::map<xcb_window_t, TState> FStates;
};

// Latin letters and the space are their own key symbols.
xcb_keysym_t KeySymbol(QChar Character)
{
    return Character.unicode();
}

// A portable copy of the built viewer beside its INI, resident, with the hot key.
class TViewer
{
public:
    TViewer(const QString& Directory, const QString& Library)
        : FExecutable(Directory + QStringLiteral("/Quillary"))
    {
        if (!QFile::copy(QStringLiteral(QUILLARY_EXE), FExecutable))
            Fail(QStringLiteral("cannot copy %1").arg(QStringLiteral(QUILLARY_EXE)));
        QFile Ini(FExecutable + QStringLiteral(".ini"));
        if (!Ini.open(QIODevice::WriteOnly) ||
            Ini.write(QStringLiteral("[Setting]\nBaseDirectory=%1\nFileMask=*.snippet\n"
                                     "Hotkey=%2\nTrayIcon=1\n")
                          .arg(Library, HotKey)
                          .toUtf8()) < 0)
            Fail(QStringLiteral("cannot write %1").arg(Ini.fileName()));
        FProcess.setProgram(FExecutable);
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }

    ~TViewer() { Stop(); }

    // Returns when the process has been started.
    TTime Start()
    {
        const TTime Started = TClock::now();
        FProcess.start();
        if (!FProcess.waitForStarted(int(Timeout)))
            Fail(QStringLiteral("cannot start the viewer: %1").arg(FProcess.errorString()));
        return Started;
    }

    qint64 Pid() const { return FProcess.processId(); }
    bool Running() const { return FProcess.state() != QProcess::NotRunning; }

    void Stop()
    {
        if (!Running())
            return;
        FProcess.terminate();
        if (!FProcess.waitForFinished(5000)) {
            FProcess.kill();
            FProcess.waitForFinished();
        }
    }

private:
    QString FExecutable;
    QProcess FProcess;
};

// Serves Marker as the clipboard until another program copies, so that a copy of an empty
// keyword box (which copies nothing) is told from a copy of its text.
class TClipboardMarker
{
public:
    explicit TClipboardMarker(const QString& Marker)
    {
        FProcess.start(QStringLiteral("xclip"), {"-i", "-selection", "clipboard", "-quiet"});
        if (!FProcess.waitForStarted(int(Timeout)))
            Fail(QStringLiteral("cannot start xclip (scripts/install-packages.sh installs it)"));
        // Without an event loop the text reaches xclip only when waited for.
        FProcess.write(Marker.toUtf8());
        FProcess.waitForBytesWritten(int(Timeout));
        FProcess.closeWriteChannel();
        for (int Try = 0; ClipboardText() != Marker; ++Try) {
            if (Try == 100)
                Fail(QStringLiteral("xclip does not serve the clipboard"));
            usleep(20'000);
        }
    }
    ~TClipboardMarker()
    {
        FProcess.kill();
        FProcess.waitForFinished();
    }

    static QString ClipboardText()
    {
        QProcess Reader;
        Reader.start(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"});
        if (!Reader.waitForFinished(5000)) {
            Reader.kill();
            Reader.waitForFinished();
            return QString();
        }
        return QString::fromUtf8(Reader.readAllStandardOutput());
    }

private:
    QProcess FProcess;
};

// Typed characters that did not reach the box: those outside the longest common subsequence,
// so that a key lost and a key out of order both count.
int KeysLost(const QString& Typed, const QString& Received)
{
    std::vector<std::vector<int>> Common(Typed.size() + 1,
                                         std::vector<int>(Received.size() + 1, 0));
    for (qsizetype I = 1; I <= Typed.size(); ++I) {
        for (qsizetype J = 1; J <= Received.size(); ++J)
            Common[I][J] = Typed[I - 1] == Received[J - 1]
                               ? Common[I - 1][J - 1] + 1
                               : std::max(Common[I - 1][J], Common[I][J - 1]);
    }
    return int(Typed.size()) - Common[Typed.size()][Received.size()];
}

std::optional<double> TargetAt(int SnippetCount,
                               std::initializer_list<std::pair<int, double>> Targets)
{
    for (const auto& [Count, Target] : Targets) {
        if (Count == SnippetCount)
            return Target;
    }
    return {};
}

class TEndToEnd
{
public:
    TEndToEnd(TReport& Report, int SnippetCount) : FReport(Report), FCount(SnippetCount) {}

    void Run()
    {
        const QString Library = FDirectory.filePath(QStringLiteral("snippet"));
        const TTime Generating = TClock::now();
        if (!FDirectory.isValid() || !QDir().mkdir(Library))
            Fail(QStringLiteral("cannot create %1").arg(Library));
        GenerateSyntheticLibrary(Library, FCount);
        Add("generate", "library: generated in", MillisecondsBetween(Generating, TClock::now()),
            "ms");
        TViewer Viewer(FDirectory.path(), Library);
        MeasureStart(Viewer);
        MeasureKeystrokes();
        MeasureTypingRhythm();
        MeasureHotKey();
        MeasureKeysLostAfterHotKey();
        MeasureOutsideChange(Library);
        Viewer.Stop();
        Add("load_average", "machine: load average over 1 minute", LoadAverage());
    }

private:
    void Add(const QString& Key, const QString& Label, double Value, const QString& Unit = {},
             std::optional<double> Target = {})
    {
        FReport.Add(Key, Label, FCount, Value, Unit, Target);
    }

    void AddTimes(const QString& Key, const QString& Label, const std::vector<double>& Times,
                  std::optional<double> MedianTarget = {})
    {
        Add(Key + QStringLiteral("_median"),
            QStringLiteral("%1: median of %2").arg(Label).arg(Times.size()), Median(Times), "ms",
            MedianTarget);
        Add(Key + QStringLiteral("_p95"), QStringLiteral("  95th percentile"),
            Percentile(Times, 95), "ms");
    }

    // From the process's start to its window mapped, first painted, and painted with the tree
    // (the last damage before a second of stillness: a tree drawn after a rescan counts).
    void MeasureStart(TViewer& Viewer)
    {
        std::vector<double> Mapped, FirstPaint, Tree;
        for (int Run = 0; Run < 3; ++Run) {
            Viewer.Stop();
            FDisplay.Reset();
            const TTime Started = Viewer.Start();
            xcb_window_t Window = 0;
            FDisplay.WaitFor(QStringLiteral("the viewer's window"), [&] {
                Window = FDisplay.ClientWindowOf(Viewer.Pid());
                return Window != 0 || !Viewer.Running();
            });
            if (!Viewer.Running())
                Fail(QStringLiteral("the viewer ended at its start"));
            // Tracked since it was created, before it could paint.
            FDisplay.Watch(Window);
            FDisplay.WaitFor(QStringLiteral("the window's first paint"),
                             [&] { return FDisplay.IsMapped() && FDisplay.State().FirstDamage; });
            const TTime Last =
                FDisplay.WaitSettled(Started, TreeQuiet, [&] { return FDisplay.IsActive(); });
            const TDisplay::TState State = FDisplay.State();
            Mapped.push_back(State.Mapped ? MillisecondsBetween(Started, *State.Mapped) : 0);
            FirstPaint.push_back(MillisecondsBetween(Started, *State.FirstDamage));
            Tree.push_back(MillisecondsBetween(Started, Last));
        }
        AddTimes("start_tree", "start to painted tree", Tree,
                 TargetAt(FCount, {{10'000, 300}, {100'000, 1000}}));
        Add("start_mapped_median", "  start to window mapped, median", Median(Mapped), "ms");
        Add("start_first_paint_median", "  start to first paint, median", Median(FirstPaint), "ms");
    }

    // Presses a key once the previous one has settled and at least a typing interval after it;
    // returns the press to the window's last damage.
    double SettledKey(xcb_keysym_t Symbol)
    {
        const TTime Earliest = After(FLastPress, KeyInterval);
        const TTime Now = TClock::now();
        if (Now < Earliest)
            FDisplay.Pump(Earliest);
        FDisplay.Reset();
        FLastPress = FDisplay.PressKey(Symbol);
        return MillisecondsBetween(FLastPress, FDisplay.WaitSettled(FLastPress, KeyQuiet));
    }

    void MeasureKeystrokes()
    {
        std::vector<double> Typing, Erasing, Down;
        for (int Round = 0; Round < 3; ++Round) {
            for (const QChar Character : TypedWord)
                Typing.push_back(SettledKey(KeySymbol(Character)));
            for (int Key = 0; Key < TypedWord.size(); ++Key)
                Erasing.push_back(SettledKey(KeyBackSpace));
            for (int Key = 0; Key < 20; ++Key)
                Down.push_back(SettledKey(KeyDown));
        }
        AddTimes("keystroke_settled",
                 QStringLiteral("keystroke \"%1\" to settled window").arg(TypedWord), Typing,
                 TargetAt(FCount, {{10'000, 16}, {100'000, 33}}));
        AddTimes("backspace_settled", "Backspace to empty, to settled window", Erasing);
        AddTimes("down_settled", "Down x20 on the whole tree, to settled", Down);
    }

    // The word at a steady 30 ms a key, whether or not the window keeps up: from the last key to
    // the settled window, which grows when keys queue up behind slow ones.
    void MeasureTypingRhythm()
    {
        std::vector<double> Lag;
        for (int Round = 0; Round < 5; ++Round) {
            TTime Press = TClock::now();
            for (const QChar Character : TypedWord) {
                FDisplay.Pump(Press);
                FDisplay.Reset();
                FLastPress = FDisplay.PressKey(KeySymbol(Character));
                Press = After(FLastPress, KeyInterval);
            }
            Lag.push_back(
                MillisecondsBetween(FLastPress, FDisplay.WaitSettled(FLastPress, KeyQuiet)));
            SettledKey(KeyEscape);
        }
        AddTimes("rhythm_last_key_settled", "at 30 ms a key, last key to settled", Lag);
    }

    // Esc on the empty box puts the window away.
    void HideWindow()
    {
        if (!FDisplay.IsMapped())
            return;
        SettledKey(KeyEscape);
        FDisplay.Reset();
        FLastPress = FDisplay.PressKey(KeyEscape);
        FDisplay.WaitFor(QStringLiteral("the window hidden by Esc"),
                         [&] { return !FDisplay.IsMapped(); });
        FDisplay.WaitSettled(TClock::now(), 200);
    }

    TTime PressHotKey()
    {
        FDisplay.Reset();
        return FDisplay.PressKeys({KeyControl, KeyAlt, KeySymbol(u's')});
    }

    // From the press to the window mapped, active and still for 50 ms (the window with or
    // without its tree); and to the fresh tree (still for a second), which nothing changed on
    // the disk since the last show.
    void MeasureHotKey()
    {
        std::vector<double> Focused, Active, Tree;
        for (int Run = 0; Run < 7; ++Run) {
            HideWindow();
            const TTime Pressed = PressHotKey();
            const auto Shown = [&] {
                return FDisplay.IsMapped() && FDisplay.IsActive() && FDisplay.State().FirstDamage;
            };
            const TTime Settled = FDisplay.WaitSettled(Pressed, KeyQuiet, Shown);
            if (!FDisplay.State().Activated)
                Fail(QStringLiteral("the window came back without being made active"));
            const TTime Activated = *FDisplay.State().Activated;
            Focused.push_back(MillisecondsBetween(Pressed, std::max(Settled, Activated)));
            Active.push_back(MillisecondsBetween(Pressed, Activated));
            Tree.push_back(MillisecondsBetween(Pressed, FDisplay.WaitSettled(Pressed, TreeQuiet)));
            FLastPress = Pressed;
        }
        AddTimes("hotkey_focused", "hot key to focused, settled window", Focused,
                 TargetAt(FCount, {{10'000, 100}, {100'000, 100}}));
        Add("hotkey_active_median", "  hot key to active window, median", Median(Active), "ms");
        AddTimes("hotkey_tree", "hot key to fresh tree, nothing changed", Tree,
                 TargetAt(FCount, {{10'000, 30}, {100'000, 30}, {1'000'000, 50}}));
    }

    // A snippet written from outside while the window shows a narrowing that only it joins: from
    // the write to the window settled with it in the tree.
    void MeasureOutsideChange(const QString& Library)
    {
        std::vector<double> Shown;
        if (!FDisplay.IsMapped())
            FDisplay.WaitSettled(PressHotKey(), TreeQuiet,
                                 [&] { return FDisplay.IsMapped() && FDisplay.IsActive(); });
        for (int Run = 0; Run < 5; ++Run) {
            const QString Word = QStringLiteral("outsider%1").arg(Run);
            for (const QChar Character : Word)
                SettledKey(KeySymbol(Character));
            FDisplay.WaitSettled(TClock::now(), TreeQuiet);
            FDisplay.Reset();
            const TTime Written = TClock::now();
            QFile File(Library + QStringLiteral("/%1.snippet").arg(Word));
            if (!File.open(QIODevice::WriteOnly) || File.write("outside") != 7)
                Fail(QStringLiteral("cannot write %1").arg(File.fileName()));
            File.close();
            Shown.push_back(
                MillisecondsBetween(Written, FDisplay.WaitSettled(Written, KeyQuiet, [&] {
                    return bool(FDisplay.State().FirstDamage);
                })));
            SettledKey(KeyEscape);
        }
        AddTimes("outside_change_shown", "file written outside to the shown tree", Shown,
                 TargetAt(FCount, {{10'000, 100}, {100'000, 100}, {1'000'000, 100}}));
    }

    // The hot key, then a word at 30 ms a key at once; the box's text is read back by selecting
    // it and copying it (Ctrl+A, Ctrl+C) once the window has settled.
    void MeasureKeysLostAfterHotKey()
    {
        int Lost = 0, RunsWithLoss = 0;
        const int Runs = 5;
        for (int Run = 0; Run < Runs; ++Run) {
            HideWindow();
            const QString Marker = QStringLiteral("(box not copied %1)").arg(Run);
            TClipboardMarker Clipboard(Marker);
            TTime Press = After(PressHotKey(), KeyInterval);
            for (const QChar Character : WordAfterHotKey) {
                FDisplay.Pump(Press);
                FLastPress = FDisplay.PressKey(KeySymbol(Character));
                Press = After(FLastPress, KeyInterval);
            }
            FDisplay.WaitSettled(FLastPress, TreeQuiet, [&] { return FDisplay.IsActive(); });
            FDisplay.PressKeys({KeyControl, KeySymbol(u'a')});
            FDisplay.PressKeys({KeyControl, KeySymbol(u'c')});
            QString Box;
            for (int Try = 0; Try < 100; ++Try) {
                FDisplay.Pump(After(TClock::now(), 20));
                Box = TClipboardMarker::ClipboardText();
                if (Box != Marker)
                    break;
            }
            if (Box == Marker)
                Box.clear();
            const int RunLost = KeysLost(WordAfterHotKey, Box);
            if (RunLost > 0) {
                std::fprintf(stderr, "EndToEndBenchmark: %d snippets, typed \"%s\", box \"%s\"\n",
                             FCount, qPrintable(WordAfterHotKey), qPrintable(Box));
                ++RunsWithLoss;
            }
            Lost += RunLost;
            FLastPress = TClock::now();
            SettledKey(KeyEscape);
        }
        Add("keys_lost_after_hotkey",
            QStringLiteral("keys lost, \"%1\" after hot key, %2 runs")
                .arg(WordAfterHotKey)
                .arg(Runs),
            Lost, "", 0);
        Add("runs_with_lost_keys", "  runs that lost a key", RunsWithLoss);
    }

    TReport& FReport;
    int FCount;
    QTemporaryDir FDirectory;
    TDisplay FDisplay;
    TTime FLastPress;
};

QList<int> SnippetCounts(const QStringList& Arguments)
{
    QList<int> Counts;
    for (const QString& Argument : Arguments.mid(1)) {
        bool Valid = false;
        Counts.append(Argument.toInt(&Valid));
        if (!Valid || Counts.last() < 1)
            Fail(QStringLiteral("usage: EndToEndBenchmark [SNIPPET-COUNT...]"));
    }
    return Counts.isEmpty() ? QList<int>{10'000, 100'000} : Counts;
}

// Runs this program again inside a private virtual X session; returns only on failure.
void ReexecInSession(char** Argv)
{
    char Self[4096];
    const ssize_t Length = readlink("/proc/self/exe", Self, sizeof Self - 1);
    if (Length <= 0)
        Fail(QStringLiteral("cannot find this program's path"));
    Self[Length] = '\0';
    std::vector<char*> Arguments{const_cast<char*>(QUILLARY_DESKTOP_SESSION), Self};
    for (char** Argument = Argv + 1; *Argument != nullptr; ++Argument)
        Arguments.push_back(*Argument);
    Arguments.push_back(nullptr);
    setenv("QUILLARY_E2E_IN_SESSION", "1", 1);
    execv(QUILLARY_DESKTOP_SESSION, Arguments.data());
    Fail(QStringLiteral("cannot run %1").arg(QUILLARY_DESKTOP_SESSION));
}

} // namespace

int main(int argc, char** argv)
{
    // The user's own desktop would disturb the figures, and a machine may have none.
    if (!qEnvironmentVariableIsSet("QUILLARY_E2E_IN_SESSION"))
        ReexecInSession(argv);
    QCoreApplication Application(argc, argv);
    const QList<int> Counts = SnippetCounts(Application.arguments());

    TReport Report(QStringLiteral("Quillary end to end"));
    for (const int Count : Counts)
        TEndToEnd(Report, Count).Run();
    QTextStream(stdout) << QStringLiteral(
        "settled: no damage to the viewer's window for 50 ms after a key (1 s for the tree after "
        "a start or a rescan); times run from the key press to the last damage before that.\n");
    Report.Print();
    return 0;
}
