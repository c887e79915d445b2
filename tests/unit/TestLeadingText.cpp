/*
 * These tests check that the start of a file is read up to a bound in bytes and decoded without
 * half a character at its end. Each row writes its bytes to a new file, reads them with a given
 * bound and legacy encoding, and compares the text and whether anything was cut off. A last test
 * does the same with a large file.
 */
#include "common/core/LeadingText.h"
#include "tests/support/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

class TestLeadingText : public QObject
{
    Q_OBJECT

private slots:
    void ReadsWholeCharactersUpToTheBound_data();
    void ReadsWholeCharactersUpToTheBound();
    void ReadsOnlyTheLeadingPartOfALargeFile();
};

void TestLeadingText::ReadsWholeCharactersUpToTheBound_data()
{
    QTest::addColumn<QByteArray>("Bytes");
    QTest::addColumn<QString>("LegacyEncoding");
    QTest::addColumn<int>("MaxBytes");
    QTest::addColumn<QString>("Text");
    QTest::addColumn<bool>("Cut");

    const QString Utf8 = QStringLiteral("UTF-8");
    const QByteArray Kana = QStringLiteral("あいう").toUtf8();
    QTest::newRow("shorter") << QByteArray("abc") << Utf8 << 4 << "abc" << false;
    // The bound is reached but nothing follows it, so this does not count as cut.
    QTest::newRow("exactly the bound") << QByteArray("abcd") << Utf8 << 4 << "abcd" << false;
    QTest::newRow("longer") << QByteArray("abcdef") << Utf8 << 4 << "abcd" << true;
    // Each kana takes 3 bytes. The fourth byte only begins the second one and is dropped.
    QTest::newRow("UTF-8 split") << Kana << Utf8 << 4 << QStringLiteral("あ") << true;
    QTest::newRow("UTF-8 at a boundary") << Kana << Utf8 << 6 << QStringLiteral("あい") << true;
    // The mark counts towards the bound: 3 bytes for it, 3 for the first kana, and 2 of the next,
    // which are dropped. It also decides the encoding over the EUC-JP given.
    QTest::newRow("UTF-8 mark, split")
        << "\xEF\xBB\xBF" + Kana << QStringLiteral("EUC-JP") << 8 << QStringLiteral("あ") << true;
    QTest::newRow("UTF-16LE odd bound")
        << "\xFF\xFE" + Utf16LE(QStringLiteral("abc")) << Utf8 << 5 << "a" << true;
    // The 6 bytes hold the mark, "a" and the first half of the pair. That half is no character
    // alone, so it is left out.
    QTest::newRow("UTF-16BE surrogate pair split")
        << "\xFE\xFF" + Utf16BE(QStringLiteral("a\U0001F600b")) << Utf8 << 6 << "a" << true;
    QTest::newRow("Shift_JIS split")
        << QByteArray("a\x82\xA0\x82\xA2") << "Shift_JIS" << 4 << QStringLiteral("aあ") << true;
    // The same bytes as above with UTF-8 given: they are not valid UTF-8, and they must still be
    // read as Shift_JIS.
    QTest::newRow("Shift_JIS in a UTF-8 locale, split")
        << QByteArray("a\x82\xA0\x82\xA2") << Utf8 << 4 << QStringLiteral("aあ") << true;
    QTest::newRow("EUC-JP split") << QByteArray("\xA4\xA2\xA4\xA4") << "EUC-JP" << 3
                                  << QStringLiteral("あ") << true;
    // A byte that is invalid on its own stays a replacement, as in the whole file.
    QTest::newRow("invalid byte") << QByteArray("\xFF"
                                                "abc")
                                  << Utf8 << 2 << "\uFFFDa" << true;
    // The text ends at a NUL: nothing after it is cut.
    QTest::newRow("NUL before the bound")
        << QByteArray("ab\0cdef", 7) << Utf8 << 4 << "ab" << false;
    // The NUL is the first byte past the bound, so the result depends on that byte too: any other
    // one there would mean a cut.
    QTest::newRow("NUL right after the bound")
        << QByteArray("abcd\0ef", 7) << Utf8 << 4 << "abcd" << false;
}

void TestLeadingText::ReadsWholeCharactersUpToTheBound()
{
    QFETCH(QByteArray, Bytes);
    QFETCH(QString, LegacyEncoding);
    QFETCH(int, MaxBytes);
    QFETCH(QString, Text);
    QFETCH(bool, Cut);

    QTemporaryDir Dir;
    const TLeadingText Leading =
        ReadLeadingText(WriteFileBytes(Dir.filePath("a.txt"), Bytes), MaxBytes, LegacyEncoding);
    QCOMPARE(Leading.Text, Text);
    QCOMPARE(Leading.Cut, Cut);
}

void TestLeadingText::ReadsOnlyTheLeadingPartOfALargeFile()
{
    // 50 MB, of which only the first 256 KiB are read.
    QTemporaryDir Dir;
    QByteArray Bytes;
    // The numbers make the lines differ, so text from another place in the file would not pass as
    // its start.
    for (int Index = 0; Bytes.size() < 50'000'000; ++Index)
        Bytes += QStringLiteral("%1 行目\n").arg(Index).toUtf8();
    const QString Path = WriteFileBytes(Dir.filePath("large.txt"), Bytes);

    const qsizetype Bound = 256 * 1024;
    const TLeadingText Leading = ReadLeadingText(Path, Bound, QStringLiteral("UTF-8"));
    QVERIFY(Leading.Cut);
    const QByteArray Read = Leading.Text.toUtf8();
    // A UTF-8 character has at most 4 bytes, so dropping a split one loses at most 3 and leaves at
    // least Bound - 3.
    QVERIFY(Read.size() <= Bound && Read.size() > Bound - 4);
    QVERIFY(Bytes.startsWith(Read));
}

QTEST_GUILESS_MAIN(TestLeadingText)
#include "TestLeadingText.moc"
