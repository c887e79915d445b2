/*
 * Drives the settings dialog with simulated keys, clicks and clipboard text, first alone on a
 * local record and later through the main window's F8 action. A typical test builds a record,
 * hands its address to the form, edits controls found by object name, calls UpdateActions so that
 * button states follow, and then closes the dialog and checks both the record and the result code.
 * The main window tests swap the dialog for a function stored in the test object. Message boxes
 * are collected in a list instead of being shown, and init and cleanup isolate the program files
 * and the autostart entry for each data row.
 */
#include "common/core/FileLocations.h"
#include "common/core/IniFile.h"
#include "common/core/VersionInfo.h"
#include "common/ui/ActionList.h"
#include "common/ui/DirectoryBox.h"
#include "common/ui/GuardedApplication.h"
#include "common/ui/HotKeyBox.h"
#include "common/ui/MessageBox.h"
#include "tests/support/Controls.h"
#include "tests/support/FakeDesktopOpen.h"
#include "tests/support/FakeGlobalHotKey.h"
#include "tests/support/HotKeyToString.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ViewerWindowProbe.h"
#include "viewer/ViewerTexts.h"
#include "viewer/setting/AutostartEntry.h"
#include "viewer/setting/ClassSetting.h"
#include "viewer/window/FormMain.h"
#include "viewer/window/FormSetting.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace Quillary;

namespace {

// Constructed before main runs, so the product name is registered before the application object or
// a form exists.
const TVersionBlockRegistration
    VersionBlock({{QStringLiteral("ProductName"), QStringLiteral("Quillary")}});

// Compared and typed as plain text, so the directory need not exist. The "typed back" and "letter
// case only" rows of OkOnlyWhileTheCopyDiffers spell out these three values again, so a change
// here has to be repeated there.
const QString RecordDirectory = QStringLiteral("/data/Snippets");
const QString RecordMask = QStringLiteral("*.snippet");
const QString RecordHotKey = QStringLiteral("Ctrl+Alt+S");

// Travels through an int data column, since the rows of CancelLeavesTheRecord store it with a cast
// and its switch reads it back.
enum TCancelWay
{
    CancelButton,
    EscapeKey,
    CloseBox,
};

enum TDialogAnswer
{
    Confirmed,
    Cancelled,
    ConfirmedIniUnwritable,
};

// Builds a new record from the same values on each call. Tests therefore compare their edited
// record with a second MakeRecord call instead of keeping a copy, and the arguments of both calls
// must match.
TSetting MakeRecord(const QString& HotKey = RecordHotKey, bool TrayIcon = false)
{
    TSetting Setting;
    Setting.SetBaseDirectory(RecordDirectory);
    Setting.SetFileMask(RecordMask);
    Setting.SetHotKey(HotKey);
    Setting.SetEnableTrayIcon(TrayIcon);
    // Set explicitly because RecordWithoutHotKeyKeepsItEmpty checks that this value survives an
    // OK, although no control shows it.
    Setting.SetVerticalLayout(false);
    return Setting;
}

// Controls are looked up by object name. The same names appear as strings in the data rows and in
// the tab order list, so renaming a control in the form means changing them all.
TDirectoryBox* DirectoryBox(const TSettingForm& Form)
{
    return Control<TDirectoryBox>(Form, "JvDirectoryEditBaseDirectory");
}

QLineEdit* MaskBox(const TSettingForm& Form)
{
    return Control<QLineEdit>(Form, "EditFileMask");
}

THotKeyBox* HotKeyBox(const TSettingForm& Form)
{
    return Control<THotKeyBox>(Form, "JvHotKey");
}

QCheckBox* TrayIconBox(const TSettingForm& Form)
{
    return Control<QCheckBox>(Form, "CheckBoxEnableTrayIcon");
}

QCheckBox* StartAtLoginBox(const TSettingForm& Form)
{
    return Control<QCheckBox>(Form, "CheckBoxStartAtLogin");
}

QPushButton* Button(const TSettingForm& Form, const char* Name)
{
    return Control<QPushButton>(Form, Name);
}

// What the application's idle moment does.
void UpdateActions(const TSettingForm& Form)
{
    // Tests call this after an edit and before they check or press a button whose state depends on
    // the edit. A click on a button that is still disabled would do nothing.
    Control<TActionList>(Form, "ActionList1")->UpdateActions();
}

// Replaces the whole text by key events, so the box sees it as typing. The separate Backspace
// matters for an empty Text: keyClicks would then send nothing and the old text would stay.
void TypeOver(QLineEdit* Box, const QString& Text)
{
    Box->selectAll();
    QTest::keyClick(Box, Qt::Key_Backspace);
    QTest::keyClicks(Box, Text);
}

// Turns the box to Checked (any other text: unchecked) through its click, as the user does.
void ClickTo(QCheckBox* Box, bool Checked)
{
    if (Box->isChecked() != Checked)
        Box->click();
}

} // namespace

