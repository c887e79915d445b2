/*
 * Checks a search that walks a directory tree, matches file names against masks and returns full
 * paths in collation order. Each test fills a fresh temporary directory through MakeFiles and
 * MakeLink, runs a TFileSearch made for some locale, and compares its result, mostly with the root
 * taken off by Below. Where the order is not the point, both sides go through Sorted. The later
 * tests turn to links, unreadable directories and trees that strain the system's limits.
 */
#include "common/core/Errors.h"
#include "tests/support/TestFiles.h"
#include "viewer/catalogue/FileSearch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unicode/ucol.h>
#include <unistd.h>

using namespace Quillary;

namespace {

// ICU's name for the C and POSIX locales, whose collation the search replaces by the root's.
const QByteArray PosixLocale = "en_US_POSIX";

// Each path, relative and with "/" between directories, as an empty file below Root.
void MakeFiles(const QString& Root, const QStringList& Paths)
{
    for (const QString& Path : Paths) {
        const QString Full = Root + u'/' + Path;
        // qFatal ends the program. QVERIFY would only return from this helper, and the test would
        // go on without its files.
        if (!QDir().mkpath(QFileInfo(Full).path()))
            qFatal("cannot create the directory of %s", qPrintable(Full));
        WriteFileBytes(Full, {});
    }
}

// The target is stored as given, so a relative one counts from the directory of the link and not
// from the current one.
void MakeLink(const QString& Target, const QString& Link)
{
    if (!QFile::link(Target, Link))
        qFatal("cannot link %s", qPrintable(Link));
}

// The result with Root and the "/" after it taken off each path, which must start with them.
QStringList Below(const QStringList& Paths, const QString& Root)
{
    QStringList Relative;
    for (const QString& Path : Paths) {
        // The fault comes back as a list with one line of text, which fails the caller's
        // comparison and shows the path in its output.
        if (!Path.startsWith(Root + u'/'))
            return {QStringLiteral("not below the root: ") + Path};
        Relative.append(Path.mid(Root.size() + 1));
    }
    return Relative;
}

// Orders by UTF-16 code units, without any collation; it only brings both sides of a comparison
// into the same order.
QStringList Sorted(QStringList Paths)
{
    Paths.sort();
    return Paths;
}

} // namespace

class TestFileSearch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void Masks_data();
    void Masks();
    void Order_data();
    void Order();
    void OrderIsTheCollators_data();
    void OrderIsTheCollators();
    void Paths_data();
    void Paths();
    void Failures_data();
    void Failures();
    void LinksEnterEachDirectoryOnce();
    void DoubledLinksAreWalkedOnce();
    void UnreadableDirectoriesAreSkipped();
    void DeepTreeHoldsNoDescriptorPerLevel();
    void TreeDeeperThanAPathCanReachIsCutThere();

private:
    std::unique_ptr<QTemporaryDir> FDir;
};

void TestFileSearch::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

