// Typing Japanese through an input method, as a Japanese user does: fcitx5 with the anthy engine,
// active from the start, turns the romaji that xdotool presses into a composition, which Enter
// commits and Escape cancels. Those keys belong to the input method, never to the programs. The
// viewer is read from outside through its "quillary.narrowing" log: each narrowing's first
// keyword box and the count.

#include "tests/support/DesktopSession.h"
#include "tests/support/ExpanderUnderTest.h"
#include "tests/support/ViewerUnderTest.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Sentinel = QStringLiteral("sentinel");

// One kana a title, so that a keyword typed as one syllable leaves one snippet.
const QStringList Syllables = {"ka", "ki", "ku", "ke", "ko", "sa", "si", "su", "se", "so"};
const QStringList Kana = {"か", "き", "く", "け", "こ", "さ", "し", "す", "せ", "そ"};

// What another program reads from the clipboard, without the line end a copy adds.
QString Copied()
{
    return ClipboardText().trimmed();
}

// Waits for a copy over the sentinel; false when none comes.
bool WaitForCopy()
{
    return WaitFor([] {
        const QString Text = Copied();
        return !Text.isEmpty() && Text != Sentinel;
    });
}

QString Body(const QString& Title)
{
    return Title + QStringLiteral("の本文");
}

void UseInputMethod(QProcessEnvironment& Environment)
{
    Environment.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("fcitx"));
    Environment.insert(QStringLiteral("XMODIFIERS"), QStringLiteral("@im=fcitx"));
}

