/*
 * These data-driven Qt tests check how a keyword list is loaded from a file, saved to it and
 * searched, and which texts count as holding a placeholder. A function ending in _data fills a
 * table, and the test of the same name runs once for each row of it. The loading and saving tests
 * share one path in one temporary directory, so init clears the file before each run. The lookup
 * and placeholder tests work on values in memory alone.
 */
#include "common/core/Errors.h"
#include "tests/support/TestFiles.h"
#include "viewer/snippet/KeywordHistory.h"
#include "viewer/snippet/SnippetUse.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Quillary;

// The second keyword box's history file, and the test that decides what using a snippet does.
class TestKeywordHistory : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void ReadsEveryEncodingAndLineEnd_data();
    void ReadsEveryEncodingAndLineEnd();
    void MissingFileGivesNoEntries();
    void WritesLegacyEncodingWithTheFilesLineBreak_data();
    void WritesLegacyEncodingWithTheFilesLineBreak();
    void UnreadableFileRaises();
    void LooksUpWholeEntriesIgnoringCase_data();
    void LooksUpWholeEntriesIgnoringCase();
    void PlaceholderDecidesTheUse_data();
    void PlaceholderDecidesTheUse();

private:
    QString FileName() const { return FDirectory.filePath(QStringLiteral("WordList.txt")); }
    // One directory serves the whole test object and goes away with it, so a file left by one row
    // would be seen by the next without init.
    QTemporaryDir FDirectory;
};

void TestKeywordHistory::init()
{
    // The result is ignored because there is often no file to remove. This removes files only, so
    // a test that puts a directory here has to take it away itself.
    QFile::remove(FileName());
}

void TestKeywordHistory::ReadsEveryEncodingAndLineEnd_data()
{
    QTest::addColumn<QByteArray>("Bytes");
    QTest::addColumn<QStringList>("Entries");
    const QString Memo = QStringLiteral("メモ");
    QTest::newRow("UTF-8 with its mark, from another editor")
        << QByteArray("\xEF\xBB\xBF") + Memo.toUtf8() + "\r\nmail\r\n"
        << QStringList{Memo, "mail"};
    QTest::newRow("UTF-16LE with its mark")
        << QByteArray("\xFF\xFE") + Utf16LE(Memo + "\nx") << QStringList{Memo, "x"};
    // CR ends "a", LF ends "b", the CR LF pair alone gives the empty entry, and "c" counts
    // although no line end follows it.
    QTest::newRow("legacy, mixed line ends, empty line kept")
        << QByteArray("a\rb\n\r\nc") << QStringList{"a", "b", "", "c"};
    // No content means no entries, not one empty entry.
    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("entries kept as they are")
        << QByteArray("  spaced \t\r\n") << QStringList{"  spaced \t"};
}

void TestKeywordHistory::ReadsEveryEncodingAndLineEnd()
{
    QFETCH(QByteArray, Bytes);
    QFETCH(QStringList, Entries);
    WriteFileBytes(FileName(), Bytes);
    QCOMPARE(LoadKeywordHistory(FileName(), QStringLiteral("UTF-8")), Entries);
}

void TestKeywordHistory::MissingFileGivesNoEntries()
{
    QCOMPARE(LoadKeywordHistory(FileName()), QStringList());
}

