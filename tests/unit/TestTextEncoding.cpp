/*
 * Tests the free functions that name the locale's legacy encoding, decode bytes to text and encode
 * text to bytes. Each test is a pair of slots: Qt Test runs the slot ending in _data to fill a
 * table, then runs the other once per row. The two directions treat bad input differently.
 * Decoding always gives a text, with U+FFFD where bytes make no sense, while encoding gives no
 * bytes at all if one character does not fit.
 */
#include "common/core/TextEncoding.h"

#include <QTest>
#include <clocale>
#include <optional>

class TestTextEncoding : public QObject
{
    Q_OBJECT

private slots:
    void LegacyEncodingName_data();
    void LegacyEncodingName();
    void DecodeText_data();
    void DecodeText();
    void EncodeText_data();
    void EncodeText();
};

void TestTextEncoding::LegacyEncodingName_data()
{
    QTest::addColumn<QByteArray>("Locale");
    QTest::addColumn<QString>("EncodingName");

    QTest::newRow("C counts as UTF-8") << QByteArray("C") << "UTF-8";
    QTest::newRow("POSIX counts as UTF-8") << QByteArray("POSIX") << "UTF-8";
    QTest::newRow("UTF-8 locale") << QByteArray("C.UTF-8") << "UTF-8";
}

void TestTextEncoding::LegacyEncodingName()
{
    QFETCH(QByteArray, Locale);
    QFETCH(QString, EncodingName);

    // Copied into a QByteArray because the next setlocale call may overwrite the string that the
    // pointer refers to.
    const QByteArray Previous = std::setlocale(LC_ALL, nullptr);
    // A null result leaves the locale as it was, so skipping the row here needs no restoring.
    if (!std::setlocale(LC_ALL, Locale.constData()))
        QSKIP("locale not installed");
    const QString Name = ::LegacyEncodingName();
    // Restored before the comparison, because a failing QCOMPARE returns at once and would leave
    // later rows in the wrong locale.
    std::setlocale(LC_ALL, Previous.constData());
    QCOMPARE(Name, EncodingName);
}

void TestTextEncoding::DecodeText_data()
{
    QTest::addColumn<QString>("EncodingName");
    QTest::addColumn<QByteArray>("Bytes");
    QTest::addColumn<QString>("Text");

    // The literal is split so that the "b" is not taken as another digit of the hex escape.
    QTest::newRow("UTF-8 invalid byte") << "UTF-8"
                                        << QByteArray("a\xFF"
                                                      "b")
                                        << u"a\uFFFDb"_qs;
    // E3 81 begins a three-byte sequence; the two bytes together give one U+FFFD, not one each.
    QTest::newRow("UTF-8 cut at the end") << "UTF-8" << QByteArray("a\xE3\x81") << u"a\uFFFD"_qs;
    QTest::newRow("Shift_JIS") << "Shift_JIS" << QByteArray("\x82\xA0\xB1") << u"あｱ"_qs;
    // 0x20 cannot be a second byte, so only the lead byte is replaced and the space survives as
    // text.
    QTest::newRow("Shift_JIS bad trail byte")
        << "Shift_JIS" << QByteArray("\x82\x20") << u"\uFFFD "_qs;
    QTest::newRow("Shift_JIS lead byte at the end")
        << "Shift_JIS" << QByteArray("a\x82") << u"a\uFFFD"_qs;
    // ICU's own substitution would give U+001A for some of these single bytes.
    QTest::newRow("Shift_JIS undefined single bytes")
        << "Shift_JIS" << QByteArray("\x80\xA0\xFD") << u"\uFFFD\uFFFD\uFFFD"_qs;
    // The six bytes pair up as E381, 82E3 and 8184, each a valid Shift_JIS character, so nothing
    // is replaced.
    QTest::newRow("UTF-8 read as Shift_JIS")
        << "Shift_JIS" << QByteArray("\xE3\x81\x82\xE3\x81\x84") << u"\u7E3A\u3085\uFF1E"_qs;
    // The length is given because the literal holds a NUL. "a\0" is one unit and the left-over "b"
    // becomes U+FFFD.
    QTest::newRow("UTF-16LE odd byte") << "UTF-16LE" << QByteArray("a\0b", 3) << u"a\uFFFD"_qs;
    QTest::newRow("UTF-16LE lone surrogate") << "UTF-16LE"
                                             << QByteArray("\x00\xD8"
                                                           "a\0",
                                                           4)
                                             << u"\uFFFDa"_qs;
}

void TestTextEncoding::DecodeText()
{
    QFETCH(QString, EncodingName);
    QFETCH(QByteArray, Bytes);
    QFETCH(QString, Text);
    QCOMPARE(::DecodeText(Bytes, EncodingName), Text);
}

void TestTextEncoding::EncodeText_data()
{
    QTest::addColumn<QString>("EncodingName");
    QTest::addColumn<QString>("Text");
    QTest::addColumn<std::optional<QByteArray>>("Bytes");

    // An empty optional means that the text cannot be encoded, which differs from an empty byte
    // array.
    const std::optional<QByteArray> None;
    QTest::newRow("Shift_JIS") << "Shift_JIS" << u"aあ"_qs
                               << std::optional<QByteArray>("a\x82\xA0");
    QTest::newRow("Shift_JIS cannot hold an emoji") << "Shift_JIS" << u"a😀"_qs << None;
    QTest::newRow("Shift_JIS cannot hold é") << "Shift_JIS" << u"é"_qs << None;
    QTest::newRow("ISO-8859-1") << "ISO-8859-1" << u"é"_qs << std::optional<QByteArray>("\xE9");
    // The é alone would fit, but one character that does not fit refuses the whole text.
    QTest::newRow("ISO-8859-1 cannot hold あ") << "ISO-8859-1" << u"éあ"_qs << None;
    QTest::newRow("UTF-8 emoji") << "UTF-8" << u"😀"_qs
                                 << std::optional<QByteArray>("\xF0\x9F\x98\x80");
    QTest::newRow("UTF-8 lone high surrogate at the end") << "UTF-8" << u"a\xD800"_qs << None;
    QTest::newRow("UTF-8 lone low surrogate") << "UTF-8"
                                              << u"a\xDC00"
                                                 u"b"_qs
                                              << None;
    // ICU's converters drop a default-ignorable character they cannot map without a word.
    for (const char* Encoding : {"Shift_JIS", "EUC-JP", "windows-1252"}) {
        for (const char16_t Char :
             {u'\u200B', u'\u200D', u'\u2060', u'\uFE0F', u'\uFEFF', u'\u00AD'}) {
            // Of these pairs only the soft hyphen in windows-1252 has a byte of its own, 0xAD; in
            // the others the character must be refused, not dropped to give "ab".
            const bool Held = Char == u'\u00AD' && qstrcmp(Encoding, "windows-1252") == 0;
            QTest::addRow("%s U+%04X", Encoding, unsigned(Char))
                << Encoding << u'a' + QString(QChar(Char)) + u'b'
                << (Held ? std::optional<QByteArray>("a\xAD"
                                                     "b")
                         : None);
        }
    }
}

void TestTextEncoding::EncodeText()
{
    QFETCH(QString, EncodingName);
    QFETCH(QString, Text);
    QFETCH(std::optional<QByteArray>, Bytes);
    QCOMPARE(::EncodeText(Text, EncodingName), Bytes);
}

QTEST_GUILESS_MAIN(TestTextEncoding)
#include "TestTextEncoding.moc"