// The settings dialog alone, and through the main window's settings action. The window keeps its
// files next to the running executable, here the test's own.
class TestViewerSettingForm : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init before and cleanup after each data row, not just once per test function,
    // so rows cannot rely on files or fakes left by the row before.
    void init();
    void cleanup();
    // A slot ending in _data supplies the rows for the slot with the same name without that
    // ending. Both names have to change together, or the test finds no columns to fetch.
    void ControlsShowTheRecordAndEnterDoesNothing_data();
    void ControlsShowTheRecordAndEnterDoesNothing();
    void OkOnlyWhileTheCopyDiffers_data();
    void OkOnlyWhileTheCopyDiffers();
    void PastedControlCharactersAreDropped_data();
    void PastedControlCharactersAreDropped();
    void RecordWithoutHotKeyKeepsItEmpty_data();
    void RecordWithoutHotKeyKeepsItEmpty();
    void CancelLeavesTheRecord_data();
    void CancelLeavesTheRecord();
    void OpenButtonActsOnWhatIsTyped();
    void TabOrderAndAccessKeys();
    void ReturnAndAltOPressOk_data();
    void ReturnAndAltOPressOk();
    void StartAtLoginIsTheAutostartEntry_data();
    void StartAtLoginIsTheAutostartEntry();
    void UnwritableAutostartEntryIsReportedAndTheOtherSettingsStay();
    void EditSettingIsModal_data();
    void EditSettingIsModal();
    void SettingActionSavesAndApplies_data();
    void SettingActionSavesAndApplies();

private:
    // Deletes the INI file and the word list, which lie beside the test executable and would
    // otherwise carry settings from one row into the next.
    void RemoveProgramFiles();
    // Gives the main window factories for its fakes and a dialog function that forwards to
    // FEditSetting.
    TMainFormPlatform Platform();

    // Message box requests in the order they were made, emptied by init. Tests check that it is
    // empty, or that it holds exactly one error.
    QList<TMessageBoxRequest> FShown;
    // A new temporary directory for each row. Assigning the next one destroys the previous object,
    // which removes its directory from the disk.
    std::unique_ptr<QTemporaryDir> FDirectory;
    // The value of XDG_CONFIG_HOME found by init, put back by cleanup.
    QByteArray FConfigHome;
    // Passed to dialogs that are tested without the main window. It lives as long as the test
    // object, so requests made in one test can still be in it during a later one.
    TFakeDesktopOpen FDesktopOpen;
    // The main window's fakes and the dialog's stand-in.
    TFakeGlobalHotKey* FHotKey = nullptr;
    // Null until the main window calls its factory. The object is created with the parent the
    // window passes, so this is a plain observer and must not be deleted here.
    TFakeDesktopOpen* FWindowDesktopOpen = nullptr;
    // Has to be assigned before the settings action is triggered, because calling an empty
    // std::function throws.
    std::function<bool(TSetting&, TDesktopOpen&)> FEditSetting;
};

void TestViewerSettingForm::RemoveProgramFiles()
{
    const QString Ini = GetIniFilePath();
    // The INI path can be a directory, left by the unwritable case of
    // SettingActionSavesAndApplies. QFile::remove does not delete directories, so this case needs
    // its own removal first.
    if (QFileInfo(Ini).isDir())
        QDir(Ini).removeRecursively();
    QFile::remove(Ini);
    QFile::remove(GetWordListFilePath());
}

TMainFormPlatform TestViewerSettingForm::Platform()
{
    // Each factory stores the new fake's address while returning it, which lets a test inspect the
    // very object the window uses.
    return {[this](QObject* Parent) { return FHotKey = new TFakeGlobalHotKey(Parent); },
            [this](QObject* Parent) { return FWindowDesktopOpen = new TFakeDesktopOpen(Parent); },
            [this](TSetting& Setting, TDesktopOpen& DesktopOpen) {
                // FEditSetting is read when the dialog is requested, not when the platform is
                // built. A test can therefore create the window first and assign the function
                // afterwards.
                return FEditSetting(Setting, DesktopOpen);
            }};
}

void TestViewerSettingForm::init()
{
    // Runs here as well as in cleanup, so that files left by a run that was broken off do not
    // influence the first test.
    RemoveProgramFiles();
    FShown.clear();
    // Answers OK at once. A real message box would run its own event loop and wait for a user, and
    // the test would hang.
    SetMessageBoxHandler([this](const TMessageBoxRequest& Request) {
        FShown.append(Request);
        return QMessageBox::Ok;
    });
    FDirectory = std::make_unique<QTemporaryDir>();
    QVERIFY(FDirectory->isValid());
    // The autostart entry goes to a configuration directory of this test's own.
    FConfigHome = qgetenv("XDG_CONFIG_HOME");
    // Needs FDirectory, so it follows its creation. The old value has to be read before this line
    // overwrites it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(FDirectory->filePath(QStringLiteral("config"))));
}

void TestViewerSettingForm::cleanup()
{
    // The handler captured this test object, so it is taken out once the row is over.
    SetMessageBoxHandler({});
    RemoveProgramFiles();
    // The window that was given these fakes was a local of the test function and is gone by now,
    // so the pointers would dangle.
    FHotKey = nullptr;
    FWindowDesktopOpen = nullptr;
    // The stored function captures locals of the test function by reference, and those no longer
    // exist here.
    FEditSetting = nullptr;
    qputenv("XDG_CONFIG_HOME", FConfigHome);
}

