// The association's files in temporary XDG directories: what Add writes, what Delete takes back,
// and what Find accepts.

#include "common/core/Errors.h"
#include "expander/engine/ClassFileAssociation.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Fillora;

namespace {

// The leading dot is part of the extension as Add, Find and Delete take it, while the package's
// file name goes without it.
const QString Ext = QStringLiteral(".snippet");
const QString PackageName = QStringLiteral("/data/mime/packages/file-extension-snippet.xml");
// Follows from the reference name SnippetFile set in Association(), in lower case; the MIME type
// application/x-snippetfile does too.
const QString EntryName = QStringLiteral("/data/applications/snippetfile.desktop");
const QString ListName = QStringLiteral("/config/mimeapps.list");

// Decodes as UTF-8, so that files with non-ASCII text can be compared with string literals.
QString ReadText(const QString& Path)
{
    return QString::fromUtf8(ReadFileBytes(Path));
}

} // namespace

// Each test works on files below a temporary directory, where /data and /config take the place of
// the XDG data and configuration homes. The association gets both as arguments, so no environment
// variable has to be set. Most tests call Add, change or read the files behind its back, and then
// ask Find or Delete.
class TestFileAssociation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void AddWritesTheThreeFiles_data();
    void AddWritesTheThreeFiles();
    void PackageEscapesTheComment();
    void EntryNamesThePictureBesideOrTheThemeIcon_data();
    void EntryNamesThePictureBesideOrTheThemeIcon();
    void FindComparesTheCommandIgnoringAsciiCase_data();
    void FindComparesTheCommandIgnoringAsciiCase();
    void FindNeedsTheGlobAndTheEntry();
    void DeleteLeavesTheDesktopEntry();
    void MimeAppsListKeepsOtherLines_data();
    void MimeAppsListKeepsOtherLines();
    void UnwritablePackageDirectoryWritesNothing();
    void UnwritableFileRaises();
    void DatabasesAreRebuilt();

private:
    // For tests that need directories of their own, such as one that cannot be made.
    static TFileAssociation Association(const QString& AppPath,
                                        TAssociationDirectories Directories);
    // Neither directory exists at first; Add makes what it needs, so only tests that lay down
    // files beforehand call mkpath.
    TFileAssociation Association(const QString& AppPath) const
    {
        return Association(AppPath, {Path("/data"), Path("/config")});
    }
    // Joins without a separator, so Name has to begin with a slash.
    QString Path(const QString& Name) const { return FDirectory->path() + Name; }

    // init() replaces it before each test function and each data row, and the old directory is
    // deleted with its files. No row sees what another one wrote.
    std::unique_ptr<QTemporaryDir> FDirectory;
};

void TestFileAssociation::init()
{
    FDirectory = std::make_unique<QTemporaryDir>();
    QVERIFY(FDirectory->isValid());
}

// The expander's association, kept in Directories.
TFileAssociation TestFileAssociation::Association(const QString& AppPath,
                                                  TAssociationDirectories Directories)
{
    TFileAssociation Result(std::move(Directories));
    Result.SetAppPath(AppPath);
    // Gives the type and the desktop entry their names, so it has to be set before Add, Find or
    // Delete.
    Result.SetRefName(QStringLiteral("SnippetFile"));
    Result.SetRefDescription(QStringLiteral("Snippet File"));
    return Result;
}

