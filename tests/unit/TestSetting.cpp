/*
 * Checks TSetting, which holds the viewer's settings and keeps them in an ini file, and the
 * start-up functions built on it. LoadSetting reads the file; if that yields no base directory it
 * counts as a first run, and defaults are set and written back. A first run that has to create the
 * snippet directory also fills it from an example library if one is given. The tests work on real
 * files in a temporary directory that init renews, and compare file contents byte by byte where
 * the layout matters.
 */
#include "common/core/Errors.h"
#include "tests/support/TestFiles.h"
#include "viewer/setting/ClassSetting.h"
#include "viewer/setting/SettingStartup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>
#include <optional>

using namespace Quillary;

namespace {

// Both flags are the opposite of what a new TSetting holds, and no text is empty, so a value that
// gets lost in copying or saving shows up.
TSetting SampleSetting()
{
    TSetting Setting;
    Setting.SetBaseDirectory(QStringLiteral("/home/u/snippet"));
    Setting.SetFileMask(QStringLiteral("*.txt;*.snippet"));
    Setting.SetHotKey(QStringLiteral("Ctrl+Alt+S"));
    Setting.SetEnableTrayIcon(true);
    Setting.SetVerticalLayout(false);
    return Setting;
}

} // namespace

// QTest calls initTestCase once and init before each test, with data tables before each row. A
// test thus starts without files of an earlier one.
class TestSetting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void ConstructionDefaults();
    void EqualsComparesEveryValueExactly_data();
    void EqualsComparesEveryValueExactly();
    void AssignCopiesEveryValue();
    void SaveThenLoadRoundTrips();
    void LoadReadsDefaultsForMissingKeys();
    void FirstRunWritesTheDefaultSection();
    void EmptyBaseDirectoryCountsAsFirstRun();
    void CompleteFileIsReadAndNotRewritten();
    void RefusedWriteRaisesAndKeepsTheRecord();
    void KeysBeforeARefusedOneStayWritten();
    void UncreatableSnippetDirectoryIsSilent();
    void ExampleLibraryOnlyIntoADirectoryMadeNow_data();
    void ExampleLibraryOnlyIntoADirectoryMadeNow();
    void FailedExampleCopyLeavesTheDirectoryEmpty();

private:
    // A library of two snippets, one in a folder; returns its directory.
    QString MakeExampleLibrary();

    // Assigning a new object destroys the old one, which removes its directory and the files in
    // it.
    std::unique_ptr<QTemporaryDir> FDirectory;
    // Just a path at first: init does not create the directory, and several tests depend on its
    // being missing.
    QString FSnippetDirectory;
    QString FIniPath;
};

void TestSetting::initTestCase()
{
    // Replaces the locale that QCoreApplication took from the environment by a fixed UTF-8 one.
    std::setlocale(LC_ALL, "C.UTF-8");
}

void TestSetting::init()
{
    FDirectory = std::make_unique<QTemporaryDir>();
    FSnippetDirectory = FDirectory->filePath(QStringLiteral("snippet"));
    FIniPath = FDirectory->filePath(QStringLiteral("Quillary.ini"));
}

void TestSetting::ConstructionDefaults()
{
    const TSetting Setting;
    QVERIFY(Setting.HotKey().isEmpty());
    QVERIFY(Setting.FileMask().isEmpty());
    QVERIFY(Setting.BaseDirectory().isEmpty());
    QVERIFY(!Setting.EnableTrayIcon());
    QVERIFY(Setting.VerticalLayout());
}

void TestSetting::EqualsComparesEveryValueExactly_data()
{
    // The column holds functions. Each one alters a single value of the sample, and the texts
    // change in letter case alone, so a comparison that ignores case would fail.
    QTest::addColumn<std::function<void(TSetting&)>>("Change");
    using TChange = std::function<void(TSetting&)>;
    // The lambda is wrapped because QTest checks what is streamed against the column's type, and a
    // lambda has a type of its own.
    QTest::newRow("base directory case")
        << TChange([](TSetting& S) { S.SetBaseDirectory(QStringLiteral("/home/u/Snippet")); });
    QTest::newRow("file mask case")
        << TChange([](TSetting& S) { S.SetFileMask(QStringLiteral("*.TXT;*.snippet")); });
    QTest::newRow("hot key case") << TChange(
        [](TSetting& S) { S.SetHotKey(QStringLiteral("ctrl+alt+s")); });
    QTest::newRow("tray icon") << TChange([](TSetting& S) { S.SetEnableTrayIcon(false); });
    QTest::newRow("layout") << TChange([](TSetting& S) { S.SetVerticalLayout(true); });
}

