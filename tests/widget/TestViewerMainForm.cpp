/*
 * Drives the viewer's main window through its real widgets and checks what a user would see: tree,
 * preview, clipboard, history, status bar and stored files. Before each test, init deletes the
 * program's files, fills a temporary snippet directory and takes over the message boxes. A test
 * then writes settings or a history, builds a TMainForm with the fakes from Platform(), shows it
 * and sends keys or clicks. What must exist at start-up has to be written before the window is
 * constructed. Tests of stored state let a first window go out of scope and then read its files or
 * open a second window on them.
 */
#include "common/core/CommonTexts.h"
#include "common/core/FileLocations.h"
#include "common/core/IniFile.h"
#include "common/core/TextEncoding.h"
#include "common/core/UnitCommon.h"
#include "common/core/VersionInfo.h"
#include "common/platform/linux/InotifyDirectoryWatch.h"
#include "common/ui/GuardedApplication.h"
#include "common/ui/MessageBox.h"
#include "common/ui/RichTextFile.h"
#include "tests/support/FakeDesktopOpen.h"
#include "tests/support/FakeGlobalHotKey.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ViewerWindowProbe.h"
#include "viewer/ViewerTexts.h"
#include "viewer/setting/ClassSetting.h"
#include "viewer/window/FormMain.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <optional>
#include <utility>

using namespace Quillary;

namespace {

// The ProductName registered here is the text that the tests expect back as window title and as
// application name, so a change here has to be made in those comparisons too.
const TVersionBlockRegistration
    VersionBlock({{QStringLiteral("ProductName"), QStringLiteral("Quillary")}});

// RefusedHotKeyIsReported spells this key out again inside the expected message, so the two texts
// have to change together.
const QString HotKeyText = QStringLiteral("Ctrl+Alt+S");
// Put on the clipboard by init. A test that still finds it there knows that nothing was copied;
// for that it must differ from the text of each snippet.
const QString Untouched = QStringLiteral("untouched");

// The snippet files every test starts with. The first snippet in display order is "greeting";
// the keyword "e" leaves greeting, mail/reply, memo and memo2.
const QList<std::pair<QString, QByteArray>> FixtureSnippets = {
    {QStringLiteral("greeting.snippet"), "Hello\nWorld"},
    {QStringLiteral("mail/reply.snippet"), "Re: your mail"},
    {QStringLiteral("mail/thanks.snippet"), "Thank you, ${Name_1}."},
    {QStringLiteral("memo.snippet"), "Memo body"},
    {QStringLiteral("memo2.snippet"), "Second memo"},
    {QStringLiteral("お礼.snippet"), "\xEF\xBB\xBF" + QStringLiteral("ありがとう").toUtf8()},
};

// What the user has done in the window before the trigger of EscapeCloseAndHotKey. The test table
// holds these enumerators as int, and the test compares them after fetching the int.
enum TSetup
{
    // "p" is typed into the first box. Of the fixtures only reply has that letter in its title, so
    // the selection leaves greeting.
    TextInBox,
    // The tree has the focus and Down has moved the selection from greeting to the folder mail,
    // while both boxes are empty.
    FocusInTree,
    // The window as start-up leaves it: focus in the first box, nothing typed, greeting selected.
    EmptyFocusedBox,
};

// What happens to the window once it is set up; each is carried out from inside the event loop by
// EndRequestedBy.
enum TTrigger
{
    EscapeKey,
    CloseRequest,
    HotKeyPress,
};

// Whether the program is to stay when its window is put away. The setting for the tray icon
// decides that, and the notification area decides how the window is put away.
enum TMode
{
    NotResident,
    Resident,
    ResidentWithoutTray, // resident on a desktop without a notification area
};

// What the trigger has to lead to. Apart from BoxCleared, the outcome follows from the mode alone:
// a program that is not resident ends, a resident one hides, and one without a notification area
// minimizes.
enum TOutcome
{
    BoxCleared,
    WindowHidden,
    WindowMinimized,
    ProgramEnded,
};

// Finds the first keyword box by its object name. It is a plain line edit, so tests set it with
// setText and read it with text.
QLineEdit* Word1(const TMainForm& Form)
{
    return Control<QLineEdit>(Form, "ComboBoxWord1");
}

// The second keyword box is an editable combo box: its edit text is the keyword, its item list the
// history. Tests set the keyword with setEditText, which leaves the list as it is.
QComboBox* Word2(const TMainForm& Form)
{
    return Control<QComboBox>(Form, "ComboBoxWord2");
}

// toPlainText separates paragraphs with a single "\n", so expected texts are written with that
// whatever line ends the file has.
QString PreviewText(const TMainForm& Form)
{
    return Control<QTextEdit>(Form, "RichEditPreview")->toPlainText();
}

// The items in list order, without the text being edited, so a keyword that was typed but not yet
// used does not show up here.
QStringList HistoryList(const TMainForm& Form)
{
    QStringList Entries;
    for (int Index = 0; Index < Word2(Form)->count(); ++Index)
        Entries.append(Word2(Form)->itemText(Index));
    return Entries;
}

// Where the keys of a keyword box go; the second box takes them through its line edit.
QWidget* KeyTarget(const TMainForm& Form, const QString& Name)
{
    // NavigationKeysMoveTheSelectionFromTheBoxes casts the result to QLineEdit to read text and
    // cursor position, so this has to return the inner line edit and not the combo box around it.
    if (Name == QStringLiteral("ComboBoxWord2"))
        return Word2(Form)->lineEdit();
    // Serves the first box and also the tree, which one test names as "TreeViewSnippets"; both
    // take their keys themselves.
    return Control<QWidget>(Form, qPrintable(Name));
}

// Also true when a child of the widget has the focus, so callers may ask about a composite widget
// without knowing its parts.
bool HoldsFocus(const QWidget* Widget)
{
    // Null while no widget of the application has the focus; the answer is then false.
    const QWidget* Focus = QApplication::focusWidget();
    return Focus != nullptr && (Focus == Widget || Widget->isAncestorOf(Focus));
}

// Keystrokes with their text, which QTest::keyClicks refuses beyond Latin-1.
void TypeText(QWidget* Target, const QString& Text)
{
    // Goes through the text by UTF-16 units. A character outside the Basic Multilingual Plane
    // would arrive as two halves, so keep such characters out of the texts typed here.
    for (const QChar Character : Text) {
        // A line edit inserts the text that the event carries, so the key code may stay unknown
        // even for a character like 礼 that no key stands for.
        QKeyEvent Press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(Character));
        // sendEvent delivers at once and to Target whatever has the focus, so the widget has
        // handled the key when TypeText goes on. That lets tests compare the tree directly after
        // typing.
        QApplication::sendEvent(Target, &Press);
        QKeyEvent Release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(Character));
        QApplication::sendEvent(Target, &Release);
    }
}

// Runs Action from inside the application's event loop, where keys and clicks arrive. The code
// the program asked to end with, or none when it did not ask. The loop is the application's
// own, so that a request to end leaves no trace for the loops of later tests.
std::optional<int> EndRequestedBy(const std::function<void()>& Action)
{
    // Both timers hang on this object. When the function returns it is destroyed, and a timer that
    // has not fired yet is dropped with it instead of firing in a later loop with references to
    // dead locals.
    QObject Context;
    // Assumes a request to end until the second timer proves the loop survived Action. The exit
    // code cannot tell the two apart, since the program's own request and the exit below may both
    // carry 0.
    bool Ended = true;
    // A timer of zero fires once the loop started below is running. Calling Action directly would
    // run it before exec, and a request to end made then would be lost.
    QTimer::singleShot(0, &Context, [&] {
        Action();
        // Runs only when Action left the loop going; destroying Context drops it otherwise.
        QTimer::singleShot(0, &Context, [&] {
            // Reaching this means the loop was still turning after Action, so the loop is stopped
            // from here and the code is discarded.
            Ended = false;
            QCoreApplication::exit(0);
        });
    });
    const int Code = QCoreApplication::exec();
    // An empty result and a result holding 0 mean different things: the first says the program
    // runs on, the second that it asked to end successfully.
    return Ended ? std::optional<int>(Code) : std::nullopt;
}

// The keys of an INI section in file order.
QStringList SectionKeys(const QString& IniFilePath, const QString& Section)
{
    // Latin-1 gives each byte a character, so a value in whatever encoding cannot make the reading
    // fail. Only the keys are used, and those expected here are ASCII.
    const QStringList Lines =
        QString::fromLatin1(ReadFileBytes(IniFilePath)).split(QLatin1Char('\n'));
    QStringList Keys;
    // The header has to be the whole line, so "[MainForm]" is not found inside a longer line. A
    // missing section gives an empty list, as does an empty one.
    qsizetype Line = Lines.indexOf(u'[' + Section + u']');
    if (Line < 0)
        return Keys;
    // Stepping Line first passes over the header. The section ends at an empty line, at the next
    // "[" or at the end of the file, whichever comes first.
    while (++Line < Lines.size() && !Lines[Line].isEmpty() && !Lines[Line].startsWith(u'['))
        Keys.append(Lines[Line].section(u'=', 0, 0));
    // Each entry is the text before the first "=": "NormPos=1,2,3,4" becomes "NormPos". Repeated
    // keys would show up twice, which a comparison of the whole list notices.
    return Keys;
}

// Stands in for an input method, which commits the composition it holds when the focus is
// about to leave the box, here at once after Qt asks it to.
class TCommitOnFocusLoss : public QObject
{
public:
    // Keeps a reference to Box, which therefore has to outlive this object; the test declares the
    // window first, so that it is destroyed last. An empty Composition would make the filter do
    // nothing.
    TCommitOnFocusLoss(QLineEdit& Box, const QString& Composition)
        : FBox(Box), FComposition(Composition)
    {
        // A preedit string is displayed in the box but is not part of its text(), so the tree is
        // not narrowed until the commit. The test relies on that when it checks that greeting is
        // still selected.
        QInputMethodEvent Preedit(Composition, {});
        QApplication::sendEvent(&Box, &Preedit);
        Box.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // FocusAboutToChange comes while the box still has the focus, so the commit lands in it
        // before the click that takes the focus away has been dealt with.
        if (Watched == &FBox && Event->type() == QEvent::FocusAboutToChange &&
            !FComposition.isEmpty()) {
            QInputMethodEvent Commit;
            // Empties FComposition before the commit is sent, so the text is committed once, even
            // if the commit itself or a later change of focus brings another such event.
            Commit.setCommitString(std::exchange(FComposition, QString()));
            QApplication::sendEvent(&FBox, &Commit);
        }
        // Lets the box handle the event as usual; the filter only adds the commit in front of it.
        return false;
    }

private:
    QLineEdit& FBox;
    // What is still to be committed; empty once that has happened.
    QString FComposition;
};

} // namespace