void TestViewerSettingForm::ControlsShowTheRecordAndEnterDoesNothing_data()
{
    QTest::addColumn<QString>("HotKey");
    QTest::addColumn<QString>("Shown");

    QTest::newRow("hot key") << RecordHotKey << RecordHotKey;
    QTest::newRow("no hot key: the box is empty") << ""
                                                  << "";
    // The record keeps the unusable text while the box shows nothing. The test expects that
    // difference not to count as an edit: OK stays disabled and the record still holds "Ctrl+Foo"
    // afterwards.
    QTest::newRow("a text that names no key clears the box") << "Ctrl+Foo"
                                                             << "";
}

void TestViewerSettingForm::ControlsShowTheRecordAndEnterDoesNothing()
{
    QFETCH(QString, HotKey);
    QFETCH(QString, Shown);

    TSetting Record = MakeRecord(HotKey, true);
    TSettingForm Form(FDesktopOpen);
    Form.SetSetting(&Record);
    // The form refers to the caller's record itself, not to a copy of it, so the record has to
    // outlive the form.
    QCOMPARE(Form.Setting(), &Record);
    QVERIFY(ShowAndActivate(Form));

    QCOMPARE(Form.windowTitle(), QStringLiteral("設定"));
    QCOMPARE(DirectoryBox(Form)->text(), RecordDirectory);
    QCOMPARE(MaskBox(Form)->text(), RecordMask);
    QCOMPARE(HotKeyBox(Form)->text(), Shown);
    QVERIFY(TrayIconBox(Form)->isChecked());
    // Filling the controls is no edit.
    QVERIFY(!Button(Form, "ButtonOk")->isEnabled());
    QVERIFY(Button(Form, "ButtonCancel")->isEnabled());

    UpdateActions(Form);
    // Return would press the default button, but with nothing edited OK is disabled. The dialog
    // must stay open and leave the record as it was.
    QTest::keyClick(&Form, Qt::Key_Return);
    QVERIFY(Form.isVisible());
    QVERIFY(Record.Equals(MakeRecord(HotKey, true)));
}

void TestViewerSettingForm::OkOnlyWhileTheCopyDiffers_data()
{
    QTest::addColumn<QString>("Name");
    // The control's value after each edit, and whether OK is then enabled.
    QTest::addColumn<QStringList>("Values");
    // Runs parallel to Values and needs the same length, since both are read with one index. For
    // "directory typed back", "/data/Snippets2" gives true and then "/data/Snippets", equal to the
    // record again, gives false.
    QTest::addColumn<QList<bool>>("Enabled");

    const char* Directory = "JvDirectoryEditBaseDirectory";
    // Only the S changes to s, so this row fails if the comparison with the record ignores letter
    // case.
    QTest::newRow("directory, letter case only")
        << Directory << QStringList{"/data/snippets"} << QList<bool>{true};
    QTest::newRow("directory typed back")
        << Directory << QStringList{"/data/Snippets2", "/data/Snippets"}
        << QList<bool>{true, false};
    QTest::newRow("directory emptied") << Directory << QStringList{""} << QList<bool>{true};
    QTest::newRow("mask, letter case only")
        << "EditFileMask" << QStringList{"*.SNIPPET"} << QList<bool>{true};
    QTest::newRow("mask typed back")
        << "EditFileMask" << QStringList{"*.txt", "*.snippet"} << QList<bool>{true, false};
    QTest::newRow("hot key and back")
        << "JvHotKey" << QStringList{"Ctrl+Q", "Ctrl+Alt+S"} << QList<bool>{true, false};
    QTest::newRow("hot key cleared") << "JvHotKey" << QStringList{""} << QList<bool>{true};
    QTest::newRow("resident mode and back")
        << "CheckBoxEnableTrayIcon" << QStringList{"1", "0"} << QList<bool>{true, false};
    // This state is kept in the autostart entry and not in the record, yet changing it must enable
    // OK like any other edit.
    QTest::newRow("start at login and back")
        << "CheckBoxStartAtLogin" << QStringList{"1", "0"} << QList<bool>{true, false};
}

void TestViewerSettingForm::OkOnlyWhileTheCopyDiffers()
{
    QFETCH(QString, Name);
    QFETCH(QStringList, Values);
    QFETCH(QList<bool>, Enabled);

    TSetting Record = MakeRecord();
    TSettingForm Form(FDesktopOpen);
    Form.SetSetting(&Record);
    QVERIFY(ShowAndActivate(Form));
    for (qsizetype Index = 0; Index < Values.size(); ++Index) {
        const QString& Value = Values[Index];
        // The kind of control follows from its name: the hot key box is set by value, names
        // beginning with CheckBox are clicked, and the rest are typed into as line edits. A row
        // for another kind of control needs a branch of its own.
        if (Name == QStringLiteral("JvHotKey")) {
            HotKeyBox(Form)->SetHotKey(TextToHotKey(Value));
        } else if (Name.startsWith(QStringLiteral("CheckBox"))) {
            ClickTo(Control<QCheckBox>(Form, qPrintable(Name)), Value == QStringLiteral("1"));
        } else {
            TypeOver(Control<QLineEdit>(Form, qPrintable(Name)), Value);
        }
        UpdateActions(Form);
        QCOMPARE(Button(Form, "ButtonOk")->isEnabled(), Enabled[Index]);
    }
    // Nothing reaches the record before OK.
    QVERIFY(Record.Equals(MakeRecord()));
}