void TestSetting::EqualsComparesEveryValueExactly()
{
    QFETCH(std::function<void(TSetting&)>, Change);
    const TSetting Original = SampleSetting();
    TSetting Changed = SampleSetting();
    // The two must be equal before the change; otherwise the inequality below would prove nothing.
    QVERIFY(Changed.Equals(Original));
    Change(Changed);
    QVERIFY(!Changed.Equals(Original));
    QVERIFY(!Original.Equals(Changed));
}

void TestSetting::AssignCopiesEveryValue()
{
    TSetting Copy;
    Copy.Assign(SampleSetting());
    QVERIFY(Copy.Equals(SampleSetting()));
}

void TestSetting::SaveThenLoadRoundTrips()
{
    SampleSetting().SaveToFile(FIniPath);
    TSetting Loaded;
    Loaded.LoadFromFile(FIniPath);
    QVERIFY(Loaded.Equals(SampleSetting()));
}

void TestSetting::LoadReadsDefaultsForMissingKeys()
{
    WriteFileBytes(FIniPath, "[Setting]\r\nTrayIcon=yes\r\nFileMask=*.memo\r\n");
    // Starting from the sample shows that loading overwrites: a missing key must bring the
    // default, not leave the old value standing.
    TSetting Setting = SampleSetting();
    Setting.LoadFromFile(FIniPath);
    QVERIFY(Setting.BaseDirectory().isEmpty());
    QCOMPARE(Setting.FileMask(), QStringLiteral("*.memo"));
    QVERIFY(Setting.HotKey().isEmpty());
    // "yes" does not count as true; in these files 1 and 0x1 do.
    QVERIFY(!Setting.EnableTrayIcon());
    QVERIFY(Setting.VerticalLayout());
}

// No ini file exists yet. The comparison of the bytes at the end also fixes the order of the keys,
// the 0 and 1 for flags and the line for a hot key that is empty.
void TestSetting::FirstRunWritesTheDefaultSection()
{
    TSetting Setting;
    LoadSetting(Setting, FIniPath, FSnippetDirectory);

    QCOMPARE(Setting.BaseDirectory(), FSnippetDirectory);
    QCOMPARE(Setting.FileMask(), QStringLiteral("*.snippet"));
    QVERIFY(Setting.HotKey().isEmpty());
    QVERIFY(!Setting.EnableTrayIcon());
    QVERIFY(Setting.VerticalLayout());
    QVERIFY(QFileInfo(FSnippetDirectory).isDir());
    // A file written anew takes the platform's line break.
    QCOMPARE(ReadFileBytes(FIniPath), QStringLiteral("[Setting]\n"
                                                     "BaseDirectory=%1\n"
                                                     "FileMask=*.snippet\n"
                                                     "Hotkey=\n"
                                                     "TrayIcon=0\n"
                                                     "VerticalLayout=1\n")
                                          .arg(FSnippetDirectory)
                                          .toUtf8());
}

void TestSetting::EmptyBaseDirectoryCountsAsFirstRun()
{
    WriteFileBytes(FIniPath, "[MainForm]\r\nFormVersion=0\r\n\r\n"
                             "[Setting]\r\nBaseDirectory=\r\nFileMask=*.txt\r\n"
                             "Hotkey=Ctrl+Alt+S\r\nTrayIcon=1\r\n");
    TSetting Setting;
    LoadSetting(Setting, FIniPath, FSnippetDirectory);

    QCOMPARE(Setting.BaseDirectory(), FSnippetDirectory);
    // The file said *.txt and had a hot key, but a first run puts the defaults in their place.
    QCOMPARE(Setting.FileMask(), QStringLiteral("*.snippet"));
    QVERIFY(Setting.HotKey().isEmpty());
    // The tray icon is the exception here: the 1 read from the file stays, although a new TSetting
    // has it off.
    QVERIFY(Setting.EnableTrayIcon());
    TSetting Saved;
    Saved.LoadFromFile(FIniPath);
    QVERIFY(Saved.Equals(Setting));
    // The section in front and the line breaks of the existing file survive the writing.
    QVERIFY(ReadFileBytes(FIniPath).startsWith("[MainForm]\r\nFormVersion=0\r\n\r\n[Setting]\r\n"));
}

