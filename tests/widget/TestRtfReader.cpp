/*
 * Feeds RTF from byte strings and one fixture file to ReadRtf and compares the resulting
 * QTextDocument with the expected text, character formats and alignments. DocumentText and
 * DescribeRuns turn a document into plain strings, so that a row can state its expectation in
 * readable form. Other rows cover the test for the RTF header, damaged input, and the limits on
 * format runs and text length. ReadRtf returns whether the text was cut, which only the tests of
 * those limits check.
 */
#include "common/ui/RtfReader.h"

#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>

namespace {

// Paragraphs end in "\n"; line separators and other special characters stay as they are.
QString DocumentText(const QTextDocument& Document)
{
    // toPlainText() would turn no-break spaces into spaces and line separators into "\n", hiding
    // differences the tests look for; the raw text keeps them.
    return Document.toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

// The parts come in a fixed order: bold, italic, underline, size, colour. Bold, underlined text of
// 10 points gives "b u 10pt"; a format with none of these gives an empty string.
QString DescribeFormat(const QTextCharFormat& Format)
{
    QStringList Parts;
    if (Format.fontWeight() == QFont::Bold)
        Parts.append("b");
    if (Format.fontItalic())
        Parts.append("i");
    if (Format.fontUnderline())
        Parts.append("u");
    // Size and colour are listed only where set, so text left at the document's defaults counts as
    // unformatted.
    if (Format.hasProperty(QTextFormat::FontPointSize))
        Parts.append(QString::number(Format.fontPointSize()) + "pt");
    if (Format.hasProperty(QTextFormat::ForegroundBrush))
        Parts.append(Format.foreground().color().name());
    return Parts.join(' ');
}

// Each run of equally formatted text as "[format]text", or just "text" when unformatted.
QStringList DescribeRuns(const QTextDocument& Document)
{
    QStringList Runs;
    for (QTextBlock Block = Document.begin(); Block.isValid(); Block = Block.next()) {
        // A fragment is a stretch of one character format, so neighbours of equal format appear as
        // a single run. An empty paragraph adds nothing to the list.
        for (auto Fragment = Block.begin(); !Fragment.atEnd(); ++Fragment) {
            const QString Format = DescribeFormat(Fragment.fragment().charFormat());
            const QString Text = Fragment.fragment().text();
            Runs.append(Format.isEmpty() ? Text : "[" + Format + "]" + Text);
        }
    }
    return Runs;
}

// The format of Text's last character where Text first occurs.
QTextCharFormat FormatOf(const QTextDocument& Document, const QString& Text)
{
    // The cursor found selects the match and stands at its end, and charFormat() looks at the
    // character before it. A text that is not found ends the test program, as there is no format
    // to return.
    const QTextCursor Found = Document.find(Text);
    if (Found.isNull())
        qFatal("\"%s\" not found", qPrintable(Text));
    return Found.charFormat();
}

} // namespace

class TestRtfReader : public QObject
{
    Q_OBJECT

private slots:
    void IsRichText_data();
    void IsRichText();
    void Text_data();
    void Text();
    void Formats_data();
    void Formats();
    void ParagraphAlignment();
    void Malformed_data();
    void Malformed();
    void ReplacesTheContentAndKeepsNoUndo();
    void PandocDocument();
    void ManyFormatRunsAreBounded_data();
    void ManyFormatRunsAreBounded();
    void TextEndsAtItsBound_data();
    void TextEndsAtItsBound();
};

void TestRtfReader::IsRichText_data()
{
    QTest::addColumn<QByteArray>("Bytes");
    QTest::addColumn<bool>("Rich");

    QTest::newRow("rtf") << QByteArray("{\\rtf1 a}") << true;
    // The opening characters alone decide; neither a version number nor a closing brace is needed.
    QTest::newRow("header only") << QByteArray("{\\rtf") << true;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("leading space") << QByteArray(" {\\rtf1 a}") << false;
    // A byte-order mark makes the file plain text, whatever follows it.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{\\rtf1 a}") << false;
    QTest::newRow("upper case") << QByteArray("{\\RTF1 a}") << false;
}

void TestRtfReader::IsRichText()
{
    QFETCH(QByteArray, Bytes);
    QFETCH(bool, Rich);
    // The :: is needed because the slot of the same name hides the function inside the class.
    QCOMPARE(::IsRichText(Bytes), Rich);
}

void TestRtfReader::Text_data()
{
    QTest::addColumn<QByteArray>("Rtf");
    QTest::addColumn<QString>("Text");

    QTest::newRow("plain text") << QByteArray("{\\rtf1 Hello, world}") << "Hello, world";
    // The line ends vanish but the space after the second one is text.
    QTest::newRow("line ends in the file are no text")
        << QByteArray("{\\rtf1 a\r\nb\n c}") << "ab c";
    // \par ends a paragraph and so starts another, which here stays empty: hence the "\n" at the
    // end. \line stays within the paragraph as U+2028.
    QTest::newRow("paragraph, line, tab")
        << QByteArray("{\\rtf1 a\\par b\\line c\\tab d\\par}") << "a\nb\u2028c\td\n";
    QTest::newRow("backslash before a line end is a paragraph")
        << QByteArray("{\\rtf1 a\\\nb\\\r\nc}") << "a\nb\nc";
    QTest::newRow("escaped symbols")
        << QByteArray("{\\rtf1 \\{x\\} \\\\ a\\~b\\-c\\_d}") << "{x} \\ a\u00A0b\u00ADc\u2011d";
    QTest::newRow("named characters")
        << QByteArray("{\\rtf1 \\bullet\\lquote a\\rquote\\ldblquote b\\rdblquote\\endash\\emdash}")
        << "•‘a’“b”–—";
    // One space after a keyword belongs to the keyword, so of the two after \i0 one remains. The
    // minus after \i has no digits behind it and is therefore text.
    QTest::newRow("keyword delimiters")
        << QByteArray("{\\rtf1\\pard\\plain A\\b B\\b0\\i-C\\i0  D}") << "AB-C D";
    QTest::newRow("unknown keywords") << QByteArray("{\\rtf1\\foo12 a\\bar-3 b\\baz}") << "ab";
    // 0x80, 0x93 and 0x94 are printable in code page 1252 but control characters in Latin-1, so
    // the row tells the two apart.
    QTest::newRow("code page 1252")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \\'80 \\'93q\\'94}") << "café € “q”";
    QTest::newRow("1252 without ansicpg") << QByteArray("{\\rtf1\\ansi caf\\'E9}") << "café";
    // 0x83 0x5C, whose second byte is a backslash, is one character.
    QTest::newRow("code page 932")
        << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0\\'82\\'a2 \\'83\\\\ \\'b1}")
        << "あい ソ ｱ";
    QTest::newRow("unknown code page keeps the one before")
        << QByteArray("{\\rtf1\\ansicpg932\\ansicpg99999 \\'82\\'a0}") << "あ";
    QTest::newRow("\\u with \\uc1, negative wraps")
        << QByteArray("{\\rtf1\\uc1 \\u26085?\\u-30050?x}") << "日語x";
    // An escaped byte counts as one fallback character, just as the ? does.
    QTest::newRow("\\uc1 is the default")
        << QByteArray("{\\rtf1 \\u26085\\'93\\u26412 ?x}") << "日本x";
    QTest::newRow("\\uc0 skips nothing")
        << QByteArray("{\\rtf1\\uc0 \\u26085\\u26412 x}") << "日本x";
    QTest::newRow("\\uc2 with two \\'hh")
        << QByteArray("{\\rtf1\\ansicpg932\\uc2 \\u12354\\'82\\'a0\\u12356\\'82\\'a2!}") << "あい!";
    // A whole keyword counts as one fallback character, so the quotation mark appears once.
    QTest::newRow("fallback as a keyword")
        << QByteArray("{\\rtf1\\uc1 \\u8220\\ldblquote x}") << "“x";
    // The 2 ends with the group's brace; after it the count is 1 again, so the x is kept.
    QTest::newRow("\\uc belongs to its group")
        << QByteArray("{\\rtf1{\\uc2 \\u12354??}\\u12356?x}") << "あいx";
    // Three characters are due to be skipped, but after the ? comes a brace, which cancels the
    // other two.
    QTest::newRow("a brace ends the fallback")
        << QByteArray("{\\rtf1\\uc3 \\u12354?{b}c}") << "あbc";
    // The halves are -10179 + 65536 = 0xD83D and -8704 + 65536 = 0xDE00, together U+1F600.
    QTest::newRow("surrogate pair") << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << "😀";
    // A skipped group takes its nested groups with it, as well as text after them, such as the y.
    // Destinations marked with \* are skipped when unknown.
    QTest::newRow("skipped destinations")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}{\\stylesheet{\\s0 Normal;}}"
                      "{\\info{\\title T}}{\\*\\generator W;}{\\pict ffd8}{\\header H}"
                      "{\\footer F}{\\object{\\objdata 00}}{\\*\\unknown{x}y}A}")
        << "A";
    // The instruction is dropped with or without \* before it. The space between the two fields is
    // ordinary text.
    QTest::newRow("field result without its instruction")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}} "
                      "{\\field{\\fldinst PAGE}{\\fldrslt 1}}}")
        << "link 1";
    // The four bytes after the delimiting space are data: were they parsed, the first brace would
    // end the document before the b.
    QTest::newRow("binary data may hold braces") << QByteArray("{\\rtf1 a\\bin4 }}{{b}") << "ab";
    // Data must be stepped over even while text is being skipped: the first two braces are data
    // and the third closes the picture.
    QTest::newRow("binary data in a skipped group")
        << QByteArray("{\\rtf1 {\\pict\\bin2 }}}x}") << "x";
    QTest::newRow("text after the document") << QByteArray("{\\rtf1 a}b\\par c") << "a";
}