void TestFileAssociation::AddWritesTheThreeFiles_data()
{
    // Exec as the file holds it: quoted where a reserved character asks for it, with the quote,
    // backtick, dollar and backslash escaped inside the quotes, % doubled, and then every
    // backslash doubled once more.
    QTest::addColumn<QString>("AppPath");
    QTest::addColumn<QString>("AppOption");
    QTest::addColumn<QString>("Exec");
    QTest::newRow("plain") << "/opt/fillora/Fillora"
                           << ""
                           << "/opt/fillora/Fillora %f";
    QTest::newRow("space") << "/opt/My Tools/Fillora"
                           << ""
                           << R"("/opt/My Tools/Fillora" %f)";
    QTest::newRow("double quote") << R"(/opt/a"b/Fillora)"
                                  << ""
                                  << R"("/opt/a\\"b/Fillora" %f)";
    QTest::newRow("single quote") << "/opt/it's/Fillora"
                                  << ""
                                  << R"("/opt/it's/Fillora" %f)";
    QTest::newRow("dollar") << "/opt/$HOME/Fillora"
                            << ""
                            << R"("/opt/\\$HOME/Fillora" %f)";
    QTest::newRow("backtick") << "/opt/`id`/Fillora"
                              << ""
                              << R"("/opt/\\`id\\`/Fillora" %f)";
    // One backslash in the path is two after the quoting and four after the string value, as the
    // raw string shows.
    QTest::newRow("backslash") << R"(/opt/a\b/Fillora)"
                               << ""
                               << R"("/opt/a\\\\b/Fillora" %f)";
    // A percent sign is doubled but asks for no quotes by itself; in the next row the blank does.
    QTest::newRow("percent alone") << "/opt/100%/Fillora"
                                   << ""
                                   << "/opt/100%%/Fillora %f";
    QTest::newRow("percent quoted") << "/opt/100% x/Fillora"
                                    << ""
                                    << R"("/opt/100%% x/Fillora" %f)";
    // The path holds a real tab, while the raw string on the right holds a backslash and a t, as
    // the file does.
    QTest::newRow("tab") << "/opt/a\tb/Fillora"
                         << ""
                         << R"("/opt/a\tb/Fillora" %f)";
    QTest::newRow("other reserved") << "/opt/~a|b&c;d*e?f#g(h)<i>/Fillora"
                                    << ""
                                    << R"("/opt/~a|b&c;d*e?f#g(h)<i>/Fillora" %f)";
    QTest::newRow("not reserved") << "/opt/a=b,c+d@e!/Fillora"
                                  << ""
                                  << "/opt/a=b,c+d@e!/Fillora %f";
    QTest::newRow("non-ASCII") << "/opt/ツール/Fillora"
                               << ""
                               << "/opt/ツール/Fillora %f";
    // The option goes between the command and %f just as it stands. In the next row its own quotes
    // are kept and not escaped, so whoever sets an option has to quote it for the Exec line.
    QTest::newRow("option") << "/opt/Fillora"
                            << "-x"
                            << "/opt/Fillora -x %f";
    QTest::newRow("options with a quoted one") << "/opt/My Tools/Fillora"
                                               << R"(--title "a b" -n)"
                                               << R"("/opt/My Tools/Fillora" --title "a b" -n %f)";
}

// Compares the package and the list of defaults in full, but looks for single lines in the entry,
// whose other lines and their order are left open.
void TestFileAssociation::AddWritesTheThreeFiles()
{
    QFETCH(QString, AppPath);
    QFETCH(QString, AppOption);
    QFETCH(QString, Exec);
    TFileAssociation Assoc = Association(AppPath);
    Assoc.SetAppOption(AppOption);

    QVERIFY(Assoc.Add(Ext));

    QCOMPARE(ReadText(Path(PackageName)),
             QStringLiteral(
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                 "  <mime-type type=\"application/x-snippetfile\">\n"
                 "    <comment>Snippet File</comment>\n"
                 "    <glob pattern=\"*.snippet\"/>\n"
                 "  </mime-type>\n"
                 "</mime-info>\n"));
    const QStringList Entry = ReadText(Path(EntryName)).split(u'\n');
    QCOMPARE(Entry.value(0), QStringLiteral("[Desktop Entry]"));
    // The list's contains() matches whole lines, so an Exec with something more before or after
    // the command does not pass.
    QVERIFY2(Entry.contains("Exec=" + Exec), qPrintable(Entry.join(u'\n')));
    QVERIFY(Entry.contains(QStringLiteral("MimeType=application/x-snippetfile;")));
    QVERIFY(Entry.contains(QStringLiteral("Type=Application")));
    QCOMPARE(ReadText(Path(ListName)),
             QStringLiteral("[Default Applications]\n"
                            "application/x-snippetfile=snippetfile.desktop\n"));
    // Find has to accept what Add has just written, for every row of the table. This holds only
    // while both put the command together with the same quoting and escaping.
    QVERIFY(Assoc.Find(Ext));
}

// Left as they are, < and & in the description would make the package malformed XML. The non-ASCII
// text needs no entity, since the file is UTF-8.
void TestFileAssociation::PackageEscapesTheComment()
{
    TFileAssociation Assoc = Association(QStringLiteral("/opt/Fillora"));
    // Replaces the description set by Association(); it has to come before Add, which writes it
    // into the package.
    Assoc.SetRefDescription(QStringLiteral(R"(<Snippet> & "Template" ファイル)"));
    QVERIFY(Assoc.Add(Ext));
    QVERIFY(ReadText(Path(PackageName))
                .contains(QStringLiteral(
                    "<comment>&lt;Snippet&gt; &amp; &quot;Template&quot; ファイル</comment>")));
}