void TestFileSearch::Masks_data()
{
    QTest::addColumn<QByteArray>("Locale");
    QTest::addColumn<QString>("FileMask");
    QTest::addColumn<QStringList>("Files");
    QTest::addColumn<QStringList>("Taken");
    // Set where the search has to raise an error; the row's Taken is then not looked at.
    QTest::addColumn<bool>("Blank");

    // The blank before d.txt and the ~ after e.snippet are there to catch masks that are trimmed
    // or that match only the beginning of a name.
    const QStringList Files{"A.SNIPPET", "b.snippet", "c.txt", " d.txt", "e.snippet~"};
    const QStringList Snippets{"A.SNIPPET", "b.snippet"};
    QTest::newRow("default mask, either case")
        << PosixLocale << "*.snippet" << Files << Snippets << false;
    QTest::newRow("final ; dropped") << PosixLocale << "*.snippet;" << Files << Snippets << false;
    QTest::newRow("two masks") << PosixLocale << "*.snippet;*.txt" << Files
                               << (Snippets + QStringList{"c.txt", " d.txt"}) << false;
    // The second mask begins with a blank, so it takes " d.txt" but not c.txt.
    QTest::newRow("blank after ; belongs to the mask")
        << PosixLocale << "*.snippet; *.txt" << Files << (Snippets + QStringList{" d.txt"})
        << false;
    QTest::newRow("empty mask text takes every file")
        << PosixLocale << "" << Files << Files << false;
    QTest::newRow("leading ; is a blank mask")
        << PosixLocale << ";*.snippet" << Files << QStringList() << true;
    QTest::newRow("blank mask between two")
        << PosixLocale << "*.snippet;;*.txt" << Files << QStringList() << true;
    // The masks are tried from the left, and * takes each name before the blank mask has its turn,
    // so no error is raised.
    QTest::newRow("blank mask that no file reaches")
        << PosixLocale << "*;;x" << Files << Files << false;
    // The mask is blank, but without a file there is no name to try it on.
    QTest::newRow("blank mask without files")
        << PosixLocale << ";" << QStringList() << QStringList() << false;
    // Built from a QChar because a plain literal would end at the NUL. The mask has to keep it:
    // with the NUL dropped, *.txt would take c.txt.
    QTest::newRow("NUL in a mask is a character no name holds")
        << PosixLocale << QString(QChar(0)) + QStringLiteral("*.txt") << QStringList{"c.txt"}
        << QStringList() << false;
    // The * may stand for nothing, but ? needs a character: in abc it uses up the c, and none is
    // left for the end of the mask. abxcd fails because the mask has to cover the whole name.
    QTest::newRow("wildcards inside")
        << PosixLocale << "a*b?c" << QStringList{"abxc", "a-b-bxc", "abc", "ab日c", "abxcd"}
        << QStringList{"abxc", "a-b-bxc", "ab日c"} << false;

    // 𠀋 takes two UTF-16 units and still has to count as one character. ß counts as two, because
    // names are compared in upper case, where it is SS.
    const QStringList OneCharacter{"é.txt", "日.txt", "𠀋.txt", "ab.txt", "ß.txt"};
    QTest::newRow("? is one character") << PosixLocale << "?.txt" << OneCharacter
                                        << QStringList{"é.txt", "日.txt", "𠀋.txt"} << false;
    QTest::newRow("ß upper-cases to two")
        << PosixLocale << "??.txt" << OneCharacter << QStringList{"ab.txt", "ß.txt"} << false;
    QTest::newRow("non-ASCII mask")
        << PosixLocale << "ÉTÉ*" << QStringList{"été.txt", "ete.txt", "ÉTÉ.md"}
        << QStringList{"été.txt", "ÉTÉ.md"} << false;
    // ſ becomes S in upper case, so x.ſnippet matches. ŧ becomes Ŧ, which is no T, so z.snippeŧ
    // does not.
    QTest::newRow("non-ASCII names")
        << PosixLocale << "*.snippet"
        << QStringList{"日本語.SNIPPET", "x.ſnippet", "ﬁ.snippet", "z.snippeŧ", "ß"}
        << QStringList{"日本語.SNIPPET", "x.ſnippet", "ﬁ.snippet"} << false;
    QTest::newRow("mask that upper-cases to ASCII")
        << PosixLocale << "*.ſnippet" << QStringList{"a.snippet", "b.SNIPPET", "c.txt"}
        << QStringList{"a.snippet", "b.SNIPPET"} << false;

    // In Turkish the capital of i is İ, so the mask takes SNİPPET and not SNIPPET. Elsewhere it is
    // the other way round, as the second row shows.
    const QStringList Dotted{"a.snippet", "B.SNİPPET", "C.SNIPPET"};
    QTest::newRow("Turkish dotted i") << QByteArray("tr") << "*.snippet" << Dotted
                                      << QStringList{"a.snippet", "B.SNİPPET"} << false;
    QTest::newRow("dotted i elsewhere")
        << PosixLocale << "*.snippet" << Dotted << QStringList{"a.snippet", "C.SNIPPET"} << false;
}

void TestFileSearch::Masks()
{
    QFETCH(QByteArray, Locale);
    QFETCH(QString, FileMask);
    QFETCH(QStringList, Files);
    QFETCH(QStringList, Taken);
    QFETCH(bool, Blank);

    MakeFiles(FDir->path(), Files);
    TFileSearch Search(Locale);
    try {
        QVERIFY(Search.Search(FDir->path(), FileMask));
    } catch (const EProgramError& Error) {
        // An error passes only in rows that expect one; otherwise its message becomes the reason
        // of the failure.
        QVERIFY2(Blank, qPrintable(Error.Message()));
        QCOMPARE(Error.Message(), QStringLiteral("Search string cannot be blank"));
        return;
    }
    // The search came back without an error, so a row that expects one fails here.
    QVERIFY(!Blank);
    QCOMPARE(Sorted(Below(Search.Result(), FDir->path())), Sorted(Taken));
}

