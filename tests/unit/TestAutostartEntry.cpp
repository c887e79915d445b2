/*
 * Checks the desktop entry that starts the viewer at login: its path, its text, the state read
 * back from it, and how switching it on or off succeeds or fails. The tests that touch files work
 * on an entry path inside a temporary directory made anew for each run, so they do not depend on
 * each other. The path test instead changes HOME and XDG_CONFIG_HOME, which are saved before and
 * restored after. Failures are provoked through a file size limit and through directories or files
 * standing in the way, then checked by the error's message.
 */
#include "common/core/Errors.h"
#include "tests/support/TestFiles.h"
#include "viewer/setting/AutostartEntry.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Quillary;

namespace {

const QString Executable = QStringLiteral("/usr/bin/Quillary");

// The message of the error that Work raises, or "" when it raises none.
QString ErrorOf(const std::function<void()>& Work)
{
    // An exception of another type passes through to Qt Test rather than being taken for a
    // message.
    try {
        Work();
    } catch (const EProgramError& Error) {
        return Error.Message();
    }
    return {};
}

} // namespace

// Qt Test runs init and cleanup around each data row as well as around each plain test.
class TestAutostartEntry : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void EntryPathFollowsXdgConfigHome_data();
    void EntryPathFollowsXdgConfigHome();
    void EntryText();
    void StateReadFromTheEntry_data();
    void StateReadFromTheEntry();
    void WriteAndRemove();
    void FailuresAreReportedAndKeepTheOldEntry();

private:
    // Assigning a new directory in init deletes the previous one with its contents.
    std::unique_ptr<QTemporaryDir> FDir;
    // Its two parent directories do not exist at first; a test that writes the file itself must
    // create them.
    QString FEntryPath;
    QByteArray FOldHome;
    QByteArray FOldConfigHome;
};

void TestAutostartEntry::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    FEntryPath = FDir->filePath(QStringLiteral("config/autostart/Quillary.desktop"));
    FOldHome = qgetenv("HOME");
    FOldConfigHome = qgetenv("XDG_CONFIG_HOME");
}