void TestKeywordHistory::WritesLegacyEncodingWithTheFilesLineBreak_data()
{
    QTest::addColumn<QString>("Legacy");
    QTest::addColumn<QByteArray>("Before");
    QTest::addColumn<QStringList>("Entries");
    QTest::addColumn<QByteArray>("Bytes");
    // A file read with a mark is written back in the legacy encoding, with its own line break.
    const QByteArray CrLfWithMark("\xEF\xBB\xBFold\r\n");
    // An empty list must leave no bytes at all, neither a mark nor a lone line break.
    QTest::newRow("no entries, no content")
        << "windows-1252" << CrLfWithMark << QStringList() << QByteArray();
    // The two kana become 83 81 and 83 82. The old file's CR LF ends each entry, and its three
    // mark bytes are gone.
    QTest::newRow("Shift_JIS") << "Shift_JIS" << CrLfWithMark
                               << QStringList{QStringLiteral("メモ"), "memo2"}
                               << QByteArray("\x83\x81\x83\x82\r\nmemo2\r\n");
    // The empty last entry is written as a line break of its own, so it is still there when the
    // file is loaded again.
    QTest::newRow("UTF-8 locale, no mark")
        << "UTF-8" << CrLfWithMark << QStringList{QStringLiteral("メモ"), ""}
        << QStringLiteral("メモ\r\n\r\n").toUtf8();
    QTest::newRow("new file") << "UTF-8" << QByteArray() << QStringList{"a", "b"}
                              << QByteArray("a\nb\n");
    // "old" holds no line break to take over, so LF is used as for a new file.
    QTest::newRow("file of one line")
        << "UTF-8" << QByteArray("old") << QStringList{"a", "b"} << QByteArray("a\nb\n");
}

void TestKeywordHistory::WritesLegacyEncodingWithTheFilesLineBreak()
{
    QFETCH(QString, Legacy);
    QFETCH(QByteArray, Before);
    QFETCH(QStringList, Entries);
    QFETCH(QByteArray, Bytes);
    QFile::remove(FileName());
    // An empty Before stands for a file that does not exist yet.
    if (!Before.isEmpty())
        WriteFileBytes(FileName(), Before);
    SaveKeywordHistory(FileName(), Entries, Legacy);
    QCOMPARE(ReadFileBytes(FileName()), Bytes);
    // Loading with the same encoding must give back what was saved, which the byte comparison
    // alone would not show.
    QCOMPARE(LoadKeywordHistory(FileName(), Legacy), Entries);
}

void TestKeywordHistory::UnreadableFileRaises()
{
    // A directory at the file's path exists but cannot be read as a file. That must raise, unlike
    // a missing file, which gives an empty list.
    QVERIFY(QDir().mkpath(FileName()));
    QVERIFY_THROWS_EXCEPTION(EProgramError, LoadKeywordHistory(FileName()));
    QVERIFY(QDir().rmdir(FileName()));
}

void TestKeywordHistory::LooksUpWholeEntriesIgnoringCase_data()
{
    QTest::addColumn<QString>("Keyword");
    QTest::addColumn<bool>("Holds");
    QTest::newRow("other case") << "memo" << true;
    QTest::newRow("longer") << "memo2" << false;
    QTest::newRow("a part") << "Mem" << false;
    // This keyword matches the second entry of the list, the full-width one, and not "Memo".
    QTest::newRow("full-width letters ignore case too") << QStringLiteral("ｍｅｍｏ") << true;
}

void TestKeywordHistory::LooksUpWholeEntriesIgnoringCase()
{
    QFETCH(QString, Keyword);
    QFETCH(bool, Holds);
    QCOMPARE(KeywordHistoryHolds({"Memo", QStringLiteral("ＭＥＭＯ")}, Keyword), Holds);
}

// A placeholder is "${", at least one ASCII letter, digit or underscore, then "}". The false rows
// each break one part of that, and the true rows show that it may stand anywhere in the text.
void TestKeywordHistory::PlaceholderDecidesTheUse_data()
{
    QTest::addColumn<QString>("Text");
    QTest::addColumn<bool>("Placeholder");
    QTest::newRow("name") << "Dear ${name},\r\n" << true;
    QTest::newRow("digits and underscore, later line") << "a\r\n${Name_1}\r\n" << true;
    QTest::newRow("empty braces") << "${}" << false;
    QTest::newRow("hyphen") << "${a-b}" << false;
    QTest::newRow("space after the dollar") << "$ {x}" << false;
    QTest::newRow("non-ASCII name") << QStringLiteral("${名前}") << false;
    QTest::newRow("after Japanese text") << QStringLiteral("宛先：${to}") << true;
}

void TestKeywordHistory::PlaceholderDecidesTheUse()
{
    QFETCH(QString, Text);
    QFETCH(bool, Placeholder);
    QCOMPARE(HasPlaceholder(Text), Placeholder);
}

QTEST_GUILESS_MAIN(TestKeywordHistory)

#include "TestKeywordHistory.moc"