void TestFileSearch::Order_data()
{
    QTest::addColumn<QByteArray>("Locale");
    QTest::addColumn<QStringList>("Files");
    QTest::addColumn<QStringList>("Order");

    QTest::newRow("case ignored") << PosixLocale
                                  << QStringList{"c.snippet", "b.snippet", "A.SNIPPET"}
                                  << QStringList{"A.SNIPPET", "b.snippet", "c.snippet"};
    QTest::newRow("C locale collation ignores case")
        << PosixLocale << QStringList{"Z.snippet", "a.snippet", "B.snippet"}
        << QStringList{"a.snippet", "B.snippet", "Z.snippet"};
    // The collation finds the three equal, so their bytes decide. Capitals come first in ASCII,
    // hence A.SNIPPET, A.snippet, a.snippet; no name may be dropped as a duplicate.
    QTest::newRow("names equal but for case both stay")
        << PosixLocale << QStringList{"a.snippet", "A.snippet", "A.SNIPPET"}
        << QStringList{"A.SNIPPET", "A.snippet", "a.snippet"};
    // The slash is compared like any other character: a/x.snippet comes after a.snippet and before
    // ab.snippet. Folders are put neither first nor last.
    QTest::newRow("folders among files by the full path")
        << PosixLocale << QStringList{"ab.snippet",  "a/x.snippet", "a.snippet",
                                      "a-b.snippet", "a b.snippet", "a_b/z.snippet"}
        << QStringList{"a b.snippet", "a_b/z.snippet", "a-b.snippet",
                       "a.snippet",   "a/x.snippet",   "ab.snippet"};
    // A and a count as equal, so x, y and z decide across both folders. Sorting folder by folder
    // would keep the two files of a together and fail.
    QTest::newRow("folders equal but for case interleave")
        << PosixLocale << QStringList{"A/y.snippet", "a/z.snippet", "a/x.snippet"}
        << QStringList{"a/x.snippet", "A/y.snippet", "a/z.snippet"};
    QTest::newRow("Japanese: kana before kanji")
        << QByteArray("ja")
        << QStringList{"漢字.snippet", "かな.snippet", "カナ.snippet", "abc.snippet"}
        << QStringList{"abc.snippet", "かな.snippet", "カナ.snippet", "漢字.snippet"};
}

void TestFileSearch::Order()
{
    QFETCH(QByteArray, Locale);
    QFETCH(QStringList, Files);
    QFETCH(QStringList, Order);

    MakeFiles(FDir->path(), Files);
    TFileSearch Search(Locale);
    QVERIFY(Search.Search(FDir->path(), QStringLiteral("*.snippet")));
    // Compared without Sorted, since the order itself is under test here.
    QCOMPARE(Below(Search.Result(), FDir->path()), Order);
}

// The search orders by keys of its own wherever the collation allows; the order must be
// exactly ICU's comparison of the full paths, the exact path breaking ties.
void TestFileSearch::OrderIsTheCollators_data()
{
    QTest::addColumn<QByteArray>("Locale");

    // Root, script reordering with prefix contexts, contractions, contractions before marks,
    // Hangul, shifted punctuation with normalisation, French accents.
    for (const char* Locale : {"en_US_POSIX", "ja", "cs", "tr", "da", "ko", "th", "fr_CA"})
        QTest::newRow(Locale) << QByteArray(Locale);
}