void TestRtfReader::Text()
{
    QFETCH(QByteArray, Rtf);
    QFETCH(QString, Text);

    QTextDocument Document;
    ReadRtf(Rtf, Document);
    QCOMPARE(DocumentText(Document), Text);
}

void TestRtfReader::Formats_data()
{
    QTest::addColumn<QByteArray>("Rtf");
    QTest::addColumn<QStringList>("Runs");

    // The colour table's first entry is empty, so \cf1 is red and \cf2 blue; \cf9 is not in the
    // table and sets no colour. \fs counts half points, so 36 is 18pt.
    QTest::newRow("each format in a group")
        << QByteArray("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                      "n{\\b b}{\\i i}{\\ul u\\ulnone n}{\\fs36 s}{\\cf1 r}{\\cf2 c}{\\cf9 d}"
                      "\\b x\\plain p}")
        << QStringList{"n",          "[b]b",       "[i]i", "[u]u", "n", "[18pt]s",
                       "[#ff0000]r", "[#0000ff]c", "d",    "[b]x", "p"};
    QTest::newRow("toggles with parameters")
        << QByteArray("{\\rtf1\\b1 a\\b0 b\\i\\ul c\\i0\\ul0 d}")
        << QStringList{"[b]a", "b", "[i u]c", "d"};
    // \cf0 removes the colour again, and \plain clears bold and colour together.
    QTest::newRow("automatic colour and \\plain")
        << QByteArray(
               "{\\rtf1{\\colortbl;\\red10\\green20\\blue30;}\\cf1 a\\cf0 b\\cf1\\b c\\plain d}")
        << QStringList{"[#0a141e]a", "b", "[b #0a141e]c", "d"};
    // A group starts with the format around it: c inherits bold and 10pt and adds underline, d
    // loses only the underline, and e is back to plain italic.
    QTest::newRow("a group restores the format after it")
        << QByteArray("{\\rtf1\\i a{\\b\\i0\\fs20 b{\\ul c}d}e}")
        << QStringList{"[i]a", "[b 10pt]b", "[b u 10pt]c", "[b 10pt]d", "[i]e"};
    // Characters built from escaped bytes or code numbers must take the format in force where they
    // stand, also when the group closes right after them.
    QTest::newRow("\\'hh and \\u take the format")
        << QByteArray("{\\rtf1\\ansicpg932 {\\b\\'82\\'a0}\\u12356?{\\i\\u12358?}}")
        << QStringList{"[b]あ", "い", "[i]う"};
}