// The window keeps its files next to the running executable, here the test's own.
class TestViewerMainForm : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init before and cleanup after each test function, and for a function with a
    // table around each of its rows. A slot ending in _data fills the table of the slot whose name
    // it extends.
    void init();
    void cleanup();
    void FirstStartWritesSettingsAndTakesItsCaption();
    void UnwritableSettingsAreReportedAndTheWindowStillComesUp();
    void StartUpShowsAFreshView();
    void TypingNarrowsAndPreviewsTheFirstMatch_data();
    void TypingNarrowsAndPreviewsTheFirstMatch();
    void NavigationKeysMoveTheSelectionFromTheBoxes_data();
    void NavigationKeysMoveTheSelectionFromTheBoxes();
    void EnterCopiesAndRecordsTheSecondKeywordOnce_data();
    void EnterCopiesAndRecordsTheSecondKeywordOnce();
    void EnterOnAFolderOrNothingDoesNothing_data();
    void EnterOnAFolderOrNothingDoesNothing();
    void PlaceholderDecidesBetweenOpenAndCopy_data();
    void PlaceholderDecidesBetweenOpenAndCopy();
    void FailedOpenIsReported();
    void SnippetBeyondTheSizeLimitIsRefusedUnread();
    void ReloadKeepsTheKeywordsAndRescans();
    void UnreadableFoldersAreCountedInTheStatusBar();
    void ShowingAgainRescansAndEmptiesTheBoxes();
    void WatchThatCannotHoldIsSaidInTheStatusBar();
    void SearchAccessKeyAlwaysFocusesTheSearchBox();
    void LayoutToggleIsWrittenAndSurvivesARestart();
    void PlacementRoundTrip_data();
    void PlacementRoundTrip();
    void EscapeCloseAndHotKey_data();
    void EscapeCloseAndHotKey();
    void HotKeyWhileADialogWaitsLeavesTheWindowAlone();
    void RefusedHotKeyIsReported();
    void KeyChosenByTheDesktopIsSaidInTheStatusBar_data();
    void KeyChosenByTheDesktopIsSaidInTheStatusBar();
    void HistoryWithByteOrderMarkIsWrittenBackInLegacyEncoding();
    void RichTextPreview();
    void UnreadableSnippetKeepsThePreviewAndIsNotUsed();
    void LargeSnippetIsPreviewedInPartAndCopiedWhole();
    void NameThatIsNotUtf8IsPreviewedAndCopied();
    void ClickChangesTheSelectionOnlyToAnotherNode_data();
    void ClickChangesTheSelectionOnlyToAnotherNode();
    void ClickThatCommitsACompositionUsesTheNodeClicked_data();
    void ClickThatCommitsACompositionUsesTheNodeClicked();
    void ContextMenuOnlyOnANodeUnderTheMouse_data();
    void ContextMenuOnlyOnANodeUnderTheMouse();
    void TrayClickTogglesOncePerClick_data();
    void TrayClickTogglesOncePerClick();
    void NoNotificationAreaIsSaidOnce_data();
    void NoNotificationAreaIsSaidOnce();
    void StoredPlacementLargerThanTheScreenIsFittedOntoIt();
    void LongHintEndsInAnEllipsis();
    void KeywordBoxContextMenuIsJapanese();

private:
    // Called by both init and cleanup, so a test starts clean even after a run that was broken
    // off, and leaves nothing behind.
    void RemoveProgramFiles();
    TMainFormPlatform Platform();
    // Has to run before the window is constructed. The defaults give a program without hot key and
    // with the panes one above the other.
    void WriteSetting(bool TrayIcon, bool VerticalLayout = true, const QString& HotKey = {});
    QString MakeSnippet(const QString& RelativePath, const QByteArray& Bytes);

    // The message boxes the program asked for, in order. None is displayed; the handler set in
    // init records it here and answers.
    QList<TMessageBoxRequest> FShown;
    // Replaced for each test. Letting go of the old QTemporaryDir deletes that directory with the
    // snippets in it.
    std::unique_ptr<QTemporaryDir> FSnippetDirectory;
    // Path of the directory above, without a slash at its end, so relative paths are joined with
    // one.
    QString FBase;
    // The fakes of the window created last.
    TFakeGlobalHotKey* FHotKey = nullptr;
    // Set when a window calls the factory from Platform(), so it can be used only after the window
    // is constructed; cleanup sets it back to null.
    TFakeDesktopOpen* FDesktopOpen = nullptr;
    // Read when the factory makes the fake, so a test has to set it before constructing the
    // window. init sets it back.
    bool FRefuseHotKey = false;
    // What the windows created from now on are told about the desktop's notification area.
    bool FTrayAvailable = true;
};

void TestViewerMainForm::RemoveProgramFiles()
{
    const TProgramFileLocations Files = ProgramFileLocations(ExecutablePath());
    // UnwritableSettingsAreReportedAndTheWindowStillComesUp puts a directory where the INI file
    // belongs. QFile::remove does not take directories away, and one left over would spoil the
    // settings of the tests that follow.
    if (QFileInfo(Files.IniFile).isDir())
        QDir(Files.IniFile).removeRecursively();
    // The results of the removals are ignored, because a file that the test did not create is
    // simply not there.
    QFile::remove(Files.IniFile);
    QFile::remove(Files.WordListFile);
    // Two tests check that the program creates this directory at start-up, which would prove
    // nothing if one were left from before.
    QDir(Files.DefaultSnippetDirectory).removeRecursively();
    // Where tests write a history of their own.
    QDir().mkpath(QFileInfo(Files.WordListFile).path());
}

// Hands the window its surroundings as factories. The fakes come into being when the window calls
// them, and the members then point at those of the newest window; the lambdas use this object,
// which lives as long as the test run.
TMainFormPlatform TestViewerMainForm::Platform()
{
    TMainFormPlatform Result{
        [this](QObject* Parent) {
            FHotKey = new TFakeGlobalHotKey(Parent);
            // Set before the window gets the fake, so that already its first attempt to register
            // meets the refusal.
            FHotKey->SetRefuse(FRefuseHotKey);
            return FHotKey;
        },
        [this](QObject* Parent) { return FDesktopOpen = new TFakeDesktopOpen(Parent); }};
    // The offscreen platform has none; asked afresh each time, as the window does.
    Result.IsSystemTrayAvailable = [this] { return FTrayAvailable; };
    return Result;
}

void TestViewerMainForm::WriteSetting(bool TrayIcon, bool VerticalLayout, const QString& HotKey)
{
    // Goes through the program's own TSetting and its SaveToFile, so the tests do not repeat the
    // format of the INI file.
    TSetting Setting;
    Setting.SetBaseDirectory(FBase);
    Setting.SetFileMask(ViewerTexts::DefaultFileMask);
    Setting.SetHotKey(HotKey);
    Setting.SetEnableTrayIcon(TrayIcon);
    Setting.SetVerticalLayout(VerticalLayout);
    Setting.SaveToFile(GetIniFilePath());
}

QString TestViewerMainForm::MakeSnippet(const QString& RelativePath, const QByteArray& Bytes)
{
    // RelativePath may name folders: "mail/reply.snippet" makes the folder mail first. The path of
    // the file comes back, for tests that change the file later or look for its path in a message.
    const QString Path = FBase + u'/' + RelativePath;
    QDir().mkpath(QFileInfo(Path).path());
    return WriteFileBytes(Path, Bytes);
}

void TestViewerMainForm::init()
{
    RemoveProgramFiles();
    FShown.clear();
    // Answers Ok at once. A real box would wait for a user and stop the test run.
    SetMessageBoxHandler([this](const TMessageBoxRequest& Request) {
        FShown.append(Request);
        return QMessageBox::Ok;
    });
    FSnippetDirectory = std::make_unique<QTemporaryDir>();
    // When this check fails Qt Test does not run the test function, which would otherwise write
    // its snippets to a wrong place.
    QVERIFY(FSnippetDirectory->isValid());
    FBase = FSnippetDirectory->path();
    for (const auto& [RelativePath, Bytes] : FixtureSnippets)
        MakeSnippet(RelativePath, Bytes);
    FRefuseHotKey = false;
    // The clipboard belongs to the application object and so outlives each test. Without this, a
    // text copied by an earlier test could pass for a result of the present one.
    QGuiApplication::clipboard()->setText(Untouched);
}

void TestViewerMainForm::cleanup()
{
    // Takes back the handler of init, which refers to this object.
    SetMessageBoxHandler({});
    RemoveProgramFiles();
    // The window that asked for the fakes was a local of the test function and is gone by now, so
    // the pointers are not kept beyond it.
    FHotKey = nullptr;
    FDesktopOpen = nullptr;
}

