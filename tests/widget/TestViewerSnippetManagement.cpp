/*
 * Drives the main window's create, edit and delete actions against real files in a temporary
 * directory, then compares message boxes, bytes on disk and tree titles. Before each data row,
 * init clears old program files, writes the fixture snippets and saves the settings; only then
 * does a test build its form. A test usually shows the form, selects a node, refreshes the action
 * and triggers it, with a queued callback working the modal editing dialog. Message boxes do not
 * open: a handler records each request in FShown and returns FAnswer, so a test sets FAnswer
 * before it triggers. cleanup runs after failed rows too and undoes what they left behind.
 */
#include "common/core/FileLocations.h"
#include "common/core/UnitCommon.h"
#include "common/core/VersionInfo.h"
#include "common/ui/ActionList.h"
#include "common/ui/GuardedApplication.h"
#include "common/ui/MessageBox.h"
#include "tests/support/FakeDesktopOpen.h"
#include "tests/support/FakeGlobalHotKey.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ViewerWindowProbe.h"
#include "viewer/setting/ClassSetting.h"
#include "viewer/setting/ExampleLibrary.h"
#include "viewer/window/FormFillora.h"
#include "viewer/window/FormMain.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace Quillary;

namespace {

const TVersionBlockRegistration
    VersionBlock({{QStringLiteral("ProductName"), QStringLiteral("Quillary")}});

// Display order: the folder memo with a, the folder b and its deep, then other and top.
const QList<std::pair<QString, QByteArray>> FixtureSnippets = {
    {QStringLiteral("memo/a.snippet"), "A"},
    {QStringLiteral("memo/b/deep.snippet"), "Deep"},
    {QStringLiteral("other.snippet"), "Other"},
    {QStringLiteral("top.snippet"), "Top"},
};

// The data tables carry these values as int, a type QTest columns take without registering a
// metatype.
enum TAction
{
    Create,
    Edit,
};

// Selects the node as the right-click that opens the context menu does.
bool SelectNode(const TMainForm& Form, const QString& Title)
{
    // The search goes by title alone, so a test's titles must be unique in the tree. The fixture's
    // are: memo, a, b, deep, other and top.
    const QModelIndex Node = NodeTitled(Form, Title);
    if (!Node.isValid())
        return false;
    // ClearAndSelect makes the node current and drops the former selection, so exactly one node is
    // selected.
    Tree(Form)->selectionModel()->setCurrentIndex(Node, QItemSelectionModel::ClearAndSelect);
    return SelectedTitle(Form) == Title;
}

// The action as the context menu offers it, its update handler run as before the menu opens.
QAction* UpdatedAction(const TMainForm& Form, const char* Name)
{
    // Must come before the lookup's result is read: without it isEnabled() could still reflect the
    // previous selection.
    Control<TActionList>(Form, "ActionList1")->UpdateActions();
    return Control<QAction>(Form, Name);
}

// Triggers the action and acts in the editing dialog it opens, as a person would; a dialog
// still open afterwards is cancelled. False when no dialog came up.
bool TriggerWithEditingDialog(QAction* Action, const std::function<void(TFilloraForm&)>& WhileShown)
{
    // The queued callback refers to locals of this function. Binding it to Context cancels it if
    // trigger() returns without having run an event loop, so it cannot fire later on dead
    // references.
    QObject Context;
    bool Shown = false;
    // Queued before the trigger, because trigger() does not return while the modal dialog is open.
    // The dialog's own event loop then runs the callback.
    QTimer::singleShot(0, &Context, [&] {
        auto* Dialog = qobject_cast<TFilloraForm*>(QApplication::activeModalWidget());
        if (Dialog == nullptr)
            return;
        Shown = true;
        WhileShown(*Dialog);
        // Without this a dialog that stayed open would keep trigger() from returning. It also
        // covers a failed QCOMPARE in WhileShown, which leaves only that lambda and not the test.
        if (Dialog->isVisible())
            Dialog->reject();
    });
    Action->trigger();
    return Shown;
}

void ClickOk(const TFilloraForm& Dialog)
{
    QTest::mouseClick(Control<QPushButton>(Dialog, "ButtonOk"), Qt::LeftButton);
}

} // namespace

