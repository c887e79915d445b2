// The viewer as a user meets it on an X desktop: the built program, copied fresh for each test
// beside an INI of its own, inside the private X session of scripts/desktop-session.sh. Keys are
// pressed with xdotool, and what the desktop shows is read back with the X tools.

#include "tests/support/DesktopSession.h"
#include "tests/support/ViewerUnderTest.h"

#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

namespace {

// Windows that the tray host has taken in, at any depth. The host is two windows of class
// "trayer" (its frame and its panel), and the embedded icons are children of the panel.
QSet<quint64> TrayHostedWindows()
{
    // "     0x600006 "Quillary": ("Quillary" "Quillary")  22x22+0+0  +1257+1"
    static const QRegularExpression TreeLine(QStringLiteral("^\\s*0x([0-9a-fA-F]+)\\s"),
                                             QRegularExpression::MultilineOption);
    QSet<quint64> Hosted;
    for (const quint64 Host : SearchWindows({"--class", "trayer"})) {
        const QString Tree =
            ToolOutput(QStringLiteral("xwininfo"), {"-tree", "-id", QString::number(Host)});
        for (auto Match = TreeLine.globalMatch(Tree); Match.hasNext();)
            Hosted.insert(Match.next().captured(1).toULongLong(nullptr, 16));
    }
    return Hosted;
}

// A message box is a dialog to the window manager; the main window is a normal window.
bool IsDialog(quint64 Window)
{
    return ToolOutput(QStringLiteral("xprop"),
                      {"-id", QString::number(Window), "_NET_WM_WINDOW_TYPE"})
        .contains(QLatin1String("_NET_WM_WINDOW_TYPE_DIALOG"));
}

// A viewer with the hot key over Snippets; a resident one keeps running with a tray icon.
class TViewer : public TOnDesktop<TViewerUnderTest>
{
public:
    TViewer(const TSnippetFiles& Snippets, bool Resident) : TOnDesktop(Snippets)
    {
        SetSetting(QStringLiteral("Hotkey"), ViewerHotKey);
        SetSetting(QStringLiteral("TrayIcon"), QString::number(int(Resident)));
    }

    // Its windows that the tray host has embedded.
    QSet<quint64> TrayIcons() const
    {
        return SearchWindows({"--pid", QString::number(Pid())}).intersect(TrayHostedWindows());
    }
};

// The rectangle that xwininfo tells for Arguments ("-root", or "-id" and a window).
QRect XwininfoRect(const QStringList& Arguments)
{
    const QString Info = ToolOutput(QStringLiteral("xwininfo"), Arguments);
    const auto Number = [&Info](const QString& Label) {
        const QRegularExpressionMatch Match =
            QRegularExpression(Label + QStringLiteral(":\\s+(-?\\d+)")).match(Info);
        return Match.hasMatch() ? Match.captured(1).toInt() : 0;
    };
    return QRect(Number(QStringLiteral("Absolute upper-left X")),
                 Number(QStringLiteral("Absolute upper-left Y")), Number(QStringLiteral("Width")),
                 Number(QStringLiteral("Height")));
}

// A window's rectangle with the window manager's frame around it; empty while unknown.
QRect FrameRect(quint64 Window)
{
    const QString Id = QString::number(Window);
    // "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 20, 5": left, right, top, bottom
    const QStringList Extents =
        ToolOutput(QStringLiteral("xprop"), {"-id", Id, "_NET_FRAME_EXTENTS"})
            .section(u'=', 1)
            .split(u',', Qt::SkipEmptyParts);
    const QRect Client = XwininfoRect({"-id", Id});
    if (Extents.size() != 4 || Client.isEmpty())
        return {};
    return Client.adjusted(-Extents[0].trimmed().toInt(), -Extents[2].trimmed().toInt(),
                           Extents[1].trimmed().toInt(), Extents[3].trimmed().toInt());
}

} // namespace

class TestViewerDesktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void HotKeyHidesAndShowsWindowWhenResident();
    void HotKeyEndsProgramWhenNotResident();
    void KeyHeldByFirstInstanceIsReportedBySecond();
    void TrayIconIsEmbeddedAndCloseOnlyHides();
    void CopiedSnippetOutlivesViewer_data();
    void CopiedSnippetOutlivesViewer();
    void TemplateOpensWithAssociatedProgram();
    void PlacementOffTheScreenComesBackWhole();
};