void TestFileSearch::OrderIsTheCollators()
{
    QFETCH(QByteArray, Locale);

    const QStringList Names{
        "a",  "A",  "a b", "a-b",  "ab",      "ä",       "ae", "å",    "aa",   "c",       "ch",
        "Ch", "h",  "ci",  "ç",    "c\u0327", "ı",       "i",  "I",    "İ",    "e\u0301", "é",
        "ß",  "ss", "ﬁ",   "1",    "10",      "9",       "カ", "カー", "かあ", "ｶ",       "ア",
        "漢", "字", "한",  "한국", "ㄱ",      "ก",       "เก", "ไก่",   "л",    "Ω",       "😀",
        "𠀋", "ή",  "Σ",   "ς",    "\uFFFD",  "x\u0308", "ẞ",  "_",    "!",    "~"};
    QStringList Files;
    for (const QString& Name : Names) {
        // Each name serves as a file, as a folder, and as both within one path. Thus it meets a
        // dot or a slash behind it and stands at different depths, where keys put together from
        // parts could differ from a comparison of whole paths.
        Files << Name + QStringLiteral(".snippet") << Name + QStringLiteral("/in.snippet")
              << QStringLiteral("x/") + Name + QStringLiteral("/") + Name + QStringLiteral(".sn");
    }
    MakeFiles(FDir->path(), Files);

    TFileSearch Search(Locale);
    // Without a mask each file is taken, including those that end in .sn.
    QVERIFY(Search.Search(FDir->path(), QString()));
    QStringList Expected;
    // Full paths, because the search compares them with the root included.
    for (const QString& File : Files)
        Expected << FDir->path() + u'/' + File;
    UErrorCode Status = U_ZERO_ERROR;
    UCollator* Collator = ucol_open(Locale == PosixLocale ? "" : Locale.constData(), &Status);
    const auto Close = qScopeGuard([&] { ucol_close(Collator); });
    QVERIFY(U_SUCCESS(Status));
    // At secondary strength accents count but letter case does not: e and é differ, a and A are
    // equal.
    ucol_setStrength(Collator, UCOL_SECONDARY);
    std::sort(Expected.begin(), Expected.end(), [&](const QString& A, const QString& B) {
        const UCollationResult Order =
            ucol_strcoll(Collator, reinterpret_cast<const UChar*>(A.utf16()), int32_t(A.size()),
                         reinterpret_cast<const UChar*>(B.utf16()), int32_t(B.size()));
        // Ties go by UTF-8 bytes, which follow the code points. UTF-16 units would put 😀, which
        // begins with D83D, before U+FFFD.
        return Order != UCOL_EQUAL ? Order == UCOL_LESS : A.toUtf8() < B.toUtf8();
    });
    QCOMPARE(Search.Result(), Expected);
}

void TestFileSearch::Paths_data()
{
    QTest::addColumn<QString>("RootEnd");
    QTest::newRow("root as a directory name") << QString();
    // The slash must not appear twice in the results: the expected paths are the same for both
    // rows.
    QTest::newRow("root ending in /") << QStringLiteral("/");
}

void TestFileSearch::Paths()
{
    QFETCH(QString, RootEnd);

    // Covers hidden files and folders, a deep path, blanks at either end of a name's stem, and a
    // name that begins with a byte-order mark.
    const QStringList Files{"top.snippet",
                            ".hidden.snippet",
                            ".dot/inside.snippet",
                            "1/2/3/4/5/6/7/deep.snippet",
                            "with blank/ x .snippet",
                            "\uFEFFmark.snippet"};
    MakeFiles(FDir->path(), Files);
    TFileSearch Search(PosixLocale);
    QVERIFY(Search.Search(FDir->path() + RootEnd, QStringLiteral("*.snippet")));
    QStringList Expected;
    for (const QString& File : Files)
        Expected << FDir->path() + u'/' + File;
    QCOMPARE(Sorted(Search.Result()), Sorted(Expected));
}

void TestFileSearch::Failures_data()
{
    QTest::addColumn<QString>("Root");
    QTest::newRow("missing root") << QStringLiteral("missing");
    QTest::newRow("missing root ending in /") << QStringLiteral("missing/");
    QTest::newRow("root is a file") << QStringLiteral("file.snippet");
}

void TestFileSearch::Failures()
{
    QFETCH(QString, Root);

    MakeFiles(FDir->path(), {"file.snippet", "dir/other.snippet"});
    TFileSearch Search(PosixLocale);
    // A successful search comes first, so that the empty result below shows that a failed one
    // clears the old paths.
    QVERIFY(Search.Search(FDir->path(), QString()));
    // A root that is missing or is no directory gives false and no error.
    QVERIFY(!Search.Search(FDir->filePath(Root), QString()));
    QCOMPARE(Search.Result(), QStringList());
}