// The main window's create, edit and delete actions with the real editing dialog. The window
// keeps its files next to the running executable, here the test's own.
class TestViewerSnippetManagement : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void ActionsFollowTheSelection_data();
    void ActionsFollowTheSelection();
    void CreateOffersTheSelectedPlace_data();
    void CreateOffersTheSelectedPlace();
    void SavedPathJoinsTheCatalogueOnce_data();
    void SavedPathJoinsTheCatalogueOnce();
    void DeleteAsksRemovesFileAndNode_data();
    void DeleteAsksRemovesFileAndNode();
    void UndeletableFileIsReportedAndKeepsItsNode_data();
    void UndeletableFileIsReportedAndKeepsItsNode();
    void NameThatIsNotUtf8IsEditedAndDeleted();
    void EditThroughALinkAsksWhenItLeadsOutTheBase_data();
    void EditThroughALinkAsksWhenItLeadsOutTheBase();
    void FirstStartCopiesTheExampleLibrary();

private:
    void RemoveProgramFiles();
    TMainFormPlatform Platform();
    void WriteSetting(const QString& FileMask = QStringLiteral("*.snippet"));
    QString SnippetPath(const QString& RelativePath) const { return FBase + u'/' + RelativePath; }
    bool ShowWithTree(TMainForm& Form);

    // Requests in the order they came, emptied by init, so that a test can check both their number
    // and their position.
    QList<TMessageBoxRequest> FShown;
    // One answer for every box of a test. init sets it back to OK, which lets overwriting and
    // deleting go ahead.
    QMessageBox::StandardButton FAnswer = QMessageBox::Ok;
    std::unique_ptr<QTemporaryDir> FSnippetDirectory;
    QString FBase;
    // Set only while a test has taken the write permission from a fixture folder; empty means that
    // cleanup has nothing to restore.
    QString FReadOnlyDirectory;
};

void TestViewerSnippetManagement::RemoveProgramFiles()
{
    // Files that are absent are no error, so this may run at any time. It deletes recursively
    // beside the running executable, so that must be the test's own program.
    QFile::remove(GetIniFilePath());
    QFile::remove(GetWordListFilePath());
    QDir(ProgramFileLocations(ExecutablePath()).DefaultSnippetDirectory).removeRecursively();
}

TMainFormPlatform TestViewerSnippetManagement::Platform()
{
    // Starts from the program's defaults and replaces just the two services that would reach the
    // desktop: the global hot key and the opening of files.
    TMainFormPlatform Platform = TMainFormPlatform::Default();
    Platform.CreateGlobalHotKey = [](QObject* Parent) { return new TFakeGlobalHotKey(Parent); };
    Platform.CreateDesktopOpen = [](QObject* Parent) { return new TFakeDesktopOpen(Parent); };
    return Platform;
}

void TestViewerSnippetManagement::WriteSetting(const QString& FileMask)
{
    // Must run before the form is constructed. A second call overwrites the file that init saved,
    // which is how a test brings in another mask.
    TSetting Setting;
    Setting.SetBaseDirectory(FBase);
    Setting.SetFileMask(FileMask);
    Setting.SetEnableTrayIcon(false);
    Setting.SaveToFile(GetIniFilePath());
}

bool TestViewerSnippetManagement::ShowWithTree(TMainForm& Form)
{
    // An empty tree counts as failure, so a test that expects no snippets has to show its form and
    // wait for the rescan itself.
    return ShowAndActivate(Form) && !TreeTitles(Form).isEmpty();
}