void TestViewerDesktop::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "run me through scripts/desktop-session.sh");
    const QString Built = qEnvironmentVariable("QUILLARY_EXE");
    QVERIFY2(QFileInfo(Built).isExecutable(), qPrintable("QUILLARY_EXE = " + Built));
    // The desktop's "open" without a desktop environment needs the last three and mimetype,
    // which reads the user's own file types.
    for (const char* Tool : {"xdotool", "xprop", "xwininfo", "xclip", "xdg-open", "xdg-mime",
                             "update-mime-database", "mimetype"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(Tool)).isEmpty(), Tool);
}

void TestViewerDesktop::HotKeyHidesAndShowsWindowWhenResident()
{
    TViewer Viewer({}, true);
    QCOMPARE(Viewer.Start(), QString());
    const quint64 Window = Viewer.WaitForActiveWindow();
    QVERIFY2(Window != 0, "no window");

    QVERIFY(Xdotool(PressHotKey));
    QVERIFY2(WaitFor([&] { return Viewer.Windows().isEmpty(); }), "not hidden");
    QVERIFY(Viewer.Running());

    QVERIFY(Xdotool(PressHotKey));
    QVERIFY2(WaitFor([&] {
                 return ActiveWindow() == Window && Viewer.Windows() == QSet<quint64>{Window};
             }),
             "not brought forward");
}

void TestViewerDesktop::HotKeyEndsProgramWhenNotResident()
{
    TViewer Viewer({}, false);
    QCOMPARE(Viewer.Start(), QString());
    QVERIFY2(Viewer.WaitForActiveWindow() != 0, "no window");

    QVERIFY(Xdotool(PressHotKey));
    QVERIFY2(WaitFor([&] { return !Viewer.Running(); }), "still running");
    QVERIFY(Viewer.EndedNormally());
    QVERIFY(WaitFor([&] { return Viewer.Windows().isEmpty(); }));
}

// The second instance cannot know the message's text from outside; that its box comes up
// before anything else, and that the key still belongs to the first, is what X shows.
void TestViewerDesktop::KeyHeldByFirstInstanceIsReportedBySecond()
{
    TViewer First({}, true);
    QCOMPARE(First.Start(), QString());
    const quint64 Window = First.WaitForActiveWindow();
    QVERIFY2(Window != 0, "no window");

    TViewer Second({}, true);
    QCOMPARE(Second.Start(), QString());
    QVERIFY2(WaitFor([&] { return !Second.Running() || !Second.Windows().isEmpty(); }),
             "the second instance shows nothing");
    const QSet<quint64> Shown = Second.Windows();
    QCOMPARE(Shown.size(), 1);
    QVERIFY2(IsDialog(*Shown.begin()), "the second instance shows no message box");

    QVERIFY(Xdotool(PressHotKey));
    QVERIFY2(WaitFor([&] { return First.Windows().isEmpty(); }), "the first did not hide");
    QVERIFY(Xdotool(PressHotKey));
    QVERIFY2(WaitFor([&] { return First.Windows() == QSet<quint64>{Window}; }),
             "the first did not come back");
    QCOMPARE(Second.Windows(), Shown);

    // Asked to end while its start-up box waits, it ends instead of going on to its window.
    Second.Process().terminate();
    QVERIFY2(WaitFor([&] { return !Second.Running(); }), "the second ignored the request");
    QVERIFY(Second.EndedNormally());
}

void TestViewerDesktop::TrayIconIsEmbeddedAndCloseOnlyHides()
{
    TViewer Viewer({}, true);
    QCOMPARE(Viewer.Start(), QString());
    QVERIFY2(Viewer.WaitForActiveWindow() != 0, "no window");
    QVERIFY2(WaitFor([&] { return !Viewer.TrayIcons().isEmpty(); }), "no icon in the tray");

    // The window manager's close, as its close button asks it.
    QVERIFY(Xdotool({"key", "alt+F4"}));
    QVERIFY2(WaitFor([&] { return Viewer.Windows().isEmpty(); }), "not hidden");
    QVERIFY(Viewer.Running());
    QVERIFY(!Viewer.TrayIcons().isEmpty());
}