void TestSetting::CompleteFileIsReadAndNotRewritten()
{
    // VerticalLayout is missing, but a base directory that is not empty is enough to avoid a first
    // run; the gap is not filled in the file.
    const QByteArray Content = "; kept as it is\r\n[Setting]\r\nBaseDirectory=/srv/snip\r\n"
                               "FileMask=*.s\r\nHotkey=Alt+A\r\nTrayIcon=0x1\r\n";
    WriteFileBytes(FIniPath, Content);
    TSetting Setting;
    LoadSetting(Setting, FIniPath, FSnippetDirectory);

    QCOMPARE(Setting.BaseDirectory(), QStringLiteral("/srv/snip"));
    QCOMPARE(Setting.HotKey(), QStringLiteral("Alt+A"));
    QVERIFY(Setting.EnableTrayIcon());
    QCOMPARE(ReadFileBytes(FIniPath), Content);
    // The directory passed in is meant for a first run, so it must not be created here.
    QVERIFY(!QFileInfo::exists(FSnippetDirectory));
}

void TestSetting::RefusedWriteRaisesAndKeepsTheRecord()
{
    // A regular file where the directory should be refuses the write, also for root.
    WriteFileBytes(FDirectory->filePath(QStringLiteral("file")), "x");
    const QString IniPath = FDirectory->filePath(QStringLiteral("file/Quillary.ini"));
    const TSetting Setting = SampleSetting();
    try {
        Setting.SaveToFile(IniPath);
        QFAIL("no error raised");
    } catch (const EProgramError& Error) {
        QCOMPARE(Error.Message(), IniPath + QStringLiteral(" に書き込めません"));
    }
    QVERIFY(Setting.Equals(SampleSetting()));
}

void TestSetting::KeysBeforeARefusedOneStayWritten()
{
    // These bytes serve twice, as the size limit and as the expected content. The limit ends
    // exactly behind the second line, so the write of the hot key is the first to fail.
    const QByteArray FirstTwoKeys = "[Setting]\n"
                                    "BaseDirectory=/home/u/snippet\n"
                                    "FileMask=*.txt;*.snippet\n";
    // Declared outside the block so that the checks run after Limit has gone out of scope. If no
    // error comes, it stays without a value and differs from the expected message.
    std::optional<QString> Message;
    {
        // The disk fills up at the third key.
        const TFileSizeLimit Limit(FirstTwoKeys.size());
        try {
            SampleSetting().SaveToFile(FIniPath);
        } catch (const EProgramError& Error) {
            Message = Error.Message();
        }
    }
    QCOMPARE(Message, FIniPath + QStringLiteral(" に書き込めません"));
    QCOMPARE(ReadFileBytes(FIniPath), FirstTwoKeys);
}

void TestSetting::UncreatableSnippetDirectoryIsSilent()
{
    WriteFileBytes(FDirectory->filePath(QStringLiteral("file")), "x");
    TSetting Setting;
    // The path leads through a regular file, so the directory cannot be made. No error is raised,
    // and the path is kept as the base directory all the same.
    SetDefaultSetting(Setting, FDirectory->filePath(QStringLiteral("file/snippet")));
    QCOMPARE(Setting.BaseDirectory(), FDirectory->filePath(QStringLiteral("file/snippet")));
    QCOMPARE(Setting.FileMask(), QStringLiteral("*.snippet"));
}

QString TestSetting::MakeExampleLibrary()
{
    const QString Library = FDirectory->filePath(QStringLiteral("examples"));
    QDir().mkpath(Library + QStringLiteral("/メール"));
    WriteFileBytes(Library + QStringLiteral("/plain.snippet"), "plain\n");
    // The file begins with a UTF-8 byte order mark. A copy that went through decoded text could
    // lose it, which the comparison of bytes in the tests would show.
    WriteFileBytes(Library + QStringLiteral("/メール/template.snippet"),
                   "\xEF\xBB\xBF${name} 様\n");
    return Library;
}

