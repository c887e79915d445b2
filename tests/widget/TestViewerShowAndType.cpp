// The main window between the hot key and a settled tree: it comes up before its rescan, keeps
// every key typed meanwhile, and tells in the status bar how many snippets each narrowing left.

#include "common/core/FileLocations.h"
#include "common/core/UnitCommon.h"
#include "common/core/VersionInfo.h"
#include "common/ui/GuardedApplication.h"
#include "common/ui/MessageBox.h"
#include "tests/support/FakeDesktopOpen.h"
#include "tests/support/FakeGlobalHotKey.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ViewerWindowProbe.h"
#include "viewer/ViewerTexts.h"
#include "viewer/setting/ClassSetting.h"
#include "viewer/window/FormMain.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace Quillary;

namespace {

// Constructed during static initialisation, so the product name is registered before main builds
// the application.
const TVersionBlockRegistration
    VersionBlock({{QStringLiteral("ProductName"), QStringLiteral("Quillary")}});

QLineEdit* Word1(const TMainForm& Form)
{
    return Control<QLineEdit>(Form, "ComboBoxWord1");
}

QString FoundText(const TMainForm& Form)
{
    return Control<QLabel>(Form, "LabelFound")->text();
}

// Keystrokes with their text, as the keyboard gives them.
void TypeText(QWidget* Target, const QString& Text)
{
    // sendEvent runs the handlers before it returns, so a check may follow directly. Each QChar
    // goes out alone, which suits the ASCII texts here; a character outside the BMP would arrive
    // as two halves.
    for (const QChar Character : Text) {
        QKeyEvent Press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(Character));
        QApplication::sendEvent(Target, &Press);
        QKeyEvent Release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(Character));
        QApplication::sendEvent(Target, &Release);
    }
}

void Backspace(QWidget* Target)
{
    QTest::keyClick(Target, Qt::Key_Backspace);
}

} // namespace

class TestViewerShowAndType : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void KeysBeforeTheRescanNarrowTheFreshCatalogue();
    void StatusBarCountsEveryNarrowing();

private:
    TMainFormPlatform Platform();
    void MakeSnippet(const QString& RelativePath);

    std::unique_ptr<QTemporaryDir> FSnippetDirectory;
    // Borrowed: set when the form calls the factory from Platform, and not deleted by this class.
    // It stays null until a form has been built.
    TFakeGlobalHotKey* FHotKey = nullptr;
};

TMainFormPlatform TestViewerShowAndType::Platform()
{
    // The assignment's value is also the return value, so the form and the test hold the same
    // fake. The lambda captures this, so the result must not outlive the test object.
    TMainFormPlatform Result{
        [this](QObject* Parent) { return FHotKey = new TFakeGlobalHotKey(Parent); },
        [](QObject* Parent) { return new TFakeDesktopOpen(Parent); }};
    Result.IsSystemTrayAvailable = [] { return true; };
    return Result;
}

void TestViewerShowAndType::MakeSnippet(const QString& RelativePath)
{
    const QString Path = FSnippetDirectory->filePath(RelativePath);
    QDir().mkpath(QFileInfo(Path).path());
    WriteFileBytes(Path, RelativePath.toUtf8());
}

void TestViewerShowAndType::init()
{
    // An unexpected box is logged and answered with OK, so that no modal dialog blocks the run.
    // The warning alone does not fail the test.
    SetMessageBoxHandler([](const TMessageBoxRequest& Request) {
        qWarning() << "unexpected box:" << Request.Text;
        return QMessageBox::Ok;
    });
    // Assigning the new directory deletes the one left by the previous test.
    FSnippetDirectory = std::make_unique<QTemporaryDir>();
    QVERIFY(FSnippetDirectory->isValid());
    for (const QString& Name : {"mail/reply.snippet", "mail/thanks.snippet", "memo.snippet"})
        MakeSnippet(Name);
    TSetting Setting;
    Setting.SetBaseDirectory(FSnippetDirectory->path());
    Setting.SetFileMask(ViewerTexts::DefaultFileMask);
    Setting.SetHotKey(QStringLiteral("Ctrl+Alt+S"));
    Setting.SetEnableTrayIcon(true);
    Setting.SaveToFile(GetIniFilePath());
}