void TestViewerSettingForm::PastedControlCharactersAreDropped_data()
{
    QTest::addColumn<QString>("Name");
    QTest::addColumn<QString>("Pasted");
    QTest::addColumn<QString>("Kept");

    // The _qs literal takes its length from the array, so the text continues after the embedded
    // NUL. An ordinary C string would end there and the part after it would never be pasted.
    QTest::newRow("mask, NUL") << "EditFileMask" << u"*.snippet\0;*.txt"_qs << "*.snippet;*.txt";
    QTest::newRow("mask, tab, escape and C1 control")
        << "EditFileMask" << u"\t*.a\x1B\u0085b"_qs << "*.ab";
    QTest::newRow("directory, line breaks")
        << "JvDirectoryEditBaseDirectory" << u"/data/a\r\nb\n"_qs << "/data/ab";
    // Nothing survives the paste here, so the typed X ends up directly between the brackets and
    // the box holds "[X]".
    QTest::newRow("directory, nothing but controls")
        << "JvDirectoryEditBaseDirectory" << u"\r\n\0"_qs << "";
}

// Pasted into the middle of the text, then a key typed: the caret stays behind what was kept.
void TestViewerSettingForm::PastedControlCharactersAreDropped()
{
    QFETCH(QString, Name);
    QFETCH(QString, Pasted);
    QFETCH(QString, Kept);

    TSetting Record = MakeRecord();
    TSettingForm Form(FDesktopOpen);
    Form.SetSetting(&Record);
    QVERIFY(ShowAndActivate(Form));
    auto* Box = Control<QLineEdit>(Form, qPrintable(Name));
    // The brackets mark both sides of the caret. After Left it stands between them, so the paste
    // lands in the middle and neither bracket may be lost or moved.
    TypeOver(Box, QStringLiteral("[]"));
    QTest::keyClick(Box, Qt::Key_Left);
    QGuiApplication::clipboard()->setText(Pasted);
    QTest::keyClick(Box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(Box, QStringLiteral("X"));
    // For the NUL row this is "[*.snippet;*.txtX]". A caret left at the wrong place by the
    // filtering would put the X elsewhere.
    const QString Expected = u'[' + Kept + QStringLiteral("X]");
    QCOMPARE(Box->text(), Expected);

    UpdateActions(Form);
    Button(Form, "ButtonOk")->click();
    // The stored value is checked as well as the box, so the control characters must not come back
    // on the way into the record.
    QCOMPARE(Name == QStringLiteral("EditFileMask") ? Record.FileMask() : Record.BaseDirectory(),
             Expected);
}

void TestViewerSettingForm::RecordWithoutHotKeyKeepsItEmpty_data()
{
    QTest::addColumn<QString>("Changed");
    QTest::addColumn<QString>("HotKeyTyped");
    QTest::addColumn<QString>("Stored");

    QTest::newRow("directory only") << "JvDirectoryEditBaseDirectory"
                                    << ""
                                    << "";
    QTest::newRow("resident mode only") << "CheckBoxEnableTrayIcon"
                                        << ""
                                        << "";
    QTest::newRow("hot key pressed") << ""
                                     << "Ctrl+Q"
                                     << "Ctrl+Q";
}

// A first start has no hot key; OK for another setting must not register one on the desktop.
void TestViewerSettingForm::RecordWithoutHotKeyKeepsItEmpty()
{
    QFETCH(QString, Changed);
    QFETCH(QString, HotKeyTyped);
    QFETCH(QString, Stored);

    TSetting Record = MakeRecord(QString());
    TSettingForm Form(FDesktopOpen);
    Form.SetSetting(&Record);
    QVERIFY(ShowAndActivate(Form));
    QCOMPARE(HotKeyBox(Form)->text(), QString());
    // A default constructed THotKey stands for no key, so the box is empty in its value and not
    // merely in its text.
    QCOMPARE(HotKeyBox(Form)->HotKey(), THotKey());
    const QString Directory = QStringLiteral("/data/Other");
    if (Changed == QStringLiteral("JvDirectoryEditBaseDirectory"))
        TypeOver(DirectoryBox(Form), Directory);
    else if (Changed == QStringLiteral("CheckBoxEnableTrayIcon"))
        ClickTo(TrayIconBox(Form), true);
    // HotKeyTyped only decides whether a key is pressed. The key itself is always Ctrl+Q, so a row
    // with another combination would also need a change here.
    if (!HotKeyTyped.isEmpty())
        QTest::keyClick(HotKeyBox(Form), Qt::Key_Q, Qt::ControlModifier);
    UpdateActions(Form);
    // Sent to the form and not to a button: Return reaches OK as the default button, which the
    // edit has enabled by now.
    QTest::keyClick(&Form, Qt::Key_Return);

    QVERIFY(!Form.isVisible());
    QCOMPARE(Form.result(), int(QDialog::Accepted));
    QCOMPARE(Record.HotKey(), Stored);
    QCOMPARE(Record.BaseDirectory(), Changed == QStringLiteral("JvDirectoryEditBaseDirectory")
                                         ? Directory
                                         : RecordDirectory);
    QCOMPARE(Record.EnableTrayIcon(), Changed == QStringLiteral("CheckBoxEnableTrayIcon"));
    QCOMPARE(Record.FileMask(), RecordMask);
    // The layout is not on the dialog and stays.
    QVERIFY(!Record.VerticalLayout());
}

void TestViewerSettingForm::CancelLeavesTheRecord_data()
{
    QTest::addColumn<int>("Way");

    QTest::newRow("Cancel button") << int(CancelButton);
    QTest::newRow("Esc") << int(EscapeKey);
    QTest::newRow("close box") << int(CloseBox);
}

void TestViewerSettingForm::CancelLeavesTheRecord()
{
    QFETCH(int, Way);

    TSetting Record = MakeRecord();
    TSettingForm Form(FDesktopOpen);
    Form.SetSetting(&Record);
    QVERIFY(ShowAndActivate(Form));
    // Three kinds of control are edited, so that a cancel which stored even one of them early
    // would show in the final comparison.
    TypeOver(MaskBox(Form), QStringLiteral("*.txt"));
    ClickTo(TrayIconBox(Form), true);
    QTest::keyClick(HotKeyBox(Form), Qt::Key_Z, Qt::ControlModifier);
    UpdateActions(Form);
    // Proves that there is something to discard. Without pending edits the later check of the
    // record would pass trivially.
    QVERIFY(Button(Form, "ButtonOk")->isEnabled());

    switch (Way) {
    case CancelButton:
        Button(Form, "ButtonCancel")->click();
        break;
    case EscapeKey:
        // Goes to the mask box, so Esc has to pass through a focusable edit control before it
        // reaches the dialog.
        QTest::keyClick(MaskBox(Form), Qt::Key_Escape);
        break;
    case CloseBox:
        Form.close();
        break;
    }
    QVERIFY(!Form.isVisible());
    // All three ways must end as a rejection, the close box included, so that a caller can rely on
    // the result code alone.
    QCOMPARE(Form.result(), int(QDialog::Rejected));
    QVERIFY(Record.Equals(MakeRecord()));
}

void TestViewerSettingForm::OpenButtonActsOnWhatIsTyped()
{
    const QString Directory = FDirectory->filePath(QStringLiteral("snippet"));
    QVERIFY(QDir().mkpath(Directory));
    const QString File = WriteFileBytes(FDirectory->filePath(QStringLiteral("file")), "x");

    TSetting Record = MakeRecord();
    TSettingForm Form(FDesktopOpen);
    Form.SetSetting(&Record);
    QVERIFY(ShowAndActivate(Form));
    QPushButton* Open = Button(Form, "ButtonOpenBaseDirByExplorer");
    QCOMPARE(Open->text(), QStringLiteral("場所を開く(&O)"));
    // Only an existing directory enables the button. A path to a file, a path to nothing and an
    // empty box do not.
    const QList<std::pair<QString, bool>> Cases = {
        {Directory, true},
        {File, false},
        {FDirectory->filePath(QStringLiteral("missing")), false},
        {QString(), false},
    };
    for (const auto& [Text, Enabled] : Cases) {
        TypeOver(DirectoryBox(Form), Text);
        UpdateActions(Form);
        QVERIFY2(Open->isEnabled() == Enabled, qPrintable(Text));
    }

    // Typed, not confirmed: the request takes the box's text and the dialog stays.
    TypeOver(DirectoryBox(Form), Directory);
    UpdateActions(Form);
    QTest::mouseClick(Open, Qt::LeftButton);
    // Exactly one request with the typed directory, while the record checked below still holds the
    // old one. The button reads the box, not the record.
    QCOMPARE(FDesktopOpen.Requests(), QStringList{Directory});
    QVERIFY(Form.isVisible());
    QCOMPARE(Record.BaseDirectory(), RecordDirectory);
}

void TestViewerSettingForm::TabOrderAndAccessKeys()
{
    TSetting Record = MakeRecord();
    TSettingForm Form(FDesktopOpen);
    Form.SetSetting(&Record);
    QVERIFY(ShowAndActivate(Form));
    // A fixed dialog, at least as large as it was designed.
    QCOMPARE(Form.minimumSize(), Form.maximumSize());
    QVERIFY(Form.width() >= 564 && Form.height() >= 139);
    // The open button is enabled for an existing directory, so that it takes the focus.
    TypeOver(DirectoryBox(Form), FDirectory->path());
    UpdateActions(Form);

    const QList<const char*> TabOrder = {
        "JvDirectoryEditBaseDirectory",
        "ButtonOpenBaseDirByExplorer",
        "EditFileMask",
        "JvHotKey",
        "CheckBoxEnableTrayIcon",
        "CheckBoxStartAtLogin",
        "ButtonOk",
        "ButtonCancel",
    };
    // Focus is placed on the first entry by hand, so the loop starts at index 1 and each Tab must
    // lead to the next name in the list.
    DirectoryBox(Form)->setFocus();
    for (qsizetype Index = 1; Index < TabOrder.size(); ++Index) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(TabOrder[Index]));
    }

    const QList<std::tuple<const char*, QString, Qt::Key, const char*>> Labels = {
        {"Label1", QStringLiteral("検索ディレクトリ(&B)："), Qt::Key_B,
         "JvDirectoryEditBaseDirectory"},
        {"Label2", QStringLiteral("検索ファイルマスク(&M)："), Qt::Key_M, "EditFileMask"},
        {"Label3", QStringLiteral("ホットキー(&H)："), Qt::Key_H, "JvHotKey"},
    };
    for (const auto& [Label, Caption, Key, Buddy] : Labels) {
        QCOMPARE(Control<QLabel>(Form, Label)->text(), Caption);
        // Moves the focus away before each access key, so the buddy can only have it afterwards
        // because the key put it there.
        Button(Form, "ButtonCancel")->setFocus();
        QTest::keyClick(&Form, Key, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(Buddy));
    }
    QCOMPARE(TrayIconBox(Form)->text(), QStringLiteral("常駐する(&R)"));
    MaskBox(Form)->setFocus();
    QTest::keyClick(&Form, Qt::Key_R, Qt::AltModifier);
    // An access key presses a button with a short delay between press and release, so the check
    // box changes only after the event loop has run for a while. The check therefore has to wait.
    QTRY_VERIFY(TrayIconBox(Form)->isChecked());
    // Directly below resident mode.
    QCOMPARE(StartAtLoginBox(Form)->text(), QStringLiteral("ログイン時に起動する(&L)"));
    QCOMPARE(StartAtLoginBox(Form)->x(), TrayIconBox(Form)->x());
    QVERIFY(StartAtLoginBox(Form)->y() > TrayIconBox(Form)->y());
    // The bottom edge lies above the top of OK, so the check box does not overlap the button row.
    QVERIFY(StartAtLoginBox(Form)->geometry().bottom() < Button(Form, "ButtonOk")->y());
    QTest::keyClick(&Form, Qt::Key_L, Qt::AltModifier);
    QTRY_VERIFY(StartAtLoginBox(Form)->isChecked());
    QCOMPARE(Button(Form, "ButtonOk")->text(), QStringLiteral("&OK"));
    QCOMPARE(Button(Form, "ButtonCancel")->text(), QStringLiteral("&Cancel"));
    QVERIFY(Button(Form, "ButtonOk")->isDefault());
}