void TestFileAssociation::EntryNamesThePictureBesideOrTheThemeIcon_data()
{
    QTest::addColumn<bool>("PictureBeside");
    QTest::newRow("build tree or portable copy") << true;
    QTest::newRow("installed") << false;
}

void TestFileAssociation::EntryNamesThePictureBesideOrTheThemeIcon()
{
    QFETCH(bool, PictureBeside);
    QVERIFY(QDir().mkpath(Path("/bin")));
    const QString AppPath = Path("/bin/Fillora");
    // The picture has to be there before Add, which settles the Icon line when it writes the
    // entry. The executable itself is not created: its path is enough.
    if (PictureBeside)
        WriteFileBytes(AppPath + ".png", "PNG");
    TFileAssociation Assoc = Association(AppPath);
    QVERIFY(Assoc.Add(Ext));
    const QStringList Entry = ReadText(Path(EntryName)).split(u'\n');
    // With a picture beside the executable the entry gives its absolute path, so it works without
    // an installed icon. Otherwise it gives a bare name, which the desktop looks up in the icon
    // theme.
    const QString Icon = PictureBeside ? AppPath + ".png" : QStringLiteral("fillora");
    QVERIFY2(Entry.contains("Icon=" + Icon), qPrintable(Entry.join(u'\n')));
}

// Each row replaces the Exec line of an entry for /opt/Ärger/Fillora and says whether Find still
// takes it for its own.
void TestFileAssociation::FindComparesTheCommandIgnoringAsciiCase_data()
{
    QTest::addColumn<QString>("StoredLine");
    QTest::addColumn<bool>("Found");
    QTest::newRow("as written") << "Exec=/opt/Ärger/Fillora %f" << true;
    // The whole command is compared without regard to ASCII case, so even the field code %F passes
    // for %f.
    QTest::newRow("ASCII case") << "Exec=/OPT/Ärger/fillora %F" << true;
    // Only ASCII letters are folded: Ä and ä stay different, so this is another path.
    QTest::newRow("non-ASCII case") << "Exec=/opt/ärger/Fillora %f" << false;
    // Blanks around the equals sign belong neither to the key nor to the value.
    QTest::newRow("blanks around =") << "Exec = /opt/Ärger/Fillora %f" << true;
    QTest::newRow("other option") << "Exec=/opt/Ärger/Fillora -x %f" << false;
    QTest::newRow("moved executable") << "Exec=/usr/Ärger/Fillora %f" << false;
    // The text is compared and not its meaning: the same command with quotes it does not need is
    // refused.
    QTest::newRow("quoted though plain") << R"(Exec="/opt/Ärger/Fillora" %f)" << false;
    QTest::newRow("empty") << "Exec=" << false;
    // The key, unlike its value, has to match in letter case.
    QTest::newRow("key case") << "exec=/opt/Ärger/Fillora %f" << false;
}

void TestFileAssociation::FindComparesTheCommandIgnoringAsciiCase()
{
    QFETCH(QString, StoredLine);
    QFETCH(bool, Found);
    TFileAssociation Assoc = Association(QStringLiteral("/opt/Ärger/Fillora"));
    QVERIFY(Assoc.Add(Ext));
    const QString Entry = ReadText(Path(EntryName));
    // Guards the replacement below. If Add wrote the line differently, replace() would find
    // nothing, and the rows that expect true would pass without having tested their own line.
    QVERIFY(Entry.contains(QStringLiteral("\nExec=/opt/Ärger/Fillora %f\n")));
    // replace() changes the string it is called on, hence the copy of the constant Entry.
    WriteFileBytes(
        Path(EntryName),
        QString(Entry).replace(QStringLiteral("Exec=/opt/Ärger/Fillora %f"), StoredLine).toUtf8());
    QCOMPARE(Assoc.Find(Ext), Found);
}