void TestRtfReader::Formats()
{
    QFETCH(QByteArray, Rtf);
    QFETCH(QStringList, Runs);

    QTextDocument Document;
    ReadRtf(Rtf, Document);
    QCOMPARE(DescribeRuns(Document), Runs);
}

// The paragraph's properties at its \par are the ones it gets.
void TestRtfReader::ParagraphAlignment()
{
    QTextDocument Document;
    // Centring lasts over several paragraphs until \pard. For e the \pard comes before the \par,
    // so the justification set earlier is lost.
    ReadRtf("{\\rtf1\\qc a\\par b\\par\\pard c\\par\\qr d\\par\\qj e\\pard\\par\\ql f}", Document);

    QList<Qt::Alignment> Alignments;
    // alignment() reports left when nothing is set; asking for the property first keeps an unset
    // alignment apart from the explicit \ql of the last paragraph.
    for (QTextBlock Block = Document.begin(); Block.isValid(); Block = Block.next())
        Alignments.append(Block.blockFormat().hasProperty(QTextFormat::BlockAlignment)
                              ? Block.blockFormat().alignment()
                              : Qt::Alignment());
    const QList<Qt::Alignment> Expected = {
        Qt::AlignHCenter, Qt::AlignHCenter, {}, Qt::AlignRight, {}, Qt::AlignLeft};
    QCOMPARE(Alignments, Expected);
}