bool BusNameOwned(const QString& Name)
{
    return ToolOutput(QStringLiteral("dbus-send"),
                      {"--session", "--print-reply", "--dest=org.freedesktop.DBus",
                       "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                       "string:" + Name})
        .contains(QLatin1String("boolean true"));
}

// fcitx5 with anthy as the only engine besides the keyboard. anthy learns the conversions chosen
// into its HOME, so it gets a fresh one.
class TInputMethod
{
public:
    // Empty when it serves the session bus; otherwise why not.
    QString Start()
    {
        const QString Home = FHome.path();
        const QString Config = Home + QStringLiteral("/.config/fcitx5");
        if (!FHome.isValid() || !QDir().mkpath(Config))
            return QStringLiteral("no home for fcitx5");
        WriteFileBytes(Config + QStringLiteral("/profile"), "[Groups/0]\n"
                                                            "Name=Default\n"
                                                            "Default Layout=us\n"
                                                            "DefaultIM=anthy\n"
                                                            "\n"
                                                            "[Groups/0/Items/0]\n"
                                                            "Name=keyboard-us\n"
                                                            "Layout=\n"
                                                            "\n"
                                                            "[Groups/0/Items/1]\n"
                                                            "Name=anthy\n"
                                                            "Layout=\n"
                                                            "\n"
                                                            "[GroupOrder]\n"
                                                            "0=Default\n");
        WriteFileBytes(Config + QStringLiteral("/config"),
                       "[Behavior]\n"
                       "ActiveByDefault=True\n"
                       "ShareInputState=All\n"
                       "ShowInputMethodInformation=False\n"
                       "showInputMethodInformationWhenFocusIn=False\n");
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert(QStringLiteral("HOME"), Home);
        Environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Home + QStringLiteral("/.config"));
        Environment.insert(QStringLiteral("XDG_DATA_HOME"), Home + QStringLiteral("/.local/share"));
        FProcess.setProcessEnvironment(Environment);
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess.setStandardOutputFile(QProcess::nullDevice());
        FProcess.start(
            QStringLiteral("fcitx5"),
            {"-D", "--disable=all", "--enable=dbus,dbusfrontend,xcb,classicui,keyboard,anthy"});
        if (!FProcess.waitForStarted(DesktopTimeout))
            return FProcess.errorString();
        // Asked through the bus daemon: a call to fcitx5's own name before it is taken would
        // make the bus start a second fcitx5 with the default configuration.
        if (!WaitFor([this] {
                return FProcess.state() != QProcess::Running ||
                       BusNameOwned(QStringLiteral("org.fcitx.Fcitx5"));
            }) ||
            FProcess.state() != QProcess::Running)
            return QStringLiteral("fcitx5 did not take its bus name");
        return QString();
    }

    ~TInputMethod()
    {
        FProcess.kill();
        FProcess.waitForFinished(DesktopTimeout);
    }

private:
    QTemporaryDir FHome;
    QProcess FProcess;
};

// Holds a text on the clipboard until another program copies or the test ends.
class TClipboardOwner
{
public:
    bool Copy(const QString& Text)
    {
        Stop();
        FProcess.start(QStringLiteral("xclip"), {"-i", "-selection", "clipboard", "-quiet"});
        FProcess.write(Text.toUtf8());
        FProcess.closeWriteChannel();
        return WaitFor([&] { return ClipboardText() == Text; });
    }
    ~TClipboardOwner() { Stop(); }

private:
    void Stop()
    {
        FProcess.kill();
        FProcess.waitForFinished(DesktopTimeout);
    }
    QProcess FProcess;
};

// Romaji pressed a key at a time, then Keys. One xdotool "key": its "type" would take every
// word after it as text.
QStringList Press(const QString& Romaji, const QStringList& Keys = {})
{
    QStringList Arguments = {"key", "--delay", "50"};
    for (const QChar Letter : Romaji)
        Arguments.append(Letter);
    return Arguments + Keys;
}

// Romaji, then the key that commits the composition.
QStringList Commit(const QString& Romaji)
{
    return Press(Romaji, {"Return"});
}

// A viewer, not resident, so that an Escape that reaches an empty box ends it, over a library of
// one-kana titles.
class TViewer : public TOnDesktop<TViewerUnderTest>
{
public:
    TViewer()
    {
        for (const QString& Title : Kana)
            AddSnippet(Title + QStringLiteral(".snippet"), Body(Title).toUtf8());
        AddSnippet(QStringLiteral("かき きく.snippet"), "two words");
        SetSetting(QStringLiteral("TrayIcon"), QStringLiteral("0"));
        UseInputMethod(Environment());
    }

    // Empty when its window has come up with the focus and narrowed, and the input method
    // composes in it; otherwise why not.
    QString StartComposing()
    {
        const QString Failure = Start();
        if (!Failure.isEmpty())
            return Failure;
        if (!WaitFor([this] {
                return !Running() ||
                       (!Narrowings().isEmpty() && Windows().contains(ActiveWindow()));
            }) ||
            !Running())
            return QStringLiteral("no active window");
        FWindow = ActiveWindow();
        // The window's input context comes over the bus after the window, and keys pressed
        // before it skip the input method: "a" and Enter until they give "あ", then Escape
        // empties the box.
        for (int Attempt = 0; Attempt < 20; ++Attempt) {
            const qsizetype From = Narrowings().size();
            Xdotool(Commit(QStringLiteral("a")));
            WaitFor([&] { return !Running() || Narrowings().size() > From; });
            if (Narrowings().last().Word1 == QStringLiteral("あ"))
                break;
            NarrowingAfter({"key", "Escape"}, QString());
        }
        if (NarrowingAfter({"key", "Escape"}, QString()) != QStringList{QString()})
            return QStringLiteral("the input method gives no composition");
        return QString();
    }

    bool Shown() const { return Windows().contains(FWindow); }
    quint64 Window() const { return FWindow; }

    // Waits for the narrowing by Word1 that Keys bring, after those logged before; the keywords
    // of the narrowings meanwhile, the last one Word1 unless it did not come.
    QStringList NarrowingAfter(const QStringList& Keys, const QString& Word1)
    {
        const qsizetype From = Narrowings().size();
        if (!Xdotool(Keys))
            return {QStringLiteral("xdotool failed")};
        WaitFor([&] {
            const QList<TNarrowing> All = Narrowings();
            return !Running() || (All.size() > From && All.last().Word1 == Word1);
        });
        QStringList Words;
        for (const TNarrowing& Narrowing : Narrowings().mid(From))
            Words.append(Narrowing.Word1);
        return Words;
    }

private:
    quint64 FWindow = 0;
};

// The window's client origin on the screen.
QPoint ClientOrigin(quint64 Window)
{
    const QString Info = ToolOutput(QStringLiteral("xwininfo"), {"-id", QString::number(Window)});
    const auto Number = [&Info](const char* Label) {
        return QRegularExpression(QLatin1String(Label) + QStringLiteral(":\\s+(-?\\d+)"))
            .match(Info)
            .captured(1)
            .toInt();
    };
    return QPoint(Number("Absolute upper-left X"), Number("Absolute upper-left Y"));
}

QStringList DoubleClickAt(const QPoint& Position)
{
    return {"mousemove",
            "--sync",
            QString::number(Position.x()),
            QString::number(Position.y()),
            "click",
            "--repeat",
            "2",
            "--delay",
            "120",
            "1"};
}

} // namespace

class TestInputMethodDesktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void CompositionNarrowsOnlyOnceCommittedAndItsEnterCopiesNothing();
    void EscapeCancelsTheCompositionAlone();
    void FullWidthSpaceSeparatesKeywords();
    void DoubleClickThatCommitsUsesTheNodeClicked();
    void ExpanderLeavesCommitAndCancelToTheInputMethod();

private:
    TInputMethod FInputMethod;
};

void TestInputMethodDesktop::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "run me through scripts/desktop-session.sh");
    const QString Missing =
        MissingTool({"fcitx5", "dbus-send", "xdotool", "xprop", "xclip", "xwininfo"});
    QVERIFY2(Missing.isEmpty(), qPrintable(Missing + " is missing (scripts/install-packages.sh)"));
    QCOMPARE(FInputMethod.Start(), QString());
}

// The tree narrows by what the box holds, never by a composition; Enter commits it and does
// nothing else. A later key that narrows shows that no copy came first.
void TestInputMethodDesktop::CompositionNarrowsOnlyOnceCommittedAndItsEnterCopiesNothing()
{
    TClipboardOwner Clipboard;
    QVERIFY(Clipboard.Copy(Sentinel));
    TViewer Viewer;
    QCOMPARE(Viewer.StartComposing(), QString());

    QCOMPARE(Viewer.NarrowingAfter(Commit(QStringLiteral("kaki")), QStringLiteral("かき")),
             QStringList{QStringLiteral("かき")});
    QCOMPARE(Viewer.NarrowingAfter(Commit(QStringLiteral("ku")), QStringLiteral("かきく")),
             QStringList{QStringLiteral("かきく")});
    QCOMPARE(Copied(), Sentinel);

    // Enter outside a composition still copies.
    QCOMPARE(Viewer.NarrowingAfter({"key", "BackSpace"}, QStringLiteral("かき")),
             QStringList{QStringLiteral("かき")});
    QVERIFY(Xdotool({"key", "Return"}));
    QVERIFY(WaitForCopy());
    QCOMPARE(Copied(), QStringLiteral("two words"));
}

// Escape cancels the composition: the box keeps its text, and on an empty box the viewer
// neither hides nor ends. The keys after it still reach the box.
void TestInputMethodDesktop::EscapeCancelsTheCompositionAlone()
{
    TViewer Viewer;
    QCOMPARE(Viewer.StartComposing(), QString());
    QCOMPARE(Viewer.NarrowingAfter(Commit(QStringLiteral("ka")), QStringLiteral("か")),
             QStringList{QStringLiteral("か")});

    QVERIFY(Xdotool(Press(QStringLiteral("so"), {"Escape"})));
    QCOMPARE(Viewer.NarrowingAfter(Commit(QStringLiteral("ki")), QStringLiteral("かき")),
             QStringList{QStringLiteral("かき")});

    QCOMPARE(Viewer.NarrowingAfter({"key", "--delay", "50", "BackSpace", "BackSpace"}, QString()),
             (QStringList{QStringLiteral("か"), QString()}));
    // Once composing, and once choosing among the conversions.
    QVERIFY(Xdotool(Press(QStringLiteral("so"), {"Escape"})));
    QVERIFY(Xdotool(Press(QStringLiteral("sa"), {"space", "Escape", "Escape"})));
    QCOMPARE(Viewer.NarrowingAfter(Commit(QStringLiteral("ku")), QStringLiteral("く")),
             QStringList{QStringLiteral("く")});
    QVERIFY(Viewer.Running());
    QVERIFY(Viewer.Shown());
}

