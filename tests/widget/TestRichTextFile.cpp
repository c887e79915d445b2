/*
 * Writes files of known bytes, loads them with LoadRichOrPlainPreview and checks what the
 * QTextDocument then holds. The rows cover the choice between rich and plain text, the decoding of
 * plain text, the bounds that cut a long preview, and a failed read, which must leave the document
 * alone. Documents are filled before some loads, so that left-over text or formatting shows up.
 */
#include "common/core/CommonTexts.h"
#include "common/core/Errors.h"
#include "common/ui/RichTextFile.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <cstring>

class TestRichTextFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void Loads_data();
    void Loads();
    void PlainTextAfterRichTextHasNoFormat();
    void ReadFailureKeepsTheContent_data();
    void ReadFailureKeepsTheContent();
    void PreviewShowsTheLeadingPart_data();
    void PreviewShowsTheLeadingPart();

private:
    std::unique_ptr<QTemporaryDir> FDir;
};

void TestRichTextFile::init()
{
    // Runs before every row; replacing the pointer deletes the previous directory with its files,
    // so rows can reuse the same file names.
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

void TestRichTextFile::Loads_data()
{
    QTest::addColumn<QByteArray>("Bytes");
    QTest::addColumn<QString>("Text");
    QTest::addColumn<bool>("FirstBold");

    // 12354 is the decimal code of あ; the ? after it is the fallback for older readers and must
    // not appear.
    QTest::newRow("rich text") << QByteArray("{\\rtf1 {\\b bold} \\u12354?\\par x}") << "bold あ\nx"
                               << true;
    QTest::newRow("UTF-8 with its mark")
        << QByteArray("\xEF\xBB\xBF{\\b 日本}\r\nline") << "{\\b 日本}\nline" << false;
    // CRLF, a lone CR and a lone LF each count as one line end.
    QTest::newRow("UTF-16LE with its mark")
        << QByteArray("\xFF\xFE") + Utf16LE("あい\r\nう\rえ") << "あい\nう\nえ" << false;
    QTest::newRow("UTF-16BE with its mark")
        << QByteArray("\xFE\xFF") + Utf16BE("あ\nい") << "あ\nい" << false;
    // The second byte of 本 is 0x7B, an ASCII brace, so the bytes must be decoded in pairs.
    QTest::newRow("Shift_JIS without a mark")
        << QByteArray("\x82\xA0\x82\xA2\x82\xA4 Shift_JIS \x96{\x95\xB6") << "あいう Shift_JIS 本文"
        << false;
    QTest::newRow("rich text only at the very start")
        << QByteArray(" {\\rtf1 a}") << " {\\rtf1 a}" << false;
    QTest::newRow("empty file") << QByteArray() << "" << false;
}

void TestRichTextFile::Loads()
{
    QFETCH(QByteArray, Bytes);
    QFETCH(QString, Text);
    QFETCH(bool, FirstBold);

    QTextDocument Document;
    // Must be gone after the load, even when the file is empty.
    Document.setPlainText("old");
    LoadRichOrPlainPreview(WriteFileBytes(FDir->filePath("a.snippet"), Bytes), Document);
    QCOMPARE(Document.toPlainText(), Text);
    QTextCursor Cursor(&Document);
    // charFormat() describes the character before the cursor, so one step forward reads the first
    // character. In an empty document the step does nothing and the format is not bold.
    Cursor.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(Cursor.charFormat().fontWeight() == QFont::Bold, FirstBold);
}

void TestRichTextFile::PlainTextAfterRichTextHasNoFormat()
{
    QTextDocument Document;
    LoadRichOrPlainPreview(WriteFileBytes(FDir->filePath("a.rtf"), "{\\rtf1\\b\\i bold}"),
                           Document);
    LoadRichOrPlainPreview(WriteFileBytes(FDir->filePath("b.txt"), "plain"), Document);

    QCOMPARE(Document.toPlainText(), "plain");
    QTextCursor Cursor(&Document);
    Cursor.movePosition(QTextCursor::End);
    // The property must be absent altogether: a weight explicitly set to normal would fail too.
    QVERIFY(!Cursor.charFormat().hasProperty(QTextFormat::FontWeight));
    QVERIFY(!Cursor.charFormat().hasProperty(QTextFormat::FontItalic));
}

void TestRichTextFile::ReadFailureKeepsTheContent_data()
{
    QTest::addColumn<QString>("Name");
    QTest::addColumn<int>("Error");

    QTest::newRow("missing") << "missing.snippet" << ENOENT;
    // The path exists but is a directory, which the test creates, so the expected error differs
    // from that of a missing file.
    QTest::newRow("directory") << "folder.snippet" << EISDIR;
}

void TestRichTextFile::ReadFailureKeepsTheContent()
{
    QFETCH(QString, Name);
    QFETCH(int, Error);

    QVERIFY(QDir(FDir->path()).mkdir("folder.snippet"));
    QTextDocument Document;
    LoadRichOrPlainPreview(WriteFileBytes(FDir->filePath("a.rtf"), "{\\rtf1 {\\b old}\\par text}"),
                           Document);
    // HTML holds the formatting as well as the text, so the loss of either is noticed.
    const QString Html = Document.toHtml();

    try {
        LoadRichOrPlainPreview(FDir->filePath(Name), Document);
        QFAIL("no error raised");
    } catch (const EProgramError& Raised) {
        // The message must name both the path and the system's reason.
        QCOMPARE(Raised.Message(),
                 CommonTexts::CannotOpenFile.arg(FDir->filePath(Name),
                                                 QString::fromLocal8Bit(std::strerror(Error))));
    }
    QCOMPARE(Document.toHtml(), Html);
}

void TestRichTextFile::PreviewShowsTheLeadingPart_data()
{
    QTest::addColumn<QByteArray>("Bytes");
    // Leading is the part of the file's text that is shown, without the notice; Cut is the
    // expected return value.
    QTest::addColumn<QString>("Leading");
    QTest::addColumn<bool>("Cut");

    // Each line has 22 bytes, so the loop stops after 2,272,728 lines, at 50,000,016 bytes.
    QByteArray Large;
    while (Large.size() < 50'000'000)
        Large += "0123456789 abcdefghij\n";
    QTest::newRow("plain, small") << QByteArray("a\nb") << "a\nb" << false;
    QTest::newRow("plain, 50 MB") << Large << QString::fromLatin1(Large.first(PreviewMaxBytes))
                                  << true;
    // One byte over the bound and no line end to cut at.
    QTest::newRow("plain, cut in a line")
        << QByteArray(PreviewMaxBytes + 1, 'x') << QString(PreviewMaxBytes, u'x') << true;
    QTest::newRow("rich text, small") << QByteArray("{\\rtf1 {\\b a}\\par b}") << "a\nb" << false;
    // Rich text is bounded by the length of its text; this one is a single character over.
    QTest::newRow("rich text, long") << "{\\rtf1 " + QByteArray(PreviewMaxTextLength + 1, 'x') + "}"
                                     << QString(PreviewMaxTextLength, u'x') << true;
    // A header larger than the text's bound still leaves the text to show.
    QTest::newRow("rich text, large header")
        << "{\\rtf1 {\\*\\pict " + QByteArray(2 * PreviewMaxBytes, 'f') + "}text}"
        << "text" << false;
    // The picture data alone uses up the bytes that are read, so the text behind it is never
    // reached.
    QTest::newRow("rich text, beyond its bytes' bound")
        << "{\\rtf1 {\\*\\pict " + QByteArray(PreviewMaxRichTextBytes, 'f') + "}text}"
        << "" << true;
}

void TestRichTextFile::PreviewShowsTheLeadingPart()
{
    QFETCH(QByteArray, Bytes);
    QFETCH(QString, Leading);
    QFETCH(bool, Cut);

    QTextDocument Document;
    QCOMPARE(LoadRichOrPlainPreview(WriteFileBytes(FDir->filePath("a.snippet"), Bytes), Document),
             Cut);
    // The notice stands on a line of its own: a break is added unless the leading part ends in
    // one. With an empty leading part the document starts with an empty line.
    const QString Expected =
        Cut ? Leading + (Leading.endsWith(u'\n') ? "" : "\n") + CommonTexts::PreviewCut : Leading;
    QCOMPARE(Document.toPlainText(), Expected);
    // Undo must not bring back what the document held before the load.
    QVERIFY(!Document.isUndoAvailable());
}

QTEST_MAIN(TestRichTextFile)
#include "TestRichTextFile.moc"
