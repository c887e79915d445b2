/*
 * Checks where a program looks for its INI file, word list, snippets and shared data. An INI file
 * beside the executable makes the layout portable, with the files beside it; otherwise they go to
 * the XDG directories. init() points HOME and the XDG variables into a fresh temporary tree before
 * each test and row, so one that changes a variable leaves nothing behind for the next.
 */
#include "common/core/FileLocations.h"
#include "common/core/UnitCommon.h"
#include "tests/support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestFileLocations : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void XdgLayoutWithoutAnIniBesideTheExecutable();
    void PortableLayoutWithAnIniBesideTheExecutable();
    void XdgBaseDirectory_data();
    void XdgBaseDirectory();
    void ProgramDataBesideTheExecutableFirst();
    void TheRunningProgramsFiles();

private:
    // Optional, so that init() can build a new directory in place and cleanup() can delete it with
    // its files.
    std::optional<QTemporaryDir> FRoot;
    // No file is created under this name; the locations follow from the path alone.
    QString FExecutable;
    QString Path(const QString& Relative) const { return FRoot->filePath(Relative); }
};

void TestFileLocations::init()
{
    FRoot.emplace();
    QVERIFY(QDir().mkpath(Path(QStringLiteral("opt/bin"))));
    FExecutable = Path(QStringLiteral("opt/bin/Quillary"));
    // Needed for the case of an unset XDG variable, whose default lies below HOME.
    qputenv("HOME", Path(QStringLiteral("home")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", Path(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_STATE_HOME", Path(QStringLiteral("state")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", Path(QStringLiteral("data")).toLocal8Bit());
}

void TestFileLocations::cleanup()
{
    FRoot.reset();
}

void TestFileLocations::XdgLayoutWithoutAnIniBesideTheExecutable()
{
    const TProgramFileLocations Files = ProgramFileLocations(FExecutable);
    QVERIFY(!Files.Portable);
    QCOMPARE(Files.IniFile, Path(QStringLiteral("config/Quillary/Quillary.ini")));
    QCOMPARE(Files.WordListFile, Path(QStringLiteral("state/Quillary/WordList.txt")));
    QCOMPARE(Files.DefaultSnippetDirectory, Path(QStringLiteral("data/Quillary/snippet")));
    // Deciding writes nothing.
    QVERIFY(!QFileInfo::exists(Path(QStringLiteral("config"))));
}

void TestFileLocations::PortableLayoutWithAnIniBesideTheExecutable()
{
    // An empty file is enough: its presence decides and not its content.
    WriteFileBytes(FExecutable + QStringLiteral(".ini"), "");
    const TProgramFileLocations Files = ProgramFileLocations(FExecutable);
    QVERIFY(Files.Portable);
    QCOMPARE(Files.IniFile, Path(QStringLiteral("opt/bin/Quillary.ini")));
    QCOMPARE(Files.WordListFile, Path(QStringLiteral("opt/bin/WordList.txt")));
    QCOMPARE(Files.DefaultSnippetDirectory, Path(QStringLiteral("opt/bin/snippet")));

    // A directory of that name is no INI file.
    QVERIFY(QFile::remove(FExecutable + QStringLiteral(".ini")));
    QVERIFY(QDir().mkpath(FExecutable + QStringLiteral(".ini")));
    QVERIFY(!ProgramFileLocations(FExecutable).Portable);
}

void TestFileLocations::XdgBaseDirectory_data()
{
    QTest::addColumn<QByteArray>("Value");
    QTest::addColumn<QString>("Expected");

    QTest::newRow("set") << QByteArray("/x/conf/") << "/x/conf";
    // A null QByteArray means that the variable is to be removed; the next row sets it to an empty
    // value instead.
    QTest::newRow("unset") << QByteArray() << "home/.config";
    QTest::newRow("empty") << QByteArray("") << "home/.config";
    // Relative values are invalid by the XDG rules and ignored.
    QTest::newRow("relative") << QByteArray("conf") << "home/.config";
}

void TestFileLocations::XdgBaseDirectory()
{
    QFETCH(QByteArray, Value);
    QFETCH(QString, Expected);
    if (Value.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", Value);
    // The table is filled before init() makes the row's directory, so paths below it are given
    // relative and completed here.
    const QString Want = Expected.startsWith(u'/') ? Expected : Path(Expected);
    // The leading :: is needed because the test method of the same name hides the function inside
    // the class.
    QCOMPARE(::XdgBaseDirectory("XDG_CONFIG_HOME", QStringLiteral(".config")), Want);
}

void TestFileLocations::ProgramDataBesideTheExecutableFirst()
{
    const QString Installed = Path(QStringLiteral("opt/share/quillary/Quillary.html"));
    // From opt/bin the way goes up one level and into share.
    QCOMPARE(ProgramDataDirectory(FExecutable), Path(QStringLiteral("opt/share/quillary")));
    // The file exists in neither place yet, and the installed path is returned all the same.
    QCOMPARE(ProgramDataFilePath(FExecutable, QStringLiteral("Quillary.html")), Installed);

    const QString Beside = WriteFileBytes(Path(QStringLiteral("opt/bin/Quillary.html")), "");
    QCOMPARE(ProgramDataFilePath(FExecutable, QStringLiteral("Quillary.html")), Beside);
}

void TestFileLocations::TheRunningProgramsFiles()
{
    const QString Name = QStringLiteral("TestFileLocations");
    // These functions take the name of the running program, here the test itself; only the
    // directory share/quillary below is fixed.
    QCOMPARE(GetIniFilePath(), Path(QStringLiteral("config/%1/%1.ini").arg(Name)));
    QCOMPARE(GetWordListFilePath(), Path(QStringLiteral("state/%1/WordList.txt").arg(Name)));
    QCOMPARE(GetHelpFilePath(),
             QDir::cleanPath(QCoreApplication::applicationDirPath() +
                             QStringLiteral("/../share/quillary/%1.html").arg(Name)));
}

QTEST_GUILESS_MAIN(TestFileLocations)
#include "TestFileLocations.moc"