// The input method's own space, a full-width one, separates keywords as a space does.
void TestInputMethodDesktop::FullWidthSpaceSeparatesKeywords()
{
    TViewer Viewer;
    QCOMPARE(Viewer.StartComposing(), QString());
    QCOMPARE(Viewer.NarrowingAfter(Commit(QStringLiteral("kaki")), QStringLiteral("かき")),
             QStringList{QStringLiteral("かき")});
    const QString Words = QStringLiteral("かき\u3000きく");
    QCOMPARE(
        Viewer
            .NarrowingAfter({"key", "--delay", "50", "space", "k", "i", "k", "u", "Return"}, Words)
            .last(),
        Words);
    QCOMPARE(Viewer.Narrowings().last().Found, QStringLiteral("1 件"));
}

// The click commits the composition, which narrows the tree under the pointer; the double-click
// uses the node the pointer was on when the button went down. The node there is found first
// by double-clicking it without a composition.
void TestInputMethodDesktop::DoubleClickThatCommitsUsesTheNodeClicked()
{
    TClipboardOwner Clipboard;
    QVERIFY(Clipboard.Copy(Sentinel));
    TViewer Viewer;
    QCOMPARE(Viewer.StartComposing(), QString());
    // Below the keyword boxes, a few rows into the tree.
    const QPoint Position = ClientOrigin(Viewer.Window()) + QPoint(75, 121);
    QVERIFY(Xdotool(DoubleClickAt(Position)));
    QVERIFY2(WaitForCopy(), "no node under the pointer");
    const QString Clicked = Copied();
    const qsizetype Row = Kana.indexOf(Clicked.chopped(QStringLiteral("の本文").size()));
    QVERIFY2(Row >= 0, qPrintable(Clicked));

    // A syllable of another title: it leaves that one, at the top, and nothing where the pointer
    // is, or another node there when the one clicked was the top one.
    QVERIFY(Clipboard.Copy(Sentinel));
    // Back into the keyword box by its access key.
    QVERIFY(Xdotool({"key", "alt+f"}));
    const qsizetype Other = Row == Kana.size() - 1 ? 0 : Kana.size() - 1;
    QVERIFY(Xdotool(Press(Syllables[Other])));
    const qsizetype From = Viewer.Narrowings().size();
    QVERIFY(Xdotool(DoubleClickAt(Position)));
    QVERIFY2(WaitForCopy(), "nothing copied");
    QCOMPARE(Copied(), Clicked);
    QVERIFY(WaitFor([&] { return Viewer.Narrowings().size() > From; }));
    QCOMPARE(Viewer.Narrowings().last().Word1, Kana[Other]);
}

// In the values box Enter commits and Escape cancels; neither copies nor closes. Each step
// leaves its trace in the value that Copy finally expands.
void TestInputMethodDesktop::ExpanderLeavesCommitAndCancelToTheInputMethod()
{
    TClipboardOwner Clipboard;
    QVERIFY(Clipboard.Copy(Sentinel));
    TOnDesktop<TExpanderUnderTest> Expander;
    UseInputMethod(Expander.Environment());
    QCOMPARE(Expander.StartFor("Dear ${name}."), QString());
    QVERIFY2(Expander.WaitForActiveWindow() != 0, "no active window");

    // A leaked Enter would copy "Dear さ." and close; a leaked Escape would close.
    QVERIFY(Xdotool({"key", "alt+p", "ctrl+a"}));
    QVERIFY(Xdotool(Commit(QStringLiteral("sa"))));
    QVERIFY(Xdotool(Press(QStringLiteral("ko"), {"Escape"})));
    QVERIFY(Xdotool(Commit(QStringLiteral("to"))));
    QVERIFY(Xdotool({"key", "alt+c"}));
    QVERIFY2(WaitForCopy(), "nothing copied");
    QCOMPARE(Copied(), QStringLiteral("Dear さと."));
}

QTEST_GUILESS_MAIN(TestInputMethodDesktop)
#include "TestInputMethodDesktop.moc"