// Spoils one condition at a time and puts it right again before the next, so that each refusal has
// a single cause.
void TestFileAssociation::FindNeedsTheGlobAndTheEntry()
{
    TFileAssociation Assoc = Association(QStringLiteral("/opt/Fillora"));
    // Nothing has been written yet; missing files mean false and not an error.
    QVERIFY(!Assoc.Find(Ext));
    QVERIFY(Assoc.Add(Ext));
    QVERIFY(Assoc.Find(Ext));
    // Letter case of the extension does not matter, as the desktop's globs ignore it.
    QVERIFY(Assoc.Find(QStringLiteral(".SNIPPET")));
    QVERIFY(!Assoc.Find(QStringLiteral(".other")));

    // Another program's executable is not this one.
    QVERIFY(!Association(QStringLiteral("/opt/other/Fillora")).Find(Ext));

    // Kept so that the package can be put back unchanged once the spoiled one has been refused.
    const QByteArray Package = ReadFileBytes(Path(PackageName));
    WriteFileBytes(Path(PackageName), QByteArray(Package).replace("*.snippet", "*.other"));
    // The entry still names this executable, so the missing glob alone makes Find say no.
    QVERIFY(!Assoc.Find(Ext));
    WriteFileBytes(Path(PackageName), Package);
    // Shows that the package is whole again; otherwise the refusals below could come from it and
    // not from the entry.
    QVERIFY(Assoc.Find(Ext));

    // An Exec in another group is not the command.
    const QByteArray Entry = ReadFileBytes(Path(EntryName));
    WriteFileBytes(Path(EntryName), QByteArray(Entry).replace("[Desktop Entry]", "[Other]"));
    // The Exec line itself is unchanged and only the heading above it differs, so a search through
    // the lines without regard to groups would fail here.
    QVERIFY(!Assoc.Find(Ext));
    QVERIFY(QFile::remove(Path(EntryName)));
    // Here the package is in place and the entry is gone, the reverse of the glob check above.
    QVERIFY(!Assoc.Find(Ext));
}

// Delete removes the package and the default but not the desktop entry. Find says no afterwards
// although the entry still holds the right command, because the glob went with the package.
void TestFileAssociation::DeleteLeavesTheDesktopEntry()
{
    TFileAssociation Assoc = Association(QStringLiteral("/opt/Fillora"));
    QVERIFY(Assoc.Add(Ext));
    const QByteArray Entry = ReadFileBytes(Path(EntryName));

    QVERIFY(Assoc.Delete(Ext));
    QVERIFY(!QFileInfo::exists(Path(PackageName)));
    QCOMPARE(ReadFileBytes(Path(EntryName)), Entry);
    // The line goes but the group heading stays, even though Add had created it.
    QCOMPARE(ReadText(Path(ListName)), QStringLiteral("[Default Applications]\n"));
    QVERIFY(!Assoc.Find(Ext));
    // Nothing left to remove is no failure.
    QVERIFY(Assoc.Delete(Ext));

    // Add has to cope with the entry that Delete left behind.
    QVERIFY(Assoc.Add(Ext));
    QVERIFY(Assoc.Find(Ext));
}

// Each row gives the list before Add, after it, and after a Delete that follows. Delete works on
// what Add left, so the third text need not equal the first.
void TestFileAssociation::MimeAppsListKeepsOtherLines_data()
{
    QTest::addColumn<QString>("Before");
    QTest::addColumn<QString>("AfterAdd");
    QTest::addColumn<QString>("AfterDelete");
    const QString Ours = QStringLiteral("application/x-snippetfile=snippetfile.desktop");
    // The same type under Added Associations belongs to another group and stays untouched. Ours
    // goes directly below the heading of the defaults, above text/plain, and Delete restores the
    // file exactly.
    QTest::newRow("other groups and defaults")
        << "# mine\n[Added Associations]\napplication/x-snippetfile=editor.desktop;\n\n"
           "[Default Applications]\ntext/plain=editor.desktop\n\n[Removed Associations]\n"
        << "# mine\n[Added Associations]\napplication/x-snippetfile=editor.desktop;\n\n"
           "[Default Applications]\n" +
               Ours + "\ntext/plain=editor.desktop\n\n[Removed Associations]\n"
        << "# mine\n[Added Associations]\napplication/x-snippetfile=editor.desktop;\n\n"
           "[Default Applications]\ntext/plain=editor.desktop\n\n[Removed Associations]\n";
    // The new line takes the place of the old one, between a/b and c/d. Delete then removes it
    // without bringing editor.desktop back, since the former default is not kept anywhere.
    QTest::newRow("another default for the type is replaced in place")
        << "[Default Applications]\na/b=x.desktop\napplication/x-snippetfile=editor.desktop;\n"
           "c/d=y.desktop\n"
        << "[Default Applications]\na/b=x.desktop\n" + Ours + "\nc/d=y.desktop\n"
        << "[Default Applications]\na/b=x.desktop\nc/d=y.desktop\n";
    // The last line has to be ended before the group is appended, or the heading would run on
    // behind editor.desktop; and no longer be a heading. Delete leaves both the line end and the
    // heading.
    QTest::newRow("no group, no last line end")
        << "[Added Associations]\ntext/plain=editor.desktop;"
        << "[Added Associations]\ntext/plain=editor.desktop;\n[Default Applications]\n" + Ours +
               "\n"
        << "[Added Associations]\ntext/plain=editor.desktop;\n[Default Applications]\n";
    // Both lines name our type, one with blanks around the equals sign and one in capitals. A
    // single line takes their place; a second one left over would contradict it.
    QTest::newRow("a repeated default, blanks and letter case")
        << "[Default Applications]\napplication/x-snippetfile = a.desktop\n"
           "APPLICATION/X-SNIPPETFILE=b.desktop\nc/d=y.desktop\n"
        << "[Default Applications]\n" + Ours + "\nc/d=y.desktop\n"
        << "[Default Applications]\nc/d=y.desktop\n";
    QTest::newRow("empty file") << ""
                                << "[Default Applications]\n" + Ours + "\n"
                                << "[Default Applications]\n";
}