void TestRtfReader::Malformed_data()
{
    QTest::addColumn<QByteArray>("Rtf");
    QTest::addColumn<QString>("Text");

    // The end of the input closes whatever groups are still open.
    QTest::newRow("closing braces missing") << QByteArray("{\\rtf1{\\b a{\\i b") << "ab";
    QTest::newRow("closing brace too many ends the document") << QByteArray("{\\rtf1 a}}b") << "a";
    QTest::newRow("closing brace outside every group") << QByteArray("}{\\rtf1 a}") << "a";
    QTest::newRow("backslash at the end") << QByteArray("{\\rtf1 a\\") << "a";
    QTest::newRow("keyword at the end") << QByteArray("{\\rtf1 a\\par") << "a\n";
    QTest::newRow("\\u at the end") << QByteArray("{\\rtf1 a\\u12354") << "aあ";
    // Without a number there is no character to insert and no fallback to skip, so the b stays.
    QTest::newRow("\\u without a number") << QByteArray("{\\rtf1 a\\u b}") << "ab";
    // The five characters to skip run past the end of the input; reading simply stops.
    QTest::newRow("fallback cut by the end") << QByteArray("{\\rtf1\\uc5 \\u12354 ab") << "あ";
    QTest::newRow("half an escaped byte") << QByteArray("{\\rtf1 a\\'4") << "a4";
    QTest::newRow("escaped byte at the end") << QByteArray("{\\rtf1 a\\'") << "a";
    // Where hex digits are missing, only the \' is dropped and what follows is text. The brace
    // after the 4 still closes the document.
    QTest::newRow("escaped byte that is no hex") << QByteArray("{\\rtf1 a\\'zzb\\'4}") << "azzb4";
    // The lead byte is not held back until more text comes: at the closing brace it becomes one
    // replacement character.
    QTest::newRow("lead byte without its trail byte")
        << QByteArray("{\\rtf1\\ansicpg932 \\'82}") << "\uFFFD";
    QTest::newRow("huge numbers")
        << QByteArray("{\\rtf1\\fs99999999999999999999 a\\u99999999999999999999?b"
                      "\\u-99999999999?c\\cf99999999999 d\\uc99999999999 \\u12354 ef}")
        << "a\uFFFDb\uFFFDcdあ";
    // The data length is limited to the bytes that remain.
    QTest::newRow("binary longer than the file") << QByteArray("{\\rtf1 a\\bin999999 xyz}") << "a";
    // A negative length skips nothing.
    QTest::newRow("negative binary length") << QByteArray("{\\rtf1 a\\bin-5 b}") << "ab";
    // The length is given because a plain C string would end at the NUL.
    QTest::newRow("NUL bytes") << QByteArray("{\\rtf1 a\0b}", 11) << "ab";
    // At this depth a reader that called itself for each brace could run out of stack.
    QTest::newRow("deep nesting, balanced") << QByteArray("{\\rtf1 ") + QByteArray(100000, '{') +
                                                   "\\b a" + QByteArray(100000, '}') + "b}"
                                            << "ab";
    QTest::newRow("deep nesting, never closed")
        << QByteArray("{\\rtf1 ") + QByteArray(100000, '{') + "a"
        << "a";
    // Keywords and numbers may have any length: the reader must take them in whole, or their tail
    // would show up as text.
    QTest::newRow("very long keyword")
        << QByteArray("{\\rtf1 \\") + QByteArray(100000, 'x') + "123 a}"
        << "a";
    QTest::newRow("very long number")
        << QByteArray("{\\rtf1 \\fs") + QByteArray(100000, '9') + " a}"
        << "a";
}