void TestFileSearch::LinksEnterEachDirectoryOnce()
{
    const QString Root = FDir->path();
    MakeFiles(Root, {"a/f.snippet", "b/g.snippet", "c/d/h.snippet"});
    // This link and the next lead back to a folder that is being walked. Without a record of the
    // directories already entered, the walk would go round in circles.
    MakeLink(QStringLiteral(".."), Root + "/a/up");
    MakeLink(QStringLiteral("."), Root + "/a/here");
    MakeLink(QStringLiteral("../b"), Root + "/a/to-b");
    MakeLink(QStringLiteral("../a"), Root + "/b/to-a");
    MakeLink(QStringLiteral("../.."), Root + "/c/d/to-root");
    // A link to a file counts as a file under its own name, so f.snippet is found twice. The
    // dangling link below is not reported at all.
    MakeLink(QStringLiteral("a/f.snippet"), Root + "/file-link.snippet");
    MakeLink(QStringLiteral("nowhere"), Root + "/dangling.snippet");

    TFileSearch Search(PosixLocale);
    QVERIFY(Search.Search(Root, QStringLiteral("*.snippet")));
    // b is first reached through a link in a; a file reached by two links is no directory.
    QCOMPARE(Below(Search.Result(), Root), (QStringList{"a/f.snippet", "a/to-b/g.snippet",
                                                        "c/d/h.snippet", "file-link.snippet"}));
    // A directory left out because it was entered before does not count as skipped, and neither
    // does the dangling link.
    QCOMPARE(Search.SkippedDirectories(), 0);
}

void TestFileSearch::DoubledLinksAreWalkedOnce()
{
    // Each directory links twice to the next: walked by path, that is 2^Links paths.
    const int Links = 22;
    const QString Root = FDir->path();
    QStringList Expected;
    QString FirstPath = QStringLiteral("d0/");
    // Runs from d0 to d22, which makes 23 folders with one file each; the last has no links.
    // Walked by path, the deepest file alone would turn up 2^22 = 4194304 times.
    for (int Level = 0; Level <= Links; ++Level) {
        const QString Directory = QStringLiteral("d%1").arg(Level);
        MakeFiles(Root, {Directory + QStringLiteral("/f%1.snippet").arg(Level)});
        if (Level < Links) {
            const QString Next = QStringLiteral("../d%1").arg(Level + 1);
            MakeLink(Next, Root + u'/' + Directory + "/l1");
            MakeLink(Next, Root + u'/' + Directory + "/l2");
        }
        // FirstPath grows by one l1/ per level, so f2.snippet is expected at d0/l1/l1/f2.snippet
        // and not at d2/f2.snippet.
        Expected << FirstPath + QStringLiteral("f%1.snippet").arg(Level);
        FirstPath += QStringLiteral("l1/");
    }

    TFileSearch Search(PosixLocale);
    QVERIFY(Search.Search(Root, QStringLiteral("*.snippet")));
    // Each at the path that comes first: d0 before d1 and so on, l1 before l2.
    QCOMPARE(Sorted(Below(Search.Result(), Root)), Sorted(Expected));
}

