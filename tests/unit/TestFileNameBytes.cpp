/*
 * Checks that the bytes of a file name survive the way into a QString and back, even where they
 * are not valid UTF-8, and what is shown for such bytes. Each row gives the bytes and the shown
 * text.
 */
#include "common/core/FileNameBytes.h"

#include <QTest>

class TestFileNameBytes : public QObject
{
    Q_OBJECT

private slots:
    void RoundTrip_data();
    void RoundTrip();
};

void TestFileNameBytes::RoundTrip_data()
{
    QTest::addColumn<QByteArray>("Bytes");
    QTest::addColumn<QString>("Shown");

    QTest::newRow("ASCII") << QByteArray("a b.snippet") << u"a b.snippet"_qs;
    QTest::newRow("UTF-8") << QByteArray("\xE6\x8C\xA8\xF0\x9F\x98\x80") << u"挨😀"_qs;
    QTest::newRow("byte-order mark stays") << QByteArray("\xEF\xBB\xBFx") << u"\uFEFFx"_qs;
    QTest::newRow("Latin-1") << QByteArray("caf\xE9.snippet") << u"caf\uFFFD.snippet"_qs;
    // Each byte that cannot be decoded gets a mark of its own: two bytes, two times U+FFFD.
    QTest::newRow("cut sequence") << QByteArray("\xE6\x8C") << u"\uFFFD\uFFFD"_qs;
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << u"\uFFFD\uFFFD\uFFFD"_qs;
    QTest::newRow("overlong") << QByteArray("\xC0\xAF") << u"\uFFFD\uFFFD"_qs;
    // U+10080 ends in the low surrogate U+DC80, which a kept byte 0x80 would be alone.
    QTest::newRow("pair ending like a kept byte, then one")
        << QByteArray("\xF0\x90\x82\x80\x80") << u"\U00010080\uFFFD"_qs;
}

void TestFileNameBytes::RoundTrip()
{
    QFETCH(QByteArray, Bytes);
    QFETCH(QString, Shown);

    const QString Name = FileNameFromBytes(Bytes);
    QCOMPARE(FileNameBytes(Name), Bytes);
    QCOMPARE(ShownFileName(Name), Shown);
    // What a person types is UTF-8 as ever.
    QCOMPARE(FileNameBytes(Shown), Shown.toUtf8());
}

QTEST_GUILESS_MAIN(TestFileNameBytes)
#include "TestFileNameBytes.moc"