void TestRtfReader::Malformed()
{
    QFETCH(QByteArray, Rtf);
    QFETCH(QString, Text);

    QTextDocument Document;
    ReadRtf(Rtf, Document);
    QCOMPARE(DocumentText(Document), Text);
}

void TestRtfReader::ReplacesTheContentAndKeepsNoUndo()
{
    QTextDocument Document;
    QTextCursor Cursor(&Document);
    // Two paragraphs of old content, so that a left-over block would be seen as well as left-over
    // text.
    Cursor.insertText("old", QTextCharFormat());
    Cursor.insertBlock();
    Cursor.insertText("text");

    ReadRtf("{\\rtf1 {\\b new}\\par next}", Document);
    QCOMPARE(DescribeRuns(Document), QStringList({"[b]new", "next"}));
    QVERIFY(!Document.isUndoAvailable());
    // Loading leaves no step to undo, yet the document must still record later edits.
    QVERIFY(Document.isUndoRedoEnabled());
}

// Made with "pandoc -s -t rtf PandocSample.md -o PandocSample.rtf".
void TestRtfReader::PandocDocument()
{
    const QString Path = QFINDTESTDATA("../fixtures/PandocSample.rtf");
    QVERIFY(!Path.isEmpty());
    QFile File(Path);
    QVERIFY(File.open(QIODevice::ReadOnly));
    const QByteArray Bytes = File.readAll();
    QVERIFY(::IsRichText(Bytes));

    QTextDocument Document;
    ReadRtf(Bytes, Document);
    // The text ends in "\n" because the last \par leaves an empty paragraph behind it.
    QCOMPARE(DocumentText(Document),
             "定型文の例\n"
             "これは太字と斜体を含む日本語の文書です。\n"
             "English text with bold, italic and underlined words, and a リンク.\n"
             "•\t項目一\n"
             "•\tItem two\n");

    QCOMPARE(DescribeFormat(FormatOf(Document, "定型文の例")), "b 18pt");
    QCOMPARE(DescribeFormat(FormatOf(Document, "これは")), "");
    QCOMPARE(DescribeFormat(FormatOf(Document, "太字")), "b");
    QCOMPARE(DescribeFormat(FormatOf(Document, "斜体")), "i");
    QCOMPARE(DescribeFormat(FormatOf(Document, "bold")), "b");
    QCOMPARE(DescribeFormat(FormatOf(Document, "italic")), "i");
    QCOMPARE(DescribeFormat(FormatOf(Document, "underlined")), "u");
    // The link's text shows as underlined only; no colour is expected.
    QCOMPARE(DescribeFormat(FormatOf(Document, "リンク")), "u");
    QCOMPARE(DescribeFormat(FormatOf(Document, "Item two")), "");
}

// Count times Piece(Index), within the document's braces.
QByteArray RepeatedRtf(int Count, const std::function<QByteArray(int)>& Piece)
{
    QByteArray Rtf = "{\\rtf1 ";
    for (int Index = 0; Index < Count; ++Index)
        Rtf += Piece(Index);
    return Rtf + "}";
}