void TestFileAssociation::MimeAppsListKeepsOtherLines()
{
    QFETCH(QString, Before);
    QFETCH(QString, AfterAdd);
    QFETCH(QString, AfterDelete);
    QVERIFY(QDir().mkpath(Path("/config")));
    // Laid down before Add, which has to edit this file and not write a new one.
    WriteFileBytes(Path(ListName), Before.toUtf8());
    TFileAssociation Assoc = Association(QStringLiteral("/opt/Fillora"));

    QVERIFY(Assoc.Add(Ext));
    QCOMPARE(ReadText(Path(ListName)), AfterAdd);
    QVERIFY(Assoc.Delete(Ext));
    QCOMPARE(ReadText(Path(ListName)), AfterDelete);
}

void TestFileAssociation::UnwritablePackageDirectoryWritesNothing()
{
    // Below a plain file no directory can be made, whoever runs the test.
    const QString DataHome = WriteFileBytes(Path("/file"), "") + "/data";
    // The configuration directory is usable on purpose: that it is still empty at the end shows
    // that Add gave up at the package and did not go on to the defaults.
    QVERIFY(QDir().mkpath(Path("/config")));
    TFileAssociation Assoc =
        Association(QStringLiteral("/opt/Fillora"), {DataHome, Path("/config")});

    // A package directory that cannot be made is reported by false, whereas a later file that
    // cannot be written raises, as the next test shows. Callers have to handle both.
    QVERIFY(!Assoc.Add(Ext));
    QVERIFY(!Assoc.Delete(Ext));
    QVERIFY(!Assoc.Find(Ext));
    QVERIFY(QDir(Path("/config")).isEmpty());
}

void TestFileAssociation::UnwritableFileRaises()
{
    QVERIFY(QDir().mkpath(Path("/data")));
    // A plain file where the applications directory belongs: the package can still be written, but
    // the entry cannot.
    WriteFileBytes(Path("/data/applications"), "");
    TFileAssociation Assoc = Association(QStringLiteral("/opt/Fillora"));

    try {
        Assoc.Add(Ext);
        QFAIL("no error");
    } catch (const EProgramError& Error) {
        // The message names the file that failed, so the user can see which of the three it was.
        QCOMPARE(Error.Message(), "'" + Path(EntryName) + "' の設定に失敗しました");
    }
    // What was written before stays; the default is not written.
    QVERIFY(QFileInfo::exists(Path(PackageName)));
    // Shows the order of writing: package, entry, defaults. No default is set for an entry that
    // does not exist.
    QVERIFY(!QFileInfo::exists(Path(ListName)));
    QVERIFY(!Assoc.Find(Ext));
}

void TestFileAssociation::DatabasesAreRebuilt()
{
    // The files checked below are made by these two programs from the package and the entry, so
    // without them there is nothing to look at.
    if (QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("update-desktop-database")).isEmpty())
        QSKIP("the desktop's database programs are not installed");
    TFileAssociation Assoc = Association(QStringLiteral("/opt/Fillora"));
    const QString TypeFile = Path("/data/mime/application/x-snippetfile.xml");

    // After Add, update-mime-database has turned the package into a file for the type, and
    // update-desktop-database has listed the entry in its cache.
    QVERIFY(Assoc.Add(Ext));
    QVERIFY(QFileInfo::exists(TypeFile));
    QVERIFY(ReadText(Path("/data/applications/mimeinfo.cache"))
                .contains(QStringLiteral("application/x-snippetfile=snippetfile.desktop;")));

    QVERIFY(Assoc.Delete(Ext));
    // Delete has to rebuild the MIME database too, or the type would outlive its package. The
    // cache is not checked, since the entry it lists stays.
    QVERIFY(!QFileInfo::exists(TypeFile));
}

QTEST_GUILESS_MAIN(TestFileAssociation)
#include "TestFileAssociation.moc"