void TestViewerSnippetManagement::init()
{
    // Clears what a run that ended without cleanup may have left, since leftover settings or
    // snippets would change the start.
    RemoveProgramFiles();
    FShown.clear();
    FAnswer = QMessageBox::Ok;
    // Captures this, so cleanup has to take the handler away before the test object goes.
    SetMessageBoxHandler([this](const TMessageBoxRequest& Request) {
        FShown.append(Request);
        return FAnswer;
    });
    FSnippetDirectory = std::make_unique<QTemporaryDir>();
    QVERIFY(FSnippetDirectory->isValid());
    FBase = FSnippetDirectory->path();
    for (const auto& [RelativePath, Bytes] : FixtureSnippets) {
        QDir().mkpath(QFileInfo(SnippetPath(RelativePath)).path());
        WriteFileBytes(SnippetPath(RelativePath), Bytes);
    }
    // A create dialog offers the clipboard's text as the new snippet, so a known text makes the
    // saved bytes predictable.
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    WriteSetting();
}

void TestViewerSnippetManagement::cleanup()
{
    // Writable again, so that the temporary directory can go.
    if (!FReadOnlyDirectory.isEmpty())
        QFile(FReadOnlyDirectory)
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    FReadOnlyDirectory.clear();
    SetMessageBoxHandler({});
    RemoveProgramFiles();
}

void TestViewerSnippetManagement::ActionsFollowTheSelection_data()
{
    QTest::addColumn<QString>("Keyword");
    QTest::addColumn<QString>("Selected");
    QTest::addColumn<bool>("CanCreate");
    QTest::addColumn<bool>("CanEdit");

    // No fixture title contains "zzz", so the tree empties and nothing can be selected. Creating
    // is then off as well, because it takes its place from the selection.
    QTest::newRow("empty tree") << "zzz"
                                << "" << false << false;
    QTest::newRow("folder") << ""
                            << "memo" << true << false;
    QTest::newRow("snippet") << ""
                             << "top" << true << true;
}

void TestViewerSnippetManagement::ActionsFollowTheSelection()
{
    QFETCH(QString, Keyword);
    QFETCH(QString, Selected);
    QFETCH(bool, CanCreate);
    QFETCH(bool, CanEdit);

    TMainForm Form(Platform());
    QVERIFY(ShowWithTree(Form));
    Control<QLineEdit>(Form, "ComboBoxWord1")->setText(Keyword);
    if (!Selected.isEmpty())
        QVERIFY(SelectNode(Form, Selected));
    QCOMPARE(SelectedTitle(Form), Selected);

    QCOMPARE(UpdatedAction(Form, "ActionCreateSnippet")->isEnabled(), CanCreate);
    QCOMPARE(UpdatedAction(Form, "ActionEditSnippet")->isEnabled(), CanEdit);
    // Delete shares the CanEdit column: both actions need a snippet, and a folder is not enough.
    QCOMPARE(UpdatedAction(Form, "ActionDeleteSnippet")->isEnabled(), CanEdit);
}

void TestViewerSnippetManagement::CreateOffersTheSelectedPlace_data()
{
    QTest::addColumn<QString>("FileMask");
    QTest::addColumn<QString>("Selected");
    QTest::addColumn<QString>("Directory"); // below the base directory
    QTest::addColumn<QString>("Title");
    QTest::addColumn<QString>("Ext");

    // Selecting a folder offers that folder itself, and its name in brackets begins the title.
    QTest::newRow("folder") << "*.snippet"
                            << "memo"
                            << "/memo"
                            << "[memo] "
                            << ".snippet";
    QTest::newRow("top-level snippet") << "*.snippet"
                                       << "top"
                                       << ""
                                       << ""
                                       << ".snippet";
    // Only the innermost folder goes into the title: for memo/b/deep it is "[b] ", while the
    // directory keeps the whole way.
    QTest::newRow("snippet two folders down") << "*.snippet"
                                              << "deep"
                                              << "/memo/b"
                                              << "[b] "
                                              << ".snippet";
    // The extension offered is not that of the first pattern, ".txt".
    QTest::newRow("mask of several patterns") << "*.txt;*.snippet"
                                              << "a"
                                              << "/memo"
                                              << "[memo] "
                                              << ".snippet";
    // a.snippet is selected and yet no extension is expected, so it comes from the mask and not
    // from the selected file.
    QTest::newRow("mask without an extension") << "*"
                                               << "a"
                                               << "/memo"
                                               << "[memo] "
                                               << "";
}