void TestAutostartEntry::cleanup()
{
    qputenv("HOME", FOldHome);
    // A null value means the variable was unset, which differs from set but empty, so it is
    // removed again.
    if (FOldConfigHome.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", FOldConfigHome);
}

void TestAutostartEntry::EntryPathFollowsXdgConfigHome_data()
{
    QTest::addColumn<QByteArray>("ConfigHome"); // null: unset
    QTest::addColumn<QString>("Expected");      // "~" is $HOME

    QTest::newRow("absolute") << QByteArray("/cfg") << "/cfg/autostart/Quillary.desktop";
    QTest::newRow("unset") << QByteArray() << "~/.config/autostart/Quillary.desktop";
    // Empty but not null, so the variable is really set, to an empty value.
    QTest::newRow("empty") << QByteArray("") << "~/.config/autostart/Quillary.desktop";
    QTest::newRow("relative") << QByteArray("cfg") << "~/.config/autostart/Quillary.desktop";
}

void TestAutostartEntry::EntryPathFollowsXdgConfigHome()
{
    QFETCH(QByteArray, ConfigHome);
    QFETCH(QString, Expected);

    qputenv("HOME", "/home/user");
    if (ConfigHome.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", ConfigHome);
    // With HOME fixed, "~/.config" becomes "/home/user/.config" on any account; the absolute row
    // holds no "~" and stays as it is.
    QCOMPARE(AutostartEntryPath(), Expected.replace(u'~', QStringLiteral("/home/user")));
}

void TestAutostartEntry::EntryText()
{
    const QString Text = QString::fromUtf8(AutostartEntryText(QStringLiteral("/opt/my apps/Q")));
    // The heading must come first, but the order of the keys is left open, so they are sorted
    // before comparing.
    QStringList Lines = Text.split(u'\n');
    QCOMPARE(Lines.takeLast(), QString()); // the last line ends too
    QCOMPARE(Lines.takeFirst(), QStringLiteral("[Desktop Entry]"));
    Lines.sort();
    QCOMPARE(Lines, QStringList({
                        QStringLiteral("Comment[ja]=スニペットビューア"),
                        QStringLiteral("Exec=\"/opt/my apps/Q\""),
                        QStringLiteral("Icon=quillary"),
                        QStringLiteral("Name=Quillary"),
                        QStringLiteral("Type=Application"),
                        QStringLiteral("X-GNOME-Autostart-enabled=true"),
                    }));
}

void TestAutostartEntry::StateReadFromTheEntry_data()
{
    QTest::addColumn<QByteArray>("Content"); // null: no file
    QTest::addColumn<bool>("Enabled");

    const QByteArray Head = "[Desktop Entry]\nType=Application\nExec=/usr/bin/Quillary\n";
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("written by hand") << Head << true;
    QTest::newRow("hidden") << Head + "Hidden=true\n" << false;
    QTest::newRow("hidden, spaces around =") << Head + "Hidden = true\n" << false;
    QTest::newRow("hidden=false") << Head + "Hidden=false\n" << true;
    // Only the main group counts: the same key under another heading leaves the entry on.
    QTest::newRow("hidden in another group") << Head + "[Desktop Action x]\nHidden=true\n" << true;
    QTest::newRow("switched off by the desktop") << Head + "X-GNOME-Autostart-enabled=false\n"
                                                 << false;
    // A reader that kept the CR would see "true" with a trailing character and miss that the entry
    // is hidden.
    QTest::newRow("CR LF line ends")
        << QByteArray(Head + "Hidden=true\n").replace("\n", "\r\n") << false;
}

void TestAutostartEntry::StateReadFromTheEntry()
{
    QFETCH(QByteArray, Content);
    QFETCH(bool, Enabled);

    // Only the "missing" row is null; the others need the directory first, as WriteFileBytes ends
    // the whole run when it cannot create the file.
    if (!Content.isNull()) {
        QVERIFY(QDir().mkpath(QFileInfo(FEntryPath).path()));
        WriteFileBytes(FEntryPath, Content);
    }
    QCOMPARE(IsStartAtLogin(FEntryPath), Enabled);
}

void TestAutostartEntry::WriteAndRemove()
{
    // The autostart directory does not exist yet.
    SetStartAtLogin(FEntryPath, true, Executable);
    QCOMPARE(ReadFileBytes(FEntryPath), AutostartEntryText(Executable));
    QVERIFY(IsStartAtLogin(FEntryPath));

    // A hidden entry is replaced by one that starts the program.
    WriteFileBytes(FEntryPath, "[Desktop Entry]\nExec=/old/Quillary\nHidden=true\n");
    QVERIFY(!IsStartAtLogin(FEntryPath));
    SetStartAtLogin(FEntryPath, true, Executable);
    QCOMPARE(ReadFileBytes(FEntryPath), AutostartEntryText(Executable));

    // Switching off deletes the file rather than marking it hidden.
    SetStartAtLogin(FEntryPath, false, Executable);
    QVERIFY(!QFileInfo::exists(FEntryPath));
    QVERIFY(!IsStartAtLogin(FEntryPath));
    // Nothing to remove is no error.
    SetStartAtLogin(FEntryPath, false, Executable);
}

void TestAutostartEntry::FailuresAreReportedAndKeepTheOldEntry()
{
    const QByteArray Old = "[Desktop Entry]\nExec=/old/Quillary\nHidden=true\n";
    const QString Directory = QFileInfo(FEntryPath).path();
    QVERIFY(QDir().mkpath(Directory));
    WriteFileBytes(FEntryPath, Old);
    {
        // As on a full disk.
        const TFileSizeLimit Limit(16);
        // The heading line with its line end already takes the 16 bytes, so the write fails before
        // any key fits. The block's end lifts the limit.
        QCOMPARE(ErrorOf([&] { SetStartAtLogin(FEntryPath, true, Executable); }),
                 FEntryPath + QStringLiteral(" に書き込めません"));
    }
    // Emptying the old file before writing the new text would show here.
    QCOMPARE(ReadFileBytes(FEntryPath), Old);

    // A directory in the entry's place can be neither replaced nor removed, also by root.
    QVERIFY(QFile::remove(FEntryPath));
    // The inner directory keeps the one at the entry's path from being empty, so a plain removal
    // of it fails too.
    QVERIFY(QDir().mkpath(FEntryPath + QStringLiteral("/inside")));
    QVERIFY(!IsStartAtLogin(FEntryPath));
    QCOMPARE(ErrorOf([&] { SetStartAtLogin(FEntryPath, true, Executable); }),
             FEntryPath + QStringLiteral(" に書き込めません"));
    // Only the start is compared, which leaves open what follows the sentence.
    const QString RemoveError = ErrorOf([&] { SetStartAtLogin(FEntryPath, false, Executable); });
    QVERIFY2(RemoveError.startsWith(
                 QStringLiteral("ファイル \"%1\" を削除できません。").arg(FEntryPath)),
             qPrintable(RemoveError));
    QVERIFY(QFileInfo(FEntryPath).isDir());

    // A file in the autostart directory's place.
    QVERIFY(QDir(Directory).removeRecursively());
    // The autostart directory's name is now taken by a file, so no entry can be created beneath
    // it.
    WriteFileBytes(Directory, "x");
    QCOMPARE(ErrorOf([&] { SetStartAtLogin(FEntryPath, true, Executable); }),
             FEntryPath + QStringLiteral(" に書き込めません"));
}

QTEST_GUILESS_MAIN(TestAutostartEntry)
#include "TestAutostartEntry.moc"