void TestViewerShowAndType::cleanup()
{
    SetMessageBoxHandler({});
    const TProgramFileLocations Files = ProgramFileLocations(ExecutablePath());
    QFile::remove(Files.IniFile);
    QFile::remove(Files.WordListFile);
    FHotKey = nullptr;
}

// The show only empties what the rescan replaces; the keys typed before the rescan stay in the
// box and narrow the catalogue that it finds, a snippet written meanwhile included.
void TestViewerShowAndType::KeysBeforeTheRescanNarrowTheFreshCatalogue()
{
    TMainForm Form(Platform());
    QVERIFY(ShowAndActivate(Form));
    TypeText(Word1(Form), QStringLiteral("me"));
    FHotKey->Press();
    QVERIFY(!Form.isVisible());
    // Written while the window is hidden, so the earlier scan cannot have seen it.
    MakeSnippet(QStringLiteral("mail/memo of a mail.snippet"));

    FHotKey->Press();
    QVERIFY(Form.isVisible());
    QVERIFY(Word1(Form)->text().isEmpty());
    // Nothing of the last scan is left to be chosen before the new one.
    QVERIFY(TreeTitles(Form).isEmpty());
    QVERIFY(FoundText(Form).isEmpty());
    // Typed before WaitForRescan: the text must wait in the box without bringing back old nodes.
    TypeText(Word1(Form), QStringLiteral("mem"));
    QVERIFY(TreeTitles(Form).isEmpty());

    QVERIFY(WaitForRescan(Form));
    QCOMPARE(Word1(Form)->text(), QStringLiteral("mem"));
    // "mem" drops reply and thanks. The folder mail does not match itself but is listed as the
    // parent of a hit, and the selection goes to the first snippet, not to that folder.
    QCOMPARE(TreeTitles(Form), (QStringList{"mail", "memo of a mail", "memo"}));
    QCOMPARE(SelectedTitle(Form), QStringLiteral("memo of a mail"));
    TypeText(Word1(Form), QStringLiteral(" a"));
    QCOMPARE(TreeTitles(Form), (QStringList{"mail", "memo of a mail"}));
}

void TestViewerShowAndType::StatusBarCountsEveryNarrowing()
{
    TMainForm Form(Platform());
    QVERIFY(ShowAndActivate(Form));
    // Snippets are counted, not nodes: the folder mail makes a fourth node in the tree.
    QCOMPARE(FoundText(Form), QStringLiteral("3 件"));
    // "e" leaves reply and memo, "em" only memo, "emx" nothing. Titles decide, not contents: the
    // bytes of thanks are its own path, whose ".snippet" holds an "e", yet it drops out.
    const QStringList Expected = {"2 件", "1 件", ViewerTexts::NoSnippetFound};
    for (qsizetype Key = 0; Key < Expected.size(); ++Key) {
        TypeText(Word1(Form), QStringLiteral("emx").mid(Key, 1));
        QCOMPARE(FoundText(Form), Expected[Key]);
    }
    // The same steps backwards: "em", "e", then the empty box, which lists everything again.
    for (const QString& Count : {"1 件", "2 件", "3 件"}) {
        Backspace(Word1(Form));
        QCOMPARE(FoundText(Form), Count);
    }
}

int main(int Argc, char** Argv)
{
    // A handwritten main, because QTEST_MAIN would not construct a TGuardedApplication. The
    // application must exist before any widget does.
    TGuardedApplication Application(Argc, Argv);
    TestViewerShowAndType Test;
    return QTest::qExec(&Test, Argc, Argv);
}

#include "TestViewerShowAndType.moc"