void TestViewerSnippetManagement::CreateOffersTheSelectedPlace()
{
    QFETCH(QString, FileMask);
    QFETCH(QString, Selected);
    QFETCH(QString, Directory);
    QFETCH(QString, Title);
    QFETCH(QString, Ext);

    // Replaces the settings saved by init while no form exists yet.
    WriteSetting(FileMask);
    TMainForm Form(Platform());
    QVERIFY(ShowWithTree(Form));
    QVERIFY(SelectNode(Form, Selected));
    // Folders count too: the fixture gives six nodes, four snippets and the folders memo and b.
    const qsizetype Nodes = TreeTitles(Form).size();

    const bool Shown = TriggerWithEditingDialog(
        UpdatedAction(Form, "ActionCreateSnippet"), [&](TFilloraForm& Dialog) {
            QCOMPARE(Dialog.Dir(), FBase + Directory);
            QVERIFY(Dialog.Path().isEmpty());
            QCOMPARE(Dialog.Title(), Title);
            QCOMPARE(Dialog.Ext(), Ext);
            QCOMPARE(Control<QPlainTextEdit>(Dialog, "MemoSnippet")->toPlainText(),
                     QStringLiteral("clip"));
            // The offered prefix is kept. With memo selected the title becomes "[memo] new", and
            // the file is then expected at memo/[memo] new.snippet below the base.
            Control<QLineEdit>(Dialog, "EditTitle")->setText(Title + QStringLiteral("new"));
            ClickOk(Dialog);
        });

    QVERIFY(Shown);
    QVERIFY(FShown.isEmpty());
    QCOMPARE(ReadFileBytes(FBase + Directory + u'/' + Title + QStringLiteral("new") + Ext),
             QByteArray("clip"));
    const QStringList Titles = TreeTitles(Form);
    // One node more, and the new title just once: the saved snippet joins its existing folder, and
    // no second folder node appears.
    QCOMPARE(Titles.size(), Nodes + 1);
    QCOMPARE(Titles.count(Title + QStringLiteral("new")), 1);
}

void TestViewerSnippetManagement::SavedPathJoinsTheCatalogueOnce_data()
{
    QTest::addColumn<int>("Action");
    QTest::addColumn<QString>("Selected");
    QTest::addColumn<QString>("NewTitle");
    QTest::addColumn<bool>("Asks");
    QTest::addColumn<bool>("Added");

    // other.snippet already exists: the window asks, replaces its bytes and must not list it a
    // second time.
    QTest::newRow("new snippet over a catalogue file") << int(Create) << "top"
                                                       << "other" << true << false;
    QTest::newRow("edit in place") << int(Edit) << "top"
                                   << "top" << false << false;
    // Saving under another file's name replaces that file, while top.snippet stays as it was.
    QTest::newRow("edit onto another catalogue file") << int(Edit) << "top"
                                                      << "other" << true << false;
    // top2.snippet is new, so no question comes and the tree gains a node beside the one for top.
    QTest::newRow("edit under a new name") << int(Edit) << "top"
                                           << "top2" << false << true;
}