void TestFileSearch::UnreadableDirectoriesAreSkipped()
{
    const QString Root = FDir->path();
    MakeFiles(Root, {"open/x.snippet", "shut/y.snippet", "shut/deeper/z.snippet"});
    QVERIFY(QFile::setPermissions(Root + "/shut", {}));
    // Gives the rights back however the test ends, a skip or a failed check included; without them
    // the temporary directory could not be cleared.
    const auto Reopen = qScopeGuard([&] {
        QFile::setPermissions(Root + "/shut",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });

    // Capabilities such as those of root pass over permission bits, and the shut folder would be
    // read like any other. They are laid down for as long as this object lives, and the test is
    // skipped where that fails.
    const TWithoutPrivileges Unprivileged;
    if (!Unprivileged.Holds())
        QSKIP("cannot lay down the capabilities that pass over permission bits");
    TFileSearch Search(PosixLocale);
    QVERIFY(Search.Search(Root, QStringLiteral("*.snippet")));
    QCOMPARE(Below(Search.Result(), Root), QStringList{"open/x.snippet"});
    // Only shut is counted. The folder deeper inside it stays unknown, since shut could not be
    // listed.
    QCOMPARE(Search.SkippedDirectories(), 1);
    // The root itself is such a directory too.
    QVERIFY(Search.Search(Root + "/shut", QStringLiteral("*.snippet")));
    // Unlike a missing root, an unreadable one gives true with an empty result. The count is still
    // 1 and not 2, so it begins anew with each search.
    QCOMPARE(Search.Result(), QStringList());
    QCOMPARE(Search.SkippedDirectories(), 1);
}

void TestFileSearch::DeepTreeHoldsNoDescriptorPerLevel()
{
    // Deeper than the files that may be open at once: one-letter names keep the path short.
    const int Depth = 1100;
    // Far below the 1100 levels, so a walk that kept one descriptor open per level would fail
    // before a quarter of the way.
    const int OpenFiles = 256;
    const QString Root = FDir->path();
    // Two characters per level make about 2200, which stays below the PATH_MAX of 4096 on Linux;
    // only the descriptors are put to the test here.
    const QString Deepest = QStringLiteral("d/").repeated(Depth) + "z.snippet";
    MakeFiles(Root, {"a.snippet", Deepest});

    rlimit Saved;
    QCOMPARE(getrlimit(RLIMIT_NOFILE, &Saved), 0);
    rlimit Lowered = Saved;
    // Only the soft limit is lowered. The hard one stays, so the old value can be set again
    // without privileges.
    Lowered.rlim_cur = OpenFiles;
    QCOMPARE(setrlimit(RLIMIT_NOFILE, &Lowered), 0);
    // The limit holds for the whole process, so it has to be restored for the tests that follow
    // even if a check returns early.
    const auto Restore = qScopeGuard([&] { setrlimit(RLIMIT_NOFILE, &Saved); });
    TFileSearch Search(PosixLocale);
    QVERIFY(Search.Search(Root, QStringLiteral("*.snippet")));
    QCOMPARE(Below(Search.Result(), Root), (QStringList{"a.snippet", Deepest}));
}

void TestFileSearch::TreeDeeperThanAPathCanReachIsCutThere()
{
    // Made relative to the deepest directory so far, as the full paths grow past PATH_MAX.
    const int Depth = 2100;
    const QString Root = FDir->path();
    const QString Top = Root + "/d";
    // Set up before the first folder is made, so that a tree left half-built by a failed check
    // goes too. The paths are too long for calls that take them whole, hence rm.
    const auto Remove = qScopeGuard([&] { QProcess::execute("rm", {"-rf", Top}); });
    QStringList Expected;
    int Directory = open(QFile::encodeName(Root).constData(), O_DIRECTORY | O_RDONLY);
    QVERIFY(Directory >= 0);
    QString Levels;
    for (int Level = 0; Level <= Depth; ++Level) {
        // Opened relative to the current folder's descriptor, so the name handed to the system
        // stays short at any depth. The same goes for mkdirat below.
        const int File = openat(Directory, "s.snippet", O_CREAT | O_WRONLY, 0600);
        QVERIFY(File >= 0);
        close(File);
        // One path per level from the top down, so the entry at index n lies n folders deep; the
        // comparison at the end relies on it.
        Expected << Levels + "s.snippet";
        Levels += "d/";
        if (Level < Depth) {
            QCOMPARE(mkdirat(Directory, "d", 0700), 0);
            // The next folder is opened before the current one is closed, so just one descriptor
            // is carried from level to level.
            const int Next = openat(Directory, "d", O_DIRECTORY | O_RDONLY);
            close(Directory);
            Directory = Next;
            QVERIFY(Directory >= 0);
        }
    }
    close(Directory);

    TFileSearch Search(PosixLocale);
    QVERIFY(Search.Search(Root, QStringLiteral("*.snippet")));
    const QStringList Found = Sorted(Below(Search.Result(), Root));
    // 2100 levels take 4200 characters, more than 4096, so the walk has to stop somewhere. The
    // exact level depends on the length of the temporary directory's path and is therefore left
    // open.
    QVERIFY(Found.size() > 1 && Found.size() < Expected.size());
    // What was found must be an unbroken run from the top, with no level missing before the cut.
    QCOMPARE(Found, Sorted(Expected.first(Found.size())));
    // The cut has to show in the count, so that a caller can tell a shortened result from a full
    // one.
    QVERIFY(Search.SkippedDirectories() > 0);
}

QTEST_GUILESS_MAIN(TestFileSearch)
#include "TestFileSearch.moc"
