#include "common/core/FileLocations.h"
#include "common/core/UnitCommon.h"
#include "common/ui/GuardedApplication.h"
#include "common/ui/MessageBox.h"
#include "expander/window/FormMain.h"
#include "expander/window/PlainTextView.h"
#include "tests/support/FakeDesktopOpen.h"
#include "tests/support/FakeGlobalHotKey.h"
#include "tests/support/ProgramEnd.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ViewerWindowProbe.h"
#include "viewer/ViewerTexts.h"
#include "viewer/setting/ClassSetting.h"
#include "viewer/window/FormFillora.h"
#include "viewer/window/FormMain.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

const QString Untouched = QStringLiteral("untouched");

QLineEdit* Word1(const Quillary::TMainForm& Viewer)
{
    return Control<QLineEdit>(Viewer, "ComboBoxWord1");
}

QString PreviewText(const Quillary::TMainForm& Viewer)
{
    return Control<QTextEdit>(Viewer, "RichEditPreview")->toPlainText();
}

QPlainTextEdit* ValuesBox(const Fillora::TMainForm& Expander)
{
    return Control<QPlainTextEdit>(Expander, "MemoParams");
}

QString ResultText(const Fillora::TMainForm& Expander)
{
    return Control<Fillora::TPlainTextView>(Expander, "RichEditAfter")->Text();
}

// Runs the dialog modally; WhileShown acts in it once it is up. The dialog is cancelled after.
void RunDialog(Quillary::TFilloraForm& Dialog, const std::function<void()>& WhileShown)
{
    QTimer::singleShot(0, &Dialog, [&] {
        QApplication::setActiveWindow(&Dialog);
        if (QTest::qWaitForWindowActive(&Dialog))
            WhileShown();
        else
            qWarning("the dialog did not become active");
        Dialog.reject();
    });
    Dialog.exec();
}

} // namespace

// Both programs' windows in one process, as this test and the benchmark link them. Being one
// process, they share the files of its executable: one INI file, kept apart by section.
class TestProgramsCoexist : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void ViewerOpensInTheExpanderWhatTheExpanderFills_data();
    void ViewerOpensInTheExpanderWhatTheExpanderFills();
    void EditDialogAndExpanderWindowKeepTheirOwnPlacement();

private:
    void RemoveProgramFiles();
    Quillary::TMainFormPlatform Platform();

    QList<TMessageBoxRequest> FShown;
    std::unique_ptr<QTemporaryDir> FSnippetDirectory;
    TFakeDesktopOpen* FDesktopOpen = nullptr;
};

void TestProgramsCoexist::RemoveProgramFiles()
{
    const TProgramFileLocations Files = ProgramFileLocations(ExecutablePath());
    QFile::remove(Files.IniFile);
    QFile::remove(Files.WordListFile);
    QDir(Files.DefaultSnippetDirectory).removeRecursively();
    QDir().mkpath(QFileInfo(Files.WordListFile).path());
}

Quillary::TMainFormPlatform TestProgramsCoexist::Platform()
{
    return {[](QObject* Parent) { return new TFakeGlobalHotKey(Parent); },
            [this](QObject* Parent) { return FDesktopOpen = new TFakeDesktopOpen(Parent); }};
}

void TestProgramsCoexist::init()
{
    RemoveProgramFiles();
    FShown.clear();
    SetMessageBoxHandler([this](const TMessageBoxRequest& Request) {
        FShown.append(Request);
        return QMessageBox::Ok;
    });
    FSnippetDirectory = std::make_unique<QTemporaryDir>();
    QVERIFY(FSnippetDirectory->isValid());
    QGuiApplication::clipboard()->setText(Untouched);
}

void TestProgramsCoexist::cleanup()
{
    SetMessageBoxHandler({});
    RemoveProgramFiles();
    FDesktopOpen = nullptr;
}

void TestProgramsCoexist::ViewerOpensInTheExpanderWhatTheExpanderFills_data()
{
    QTest::addColumn<QByteArray>("Bytes");
    // Whether the viewer hands the file to the expander rather than copying it.
    QTest::addColumn<bool>("Opened");
    // Names: the expander's values box as the file leaves it; Values: what the user puts there
    // instead; Result: the expansion, which Copy puts on the clipboard.
    QTest::addColumn<QString>("Names");
    QTest::addColumn<QString>("Values");
    QTest::addColumn<QString>("Result");

    QTest::newRow("one name") << QByteArray("Dear ${name},\nbye") << true << "name"
                              << "Ann\nBob"
                              << "Dear Ann,\nbye\nDear Bob,\nbye\n";
    QTest::newRow("a name in two cases") << QByteArray("${Who} and ${WHO}") << true << "Who"
                                         << "Ann"
                                         << "Ann and Ann\n";
    QTest::newRow("byte-order mark, CRLF, Japanese")
        << "\xEF\xBB\xBF" + QStringLiteral("${name_1} 様\r\nお世話になっております。").toUtf8()
        << true << "name_1" << QStringLiteral("佐藤")
        << QStringLiteral("佐藤 様\nお世話になっております。\n");
    QTest::newRow("UTF-16LE mark")
        << "\xFF\xFE" + Utf16LE(QStringLiteral("件名: ${Subject}")) << true << "Subject"
        << QStringLiteral("ご案内") << QStringLiteral("件名: ご案内\n");
    // What the viewer copies, the expander gives back unchanged: it finds nothing to fill.
    QTest::newRow("${}") << QByteArray("cost ${}") << false << ""
                         << ""
                         << "cost ${}\n";
    QTest::newRow("${a-b}") << QByteArray("${a-b}\r\nnext") << false << ""
                            << ""
                            << "${a-b}\nnext\n";
    QTest::newRow("$ {x}") << QByteArray("$ {x}") << false << ""
                           << ""
                           << "$ {x}\n";
    QTest::newRow("name beyond ASCII") << QStringLiteral("${名前} 様").toUtf8() << false << ""
                                       << "" << QStringLiteral("${名前} 様\n");
}