void TestViewerSnippetManagement::SavedPathJoinsTheCatalogueOnce()
{
    QFETCH(int, Action);
    QFETCH(QString, Selected);
    QFETCH(QString, NewTitle);
    QFETCH(bool, Asks);
    QFETCH(bool, Added);

    TMainForm Form(Platform());
    QVERIFY(ShowWithTree(Form));
    QVERIFY(SelectNode(Form, Selected));
    const QStringList Before = TreeTitles(Form);
    // Holds for all rows because top lies directly in the base, so both actions save there.
    const QString Target = SnippetPath(NewTitle + QStringLiteral(".snippet"));

    const char* ActionName = Action == Create ? "ActionCreateSnippet" : "ActionEditSnippet";
    const bool Shown =
        TriggerWithEditingDialog(UpdatedAction(Form, ActionName), [&](TFilloraForm& Dialog) {
            // What a create dialog offers is checked in CreateOffersTheSelectedPlace, so here just
            // the edited file's data are compared.
            if (Action == Edit) {
                QCOMPARE(Dialog.Dir(), FBase);
                QCOMPARE(Dialog.Path(), SnippetPath(Selected + QStringLiteral(".snippet")));
                QCOMPARE(Dialog.Title(), Selected);
                QCOMPARE(Control<QPlainTextEdit>(Dialog, "MemoSnippet")->toPlainText(),
                         QStringLiteral("Top"));
            }
            Control<QPlainTextEdit>(Dialog, "MemoSnippet")->setPlainText(QStringLiteral("saved"));
            Control<QLineEdit>(Dialog, "EditTitle")->setText(NewTitle);
            ClickOk(Dialog);
            // The dialog has to close by itself, also after an overwrite question, which FAnswer
            // answers with OK. Otherwise the helper's reject() would hide the difference.
            QVERIFY(!Dialog.isVisible());
        });

    QVERIFY(Shown);
    QCOMPARE(FShown.size(), Asks ? 1 : 0);
    if (Asks)
        QCOMPARE(FShown[0].Text,
                 QStringLiteral("すでにファイルが存在しています。上書きしますか？\n") + Target);
    QCOMPARE(ReadFileBytes(Target), QByteArray("saved"));
    // Neither a create nor an edit under another name may touch the snippet that was selected.
    if (Target != SnippetPath(QStringLiteral("top.snippet")))
        QCOMPARE(ReadFileBytes(SnippetPath(QStringLiteral("top.snippet"))), QByteArray("Top"));
    QStringList Expected = Before;
    // Appending is right only because "top2" sorts directly after "top", the last node. A row
    // whose title sorts earlier would need its place worked out.
    if (Added)
        Expected.append(NewTitle);
    QCOMPARE(TreeTitles(Form), Expected);
}

void TestViewerSnippetManagement::DeleteAsksRemovesFileAndNode_data()
{
    QTest::addColumn<int>("Answer");

    QTest::newRow("OK") << int(QMessageBox::Ok);
    QTest::newRow("Cancel") << int(QMessageBox::Cancel);
}