// With no clipboard manager in the session, the viewer keeps running without windows until
// another program copies.
void TestViewerDesktop::CopiedSnippetOutlivesViewer_data()
{
    QTest::addColumn<bool>("EndedByAnotherCopy");
    QTest::newRow("until another program copies") << true;
    QTest::newRow("until asked to end again") << false;
}

void TestViewerDesktop::CopiedSnippetOutlivesViewer()
{
    QFETCH(bool, EndedByAnotherCopy);
    const QString Expected = QStringLiteral("hello\n");
    TViewer Viewer({{"a.snippet", "hello\n"}, {"b.snippet", "world\n"}}, false);
    QCOMPARE(Viewer.Start(), QString());
    QVERIFY2(Viewer.WaitForActiveWindow() != 0, "no window");
    QVERIFY(ClipboardText() != Expected);

    // The first snippet is selected when the window shows.
    QVERIFY(Xdotool({"key", "Return"}));
    QVERIFY2(WaitFor([&] { return ClipboardText() == Expected; }), qPrintable(ClipboardText()));

    Viewer.Process().terminate();
    QVERIFY2(WaitFor([&] { return Viewer.Windows().isEmpty(); }), "window still shown");
    QVERIFY(Viewer.Running());
    QCOMPARE(ClipboardText(), Expected);

    std::optional<TCopiedElsewhere> Other;
    if (EndedByAnotherCopy)
        Other.emplace(QStringLiteral("other"));
    else
        Viewer.Process().terminate();
    QVERIFY2(WaitFor([&] { return !Viewer.Running(); }), "still running");
    QVERIFY(Viewer.EndedNormally());
    if (EndedByAnotherCopy)
        QCOMPARE(ClipboardText(), QStringLiteral("other"));
}

// The user's own association, in XDG directories of this test alone: a file type for
// "*.snippet" whose default program is a script that writes down its arguments.
void TestViewerDesktop::TemplateOpensWithAssociatedProgram()
{
    QTemporaryDir Xdg;
    QVERIFY(Xdg.isValid());
    TViewer Viewer({{"letter.snippet", "Dear ${name},\n"}}, false);
    const QString Opened = Xdg.filePath(QStringLiteral("opened"));
    QProcessEnvironment& Environment = Viewer.Environment();
    // xdg-open follows no desktop.
    Environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    QCOMPARE(InstallTestOpener(Environment, Xdg.path(), Opened), QString());

    QCOMPARE(Viewer.Start(), QString());
    QVERIFY2(Viewer.WaitForActiveWindow() != 0, "no window");

    QVERIFY(Xdotool({"key", "Return"}));
    // A failed open shows an error box over the window.
    QVERIFY2(WaitFor([&] { return QFileInfo::exists(Opened) || Viewer.Windows().size() > 1; }),
             "not opened");
    QVERIFY2(QFileInfo::exists(Opened), "the viewer reports that the open failed");
    QCOMPARE(WrittenLines(Opened),
             QStringList{Viewer.SnippetPath(QStringLiteral("letter.snippet"))});
}

// Stored on a larger screen (or at another scale): the whole window, title bar and status bar,
// comes back on this one.
void TestViewerDesktop::PlacementOffTheScreenComesBackWhole()
{
    TViewer Viewer({{"a.snippet", "a"}}, false);
    // 96 pixels per inch, as the virtual screen has; 1200 × 800 does not fit below its top bar.
    Viewer.AddIniText(QStringLiteral("[MainForm]\nFormVersion=0\nShowCmd=1\nPixelsPerInch=96\n"
                                     "NormPos=200,500,1400,1300\n"));
    QCOMPARE(Viewer.Start(), QString());
    const quint64 Window = Viewer.WaitForActiveWindow();
    QVERIFY2(Window != 0, "no window");
    const QRect Screen = XwininfoRect({"-root"});
    QRect Frame;
    // The stored size was taken, only shrunk to what the screen has room for.
    QVERIFY2(WaitFor([&] {
                 Frame = FrameRect(Window);
                 return Frame.height() > Screen.height() * 3 / 4 && Screen.contains(Frame);
             }),
             qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                            .arg(Frame.x())
                            .arg(Frame.y())
                            .arg(Frame.width())
                            .arg(Frame.height())));
}

QTEST_GUILESS_MAIN(TestViewerDesktop)
#include "TestViewerDesktop.moc"