void TestSetting::ExampleLibraryOnlyIntoADirectoryMadeNow_data()
{
    QTest::addColumn<QByteArray>("Ini");
    QTest::addColumn<QStringList>("Before"); // what the snippet directory holds; null: missing
    QTest::addColumn<QStringList>("After");

    // In the order that the sorted list of found entries has.
    const QStringList Library{"plain.snippet", "メール", "メール/template.snippet"};
    // The %1 stands for the snippet directory, known only when the test runs.
    const QByteArray Complete = "[Setting]\nBaseDirectory=%1\nFileMask=*.snippet\n";
    QTest::newRow("first run, no directory") << QByteArray() << QStringList() << Library;
    // A list with one empty name creates the directory without a file in it, unlike the empty
    // list, which leaves it missing.
    QTest::newRow("first run, empty directory") << QByteArray() << QStringList{""} << QStringList();
    QTest::newRow("first run, directory with a file")
        << QByteArray() << QStringList{"mine.snippet"} << QStringList{"mine.snippet"};
    QTest::newRow("settings there, no directory") << Complete << QStringList() << QStringList();
}

void TestSetting::ExampleLibraryOnlyIntoADirectoryMadeNow()
{
    QFETCH(QByteArray, Ini);
    QFETCH(QStringList, Before);
    QFETCH(QStringList, After);

    const QString Library = MakeExampleLibrary();
    // An empty entry leaves the ini file absent, which makes it a first run.
    if (!Ini.isEmpty())
        WriteFileBytes(FIniPath, QString::fromUtf8(Ini).arg(FSnippetDirectory).toUtf8());
    for (const QString& Name : Before) {
        QVERIFY(QDir().mkpath(FSnippetDirectory));
        if (!Name.isEmpty())
            WriteFileBytes(FSnippetDirectory + u'/' + Name, "mine");
    }

    TSetting Setting;
    // The text returned describes a failed copy; empty means there is nothing to report.
    QCOMPARE(LoadSetting(Setting, FIniPath, FSnippetDirectory, Library), QString());
    QStringList Found;
    // A missing directory yields no entries, so in this list it looks the same as an empty one.
    QDirIterator Entries(FSnippetDirectory, QDir::AllEntries | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (Entries.hasNext())
        Found.append(QDir(FSnippetDirectory).relativeFilePath(Entries.next()));
    // The iterator promises no order, so the names are sorted before the comparison.
    Found.sort();
    QCOMPARE(Found, After);
    if (After.contains(QStringLiteral("メール/template.snippet")))
        QCOMPARE(ReadFileBytes(FSnippetDirectory + QStringLiteral("/メール/template.snippet")),
                 QByteArray("\xEF\xBB\xBF${name} 様\n"));
}

void TestSetting::FailedExampleCopyLeavesTheDirectoryEmpty()
{
    const QString Library = MakeExampleLibrary();
    // CopyExampleLibrary is called directly here, so the test makes the target directory itself.
    QVERIFY(QDir().mkpath(FSnippetDirectory));
    // With a limit of 10 bytes plain.snippet fits with its 6, while the template, with 15, does
    // not.
    QString Failure;
    {
        // The disk fills up at the second file, after the first was copied.
        const TFileSizeLimit Limit(10);
        Failure = CopyExampleLibrary(Library, FSnippetDirectory);
    }
    // Only the beginning is compared, since what follows it may vary. The failure arrives as
    // returned text, not as an exception.
    QVERIFY2(
        Failure.startsWith(QStringLiteral("サンプルのスニペットを %1 にコピーできませんでした。")
                               .arg(FSnippetDirectory)),
        qPrintable(Failure));
    // The file copied before the failure must be gone again, so that no half library remains.
    QVERIFY(QDir(FSnippetDirectory).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    // The next start finds the directory there and copies nothing: the failure is told once.
    TSetting Setting;
    // No ini file was written, so this is still a first run; the directory that exists already is
    // what prevents a second copy.
    QCOMPARE(LoadSetting(Setting, FIniPath, FSnippetDirectory, Library), QString());
    QVERIFY(QDir(FSnippetDirectory).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
}

QTEST_GUILESS_MAIN(TestSetting)
#include "TestSetting.moc"