void TestViewerSnippetManagement::DeleteAsksRemovesFileAndNode()
{
    QFETCH(int, Answer);

    TMainForm Form(Platform());
    QVERIFY(ShowWithTree(Form));
    QVERIFY(SelectNode(Form, QStringLiteral("other")));
    const QStringList Before = TreeTitles(Form);
    // Set before the trigger, because the handler answers while trigger() is still running.
    FAnswer = QMessageBox::StandardButton(Answer);

    UpdatedAction(Form, "ActionDeleteSnippet")->trigger();

    QCOMPARE(FShown.size(), 1);
    QCOMPARE(FShown[0].Icon, QMessageBox::Question);
    QCOMPARE(FShown[0].Buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(FShown[0].Text, QStringLiteral("スニペットを削除して良いですか？\nother.snippet"));
    const bool Deleted = Answer == QMessageBox::Ok;
    QCOMPARE(QFileInfo::exists(SnippetPath(QStringLiteral("other.snippet"))), !Deleted);
    QStringList Expected = Before;
    if (Deleted)
        Expected.removeOne(QStringLiteral("other"));
    QCOMPARE(TreeTitles(Form), Expected);
    // After the deletion the selection goes to the first snippet in the tree, a, and not to a
    // neighbour of other or to the folder memo. The preview must follow it.
    QCOMPARE(SelectedTitle(Form), Deleted ? QStringLiteral("a") : QStringLiteral("other"));
    QCOMPARE(Control<QTextEdit>(Form, "RichEditPreview")->toPlainText(),
             Deleted ? QStringLiteral("A") : QStringLiteral("Other"));
}

void TestViewerSnippetManagement::UndeletableFileIsReportedAndKeepsItsNode_data()
{
    QTest::addColumn<bool>("ReadOnlyDirectory");

    QTest::newRow("read-only directory") << true;
    // Refused for root too.
    QTest::newRow("directory replaced by a file") << false;
}

void TestViewerSnippetManagement::UndeletableFileIsReportedAndKeepsItsNode()
{
    QFETCH(bool, ReadOnlyDirectory);

    TMainForm Form(Platform());
    QVERIFY(ShowWithTree(Form));
    QVERIFY(SelectNode(Form, QStringLiteral("deep")));
    const QStringList Before = TreeTitles(Form);
    const QString Directory = SnippetPath(QStringLiteral("memo/b"));
    // The system error that the message must end with. Once memo/b is a plain file, a path leading
    // through it fails with ENOTDIR.
    int Error = ENOTDIR;
    if (ReadOnlyDirectory) {
        // Permission bits do not hold root back, so the deletion would succeed. Skipping comes
        // before anything is changed.
        if (::geteuid() == 0)
            QSKIP("root deletes from a read-only directory; the other row covers root");
        // Removing a file needs write permission on its directory, not on the file. The execute
        // bit stays, so that the snippet inside can still be looked up.
        QVERIFY(QFile(Directory).setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        // Remembered at once, so that cleanup restores the permission even if a later check fails.
        FReadOnlyDirectory = Directory;
        Error = EACCES;
    } else {
        // The form has already scanned, so its tree still shows deep although the folder is gone
        // from the disk.
        QVERIFY(QDir(Directory).removeRecursively());
        WriteFileBytes(Directory, "a file");
    }

    UpdatedAction(Form, "ActionDeleteSnippet")->trigger();

    // First the question, answered with OK, then the error.
    QCOMPARE(FShown.size(), 2);
    QCOMPARE(FShown[1].Icon, QMessageBox::Critical);
    const QString Path = SnippetPath(QStringLiteral("memo/b/deep.snippet"));
    QCOMPARE(FShown[1].Text, QStringLiteral("ファイル \"%1\" を削除できません。%2")
                                 .arg(Path, QString::fromLocal8Bit(std::strerror(Error))));
    QCOMPARE(TreeTitles(Form), Before);
    QCOMPARE(SelectedTitle(Form), QStringLiteral("deep"));
    // The read-only folder still holds the snippet. In the other row nothing can exist below a
    // plain file.
    QCOMPARE(QFileInfo::exists(Path), ReadOnlyDirectory);
}

// A newcomer's first start: the example library fills the snippet directory made for it, and
// the tree's menu creates a snippet among the examples. Once the settings are there, a start
// after every example was deleted copies nothing.
// The dialog shows U+FFFD for such bytes; left as shown, the name keeps them.
void TestViewerSnippetManagement::NameThatIsNotUtf8IsEditedAndDeleted()
{
    // 0xE8 before "r" and 0xE9 before the dot are not valid UTF-8, and each shows as one U+FFFD. A
    // hex escape takes in every hex digit that follows, so take care when changing the letter
    // after it.
    const QByteArray Folder = QFile::encodeName(FBase) + "/fold\xE8r";
    const QByteArray File = Folder + "/caf\xE9.snippet";
    // The system call takes the raw bytes. A name passed as QString would be encoded anew and lose
    // them.
    QCOMPARE(::mkdir(Folder.constData(), 0755), 0);
    WriteFileUnderBytes(File, "old");
    TMainForm Form(Platform());
    QVERIFY(ShowWithTree(Form));
    QVERIFY(SelectNode(Form, u"caf\uFFFD"_qs));
    const QStringList Before = TreeTitles(Form);

    const bool Shown = TriggerWithEditingDialog(
        UpdatedAction(Form, "ActionEditSnippet"), [&](TFilloraForm& Dialog) {
            QCOMPARE(Control<QLineEdit>(Dialog, "EditTitle")->text(), u"caf\uFFFD"_qs);
            QCOMPARE(Control<QPlainTextEdit>(Dialog, "MemoSnippet")->toPlainText(), u"old"_qs);
            Control<QPlainTextEdit>(Dialog, "MemoSnippet")->setPlainText(u"saved"_qs);
            // OK with the title untouched must save to the same file, so no overwrite question may
            // come.
            ClickOk(Dialog);
            QVERIFY(!Dialog.isVisible());
        });
    QVERIFY(Shown);
    QCOMPARE(FShown.size(), 0);
    QCOMPARE(ReadFileUnderBytes(File), "saved");
    QCOMPARE(TreeTitles(Form), Before);
    QCOMPARE(Control<QTextEdit>(Form, "RichEditPreview")->toPlainText(), u"saved"_qs);

    UpdatedAction(Form, "ActionDeleteSnippet")->trigger();
    QCOMPARE(FShown.size(), 1);
    // The box gives the file name without its folder, with U+FFFD in place of the byte.
    QCOMPARE(FShown[0].Text, u"スニペットを削除して良いですか？\ncaf\uFFFD.snippet"_qs);
    // Asks by the raw bytes. A lookup by the shown name would miss the file whether or not it was
    // deleted, and so prove nothing.
    QVERIFY(::access(File.constData(), F_OK) != 0);
    QVERIFY(!TreeTitles(Form).contains(u"caf\uFFFD"_qs));
}

void TestViewerSnippetManagement::EditThroughALinkAsksWhenItLeadsOutTheBase_data()
{
    QTest::addColumn<bool>("LeadsOutside");

    QTest::newRow("to a file outside the base") << true;
    QTest::newRow("to a file in the base") << false;
}

// A shared library may hold a link to any of the user's files.
void TestViewerSnippetManagement::EditThroughALinkAsksWhenItLeadsOutTheBase()
{
    QFETCH(bool, LeadsOutside);

    QTemporaryDir Elsewhere;
    QVERIFY(Elsewhere.isValid());
    // The outside target has no snippet extension. It is the link's own name, linked.snippet, that
    // matches the mask.
    const QString Target = LeadsOutside ? WriteFileBytes(Elsewhere.filePath(u"rc"_qs), "kept")
                                        : SnippetPath(u"top.snippet"_qs);
    // Made before the form, so that its first scan finds the link.
    QVERIFY(QFile::link(Target, SnippetPath(u"memo/linked.snippet"_qs)));
    // Declines the question in the outside row. The other row expects no box, so there the answer
    // goes unused.
    FAnswer = QMessageBox::Cancel;
    TMainForm Form(Platform());
    QVERIFY(ShowWithTree(Form));
    QVERIFY(SelectNode(Form, u"linked"_qs));
    const QByteArray Before = ReadFileBytes(Target);

    const bool Shown = TriggerWithEditingDialog(
        UpdatedAction(Form, "ActionEditSnippet"), [&](TFilloraForm& Dialog) {
            Control<QPlainTextEdit>(Dialog, "MemoSnippet")->setPlainText(u"saved"_qs);
            ClickOk(Dialog);
            // A declined question leaves the dialog open with its text, and the helper then
            // cancels it. Inside the base the dialog closes after saving.
            QCOMPARE(Dialog.isVisible(), LeadsOutside);
        });
    QVERIFY(Shown);
    if (LeadsOutside) {
        QCOMPARE(FShown.size(), 1);
        QCOMPARE(FShown[0].Icon, QMessageBox::Question);
        QCOMPARE(FShown[0].DefaultButton, QMessageBox::Cancel);
        // The question names the resolved path, not the link. Comparing with the canonical form
        // also holds where the temporary directory is itself reached through a link.
        QVERIFY2(FShown[0].Text.endsWith(u'\n' + QFileInfo(Target).canonicalFilePath()),
                 qPrintable(FShown[0].Text));
        QCOMPARE(ReadFileBytes(Target), Before);
    } else {
        QVERIFY(FShown.isEmpty());
        // Read through the target's own path, so the save must have gone through the link into
        // top.snippet rather than replaced the link.
        QCOMPARE(ReadFileBytes(Target), QByteArray("saved"));
    }
}

void TestViewerSnippetManagement::FirstStartCopiesTheExampleLibrary()
{
    // Removes the settings that init has just saved, because a first start is one without them.
    // The fixture directory therefore plays no part here.
    RemoveProgramFiles();
    const QString Library = ExampleLibraryDirectory();
    QVERIFY(QDir().mkpath(Library + QStringLiteral("/挨拶")));
    // A failed check returns from the test early, and the guard removes the library then too.
    // Library is declared before the guard, so the reference is still valid when it runs.
    const auto RemoveLibrary = qScopeGuard([&Library] { QDir(Library).removeRecursively(); });
    // One example starts with a UTF-8 byte order mark and the next has none; both have to appear
    // in the tree.
    WriteFileBytes(Library + QStringLiteral("/挨拶/お礼.snippet"),
                   "\xEF\xBB\xBF" + QStringLiteral("ありがとう").toUtf8());
    WriteFileBytes(Library + QStringLiteral("/使い方.snippet"), "右クリックで作成");
    const QString Snippets = ProgramFileLocations(ExecutablePath()).DefaultSnippetDirectory;

    {
        // The inner scope ends the first form before its directory is emptied and a second form
        // starts.
        TMainForm Form(Platform());
        QVERIFY(ShowWithTree(Form));
        const QStringList Titles = TreeTitles(Form);
        QVERIFY2(Titles.contains(QStringLiteral("お礼")) &&
                     Titles.contains(QStringLiteral("使い方")),
                 qPrintable(Titles.join(u'|')));
        // A top-level example, so the new snippet goes directly into the snippet directory.
        QVERIFY(SelectNode(Form, QStringLiteral("使い方")));
        QVERIFY(TriggerWithEditingDialog(
            UpdatedAction(Form, "ActionCreateSnippet"), [](TFilloraForm& Dialog) {
                Control<QLineEdit>(Dialog, "EditTitle")->setText(QStringLiteral("わたしのメモ"));
                ClickOk(Dialog);
            }));
        QVERIFY(FShown.isEmpty());
        QCOMPARE(ReadFileBytes(Snippets + QStringLiteral("/わたしのメモ.snippet")),
                 QByteArray("clip"));
    }

    // Leaves an empty directory and does not touch the settings, which is the state after a user
    // has deleted every example.
    QVERIFY(QDir(Snippets).removeRecursively() && QDir().mkpath(Snippets));
    TMainForm Again(Platform());
    // ShowWithTree would fail here, because the tree is expected to be empty.
    Again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Again));
    QVERIFY(WaitForRescan(Again));
    QVERIFY(TreeTitles(Again).isEmpty());
    // The disk is checked as well as the tree. Without NoDotAndDotDot the entries "." and ".."
    // would count, and no directory would be empty.
    QVERIFY(QDir(Snippets).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
}

int main(int Argc, char** Argv)
{
    TGuardedApplication Application(Argc, Argv);
    TestViewerSnippetManagement Test;
    return QTest::qExec(&Test, Argc, Argv);
}

#include "TestViewerSnippetManagement.moc"