void TestViewerSettingForm::ReturnAndAltOPressOk_data()
{
    QTest::addColumn<QString>("Focus");
    QTest::addColumn<int>("Key");
    QTest::addColumn<int>("Modifiers");

    const int Alt = Qt::AltModifier;
    for (const char* Name : {"EditFileMask", "CheckBoxEnableTrayIcon", "CheckBoxStartAtLogin"}) {
        QTest::addRow("Return on %s", Name) << Name << int(Qt::Key_Return) << 0;
        // Enter on the number pad is a key code of its own and arrives with the keypad modifier,
        // so it is tested apart from Return.
        QTest::addRow("Enter on %s", Name) << Name << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
    // "&OK" and "場所を開く(&O)" share the key: it is OK's, from wherever the focus is.
    for (const char* Name :
         {"EditFileMask", "CheckBoxEnableTrayIcon", "ButtonOpenBaseDirByExplorer", "ButtonCancel"})
        QTest::addRow("Alt+O on %s", Name) << Name << int(Qt::Key_O) << Alt;
}

// The default button takes Return from every control, a check box included, and its access key
// presses it even where another button shows the same one.
void TestViewerSettingForm::ReturnAndAltOPressOk()
{
    QFETCH(QString, Focus);
    QFETCH(int, Key);
    QFETCH(int, Modifiers);

    TSetting Record = MakeRecord();
    TSettingForm Form(FDesktopOpen);
    Form.SetSetting(&Record);
    QVERIFY(ShowAndActivate(Form));
    // Serves two ends: the changed directory enables OK, and because it exists the open button is
    // enabled too and can take the focus in the row that needs it.
    TypeOver(DirectoryBox(Form), FDirectory->path());
    UpdateActions(Form);
    QVERIFY(Button(Form, "ButtonOk")->isEnabled());
    auto* Target = Form.findChild<QWidget*>(Focus);
    QVERIFY(Target != nullptr);
    Target->setFocus();
    QVERIFY(Target->hasFocus());
    // FDesktopOpen is shared by the tests, so its list may not be empty here. Comparing with this
    // snapshot shows that Alt+O did not press the open button.
    const QStringList Requests = FDesktopOpen.Requests();

    // The columns hold plain ints, which are cast back to the Qt types here.
    QTest::keyClick(Target, Qt::Key(Key), Qt::KeyboardModifiers(Modifiers));
    QTRY_VERIFY(!Form.isVisible());
    QCOMPARE(Form.result(), int(QDialog::Accepted));
    QCOMPARE(Record.BaseDirectory(), FDirectory->path());
    // Neither check box was toggled on the way.
    QVERIFY(!Record.EnableTrayIcon());
    QVERIFY(!QFile::exists(AutostartEntryPath()));
    QCOMPARE(FDesktopOpen.Requests(), Requests);
}

void TestViewerSettingForm::StartAtLoginIsTheAutostartEntry_data()
{
    QTest::addColumn<QByteArray>("Entry"); // null: none
    QTest::addColumn<bool>("Shown");
    QTest::addColumn<bool>("Confirm");

    // An entry with Hidden=true counts as not starting at login, so the box begins unchecked
    // although the file exists. Checking it must then replace the file's text.
    const QByteArray Hidden = "[Desktop Entry]\nExec=/old/Quillary\nHidden=true\n";
    const QByteArray ByHand = "[Desktop Entry]\nType=Application\nExec=/old/Quillary\n";
    // Three starting states, each once with OK and once with Cancel, make six rows.
    for (const bool Confirm : {true, false}) {
        const char* Way = Confirm ? "OK" : "Cancel";
        QTest::addRow("none, checked, %s", Way) << QByteArray() << false << Confirm;
        QTest::addRow("hidden entry, checked, %s", Way) << Hidden << false << Confirm;
        QTest::addRow("entry, cleared, %s", Way) << ByHand << true << Confirm;
    }
}

// The box shows the entry rather than anything of the record, and the entry changes on OK only.
void TestViewerSettingForm::StartAtLoginIsTheAutostartEntry()
{
    QFETCH(QByteArray, Entry);
    QFETCH(bool, Shown);
    QFETCH(bool, Confirm);

    const QString EntryPath = AutostartEntryPath();
    // Makes sure that the path lies in the temporary directory before anything is written, so a
    // test run never touches the user's real autostart entry.
    QVERIFY(EntryPath.startsWith(FDirectory->path()));
    // Null means that there is no file, which differs from an empty file. The same test decides
    // after a cancel whether the file should exist.
    if (!Entry.isNull()) {
        QVERIFY(QDir().mkpath(QFileInfo(EntryPath).path()));
        WriteFileBytes(EntryPath, Entry);
    }
    TSetting Record = MakeRecord();
    TSettingForm Form(FDesktopOpen);
    Form.SetSetting(&Record);
    QVERIFY(ShowAndActivate(Form));
    QCOMPARE(StartAtLoginBox(Form)->isChecked(), Shown);

    // One click inverts the box whatever it showed, so the wanted state on OK is always the
    // opposite of Shown.
    StartAtLoginBox(Form)->click();
    UpdateActions(Form);
    Button(Form, Confirm ? "ButtonOk" : "ButtonCancel")->click();

    QVERIFY(!Form.isVisible());
    QCOMPARE(Form.result(), int(Confirm ? QDialog::Accepted : QDialog::Rejected));
    QVERIFY(FShown.isEmpty());
    // Holds after OK too: starting at login is stored in the entry alone and leaves no trace in
    // the record.
    QVERIFY(Record.Equals(MakeRecord()));
    if (!Confirm) {
        QCOMPARE(QFileInfo::exists(EntryPath), !Entry.isNull());
        if (!Entry.isNull())
            QCOMPARE(ReadFileBytes(EntryPath), Entry);
    } else if (Shown) {
        // Clearing the box removes the file instead of marking it as hidden.
        QVERIFY(!QFileInfo::exists(EntryPath));
    } else {
        // The entry runs this very executable.
        QCOMPARE(ReadFileBytes(EntryPath),
                 AutostartEntryText(QCoreApplication::applicationFilePath()));
    }
    // On OK the state is the inverse of Shown, on Cancel it is Shown itself, and both equal
    // Confirm != Shown. With an entry and Cancel that is false != true, so the entry still counts
    // as set.
    QCOMPARE(IsStartAtLogin(EntryPath), Confirm != Shown);
}

void TestViewerSettingForm::UnwritableAutostartEntryIsReportedAndTheOtherSettingsStay()
{
    // A directory in the entry's place refuses the write, also for root.
    const QString EntryPath = AutostartEntryPath();
    QVERIFY(QDir().mkpath(EntryPath));
    TSetting Record = MakeRecord();
    // EditSetting does not return until the dialog closes, so the edits are queued first and run
    // inside the dialog's own event loop.
    QTimer::singleShot(0, this, [&] {
        auto* Form = qobject_cast<TSettingForm*>(QApplication::activeModalWidget());
        TypeOver(MaskBox(*Form), QStringLiteral("*.txt"));
        ClickTo(StartAtLoginBox(*Form), true);
        UpdateActions(*Form);
        Button(*Form, "ButtonOk")->click();
    });
    // Still reports a confirmation: the failed entry costs one error message, while the mask typed
    // in the same dialog is stored.
    QVERIFY(EditSetting(Record, FDesktopOpen));

    QCOMPARE(FShown.size(), 1);
    QCOMPARE(FShown[0].Icon, QMessageBox::Critical);
    QCOMPARE(FShown[0].Text, EntryPath + QStringLiteral(" に書き込めません"));
    QCOMPARE(Record.FileMask(), QStringLiteral("*.txt"));
    QVERIFY(QFileInfo(EntryPath).isDir());
}

void TestViewerSettingForm::EditSettingIsModal_data()
{
    QTest::addColumn<bool>("Confirm");

    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void TestViewerSettingForm::EditSettingIsModal()
{
    QFETCH(bool, Confirm);

    TSetting Record = MakeRecord();
    const TSetting* Shown = nullptr;
    QTimer::singleShot(0, this, [&] {
        // The dialog is the modal one, so the loop it runs leaves only when it closes.
        auto* Form = qobject_cast<TSettingForm*>(QApplication::activeModalWidget());
        // Kept for the check after the dialog is gone, which shows that it worked on the caller's
        // record and not on a copy.
        Shown = Form->Setting();
        TypeOver(MaskBox(*Form), QStringLiteral("*.txt"));
        UpdateActions(*Form);
        Button(*Form, Confirm ? "ButtonOk" : "ButtonCancel")->click();
    });
    QCOMPARE(EditSetting(Record, FDesktopOpen), Confirm);
    QCOMPARE(Shown, &Record);
    QCOMPARE(Record.FileMask(), Confirm ? QStringLiteral("*.txt") : RecordMask);
}

void TestViewerSettingForm::SettingActionSavesAndApplies_data()
{
    QTest::addColumn<int>("Answer");

    QTest::newRow("confirmed") << int(Confirmed);
    QTest::newRow("cancelled") << int(Cancelled);
    QTest::newRow("confirmed, INI file unwritable") << int(ConfirmedIniUnwritable);
}

void TestViewerSettingForm::SettingActionSavesAndApplies()
{
    QFETCH(int, Answer);
    const QString Base = FDirectory->path();
    WriteFileBytes(Base + QStringLiteral("/memo.snippet"), "Memo");
    TSetting Stored;
    Stored.SetBaseDirectory(Base);
    Stored.SetFileMask(RecordMask);
    Stored.SetHotKey(RecordHotKey);
    // Has to be written before the window is created, as the window takes its settings from this
    // file.
    Stored.SaveToFile(GetIniFilePath());
    const QByteArray StoredBytes = ReadFileBytes(GetIniFilePath());

    TMainForm Form(Platform());
    QVERIFY(ShowAndActivate(Form));
    QCOMPARE(Control<QTreeView>(Form, "TreeViewSnippets")->model()->rowCount(), 1);
    auto* TrayIcon = Control<QSystemTrayIcon>(Form, "TrayIcon1");
    QVERIFY(!TrayIcon->isVisible());
    if (Answer == ConfirmedIniUnwritable) {
        // A directory in the file's place refuses the write, also for root.
        QVERIFY(QFile::remove(GetIniFilePath()));
        QVERIFY(QDir().mkpath(GetIniFilePath()));
    }
    QList<TSetting> Offered;
    const TDesktopOpen* OfferedDesktopOpen = nullptr;
    FEditSetting = [&](TSetting& Setting, TDesktopOpen& DesktopOpen) {
        // Copies the record before it is changed below, so the copy can be compared with what was
        // stored.
        Offered.append(Setting);
        OfferedDesktopOpen = &DesktopOpen;
        if (Answer == Cancelled)
            return false;
        Setting.SetBaseDirectory(Base + QStringLiteral("/other"));
        Setting.SetFileMask(QStringLiteral("*.txt"));
        Setting.SetHotKey(QStringLiteral("Ctrl+Alt+Q"));
        Setting.SetEnableTrayIcon(true);
        return true;
    };
    QTest::keyClick(&Form, Qt::Key_F8);

    QCOMPARE(Offered.size(), 1);
    QVERIFY(Offered[0].Equals(Stored));
    // The window's own component, which outlives the dialog and reports a failed open.
    QCOMPARE(OfferedDesktopOpen, FWindowDesktopOpen);
    // No rescan: the tree shows the old catalogue until the next show or reload.
    QCOMPARE(Control<QTreeView>(Form, "TreeViewSnippets")->model()->rowCount(), 1);
    const THotKey OldKey = TextToHotKey(RecordHotKey);
    switch (Answer) {
    case Confirmed: {
        QVERIFY(FShown.isEmpty());
        TSetting Saved;
        // Read back from the disk into a new record, so the checks cover what was saved and not
        // what the window holds in memory.
        Saved.LoadFromFile(GetIniFilePath());
        QCOMPARE(Saved.BaseDirectory(), Base + QStringLiteral("/other"));
        QCOMPARE(Saved.FileMask(), QStringLiteral("*.txt"));
        QCOMPARE(Saved.HotKey(), QStringLiteral("Ctrl+Alt+Q"));
        QVERIFY(Saved.EnableTrayIcon());
        QCOMPARE(FHotKey->Registered(), TextToHotKey(QStringLiteral("Ctrl+Alt+Q")));
        QVERIFY(TrayIcon->isVisible());
        break;
    }
    case Cancelled:
        QVERIFY(FShown.isEmpty());
        QCOMPARE(ReadFileBytes(GetIniFilePath()), StoredBytes);
        // The single request is the registration from the window's start. A cancel must not even
        // register the same key again.
        QCOMPARE(FHotKey->Requests(), QList<THotKey>{OldKey});
        QCOMPARE(FHotKey->Registered(), OldKey);
        QVERIFY(!TrayIcon->isVisible());
        break;
    case ConfirmedIniUnwritable:
        QCOMPARE(FShown.size(), 1);
        QCOMPARE(FShown[0].Icon, QMessageBox::Critical);
        QCOMPARE(FShown[0].Text, GetIniFilePath() + QStringLiteral(" に書き込めません"));
        // Not applied until the next successful apply.
        QCOMPARE(FHotKey->Registered(), OldKey);
        QVERIFY(!TrayIcon->isVisible());
        break;
    }
}

int main(int Argc, char** Argv)
{
    // Declared before the test object, because widgets need an application, and destroyed after
    // it, since locals go in reverse order.
    TGuardedApplication Application(Argc, Argv);
    TestViewerSettingForm Test;
    // The result is the number of failed tests, so the process exits with zero only if none
    // failed.
    return QTest::qExec(&Test, Argc, Argv);
}

#include "TestViewerSettingForm.moc"