// Qt's layout of a paragraph grows with the square of its format runs.
void TestRtfReader::ManyFormatRunsAreBounded_data()
{
    QTest::addColumn<QByteArray>("Rtf");
    QTest::addColumn<int>("MaxRunsPerBlock");
    QTest::addColumn<bool>("Formatted");

    // The sizes alternate between \fs1 and \fs2, so no two neighbours merge and 100 pieces give
    // exactly 100 runs, the most a paragraph may have.
    QTest::newRow("100 runs keep their look") << RepeatedRtf(100, [](int Index) {
        return "\\fs" + QByteArray::number(Index % 2 + 1) + " x";
    }) << 100 << true;
    // The x's from the 101st on join the 100th run, so the paragraph still has 100 runs.
    QTest::newRow("the rest of a paragraph takes its 100th run's look")
        << RepeatedRtf(150,
                       [](int Index) { return "\\fs" + QByteArray::number(Index % 2 + 1) + " x"; })
        << 100 << true;
    // The remainder by 97 differs between neighbours, also where it falls from 96 to 0, so every
    // piece asks for a new run.
    QTest::newRow("one paragraph of 107,000 runs, 745 KB") << RepeatedRtf(107'000, [](int Index) {
        return "\\fs" + QByteArray::number(Index % 97) + " x";
    }) << 100 << true;
    // No paragraph comes near 100 runs, yet with this many of them no x may stay bold: the
    // formatting is given up and only the text is kept.
    QTest::newRow("20,000 paragraphs of one run")
        << RepeatedRtf(20'000, [](int) { return QByteArray("{\\b x}\\par "); }) << 1 << false;
}

void TestRtfReader::ManyFormatRunsAreBounded()
{
    QFETCH(QByteArray, Rtf);
    QFETCH(int, MaxRunsPerBlock);
    QFETCH(bool, Formatted);

    QTextDocument Document;
    // Dropping formats does not count as cutting, so the result must be false.
    QVERIFY(!ReadRtf(Rtf, Document));
    int Formats = 0;
    for (QTextBlock Block = Document.begin(); Block.isValid(); Block = Block.next()) {
        int Runs = 0;
        for (auto Fragment = Block.begin(); !Fragment.atEnd(); ++Fragment) {
            ++Runs;
            // Adds 1 for a run that has any format and 0 for one without.
            Formats += !DescribeFormat(Fragment.fragment().charFormat()).isEmpty();
        }
        QVERIFY2(Runs <= MaxRunsPerBlock, qPrintable(QString::number(Runs)));
    }
    QCOMPARE(Formats > 0, Formatted);
    // The text stays whole.
    QCOMPARE(DocumentText(Document).count(u'x'), Rtf.count(" x"));
}

void TestRtfReader::TextEndsAtItsBound_data()
{
    QTest::addColumn<QByteArray>("Rtf");
    QTest::addColumn<int>("MaxTextLength");
    QTest::addColumn<QString>("Text");
    QTest::addColumn<bool>("Cut");

    // A text exactly as long as the bound is not cut.
    QTest::newRow("within") << QByteArray("{\\rtf1 abc}") << 3 << "abc" << false;
    // The third character lies inside the bold group, so the cut falls in the middle of a run.
    QTest::newRow("beyond") << QByteArray("{\\rtf1 ab{\\b cd}ef}") << 3 << "abc" << true;
    // The first \par takes one of the three places; the one after the b would be the fourth
    // character.
    QTest::newRow("a paragraph end counts")
        << QByteArray("{\\rtf1 a\\par b\\par c}") << 3 << "a\nb" << true;
    // The pair needs two places and only one is left. Half a pair would be no valid character, so
    // the text ends one short of the bound.
    QTest::newRow("a surrogate pair stays whole")
        << QByteArray("{\\rtf1 a\\u-10179?\\u-8704?}") << 2 << "a" << true;
}

void TestRtfReader::TextEndsAtItsBound()
{
    QFETCH(QByteArray, Rtf);
    QFETCH(int, MaxTextLength);
    QFETCH(QString, Text);
    QFETCH(bool, Cut);

    QTextDocument Document;
    QCOMPARE(ReadRtf(Rtf, Document, MaxTextLength), Cut);
    QCOMPARE(DocumentText(Document), Text);
}

QTEST_MAIN(TestRtfReader)

#include "TestRtfReader.moc"