// The viewer decides by the snippet's text whether the expander is needed; the expander, given
// the same file, must find a name in it exactly then. The expander's Copy ends only its own
// window: the viewer beside it goes on as it was.
void TestProgramsCoexist::ViewerOpensInTheExpanderWhatTheExpanderFills()
{
    QFETCH(QByteArray, Bytes);
    QFETCH(bool, Opened);
    QFETCH(QString, Names);
    QFETCH(QString, Values);
    QFETCH(QString, Result);

    const QString Base = FSnippetDirectory->path();
    WriteFileBytes(Base + QStringLiteral("/greeting.snippet"), "Hello\nWorld");
    const QString Path = WriteFileBytes(Base + QStringLiteral("/template.snippet"), Bytes);
    Quillary::TSetting Setting;
    Setting.SetBaseDirectory(Base);
    Setting.SetFileMask(Quillary::ViewerTexts::DefaultFileMask);
    Setting.SaveToFile(GetIniFilePath());

    Quillary::TMainForm Viewer(Platform());
    QVERIFY(ShowAndActivate(Viewer));
    Word1(Viewer)->setText(QStringLiteral("template"));
    QCOMPARE(SelectedTitle(Viewer), QStringLiteral("template"));
    const QString Preview = PreviewText(Viewer);
    QTest::keyClick(Word1(Viewer), Qt::Key_Return);
    if (Opened) {
        QCOMPARE(FDesktopOpen->Requests(), QStringList{Path});
        QCOMPARE(QGuiApplication::clipboard()->text(), Untouched);
    } else {
        QVERIFY(FDesktopOpen->Requests().isEmpty());
        QCOMPARE(QGuiApplication::clipboard()->text(), Result);
    }

    // As the desktop starts it for the file, or as the user would by hand.
    Fillora::TMainForm Expander(QStringList{Path});
    QVERIFY(ShowAndActivate(Expander));
    QCOMPARE(ValuesBox(Expander)->toPlainText(), Names);
    if (Opened)
        ValuesBox(Expander)->setPlainText(Values);
    QCOMPARE(ResultText(Expander), Result);
    const std::optional<int> End =
        EndRequestedBy([&] { Control<QAction>(Expander, "ActionCopyText")->trigger(); });
    QVERIFY(!End);
    QVERIFY(!Expander.isVisible());
    QCOMPARE(QGuiApplication::clipboard()->text(), Result);

    QVERIFY(Viewer.isVisible());
    QCOMPARE(Word1(Viewer)->text(), QStringLiteral("template"));
    QCOMPARE(SelectedTitle(Viewer), QStringLiteral("template"));
    QCOMPARE(PreviewText(Viewer), Preview);
    QVERIFY(FShown.isEmpty());
}

// The viewer's snippet dialog is named after the expander, and both keep their placement in the
// one INI file: each comes back where it was, not where the other was.
void TestProgramsCoexist::EditDialogAndExpanderWindowKeepTheirOwnPlacement()
{
    const QRect DialogRect(40, 50, 600, 380);
    const QRect ExpanderRect(60, 70, 640, 460);
    {
        Fillora::TMainForm Expander(QStringList{});
        QVERIFY(ShowAndActivate(Expander));
        Expander.setGeometry(ExpanderRect);
        QTRY_COMPARE(Expander.geometry(), ExpanderRect);
        Quillary::TFilloraForm Dialog;
        RunDialog(Dialog, [&] {
            Dialog.setGeometry(DialogRect);
            QTRY_COMPARE(Dialog.geometry(), DialogRect);
        });
    }

    // The expander's window wrote last: in a section shared with it, the dialog would come back
    // at the window's rectangle.
    Quillary::TFilloraForm Dialog;
    QRect Restored;
    RunDialog(Dialog, [&] { Restored = Dialog.geometry(); });
    QCOMPARE(Restored, DialogRect);
    Fillora::TMainForm Expander(QStringList{});
    QVERIFY(ShowAndActivate(Expander));
    QTRY_COMPARE(Expander.geometry(), ExpanderRect);
    QVERIFY(FShown.isEmpty());
}

int main(int Argc, char** Argv)
{
    TGuardedApplication Application(Argc, Argv);
    TestProgramsCoexist Test;
    return QTest::qExec(&Test, Argc, Argv);
}

#include "TestProgramsCoexist.moc"