// Runs without WriteSetting and without the fakes, so the window meets no INI file and uses its
// own platform.
void TestViewerMainForm::FirstStartWritesSettingsAndTakesItsCaption()
{
    TMainForm Form;
    QCOMPARE(Form.objectName(), QStringLiteral("MainForm"));
    QCOMPARE(Form.windowTitle(), QStringLiteral("Quillary"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Quillary"));
    QVERIFY(FShown.isEmpty());
    // Not beside the executable, where an installed program cannot write.
    const QString Name = QStringLiteral("/TestViewerMainForm");
    // The name is there twice, once for the folder and once for the file:
    // $XDG_CONFIG_HOME/TestViewerMainForm/TestViewerMainForm.ini. It is the name of the
    // executable, so renaming the test program changes the path; the variable has to be set when
    // the test is run.
    QCOMPARE(GetIniFilePath(),
             qEnvironmentVariable("XDG_CONFIG_HOME") + Name + Name + QStringLiteral(".ini"));
    QVERIFY(QFileInfo(GetIniFilePath()).isFile());
    QVERIFY(QFileInfo(qEnvironmentVariable("XDG_DATA_HOME") + Name + QStringLiteral("/snippet"))
                .isDir());
    // Looks for both things a start could leave beside the executable, an INI file and a snippet
    // folder.
    QVERIFY(QDir(QCoreApplication::applicationDirPath())
                .entryList({QStringLiteral("*.ini"), QStringLiteral("snippet")})
                .isEmpty());
}

void TestViewerMainForm::UnwritableSettingsAreReportedAndTheWindowStillComesUp()
{
    // A directory in the INI file's place refuses the first-run write, also for root.
    QVERIFY(QDir().mkpath(GetIniFilePath()));
    WriteFileBytes(GetWordListFilePath(), "Memo\nMail\n");
    // A name other than the expected one, so that the comparison further down shows that this
    // start set it, and not an earlier test in the same process.
    QCoreApplication::setApplicationName(QStringLiteral("before"));

    TMainForm Form(Platform());
    // The report is made while the window is being constructed, before it is shown. Exactly one:
    // what start-up does afterwards must not complain again.
    QCOMPARE(FShown.size(), 1);
    QCOMPARE(FShown[0].Icon, QMessageBox::Critical);
    QCOMPARE(FShown[0].Text, GetIniFilePath() + QStringLiteral(" に書き込めません"));
    // Start-up goes on with the defaults: their layout, the history and the caption.
    QCOMPARE(Control<QSplitter>(Form, "Splitter1")->orientation(), Qt::Vertical);
    QCOMPARE(HistoryList(Form), QStringList({"Memo", "Mail"}));
    QCOMPARE(Form.windowTitle(), QStringLiteral("Quillary"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Quillary"));
    // The snippet folder is created in spite of the INI file that could not be written.
    QVERIFY(QFileInfo(ProgramFileLocations(ExecutablePath()).DefaultSnippetDirectory).isDir());
    QVERIFY(ShowAndActivate(Form));
}

void TestViewerMainForm::StartUpShowsAFreshView()
{
    // With a settings file in place, so the window reads the fixture directory and not the default
    // one.
    WriteSetting(false);
    TMainForm Form(Platform());
    // Nothing is scanned before the first show.
    QVERIFY(TreeTitles(Form).isEmpty());

    QVERIFY(ShowAndActivate(Form));
    QCOMPARE(Form.windowTitle(), QStringLiteral("Quillary"));
    QVERIFY(Word1(Form)->text().isEmpty());
    QVERIFY(Word2(Form)->currentText().isEmpty());
    QVERIFY(HoldsFocus(Word1(Form)));
    // The tree flattened from top to bottom: a folder is followed by what it holds, so reply and
    // thanks come after mail. Titles are the file names without their extension.
    QCOMPARE(TreeTitles(Form), QStringList({"greeting", "mail", "reply", "thanks", "memo", "memo2",
                                            QStringLiteral("お礼")}));
    // The first snippet is selected without a key being pressed, and its text is already in the
    // preview.
    QCOMPARE(SelectedTitle(Form), QStringLiteral("greeting"));
    QCOMPARE(PreviewText(Form), QStringLiteral("Hello\nWorld"));
    // Without a stored pane size the panes share the container half and half.
    const auto* Splitter = Control<QSplitter>(Form, "Splitter1");
    // The layout settles while events are handled, so the comparison is repeated until it holds or
    // times out.
    QTRY_COMPARE(Control<QWidget>(Form, "PanelTreeView")->height(),
                 Control<QWidget>(Form, "Panel1")->height() / 2);
    QCOMPARE(Splitter->orientation(), Qt::Vertical);
    QVERIFY(FShown.isEmpty());
}

void TestViewerMainForm::TypingNarrowsAndPreviewsTheFirstMatch_data()
{
    QTest::addColumn<QString>("Box");
    QTest::addColumn<QString>("Keys");
    // The selected title and its preview after each key; none when nothing matches.
    QTest::addColumn<QStringList>("Titles");
    // One entry per key, in step with the titles. A row with fewer entries than Keys has
    // characters would read past the end of the list.
    QTest::addColumn<QStringList>("Previews");

    // "e" keeps greeting on top; "ep" leaves only reply, and the selection goes to that snippet
    // and not to the folder mail above it.
    QTest::newRow("first box") << "ComboBoxWord1"
                               << "ep" << QStringList{"greeting", "reply"}
                               << QStringList{"Hello\nWorld", "Re: your mail"};
    QTest::newRow("second box") << "ComboBoxWord2"
                                << "ep" << QStringList{"greeting", "reply"}
                                << QStringList{"Hello\nWorld", "Re: your mail"};
    // Needs TypeText, and shows that the preview drops the byte-order mark this file begins with.
    QTest::newRow("Japanese") << "ComboBoxWord1" << QStringLiteral("礼")
                              << QStringList{QStringLiteral("お礼")}
                              << QStringList{QStringLiteral("ありがとう")};
    // "m" selects memo although the folder mail stands above it, so the name of a folder is not a
    // match for its own sake. "mz" matches nothing: selection and preview both become empty.
    QTest::newRow("no match") << "ComboBoxWord2"
                              << "mz" << QStringList{"memo", ""} << QStringList{"Memo body", ""};
}

void TestViewerMainForm::TypingNarrowsAndPreviewsTheFirstMatch()
{
    QFETCH(QString, Box);
    QFETCH(QString, Keys);
    QFETCH(QStringList, Titles);
    QFETCH(QStringList, Previews);

    WriteSetting(false);
    TMainForm Form(Platform());
    QVERIFY(ShowAndActivate(Form));
    // Checks after each key and not just at the end, so that a preview lagging one key behind is
    // noticed.
    for (qsizetype Index = 0; Index < Keys.size(); ++Index) {
        TypeText(KeyTarget(Form, Box), Keys.mid(Index, 1));
        QCOMPARE(SelectedTitle(Form), Titles[Index]);
        QCOMPARE(PreviewText(Form), Previews[Index]);
    }
    // The other box has stayed empty, so both texts joined are just the keys typed.
    QCOMPARE(Word1(Form)->text() + Word2(Form)->currentText(), Keys);
}

void TestViewerMainForm::NavigationKeysMoveTheSelectionFromTheBoxes_data()
{
    QTest::addColumn<QString>("Box");
    QTest::addColumn<QList<Qt::Key>>("Keys");
    QTest::addColumn<QString>("Title");
    QTest::addColumn<QString>("Preview");

    // With "e" typed, the tree holds greeting, mail (a folder) with reply, memo and memo2.
    for (const char* Box : {"ComboBoxWord1", "ComboBoxWord2"}) {
        // One Down goes from greeting to mail. A folder can be selected but has no text, so the
        // preview is empty.
        QTest::addRow("%s: Down onto a folder", Box)
            << Box << QList<Qt::Key>{Qt::Key_Down} << "mail"
            << "";
        QTest::addRow("%s: Down twice", Box)
            << Box << QList<Qt::Key>{Qt::Key_Down, Qt::Key_Down} << "reply"
            << "Re: your mail";
        // Two Downs reach reply and Up goes back to the folder, which clears the preview that
        // reply had filled.
        QTest::addRow("%s: Up", Box)
            << Box << QList<Qt::Key>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << "mail"
            << "";
        // The five nodes fit on one page, so Page Down goes to the last of them and Page Up in the
        // next row back to the first.
        QTest::addRow("%s: Page Down", Box) << Box << QList<Qt::Key>{Qt::Key_PageDown} << "memo2"
                                            << "Second memo";
        QTest::addRow("%s: Page Up", Box)
            << Box << QList<Qt::Key>{Qt::Key_PageDown, Qt::Key_PageUp} << "greeting"
            << "Hello\nWorld";
    }
}

void TestViewerMainForm::NavigationKeysMoveTheSelectionFromTheBoxes()
{
    QFETCH(QString, Box);
    QFETCH(QList<Qt::Key>, Keys);
    QFETCH(QString, Title);
    QFETCH(QString, Preview);

    WriteSetting(false);
    TMainForm Form(Platform());
    QVERIFY(ShowAndActivate(Form));
    // Holds for both boxes, since KeyTarget gives the inner line edit of the second one.
    auto* Target = qobject_cast<QLineEdit*>(KeyTarget(Form, Box));
    Target->setFocus();
    TypeText(Target, QStringLiteral("e"));
    // The keys go to the box and not to the tree; the window has to pass them on.
    for (const Qt::Key Key : Keys)
        QTest::keyClick(Target, Key);
    QCOMPARE(SelectedTitle(Form), Title);
    QCOMPARE(PreviewText(Form), Preview);
    // Moving the selection must not take the focus along, or the user could not go on typing.
    QVERIFY(HoldsFocus(Control<QWidget>(Form, qPrintable(Box))));
    QCOMPARE(Target->text(), QStringLiteral("e"));
    // The cursor is still behind the "e". Had the box used the keys itself, Up or Page Up could
    // have moved the cursor or put an entry of the history in place of the text.
    QCOMPARE(Target->cursorPosition(), 1);
}

void TestViewerMainForm::EnterCopiesAndRecordsTheSecondKeywordOnce_data()
{
    QTest::addColumn<QString>("Target");
    QTest::addColumn<QString>("Keyword1");
    QTest::addColumn<QString>("Keyword2");
    QTest::addColumn<QString>("Copied");
    QTest::addColumn<QStringList>("History");

    // "memo" is the "Memo" of the history in another case, so nothing is added and the stored
    // spelling stays. The text on the clipboard ends in a line break that the file does not have.
    QTest::newRow("known keyword in another case") << "ComboBoxWord1"
                                                   << ""
                                                   << "memo"
                                                   << "Memo body\n"
                                                   << QStringList{"Memo"};
    // "memo2" is not in the history yet and goes to its end, behind Memo.
    QTest::newRow("new keyword appended") << "ComboBoxWord2"
                                          << ""
                                          << "memo2"
                                          << "Second memo\n"
                                          << QStringList{"Memo", "memo2"};
    // The first box narrows the tree to greeting, but its text "greet" is not recorded; only the
    // second box feeds the history. Enter works from the tree as well.
    QTest::newRow("first box not recorded, Enter in the tree") << "TreeViewSnippets"
                                                               << "greet"
                                                               << ""
                                                               << "Hello\nWorld\n"
                                                               << QStringList{"Memo"};
}

void TestViewerMainForm::EnterCopiesAndRecordsTheSecondKeywordOnce()
{
    QFETCH(QString, Target);
    QFETCH(QString, Keyword1);
    QFETCH(QString, Keyword2);
    QFETCH(QString, Copied);
    QFETCH(QStringList, History);

    // Written before the window is constructed, since the history is read at start-up.
    WriteFileBytes(GetWordListFilePath(), "Memo\r\n");
    WriteSetting(false);
    TMainForm Form(Platform());
    QVERIFY(ShowAndActivate(Form));
    Word1(Form)->setText(Keyword1);
    Word2(Form)->setEditText(Keyword2);

    // Twice, since the keyword goes into the history only once.
    for (int Use = 0; Use < 2; ++Use)
        QTest::keyClick(KeyTarget(Form, Target), Qt::Key_Return);
    // The second Enter copies the same text again, so the result does not depend on how often the
    // snippet is used.
    QCOMPARE(QGuiApplication::clipboard()->text(), Copied);
    QCOMPARE(HistoryList(Form), History);
    QCOMPARE(Word1(Form)->text(), Keyword1);
    QCOMPARE(Word2(Form)->currentText(), Keyword2);
    QVERIFY(FDesktopOpen->Requests().isEmpty());
    // Using a snippet neither hides nor closes the window.
    QVERIFY(Form.isVisible());
}

void TestViewerMainForm::EnterOnAFolderOrNothingDoesNothing_data()
{
    QTest::addColumn<QString>("Keyword2");
    // How often Down is pressed to get from the first match to the node wanted.
    QTest::addColumn<int>("Downs");
    QTest::addColumn<QString>("Selected");

    // "re" leaves greeting and the folder mail with reply.
    QTest::newRow("folder") << "re" << 1 << "mail";
    // No title contains "zz", so the tree is empty and there is no selection for Enter to use.
    QTest::newRow("nothing selected") << "zz" << 0 << "";
}

void TestViewerMainForm::EnterOnAFolderOrNothingDoesNothing()
{
    QFETCH(QString, Keyword2);
    QFETCH(int, Downs);
    QFETCH(QString, Selected);

    WriteSetting(false);
    TMainForm Form(Platform());
    QVERIFY(ShowAndActivate(Form));
    Word2(Form)->setEditText(Keyword2);
    for (int Down = 0; Down < Downs; ++Down)
        QTest::keyClick(Word1(Form), Qt::Key_Down);
    // Makes sure that the row has reached its state; with a snippet selected, the checks below
    // would test something else.
    QCOMPARE(SelectedTitle(Form), Selected);

    // Enter is tried from each place it can be pressed in: both boxes and the tree.
    for (QWidget* Target : {static_cast<QWidget*>(Word1(Form)), KeyTarget(Form, "ComboBoxWord2"),
                            static_cast<QWidget*>(Tree(Form))})
        QTest::keyClick(Target, Qt::Key_Return);
    QCOMPARE(QGuiApplication::clipboard()->text(), Untouched);
    // The second box holds a keyword, but without a snippet being used it is not recorded.
    QVERIFY(HistoryList(Form).isEmpty());
    QVERIFY(FDesktopOpen->Requests().isEmpty());
    QVERIFY(FShown.isEmpty());
}

void TestViewerMainForm::PlaceholderDecidesBetweenOpenAndCopy_data()
{
    QTest::addColumn<QByteArray>("Bytes");
    // Empty when the file is to be opened.
    QTest::addColumn<QString>("Copied");
    // The file is rich text: it goes along as RTF and HTML.
    QTest::addColumn<bool>("Rich");

    // Letters, digits and underscores between "${" and "}" make a placeholder, as this row and the
    // next show. The file is then opened in a program of the desktop and the clipboard stays as it
    // was.
    QTest::newRow("${name}") << QByteArray("Dear ${name},\nbye") << "" << false;
    QTest::newRow("${Name_1}") << QByteArray("${Name_1}") << "" << false;
    // Nothing between the braces is no placeholder, so the text is copied as it stands, with a
    // line break added at its end.
    QTest::newRow("${}") << QByteArray("cost ${}") << "cost ${}\n" << false;
    // A hyphen is not part of a name, so this too is copied. The "\r\n" of the file becomes "\n"
    // on the clipboard.
    QTest::newRow("${a-b}") << QByteArray("${a-b}\r\nnext") << "${a-b}\nnext\n" << false;
    QTest::newRow("$ {x}") << QByteArray("$ {x}") << "$ {x}\n" << false;
    QTest::newRow("UTF-8 with byte-order mark")
        << "\xEF\xBB\xBF" + QStringLiteral("こんにちは\n世界").toUtf8()
        << QStringLiteral("こんにちは\n世界\n") << false;
    // The byte 82 cannot begin a character in UTF-8, so the file has to be read in the legacy
    // encoding. Its text already ends in a line break, and no second one is added.
    QTest::newRow("Shift_JIS without a mark in a UTF-8 locale")
        << QByteArray("\x82\xA0\x82\xA2\x82\xA4 Shift_JIS \x96{\x95\xB6\n")
        << QStringLiteral("あいう Shift_JIS 本文\n") << false;
    // The paragraph break ending the RTF gives the last "\n". The bold word is there for the check
    // of the HTML further down.
    QTest::newRow("rich text") << QByteArray(R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0 Hello )"
                                             R"({\b bold}\par \u26085?\u26412?}\par})")
                               << QStringLiteral("Hello bold\n日本\n") << true;
    // RTF writes braces of the text as \{ and \}, so "${name}" is not in the bytes as such. It is
    // found only in the words that the RTF stands for, and the file is opened.
    QTest::newRow("rich text, placeholder in its words")
        << QByteArray(R"({\rtf1\ansi Dear $\{name\},\par bye})") << "" << true;
    // The other way round: "${x}" is in the bytes, but inside a group that does not belong to the
    // text. Searching the raw file would open it by mistake; it has to be copied.
    QTest::newRow("rich text, placeholder in its markup only")
        << QByteArray(R"({\rtf1\ansi{\*\generator ${x};}Hello})") << QStringLiteral("Hello\n")
        << true;
}

void TestViewerMainForm::PlaceholderDecidesBetweenOpenAndCopy()
{
    QFETCH(QByteArray, Bytes);
    QFETCH(QString, Copied);
    QFETCH(bool, Rich);

    // Written before the window is shown, so that the first scan finds it.
    const QString Path = MakeSnippet(QStringLiteral("template.snippet"), Bytes);
    WriteSetting(false);
    TMainForm Form(Platform());
    QVERIFY(ShowAndActivate(Form));
    Word1(Form)->setText(QStringLiteral("template"));
    Word2(Form)->setEditText(QStringLiteral("tem"));
    // The Enter key of the number pad; the other tests press Return.
    QTest::keyClick(Word1(Form), Qt::Key_Enter);

    if (Copied.isEmpty()) {
        QCOMPARE(FDesktopOpen->Requests(), QStringList{Path});
        QCOMPARE(QGuiApplication::clipboard()->text(), Untouched);
    } else {
        QVERIFY(FDesktopOpen->Requests().isEmpty());
        // The object belongs to the clipboard and holds all formats at once, so one copy is
        // checked as plain text, RTF and HTML.
        const QMimeData* Data = QGuiApplication::clipboard()->mimeData();
        QCOMPARE(Data->text(), Copied);
        // The RTF goes along byte for byte as it is in the file. For plain text the format is
        // missing, which reads as an empty array.
        QCOMPARE(Data->data(QStringLiteral("text/rtf")), Rich ? Bytes : QByteArray());
        QCOMPARE(Data->hasHtml(), Rich);
        if (Rich) {
            QVERIFY2(Data->html().contains(QStringLiteral("Hello")), qPrintable(Data->html()));
            // The weight 700 has to be in the HTML just when the row has bold text. The expected
            // text tells which row that is, as it contains the word "bold" itself.
            QCOMPARE(Data->html().contains(QStringLiteral("font-weight:700")),
                     Copied.contains("bold"));
        }
    }
    // Opening and copying both count as use of the keyword.
    QCOMPARE(HistoryList(Form), QStringList{"tem"});
}

void TestViewerMainForm::FailedOpenIsReported()
{
    WriteSetting(false);
    TMainForm Form(Platform());
    QVERIFY(ShowAndActivate(Form));
    // Possible only now, since the fake exists from the construction of the window onwards.
    FDesktopOpen->SetFailure(QStringLiteral("no program"));
    // The thanks snippet contains "${Name_1}", so Enter opens it and does not copy it.
    Word2(Form)->setEditText(QStringLiteral("thanks"));
    QTest::keyClick(Word1(Form), Qt::Key_Return);

    // Waits, because the failure may be reported only after the key has been handled.
    QTRY_COMPARE(FShown.size(), 1);
    QCOMPARE(FShown[0].Icon, QMessageBox::Critical);
    QCOMPARE(FShown[0].Text, QStringLiteral("no program"));
    QCOMPARE(FDesktopOpen->Requests(), QStringList{FBase + QStringLiteral("/mail/thanks.snippet")});
    // The request went out, so the keyword counts as used.
    QCOMPARE(HistoryList(Form), QStringList{"thanks"});
}

// Sparse: the size costs no disk, and a file that were read would show its NULs.
void TestViewerMainForm::SnippetBeyondTheSizeLimitIsRefusedUnread()
{
    // One byte more than 65 MiB, that is 65 * 1048576 + 1 = 68157441, the number in the message
    // below. The limit named there, 67108864, is 64 MiB.
    const qint64 Size = qint64(65) * 1024 * 1024 + 1;
    // Begins with a placeholder, so a program that read the file after all would have a reason to
    // open it; neither that nor a copy may happen.
    const QString Path = MakeSnippet(QStringLiteral("huge.snippet"), "${Name}");
    // Growing a file this way fills the rest with zero bytes.
    QVERIFY(QFile(Path).resize(Size));
    WriteSetting(false);
    TMainForm Form(Platform());
    QVERIFY(ShowAndActivate(Form));
    Word2(Form)->setEditText(QStringLiteral("huge"));
    QTest::keyClick(Word1(Form), Qt::Key_Return);

    QTRY_COMPARE(FShown.size(), 1);
    QCOMPARE(FShown[0].Icon, QMessageBox::Critical);
    QCOMPARE(FShown[0].Text, QStringLiteral("ファイル \"%1\" は 68157441 バイトあり、大きすぎるため"
                                            "読み込めません（67108864 バイトまで）。")
                                 .arg(Path));
    QCOMPARE(QGuiApplication::clipboard()->text(), Untouched);
    QVERIFY(FDesktopOpen->Requests().isEmpty());
}

void TestViewerMainForm::SearchAccessKeyAlwaysFocusesTheSearchBox()
{
    WriteSetting(false);
    TMainForm Form(Platform());
    QVERIFY(ShowAndActivate(Form));
    // This local hides the Tree() helper for the rest of the function. findChild gives null when
    // there is no such child, so the object name has to match.
    auto* Tree = Form.findChild<QTreeView*>(QStringLiteral("TreeViewSnippets"));
    // The File menu shares the key; pressing it again must not alternate between the two.
    for (int Press = 0; Press < 2; ++Press) {
        // Starts each round away from the box; otherwise the second press would pass just because
        // the focus was there already.
        Tree->setFocus();
        QTest::keyClick(Tree, Qt::Key_F, Qt::AltModifier);
        QVERIFY(HoldsFocus(Word1(Form)));
        // The letter of the access key must not be typed into the box, and no menu may be left
        // open, which the next line checks.
        QVERIFY(Word1(Form)->text().isEmpty());
        QVERIFY(QApplication::activePopupWidget() == nullptr);
    }
}

void TestViewerMainForm::ReloadKeepsTheKeywordsAndRescans()
{
    WriteSetting(false);
    TMainForm Form(Platform());
    QVERIFY(ShowAndActivate(Form));
    Word1(Form)->setText(QStringLiteral("e"));
    Word2(Form)->setEditText(QStringLiteral("m"));
    // Both keywords have to match: "e" alone would keep greeting and reply as well, and these have
    // no "m" in their titles.
    QCOMPARE(TreeTitles(Form), QStringList({"memo", "memo2"}));

    MakeSnippet(QStringLiteral("new memo.snippet"), "fresh");
    QVERIFY(QFile::remove(FBase + QStringLiteral("/memo2.snippet")));
    // The tree still holds the old scan until F5 is pressed. One file has come and one has gone
    // since, so adding alone or removing alone is not enough.
    QTest::keyClick(Word1(Form), Qt::Key_F5);

    QCOMPARE(TreeTitles(Form), QStringList({"memo", "new memo"}));
    // The keywords stay and also apply to the new scan: "new memo" matches both and is listed, the
    // other fixtures stay out.
    QCOMPARE(Word1(Form)->text(), QStringLiteral("e"));
    QCOMPARE(Word2(Form)->currentText(), QStringLiteral("m"));
    QVERIFY(HoldsFocus(Word1(Form)));
    QCOMPARE(PreviewText(Form), QStringLiteral("Memo body"));
}

void TestViewerMainForm::UnreadableFoldersAreCountedInTheStatusBar()
{
    WriteSetting(false);
    MakeSnippet(QStringLiteral("shut/hidden.snippet"), "hidden");
    MakeSnippet(QStringLiteral("locked/hidden too.snippet"), "hidden");
    const QStringList Shut{FBase + "/shut", FBase + "/locked"};
    // With all permission bits gone, the folder still appears in its parent but can be neither
    // listed nor entered.
    for (const QString& Folder : Shut)
        QVERIFY(QFile::setPermissions(Folder, {}));
    // Gives the permissions back however the function is left, also through a failed check or the
    // skip below. Without that, QTemporaryDir could not delete the folders' contents.
    const auto Reopen = qScopeGuard([&] {
        for (const QString& Folder : Shut)
            QFile::setPermissions(Folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    // Root passes over permission bits and would read both folders. Declared after the guard, so
    // it ends first and the permissions are restored with the usual privileges.
    const TWithoutPrivileges Unprivileged;
    if (!Unprivileged.Holds())
        QSKIP("cannot lay down the capabilities that pass over permission bits");
    TMainForm Form(Platform());
    QVERIFY(ShowAndActivate(Form));
    // The number stands for folders, not files: shut and locked make 2.
    QCOMPARE(Control<QStatusBar>(Form, "StatusBar1")->currentMessage(),
             QStringLiteral("2 個のフォルダーを読めませんでした"));
    QVERIFY(FShown.isEmpty());
    // What can be read is listed and selected as usual, and the unreadable folders cause no
    // message box.
    QCOMPARE(SelectedTitle(Form), QStringLiteral("greeting"));
}

void TestViewerMainForm::ShowingAgainRescansAndEmptiesTheBoxes()
{
    WriteFileBytes(GetWordListFilePath(), "Memo\r\n");
    // Resident and with a hot key, so that one press hides the window and the next shows it again.
    WriteSetting(true, true, HotKeyText);
    TMainForm Form(Platform());
    QVERIFY(ShowAndActivate(Form));
    Word1(Form)->setText(QStringLiteral("e"));
    Word2(Form)->setEditText(QStringLiteral("m"));
    // Takes the focus out of the search box, so that the last check can show that it comes back.
    Tree(Form)->setFocus();

    FHotKey->Press();
    QVERIFY(!Form.isVisible());
    // Created while the window is hidden, so only a rescan can bring it into the tree.
    MakeSnippet(QStringLiteral("later.snippet"), "later");
    FHotKey->Press();

    QVERIFY(Form.isVisible());
    QVERIFY(Word1(Form)->text().isEmpty());
    QVERIFY(Word2(Form)->currentText().isEmpty());
    // The text of the second box is emptied but its list is not: "m" was never used with Enter and
    // is not in it, and Memo stays.
    QCOMPARE(HistoryList(Form), QStringList{"Memo"});
    // The result of the rescan may come after the window is visible again, so the tree is looked
    // at only once that is done.
    QVERIFY(WaitForRescan(Form));
    QVERIFY(TreeTitles(Form).contains(QStringLiteral("later")));
    QCOMPARE(SelectedTitle(Form), QStringLiteral("greeting"));
    // The offscreen platform still counts the hidden window as focused, so it would never
    // activate it again as a desktop does.
    QApplication::setActiveWindow(&Form);
    QVERIFY(HoldsFocus(Word1(Form)));
}

// As the system's limit on directory watches would: every show rescans, as without a watch.
void TestViewerMainForm::WatchThatCannotHoldIsSaidInTheStatusBar()
{
    WriteSetting(true, true, HotKeyText);
    TMainFormPlatform Limited = Platform();
    // Replaces one factory and keeps the fakes of Platform() for the rest. With 0 as second
    // argument the real watch fails with the text for a reached limit, as the check of the tooltip
    // shows.
    Limited.CreateDirectoryWatch = [](QObject* Parent) {
        return new TInotifyDirectoryWatch(Parent, 0);
    };
    TMainForm Form(Limited);
    QVERIFY(ShowAndActivate(Form));
    // Longer than the bar: in whole as its tooltip.
    QCOMPARE(Control<QStatusBar>(Form, "StatusBar1")->toolTip(),
             ViewerTexts::WatchFailedFormat.arg(CommonTexts::WatchLimitReached));

    FHotKey->Press();
    MakeSnippet(QStringLiteral("later.snippet"), "later");
    FHotKey->Press();
    QVERIFY(WaitForRescan(Form));
    // Without a working watch the new file is still found, because showing the window scans again.
    QVERIFY(TreeTitles(Form).contains(QStringLiteral("later")));
    QVERIFY(FShown.isEmpty());
}

void TestViewerMainForm::LayoutToggleIsWrittenAndSurvivesARestart()
{
    WriteSetting(false, true);
    const TIniFile Ini(GetIniFilePath());
    // Reads the stored value each time it is called. The window writes through an object of its
    // own, so the test looks at the file and not at the state of the window.
    const auto StoredLayout = [&Ini] {
        return Ini.ReadString(ViewerTexts::SettingSection, ViewerTexts::VerticalLayoutKey, {});
    };

    // Each pass is one run of the program. The first starts vertical and stores "0"; the second
    // has to start horizontal, which shows that the file was read, and stores "1".
    for (const bool Vertical : {true, false}) {
        TMainForm Form(Platform());
        QVERIFY(ShowAndActivate(Form));
        const auto* Splitter = Control<QSplitter>(Form, "Splitter1");
        const auto* Pane = Control<QWidget>(Form, "PanelTreeView");
        const auto* Panel = Control<QWidget>(Form, "Panel1");
        QCOMPARE(Splitter->orientation(), Vertical ? Qt::Vertical : Qt::Horizontal);

        Control<QAction>(Form, "ActionToggleLayout")->trigger();
        // Checked while the window is still open: the choice is stored with the toggle, not when
        // the program ends.
        QCOMPARE(StoredLayout(), Vertical ? QStringLiteral("0") : QStringLiteral("1"));
        QCOMPARE(Splitter->orientation(), Vertical ? Qt::Horizontal : Qt::Vertical);
        // The division goes back to half of the container.
        if (Vertical)
            QTRY_COMPARE(Pane->width(), Panel->width() / 2);
        else
            QTRY_COMPARE(Pane->height(), Panel->height() / 2);
    }
    // The rest of the section stays.
    QCOMPARE(Ini.ReadString(ViewerTexts::SettingSection, ViewerTexts::BaseDirectoryKey, {}), FBase);
    QVERIFY(FShown.isEmpty());
}

void TestViewerMainForm::PlacementRoundTrip_data()
{
    // Added to the stored PixelsPerInch before the second start, as if the placement had been
    // saved on a display of another density.
    QTest::addColumn<int>("PixelsPerInchOffset");

    QTest::newRow("same pixels per inch") << 0;
    QTest::newRow("other pixels per inch") << 24;
}

void TestViewerMainForm::PlacementRoundTrip()
{
    QFETCH(int, PixelsPerInchOffset);
    const QRect SavedRect(60, 70, 500, 440);
    // Chosen away from half of the container, the default division, so that a pane height which
    // was not restored is noticed.
    const int PaneHeight = 123;
    const QScreen* Screen = QGuiApplication::primaryScreen();
    // Part of some key names: on a screen of 800 by 600 the key is "NormPos(800x600)". A placement
    // can thus be stored for each screen size.
    const QString ScreenSize =
        QStringLiteral("(%1x%2)").arg(Screen->geometry().width()).arg(Screen->geometry().height());

    WriteSetting(false, true);
    QSize DefaultSize;
    {
        TMainForm Form(Platform());
        QVERIFY(ShowAndActivate(Form));
        // The size the window has without a stored placement; the row with the other density has
        // to come back to it.
        DefaultSize = Form.size();
        Form.setGeometry(SavedRect);
        QTRY_COMPARE(Form.geometry(), SavedRect);
        auto* Splitter = Control<QSplitter>(Form, "Splitter1");
        // The rest of the height goes to the other pane. The second run has to find the 123 pixels
        // again.
        Splitter->setSizes({PaneHeight, Splitter->height() - PaneHeight});
        QTRY_COMPARE(Control<QWidget>(Form, "PanelTreeView")->height(), PaneHeight);
    }
    // The window is destroyed by now and has written its section. The order of the keys is
    // compared as well, and the placement is there twice, with and without the screen size.
    QCOMPARE(SectionKeys(GetIniFilePath(), QStringLiteral("MainForm")),
             QStringList({"FormVersion", "ShowCmd", "Flags", "PixelsPerInch",
                          "MinMaxPos" + ScreenSize, "MinMaxPos", "NormPos" + ScreenSize, "NormPos",
                          "PanelTreeView_Height", "PanelTreeView_Width"}));
    TIniFile Ini(GetIniFilePath());
    // Writing the placement must leave the section with the settings as it was.
    QCOMPARE(Ini.ReadString(ViewerTexts::SettingSection, ViewerTexts::BaseDirectoryKey, {}), FBase);
    // The history is written even when it is empty.
    QVERIFY(QFileInfo::exists(GetWordListFilePath()));
    QCOMPARE(QFileInfo(GetWordListFilePath()).size(), 0);

    const QString PixelsPerInch = QStringLiteral("PixelsPerInch");
    // Changes just this one value; with an offset of 0 the file stays as the first window left it.
    Ini.WriteInteger(QStringLiteral("MainForm"), PixelsPerInch,
                     Ini.ReadInteger(QStringLiteral("MainForm"), PixelsPerInch, 0) +
                         PixelsPerInchOffset);
    TMainForm Form(Platform());
    QVERIFY(ShowAndActivate(Form));
    // The pane height comes back in both rows, also where the placement of the window is not used.
    QTRY_COMPARE(Control<QWidget>(Form, "PanelTreeView")->height(), PaneHeight);
    // With the same density, position and size are restored exactly. With another one the stored
    // rectangle is not applied and the window opens in its default size.
    if (PixelsPerInchOffset == 0)
        QCOMPARE(Form.geometry(), SavedRect);
    else
        QCOMPARE(Form.size(), DefaultSize);
    QVERIFY(FShown.isEmpty());
}

void TestViewerMainForm::EscapeCloseAndHotKey_data()
{
    QTest::addColumn<int>("Trigger");
    QTest::addColumn<int>("Setup");
    QTest::addColumn<int>("Mode");
    QTest::addColumn<int>("Outcome");

    // Three modes with five rows each. The name of the mode goes into the row names, which would
    // otherwise repeat.
    for (const int Kind : {Resident, NotResident, ResidentWithoutTray}) {
        const char* Mode = Kind == NotResident ? "not resident"
                           : Kind == Resident  ? "resident"
                                               : "resident, no notification area";
        // Escape does not put the window away as long as it has something to reset, in whatever
        // mode.
        QTest::addRow("Escape, text in the box, %s", Mode)
            << int(EscapeKey) << int(TextInBox) << Kind << int(BoxCleared);
        QTest::addRow("Escape, focus in the tree, %s", Mode)
            << int(EscapeKey) << int(FocusInTree) << Kind << int(BoxCleared);
        // What putting the window away means in this mode; the three rows below share it.
        const int Leaves = Kind == NotResident ? ProgramEnded
                           : Kind == Resident  ? WindowHidden
                                               : WindowMinimized;
        QTest::addRow("Escape, empty focused box, %s", Mode)
            << int(EscapeKey) << int(EmptyFocusedBox) << Kind << Leaves;
        QTest::addRow("close request, %s", Mode)
            << int(CloseRequest) << int(TextInBox) << Kind << Leaves;
        // The hot key leaves at once even with the focus in the tree, where Escape would first go
        // back to the search box.
        QTest::addRow("hot key, %s", Mode)
            << int(HotKeyPress) << int(FocusInTree) << Kind << Leaves;
    }
}

void TestViewerMainForm::EscapeCloseAndHotKey()
{
    QFETCH(int, Trigger);
    QFETCH(int, Setup);
    QFETCH(int, Mode);
    QFETCH(int, Outcome);

    WriteSetting(Mode != NotResident, true, HotKeyText);
    // Has to be set before the window asks at start-up. init does not reset this member, so the
    // rollback restores it, also when a check fails.
    const QScopedValueRollback TrayAvailable(FTrayAvailable, Mode != ResidentWithoutTray);
    TMainForm Form(Platform());
    QVERIFY(ShowAndActivate(Form));
    QWidget* Focused = Word1(Form);
    if (Setup == TextInBox) {
        TypeText(Word1(Form), QStringLiteral("p"));
    } else if (Setup == FocusInTree) {
        Focused = Tree(Form);
        Focused->setFocus();
        QTest::keyClick(Focused, Qt::Key_Down);
    }
    // A rebuilt tree selects its first snippet again.
    if (Setup != EmptyFocusedBox)
        QVERIFY(SelectedTitle(Form) != QStringLiteral("greeting"));

    // Ending the program is a request to the event loop, so the trigger has to happen inside a
    // running one to be observed.
    const std::optional<int> EndCode = EndRequestedBy([&] {
        switch (Trigger) {
        case EscapeKey:
            QTest::keyClick(Focused, Qt::Key_Escape);
            break;
        case CloseRequest:
            Form.close();
            break;
        case HotKeyPress:
            FHotKey->Press();
            break;
        }
    });
    QCOMPARE(EndCode.has_value(), Outcome == ProgramEnded);
    // For this outcome the exit code is all there is to check; the state of the window no longer
    // matters.
    if (Outcome == ProgramEnded) {
        QCOMPARE(*EndCode, 0);
        return;
    }
    // A minimized window still counts as visible for Qt, so this line separates hidden from the
    // rest and the next one picks out minimized.
    QCOMPARE(Form.isVisible(), Outcome != WindowHidden);
    QCOMPARE(Form.isMinimized(), Outcome == WindowMinimized);
    if (Outcome == WindowMinimized) {
        // Put away where it can be found, and brought back by the hot key.
        FHotKey->Press();
        QVERIFY(Form.isVisible());
        QVERIFY(!Form.isMinimized());
    }
    if (Outcome == BoxCleared) {
        QVERIFY(Word1(Form)->text().isEmpty());
        QVERIFY(HoldsFocus(Word1(Form)));
        // The whole tree again: six fixture files and the folder mail, so 7 titles.
        QCOMPARE(TreeTitles(Form).size(), FixtureSnippets.size() + 1);
        QCOMPARE(SelectedTitle(Form), QStringLiteral("greeting"));
    }
}

void TestViewerMainForm::HotKeyWhileADialogWaitsLeavesTheWindowAlone()
{
    WriteSetting(true, true, HotKeyText);
    TMainForm Form(Platform());
    QVERIFY(ShowAndActivate(Form));
    TypeText(Word1(Form), QStringLiteral("p"));
    // The tree as it is with "p" typed. A rescan would empty the box and bring the other nodes
    // back.
    const QStringList Narrowed = TreeTitles(Form);

    // Hiding and showing again would rescan and free the records the dialog works on.
    QDialog Dialog(&Form);
    bool StillShown = false;
    // Fires inside the event loop that Dialog.exec starts, so the key is pressed while the modal
    // dialog is waiting.
    QTimer::singleShot(0, &Dialog, [&] {
        FHotKey->Press();
        // Pressed twice: had the first press hidden the window, the second would have shown it
        // again. Visibility alone could therefore look right, which is why box and tree are
        // compared afterwards.
        FHotKey->Press();
        StillShown = Form.isVisible() && Dialog.isVisible();
        // Ends exec; without it the test would wait forever.
        Dialog.reject();
    });
    Dialog.exec();

    QVERIFY(StillShown);
    QCOMPARE(Word1(Form)->text(), QStringLiteral("p"));
    QCOMPARE(TreeTitles(Form), Narrowed);
}

void TestViewerMainForm::RefusedHotKeyIsReported()
{
    FRefuseHotKey = true;
    WriteSetting(true, true, HotKeyText);
    TMainForm Form(Platform());

    // The window has not been shown yet, so the refusal is reported already during construction.
    QCOMPARE(FShown.size(), 1);
    QCOMPARE(FShown[0].Icon, QMessageBox::Critical);
    QCOMPARE(FShown[0].Text, QStringLiteral("ホットキーCtrl+Alt+Sの登録に失敗しました"));
    // One attempt, and the window goes on without the key.
    QCOMPARE(FHotKey->Requests().size(), 1);
    // After the refusal no key counts as registered.
    QVERIFY(FHotKey->Registered().IsEmpty());
    QVERIFY(ShowAndActivate(Form));
    QCOMPARE(SelectedTitle(Form), QStringLiteral("greeting"));
}

void TestViewerMainForm::KeyChosenByTheDesktopIsSaidInTheStatusBar_data()
{
    QTest::addColumn<QString>("TriggerDescription");
    QTest::addColumn<QString>("Notice");

    QTest::newRow("another key")
        << "Ctrl+Alt+F5"
        << "ホットキーはデスクトップの設定で Ctrl+Alt+F5 に割り当てられました";
    // An empty description means that the desktop assigned no key, and the notice has a wording of
    // its own for it.
    QTest::newRow("no key") << ""
                            << "ホットキーはデスクトップの設定で割り当てられませんでした";
}

void TestViewerMainForm::KeyChosenByTheDesktopIsSaidInTheStatusBar()
{
    QFETCH(QString, TriggerDescription);
    QFETCH(QString, Notice);
    WriteSetting(true, true, HotKeyText);
    TMainForm Form(Platform());
    QVERIFY(ShowAndActivate(Form));

    // Called after the window is shown, as a desktop may answer a request for a key later.
    FHotKey->AssignByDesktop(TriggerDescription);
    // The whole notice, also where the window is too narrow for it.
    auto* StatusBar = Control<QStatusBar>(Form, "StatusBar1");
    QCOMPARE(StatusBar->toolTip(), Notice);
    // Works for both forms. If the text was cut, the last character is the ellipsis and what is
    // left begins the notice; if not, a notice without its last character is still a beginning of
    // it.
    QVERIFY(Notice.startsWith(StatusBar->currentMessage().chopped(1)));
    // No box: the desktop's choice is no failure, and the key stays armed as the desktop gave it.
    QVERIFY(FShown.isEmpty());
    QVERIFY(FHotKey->IsActive());
    FHotKey->Press();
    QVERIFY(!Form.isVisible());
}

void TestViewerMainForm::HistoryWithByteOrderMarkIsWrittenBackInLegacyEncoding()
{
    const QString Entries = QStringLiteral("メモ\r\nMemo\r\n");
    // The bytes expected at the end, in the character set that belongs to the locale. A locale
    // that cannot encode Japanese gives no value and fails the test here with a reason.
    const std::optional<QByteArray> Legacy = EncodeText(Entries, LegacyEncodingName());
    QVERIFY2(Legacy.has_value(), "the locale's character set has no Japanese");
    // Stored as UTF-8 with a mark, so the program has to recognise the mark to read メモ correctly.
    WriteFileBytes(GetWordListFilePath(), "\xEF\xBB\xBF" + Entries.toUtf8());
    WriteSetting(false);
    {
        TMainForm Form(Platform());
        QCOMPARE(HistoryList(Form), QStringList({QStringLiteral("メモ"), "Memo"}));
        // The history fills only the list; the second box starts without a keyword.
        QVERIFY(Word2(Form)->currentText().isEmpty());
    }
    // The first window is gone and has written the file: same entries and line ends, but without
    // the mark and no longer in UTF-8.
    QCOMPARE(ReadFileBytes(GetWordListFilePath()), *Legacy);
}

void TestViewerMainForm::RichTextPreview()
{
    MakeSnippet(QStringLiteral("rich.snippet"),
                R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}{\b Bold} plain\par})");
    WriteSetting(false);
    TMainForm Form(Platform());
    QVERIFY(ShowAndActivate(Form));
    Word1(Form)->setText(QStringLiteral("rich"));

    const QTextDocument* Document = Control<QTextEdit>(Form, "RichEditPreview")->document();
    // Trimmed because the \par at the end of the RTF adds a line break to the text.
    QCOMPARE(Document->toPlainText().trimmed(), QStringLiteral("Bold plain"));
    // A cursor takes a document that is not const. It only reads formats here, so the document
    // does not change.
    QTextCursor Cursor(const_cast<QTextDocument*>(Document));
    Cursor.setPosition(1); // the format of the character before the position
    QCOMPARE(Cursor.charFormat().fontWeight(), int(QFont::Bold));
    // In "Bold plain" the character before position 6 is the "p", the first one after the bold
    // word and the space.
    Cursor.setPosition(6);
    QVERIFY(Cursor.charFormat().fontWeight() != int(QFont::Bold));
}

void TestViewerMainForm::LargeSnippetIsPreviewedInPartAndCopiedWhole()
{
    QByteArray Bytes;
    // Adds numbered lines until there are at least 50,000,000 bytes, which is below the limit of
    // 67108864 for reading. Distinct lines make a preview taken from the wrong place show up.
    for (int Line = 0; Bytes.size() < 50'000'000; ++Line)
        Bytes += QByteArray::number(Line) + " large snippet line\n";
    // The name sorts before greeting, so this file is the one previewed at start-up.
    const QString Path = MakeSnippet(QStringLiteral("a-large.snippet"), Bytes);
    WriteSetting(false);
    TMainForm Form(Platform());
    QVERIFY(ShowAndActivate(Form));
    QCOMPARE(SelectedTitle(Form), QStringLiteral("a-large"));

    const QTextDocument* Document = Control<QTextEdit>(Form, "RichEditPreview")->document();
    // The text is ASCII, so bytes and characters are equally many. The 2 allows for the line break
    // before the note and for the paragraph end that characterCount adds.
    QVERIFY(Document->characterCount() <= PreviewMaxBytes + CommonTexts::PreviewCut.size() + 2);
    QCOMPARE(Document->lastBlock().text(), CommonTexts::PreviewCut);
    // Without the note and the line break in front of it, the preview has to be exactly the
    // beginning of the file.
    QVERIFY(
        Bytes.startsWith(PreviewText(Form).chopped(CommonTexts::PreviewCut.size() + 1).toUtf8()));

    // Keys that keep the first match leave its preview as it is.
    const int Revision = Document->revision();
    TypeText(Word1(Form), QStringLiteral("a-"));
    QCOMPARE(SelectedTitle(Form), QStringLiteral("a-large"));
    QCOMPARE(Document->revision(), Revision);

    QTest::keyClick(Word1(Form), Qt::Key_Return);
    // The same size as the file: nothing was cut, and since the last line already ends in a line
    // break none was added.
    QCOMPARE(QGuiApplication::clipboard()->text().size(), Bytes.size());

    // A change of the file shows.
    WriteFileBytes(Path, "changed");
    // "a-l" still matches the same snippet. The selection does not move, and yet the preview must
    // notice that the file is different now.
    TypeText(Word1(Form), QStringLiteral("l"));
    QCOMPARE(PreviewText(Form), QStringLiteral("changed"));
}

void TestViewerMainForm::UnreadableSnippetKeepsThePreviewAndIsNotUsed()
{
    WriteSetting(false);
    TMainForm Form(Platform());
    QVERIFY(ShowAndActivate(Form));
    QCOMPARE(PreviewText(Form), QStringLiteral("Hello\nWorld"));
    // Gone after the scan, as a file that another program deletes.
    const QString Path = FBase + QStringLiteral("/memo.snippet");
    // The tree still lists memo, because nothing scans between the deletion and the keyword.
    QVERIFY(QFile::remove(Path));

    Word2(Form)->setEditText(QStringLiteral("memo"));
    QCOMPARE(SelectedTitle(Form), QStringLiteral("memo"));
    QCOMPARE(FShown.size(), 1);
    QCOMPARE(FShown[0].Icon, QMessageBox::Critical);
    QVERIFY2(FShown[0].Text.startsWith(QStringLiteral("ファイル %1 は開けません。").arg(Path)),
             qPrintable(FShown[0].Text));
    // The selection has moved on to memo, but its text could not be read, so the preview still
    // holds greeting.
    QCOMPARE(PreviewText(Form), QStringLiteral("Hello\nWorld"));

    QTest::keyClick(Word1(Form), Qt::Key_Return);
    // Enter tries to read the file again and reports the same failure a second time; the file is
    // neither copied nor opened.
    QCOMPARE(FShown.size(), 2);
    QCOMPARE(FShown[1].Text, FShown[0].Text);
    QCOMPARE(QGuiApplication::clipboard()->text(), Untouched);
    QVERIFY(FDesktopOpen->Requests().isEmpty());
    QVERIFY(HistoryList(Form).isEmpty());
}

void TestViewerMainForm::NameThatIsNotUtf8IsPreviewedAndCopied()
{
    // E9 followed by a dot is not valid UTF-8, so the name cannot be given as a QString and is
    // written as raw bytes.
    WriteFileUnderBytes(QFile::encodeName(FBase) + "/caf\xE9.snippet", "bonjour");
    WriteSetting(false);
    TMainForm Form(Platform());
    QVERIFY(ShowAndActivate(Form));
    Word1(Form)->setText(QStringLiteral("caf"));

    // The title shows a replacement character for the byte. No file has that name on disk, so
    // preview and copy work only if the program keeps the real name apart from the title.
    QCOMPARE(SelectedTitle(Form), u"caf\uFFFD"_qs);
    QCOMPARE(PreviewText(Form), u"bonjour"_qs);
    QTest::keyClick(Word1(Form), Qt::Key_Return);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"bonjour\n"_qs);
    QCOMPARE(FShown.size(), 0);
}

void TestViewerMainForm::ClickChangesTheSelectionOnlyToAnotherNode_data()
{
    QTest::addColumn<QString>("Node"); // empty: the blank space below the nodes
    QTest::addColumn<int>("Button");
    QTest::addColumn<int>("Modifiers");
    QTest::addColumn<bool>("Double");
    QTest::addColumn<QString>("Selected");

    // The table holds plain int, which the test turns back into Qt's types after fetching.
    const int Left = Qt::LeftButton;
    const int Ctrl = Qt::ControlModifier;
    QTest::newRow("left click on blank space") << "" << Left << 0 << false << "memo";
    QTest::newRow("right click on blank space")
        << "" << int(Qt::RightButton) << 0 << false << "memo";
    QTest::newRow("double click on blank space") << "" << Left << 0 << true << "memo";
    QTest::newRow("Ctrl+click on blank space") << "" << Left << Ctrl << false << "memo";
    // In an ordinary tree Ctrl+click takes the selection off a node; here the node has to stay
    // selected.
    QTest::newRow("Ctrl+click on the selected node") << "memo" << Left << Ctrl << false << "memo";
    QTest::newRow("click on the selected node") << "memo" << Left << 0 << false << "memo";
    QTest::newRow("click on another node") << "memo2" << Left << 0 << false << "memo2";
    QTest::newRow("Ctrl+click on another node") << "memo2" << Left << Ctrl << false << "memo2";
}

// The selection lasts until another node is chosen: the preview and Enter go on using it.
void TestViewerMainForm::ClickChangesTheSelectionOnlyToAnotherNode()
{
    QFETCH(QString, Node);
    QFETCH(int, Button);
    QFETCH(int, Modifiers);
    QFETCH(bool, Double);
    QFETCH(QString, Selected);

    WriteSetting(false);
    TMainForm Form(Platform());
    QVERIFY(ShowAndActivate(Form));
    Word1(Form)->setText(QStringLiteral("memo"));
    QTRY_COMPARE(SelectedTitle(Form), QStringLiteral("memo"));
    QWidget* Viewport = Tree(Form)->viewport();
    // An empty Node means a point close to the lower left corner of the viewport, below the few
    // nodes left; otherwise the middle of the node is used.
    const QPoint Position =
        Node.isEmpty() ? QPoint(5, Viewport->height() - 3)
                       : Tree(Form)->visualRect(NodeTitled(Form, qPrintable(Node))).center();
    // Makes sure that the point is what the row says, a node or blank space, before the click is
    // judged.
    QCOMPARE(Tree(Form)->indexAt(Position).isValid(), !Node.isEmpty());

    const auto ButtonPressed = Qt::MouseButton(Button);
    const auto Held = Qt::KeyboardModifiers(Modifiers);
    if (Double)
        QTest::mouseDClick(Viewport, ButtonPressed, Held, Position);
    else
        QTest::mouseClick(Viewport, ButtonPressed, Held, Position);
    // A right click may have opened the menu; hiding it keeps an open popup from outliving the
    // check.
    Control<QMenu>(Form, "PopupMenuMain")->hide();

    QCOMPARE(SelectedTitle(Form), Selected);
    QCOMPARE(PreviewText(Form), Selected == QStringLiteral("memo") ? QStringLiteral("Memo body")
                                                                   : QStringLiteral("Second memo"));
}

void TestViewerMainForm::ClickThatCommitsACompositionUsesTheNodeClicked_data()
{
    QTest::addColumn<QString>("Composition");
    QTest::addColumn<QString>("Node");
    QTest::addColumn<bool>("Double");
    QTest::addColumn<QString>("Selected");
    // A single click copies nothing, so its rows expect the text that init put on the clipboard.
    QTest::addColumn<QString>("Copied");

    // The whole tree: greeting, mail, reply, thanks, memo, memo2, お礼. "e" keeps greeting,
    // mail, reply, memo and memo2, so that memo2 comes where memo was; "memo" keeps memo and
    // memo2, so that memo comes where greeting was.
    QTest::newRow("click on a node the narrowing keeps") << "e"
                                                         << "memo" << false << "memo" << Untouched;
    QTest::newRow("double click on a node the narrowing keeps") << "e"
                                                                << "memo" << true << "memo"
                                                                << "Memo body\n";
    // What the narrowing left selected; the click has nothing on screen to choose.
    QTest::newRow("click on a node the narrowing removes")
        << "memo"
        << "greeting" << false << "memo" << Untouched;
    // The user asked for the snippet they saw.
    QTest::newRow("double click on a node the narrowing removes") << "memo"
                                                                  << "greeting" << true << "memo"
                                                                  << "Hello\nWorld\n";
}

// The click commits the composition, which narrows the tree under the pointer; the node that
// was under it when the button went down is the one chosen.
void TestViewerMainForm::ClickThatCommitsACompositionUsesTheNodeClicked()
{
    QFETCH(QString, Composition);
    QFETCH(QString, Node);
    QFETCH(bool, Double);
    QFETCH(QString, Selected);
    QFETCH(QString, Copied);

    WriteSetting(false);
    TMainForm Form(Platform());
    QVERIFY(ShowAndActivate(Form));
    // The composition is committed when the focus leaves this box, so the box has to have it
    // first.
    Word1(Form)->setFocus();
    const TCommitOnFocusLoss InputMethod(*Word1(Form), Composition);
    // The composition is visible in the box but not part of its text yet, so the tree is still
    // whole.
    QCOMPARE(SelectedTitle(Form), QStringLiteral("greeting"));

    // Through the window, as the platform delivers it, so that the button is down meanwhile.
    const QPoint Position = Tree(Form)->viewport()->mapTo(
        &Form, Tree(Form)->visualRect(NodeTitled(Form, Node)).center());
    if (Double)
        QTest::mouseDClick(Form.windowHandle(), Qt::LeftButton, {}, Position);
    else
        QTest::mouseClick(Form.windowHandle(), Qt::LeftButton, {}, Position);
    // Shows that the click really took the focus and so set off the commit; otherwise the row
    // would test an ordinary click.
    QCOMPARE(Word1(Form)->text(), Composition);
    // Both compositions narrow お礼 away.
    QTRY_VERIFY(!TreeTitles(Form).contains(QStringLiteral("お礼")));

    // In the rows about greeting the node has been narrowed away, so memo is selected, while a
    // double click still copies the text of greeting.
    QCOMPARE(SelectedTitle(Form), Selected);
    QCOMPARE(PreviewText(Form), QStringLiteral("Memo body"));
    QCOMPARE(QGuiApplication::clipboard()->text(), Copied);
}

void TestViewerMainForm::ContextMenuOnlyOnANodeUnderTheMouse_data()
{
    QTest::addColumn<int>("Reason");
    QTest::addColumn<bool>("OnNode");
    QTest::addColumn<bool>("Opens");

    QTest::newRow("mouse on a node") << int(QContextMenuEvent::Mouse) << true << true;
    QTest::newRow("mouse on an empty area") << int(QContextMenuEvent::Mouse) << false << false;
    // A menu asked for with the keyboard stays closed even though its position is on a node; only
    // the mouse opens it.
    QTest::newRow("keyboard") << int(QContextMenuEvent::Keyboard) << true << false;
}

void TestViewerMainForm::ContextMenuOnlyOnANodeUnderTheMouse()
{
    QFETCH(int, Reason);
    QFETCH(bool, OnNode);
    QFETCH(bool, Opens);

    WriteSetting(false);
    TMainForm Form(Platform());
    QVERIFY(ShowAndActivate(Form));
    Word1(Form)->setText(QStringLiteral("memo"));
    QCOMPARE(SelectedTitle(Form), QStringLiteral("memo"));
    QWidget* Viewport = Tree(Form)->viewport();
    // The node under the mouse is memo2 while memo is selected, so a change of the selection can
    // be seen.
    const QPoint Position = OnNode ? Tree(Form)->visualRect(NodeTitled(Form, "memo2")).center()
                                   : QPoint(5, Viewport->height() - 3);
    QCOMPARE(Tree(Form)->indexAt(Position).isValid(), OnNode);

    // Sent directly to the viewport, because the reason is what the rows differ in and a simulated
    // click would not let the test choose it.
    QContextMenuEvent Event(QContextMenuEvent::Reason(Reason), Position,
                            Viewport->mapToGlobal(Position));
    QApplication::sendEvent(Viewport, &Event);

    auto* Menu = Control<QMenu>(Form, "PopupMenuMain");
    QCOMPARE(Menu->isVisible(), Opens);
    Menu->hide();
    // Opening the menu also selects the node it was opened on, so its actions apply to what the
    // user pointed at. If it stays closed the selection does not change.
    QCOMPARE(SelectedTitle(Form), Opens ? QStringLiteral("memo2") : QStringLiteral("memo"));
    QCOMPARE(PreviewText(Form),
             Opens ? QStringLiteral("Second memo") : QStringLiteral("Memo body"));
}

void TestViewerMainForm::TrayClickTogglesOncePerClick_data()
{
    QTest::addColumn<QList<int>>("Reasons");
    QTest::addColumn<bool>("Shown");

    const int Click = QSystemTrayIcon::Trigger;
    // On X11 a double click arrives as a single click, then the double click.
    const int DoubleClick = QSystemTrayIcon::DoubleClick;
    // The window starts out shown: one toggle hides it, two bring it back.
    QTest::newRow("single click") << QList<int>{Click} << false;
    QTest::newRow("two single clicks") << QList<int>{Click, Click} << true;
    // The first event already hides the window. If the second toggled too, it would be shown
    // again, so a double click has to count once.
    QTest::newRow("double click") << QList<int>{Click, DoubleClick} << false;
    // Four events but two toggles, so the window ends up shown.
    QTest::newRow("two double clicks")
        << QList<int>{Click, DoubleClick, Click, DoubleClick} << true;
    // Neither of these two toggles, so the window stays as it is.
    QTest::newRow("middle click and the menu's click")
        << QList<int>{int(QSystemTrayIcon::MiddleClick), int(QSystemTrayIcon::Context)} << true;
}

void TestViewerMainForm::TrayClickTogglesOncePerClick()
{
    QFETCH(QList<int>, Reasons);
    QFETCH(bool, Shown);

    WriteSetting(true);
    TMainForm Form(Platform());
    QVERIFY(ShowAndActivate(Form));
    auto* TrayIcon = Control<QSystemTrayIcon>(Form, "TrayIcon1");
    // Emits the icon's own signal, so the test needs no notification area and can choose order and
    // reason of the events.
    for (const int Reason : Reasons)
        emit TrayIcon->activated(QSystemTrayIcon::ActivationReason(Reason));
    QCOMPARE(Form.isVisible(), Shown);
    QVERIFY(!Form.isMinimized());
    QVERIFY(FShown.isEmpty());
}

void TestViewerMainForm::NoNotificationAreaIsSaidOnce_data()
{
    QTest::addColumn<bool>("Resident");
    QTest::addColumn<bool>("TrayAvailable");
    QTest::addColumn<bool>("Said");

    QTest::newRow("resident, no notification area") << true << false << true;
    QTest::newRow("resident, notification area") << true << true << false;
    QTest::newRow("not resident, no notification area") << false << false << false;
}

// In the status bar, so that no box stands in the way of the start.
void TestViewerMainForm::NoNotificationAreaIsSaidOnce()
{
    // This local hides the enumerator of the same name in TMode.
    QFETCH(bool, Resident);
    QFETCH(bool, TrayAvailable);
    QFETCH(bool, Said);

    WriteSetting(Resident);
    const QScopedValueRollback Available(FTrayAvailable, TrayAvailable);
    TMainFormPlatform WithSettings = Platform();
    int Edits = 0;
    // Stands in for the settings dialog: counts the calls, changes nothing and returns true as if
    // the user had confirmed.
    WithSettings.EditSetting = [&](TSetting&, TDesktopOpen&) { return ++Edits > 0; };
    TMainForm Form(WithSettings);
    // As wide as the screen, so that the notice is not shortened and can be compared as a whole.
    Form.resize(QGuiApplication::primaryScreen()->availableGeometry().width(), Form.height());
    QVERIFY(ShowAndActivate(Form));
    auto* StatusBar = Control<QStatusBar>(Form, "StatusBar1");
    const QString Notice = QStringLiteral(
        "通知領域がありません。ウィンドウは閉じると最小化され、ホットキーで表示できます。");
    QCOMPARE(ViewerTexts::NoNotificationArea, Notice);
    // One line for both cases: the notice must be there when the row expects it and must be absent
    // when it does not.
    QCOMPARE(StatusBar->currentMessage() == Notice, Said);
    QVERIFY(FShown.isEmpty());

    // Applying the settings again says nothing more.
    StatusBar->clearMessage();
    QTest::keyClick(&Form, Qt::Key_F8);
    // Shows that F8 did lead to the settings. Without this an empty status bar would prove
    // nothing.
    QCOMPARE(Edits, 1);
    QVERIFY(StatusBar->currentMessage().isEmpty());
}

void TestViewerMainForm::StoredPlacementLargerThanTheScreenIsFittedOntoIt()
{
    const QRect Area = QGuiApplication::primaryScreen()->availableGeometry();
    WriteSetting(false);
    {
        TMainForm Form(Platform());
        QVERIFY(ShowAndActivate(Form));
    }
    // As a placement stored at half today's scale: twice as large, and further out.
    TIniFile Ini(GetIniFilePath());
    for (const QString& Key : SectionKeys(GetIniFilePath(), QStringLiteral("MainForm"))) {
        // Catches both the plain key and the one with the screen size, since either could be used
        // for the restore. The values are left, top, right and bottom: an area of 800 by 600 at
        // 0,0 gives "100,80,1700,1280".
        if (Key.startsWith(QStringLiteral("NormPos")))
            Ini.WriteString(QStringLiteral("MainForm"), Key,
                            QStringLiteral("%1,%2,%3,%4")
                                .arg(Area.left() + 100)
                                .arg(Area.top() + 80)
                                .arg(Area.left() + 100 + 2 * Area.width())
                                .arg(Area.top() + 80 + 2 * Area.height()));
    }

    TMainForm Form(Platform());
    QVERIFY(ShowAndActivate(Form));
    // The screen's size, frame included.
    QTRY_COMPARE(Form.frameGeometry(), Area);
}

void TestViewerMainForm::LongHintEndsInAnEllipsis()
{
    WriteSetting(false);
    TMainForm Form(Platform());
    QVERIFY(ShowAndActivate(Form));
    auto* StatusBar = Control<QStatusBar>(Form, "StatusBar1");
    const QFontMetrics Metrics(StatusBar->font());
    // Makes the window as narrow as its layout allows, and the next line checks that the platform
    // went along with it.
    Form.resize(Form.minimumSizeHint().width(), Form.height());
    QTRY_VERIFY(Form.width() < 300);
    const int Wide = QGuiApplication::primaryScreen()->availableGeometry().width();
    // Wider than the narrow window, narrower than the whole screen.
    QString Hint;
    // Adds whole phrases until the hint is at least 100 pixels wider than the bar, so it has to be
    // cut whatever font is used.
    while (Metrics.horizontalAdvance(Hint) < StatusBar->width() + 100)
        Hint += QStringLiteral("検索キーワード word ");
    Hint = Hint.trimmed();
    // The end of the test needs the hint to fit into a window as wide as the screen. If it did
    // not, the fault would be in the test's own text, and this line says so early.
    QVERIFY(Metrics.horizontalAdvance(Hint) < Wide - 100);

    // The event that Qt sends when the pointer is over an action with a status tip; here it goes
    // straight to the window.
    QStatusTipEvent Tip(Hint);
    QApplication::sendEvent(&Form, &Tip);
    const QString Shown = StatusBar->currentMessage();
    QVERIFY2(Shown.endsWith(u'…'), qPrintable(Shown));
    // Without the ellipsis, which is a single character, what is displayed has to be the beginning
    // of the hint.
    QVERIFY(Hint.startsWith(Shown.chopped(1)));
    QVERIFY(Metrics.horizontalAdvance(Shown) <= StatusBar->width());
    // What the bar cannot display in full is offered as its tooltip.
    QCOMPARE(StatusBar->toolTip(), Hint);

    // Room enough again: the whole hint.
    Form.resize(Wide, Form.height());
    // The window has to keep the whole hint to do this, since the bar held only the cut text until
    // now.
    QTRY_COMPARE(StatusBar->currentMessage(), Hint);
    QVERIFY(StatusBar->toolTip().isEmpty());

    // A short hint stays whole, and an empty one clears the bar.
    QStatusTipEvent Short(QStringLiteral("検索"));
    QApplication::sendEvent(&Form, &Short);
    QCOMPARE(StatusBar->currentMessage(), QStringLiteral("検索"));
    // Braces are needed: with round brackets this line would declare a function instead of
    // creating an event.
    QStatusTipEvent Empty{QString()};
    QApplication::sendEvent(&Form, &Empty);
    QVERIFY(StatusBar->currentMessage().isEmpty());
}

// Qt's own texts follow the interface's language, as the application object loads them.
void TestViewerMainForm::KeywordBoxContextMenuIsJapanese()
{
    TMainForm Form(Platform());
    // The menu belongs to the caller, so the pointer deletes it at the end of the test.
    const std::unique_ptr<QMenu> Menu(Word1(Form)->createStandardContextMenu());
    QStringList Texts;
    for (const QAction* Action : Menu->actions())
        Texts.append(Action->text());
    // The expected texts include the access keys. Exactly one entry may contain each text, so a
    // missing translation fails as well as a doubled entry; the message then lists the whole menu.
    for (const QString Expected : {QStringLiteral("元に戻す(&U)"), QStringLiteral("貼り付け(&P)")})
        QVERIFY2(Texts.filter(Expected).size() == 1, qPrintable(Texts.join(u'|')));
}

int main(int Argc, char** Argv)
{
    // Created before the test object and destroyed after it, since widgets and the clipboard need
    // an application object.
    TGuardedApplication Application(Argc, Argv);
    TestViewerMainForm Test;
    // Returns the number of failed tests, so the process ends with 0 only when none failed.
    return QTest::qExec(&Test, Argc, Argv);
}

#include "TestViewerMainForm.moc"
