/*
 * Checks how TIniFile reads and writes INI files, working on real files in a temporary directory
 * and comparing whole file contents byte for byte. Qt Test calls init() before each test function
 * and again before each data row, so a row starts in a new directory and sees nothing of the row
 * before. A slot ending in _data fills a table, and the slot of the same name without that ending
 * fetches one row by column name and runs it. The column names and types in the two must therefore
 * agree. The reading tests write a file first and open it afterwards, while the writing tests also
 * start from a missing file and from paths that refuse the write.
 */
#include "common/core/CommonTexts.h"
#include "common/core/Errors.h"
#include "common/core/IniFile.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

// Where a file holds keys that the reading rules must tell apart.
const QByteArray ReadSample = "orphan=before any section\r\n"
                              "; Hotkey=in a comment\r\n"
                              "[Setting]\r\n"
                              "  BaseDirectory  =  /home/u/snippet  \r\n"
                              "Hotkey=Ctrl+Alt+S\r\n"
                              "Empty=\r\n"
                              "Hotkey=second\r\n"
                              "no equals sign\r\n"
                              "Path=a=b\r\n"
                              "Quoted=\"q\"\r\n"
                              "QuotedBlanks=  \"q s\"  \r\n"
                              "QuotedEmpty=\"\"\r\n"
                              "SingleQuoted='s'\r\n"
                              "BlanksInQuotes=\"  in  \"\r\n"
                              "OpenQuote=\"half\r\n"
                              "CloseQuote=half\"\r\n"
                              "LoneQuote=\"\r\n"
                              "QuoteThenMore=\"a\" b\r\n"
                              "MixedQuotes=\"mixed'\r\n"
                              "TwoPairs=\"\"x\"\"\r\n"
                              "[ MainForm ]\r\n"
                              "Caption=\xE3\x81\x82\xE3\x80\x80\r\n"
                              "[setting]\r\n"
                              "FileMask=*.txt\r\n";

} // namespace

// The state shared by the tests is FDir and FPath, which init() replaces. A test may leave files
// and changed permissions behind without affecting the next one.
class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test recognises this name and runs it as setup, not as a test of its own.
    void init();
    void ReadString_data();
    void ReadString();
    void SectionExists();
    void ReadCutsLongValues();
    void ReadInteger_data();
    void ReadInteger();
    void ReadBool_data();
    void ReadBool();
    void EveryCallReadsTheFile();
    void Write_data();
    void Write();
    void WritesKeepEachOther();
    void RefusedWrite_data();
    void RefusedWrite();
    void RefusedRewrite_data();
    void RefusedRewrite();

private:
    // Hands on the result of WriteFileBytes, which the tests pass straight to the TIniFile
    // constructor as the path. The bytes go to FPath, so a second call within a test gives the
    // same file new content.
    QString CreateFile(const QByteArray& Bytes) { return WriteFileBytes(FPath, Bytes); }
    QByteArray FileBytes() const { return ReadFileBytes(FPath); }

    // Held by pointer because QTemporaryDir makes its directory on construction and cannot be
    // copied. Assigning a new one deletes the old directory with its content.
    std::unique_ptr<QTemporaryDir> FDir;
    // Path of the file under test. init() sets the name but creates no file, which the rows that
    // need a missing file rely on.
    QString FPath;
};

// When a check fails in here, Qt Test does not run the test function for that row.
void TestIniFile::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    FPath = FDir->filePath("Quillary.ini");
}

// The rows look up keys in ReadSample. A null Value stands for a key that must not be found,
// whereas "" is an empty but non-null QString and stands for a key that exists without a value.
void TestIniFile::ReadString_data()
{
    QTest::addColumn<QString>("Section");
    QTest::addColumn<QString>("Ident");
    QTest::addColumn<QString>("Value"); // null: the key is missing

    QTest::newRow("blanks around name and value") << "Setting"
                                                  << "BaseDirectory"
                                                  << "/home/u/snippet";
    QTest::newRow("ASCII case ignored") << "SETTING"
                                        << "hOTKEY"
                                        << "Ctrl+Alt+S";
    // Setting holds Hotkey twice, as "Ctrl+Alt+S" and later as "second". The commented-out Hotkey
    // at the top must not be found either.
    QTest::newRow("first key wins") << "Setting"
                                    << "Hotkey"
                                    << "Ctrl+Alt+S";
    QTest::newRow("empty value") << "Setting"
                                 << "Empty"
                                 << "";
    // The line is "Path=a=b". Splitting at the last equals sign would give the name "Path=a" and
    // lose the key.
    QTest::newRow("value after the first equals sign") << "Setting"
                                                       << "Path"
                                                       << "a=b";
    QTest::newRow("double quotes dropped") << "Setting"
                                           << "Quoted"
                                           << "q";
    QTest::newRow("quotes inside blanks dropped") << "Setting"
                                                  << "QuotedBlanks"
                                                  << "q s";
    QTest::newRow("empty quotes") << "Setting"
                                  << "QuotedEmpty"
                                  << "";
    QTest::newRow("single quotes dropped") << "Setting"
                                           << "SingleQuoted"
                                           << "s";
    // Blanks are trimmed around the quotes and not within them, so quoting is how a value keeps
    // its outer blanks.
    QTest::newRow("blanks in quotes kept") << "Setting"
                                           << "BlanksInQuotes"
                                           << "  in  ";
    QTest::newRow("opening quote alone kept") << "Setting"
                                              << "OpenQuote"
                                              << "\"half";
    QTest::newRow("closing quote alone kept") << "Setting"
                                              << "CloseQuote"
                                              << "half\"";
    // A single character is both the first and the last of the value, so it must not be taken for
    // a pair.
    QTest::newRow("one quote character kept") << "Setting"
                                              << "LoneQuote"
                                              << "\"";
    QTest::newRow("text after the quotes") << "Setting"
                                           << "QuoteThenMore"
                                           << "\"a\" b";
    QTest::newRow("quotes that do not match") << "Setting"
                                              << "MixedQuotes"
                                              << "\"mixed'";
    // The value in the file is ""x"". Dropping the outer pair leaves "x" with its inner quotes, so
    // the removal must not repeat.
    QTest::newRow("one pair only dropped") << "Setting"
                                           << "TwoPairs"
                                           << "\"x\"";
    // The header is written "[ MainForm ]" and is still found. The ideographic space U+3000 at the
    // end of the value is not a blank to be trimmed.
    QTest::newRow("blanks around section name") << "MainForm"
                                                << "Caption" << u"あ\u3000"_qs;
    QTest::newRow("other section") << "Setting"
                                   << "Caption" << QString();
    // FileMask stands under the later "[setting]", which is the same name once case is ignored.
    // The search stays in the first such section and does not merge the two.
    QTest::newRow("first section wins") << "Setting"
                                        << "FileMask" << QString();
    QTest::newRow("line without equals sign") << "Setting"
                                              << "no equals sign" << QString();
    QTest::newRow("key before any section") << ""
                                            << "orphan" << QString();
    QTest::newRow("missing section") << "Nowhere"
                                     << "Hotkey" << QString();
    // Only ASCII letters fold: U+212A KELVIN SIGN folds to "k" in Unicode.
    QTest::newRow("no Unicode case folding") << "Setting" << u"Hot\u212Aey"_qs << QString();
}

void TestIniFile::ReadString()
{
    QFETCH(QString, Section);
    QFETCH(QString, Ident);
    QFETCH(QString, Value);

    const TIniFile Ini(CreateFile(ReadSample), "UTF-8");
    // The fallback "default" occurs nowhere in ReadSample, so getting it back shows that the key
    // was not found.
    QCOMPARE(Ini.ReadString(Section, Ident, "default"), Value.isNull() ? "default" : Value);
    // Existence is checked apart from the value: an empty value exists although it has no text.
    QCOMPARE(Ini.ValueExists(Section, Ident), !Value.isNull());
}

void TestIniFile::SectionExists()
{
    const TIniFile Ini(CreateFile(ReadSample), "UTF-8");
    QVERIFY(Ini.SectionExists("mainform"));
    // Hotkey is the name of a key, which must not pass for a section.
    QVERIFY(!Ini.SectionExists("Hotkey"));
    // A missing file counts as one without sections and raises no error.
    QVERIFY(!TIniFile(FDir->filePath("missing.ini")).SectionExists("Setting"));
}

void TestIniFile::ReadCutsLongValues()
{
    // The letters are ASCII, so one byte is one character and the byte counts here can be compared
    // with MaxValueLength. The value must be longer than that limit for the cut to show.
    const QByteArray Long(3000, 'a');
    const QByteArray Exact(TIniFile::MaxValueLength, 'b');
    // The quotes take none of the room: the cut applies to what they enclose.
    const TIniFile Ini(CreateFile("[S]\r\nLong=" + Long + "\r\nExact=" + Exact +
                                  "\r\nQuotedLong=\"" + Long + "\"\r\nQuotedExact=\"" + Exact +
                                  "\"\r\n"),
                       "UTF-8");
    QCOMPARE(Ini.ReadString("S", "Long", ""), QString(Long.left(TIniFile::MaxValueLength)));
    QCOMPARE(Ini.ReadString("S", "Exact", ""), QString(Exact));
    QCOMPARE(Ini.ReadString("S", "QuotedLong", ""), QString(Long.left(TIniFile::MaxValueLength)));
    // With its quotes this value is two characters over the limit. Cutting before the quotes are
    // removed would lose the closing one, and the opening one would then stay in the result.
    QCOMPARE(Ini.ReadString("S", "QuotedExact", ""), QString(Exact));
}

void TestIniFile::ReadInteger_data()
{
    QTest::addColumn<QByteArray>("Value");
    QTest::addColumn<int>("Integer");

    // Must equal the default that ReadInteger() passes. No row holds -7 as a valid number, so this
    // result can only mean that the text was rejected.
    const int Default = -7;
    QTest::newRow("decimal") << QByteArray("42") << 42;
    QTest::newRow("blanks") << QByteArray(" 3 ") << 3;
    QTest::newRow("minus") << QByteArray("-12") << -12;
    QTest::newRow("plus") << QByteArray("+5") << 5;
    QTest::newRow("largest") << QByteArray("2147483647") << 2147483647;
    // 2147483648 does not fit an int, so the literal is made long long, negated and then narrowed
    // to the smallest int.
    QTest::newRow("smallest") << QByteArray("-2147483648") << int(-2147483648LL);
    QTest::newRow("too large") << QByteArray("2147483648") << Default;
    QTest::newRow("far too large") << QByteArray("99999999999999999999999") << Default;
    // 0x1f is 1 * 16 + 15 = 31.
    QTest::newRow("0x") << QByteArray("0x1f") << 31;
    QTest::newRow("0X") << QByteArray("0X1F") << 31;
    QTest::newRow("0x alone") << QByteArray("0x") << Default;
    QTest::newRow("0x with a sign") << QByteArray("0x-1") << Default;
    QTest::newRow("dollar") << QByteArray("$10") << 16;
    QTest::newRow("dollar alone") << QByteArray("$") << Default;
    // Hexadecimal digits give the bit pattern: 32 set bits read as -1 in a signed int. The decimal
    // 2147483648 above is rejected instead, although it also fits 32 bits. One digit more, as in
    // the next row, is rejected too.
    QTest::newRow("hexadecimal fills 32 bits") << QByteArray("$FFFFFFFF") << -1;
    QTest::newRow("hexadecimal beyond 32 bits") << QByteArray("$100000000") << Default;
    QTest::newRow("sign before dollar") << QByteArray("-$10") << Default;
    QTest::newRow("word") << QByteArray("yes") << Default;
    QTest::newRow("trailing letters") << QByteArray("12abc") << Default;
    QTest::newRow("fraction") << QByteArray("1.5") << Default;
    QTest::newRow("sign alone") << QByteArray("-") << Default;
    // The key exists here, but empty text is no number, so the default is returned. ReadString
    // gives back the empty value in the same case.
    QTest::newRow("empty") << QByteArray("") << Default;
    QTest::newRow("quoted") << QByteArray("\"7\"") << 7;
    // The bytes are a full-width 1 in UTF-8. Accepting digits beyond ASCII would return 1 instead
    // of the default.
    QTest::newRow("full-width digit") << QByteArray("\xEF\xBC\x91") << Default;
}

void TestIniFile::ReadInteger()
{
    QFETCH(QByteArray, Value);
    QFETCH(int, Integer);
    const TIniFile Ini(CreateFile("[S]\r\nK=" + Value + "\r\n"), "UTF-8");
    QCOMPARE(Ini.ReadInteger("S", "K", -7), Integer);
}

// A whole line is given instead of a value, so that a row can leave the key K out.
void TestIniFile::ReadBool_data()
{
    QTest::addColumn<QByteArray>("Line");
    QTest::addColumn<bool>("Default");
    QTest::addColumn<bool>("Bool");

    // The rows follow the number rules of ReadInteger: a number other than 0 is true, and text
    // that is no number yields the default. Where a number decides, the default is the opposite of
    // the expected result, so returning it by mistake fails.
    QTest::newRow("1") << QByteArray("K=1") << false << true;
    QTest::newRow("0") << QByteArray("K=0") << true << false;
    QTest::newRow("2") << QByteArray("K=2") << false << true;
    QTest::newRow("-1") << QByteArray("K=-1") << false << true;
    QTest::newRow("0x1") << QByteArray("K=0x1") << false << true;
    QTest::newRow("$10") << QByteArray("K=$10") << false << true;
    QTest::newRow("0x alone") << QByteArray("K=0x") << false << false;
    QTest::newRow("yes") << QByteArray("K=yes") << false << false;
    QTest::newRow("yes, default true") << QByteArray("K=yes") << true << true;
    QTest::newRow("missing, default true") << QByteArray("Other=0") << true << true;
}

void TestIniFile::ReadBool()
{
    QFETCH(QByteArray, Line);
    QFETCH(bool, Default);
    QFETCH(bool, Bool);
    const TIniFile Ini(CreateFile("[S]\r\n" + Line + "\r\n"), "UTF-8");
    QCOMPARE(Ini.ReadBool("S", "K", Default), Bool);
}

// One object is kept while the file changes under it. Content remembered from the constructor or
// from an earlier call would return "1" again at the second read, and would hide the removal at
// the third.
void TestIniFile::EveryCallReadsTheFile()
{
    const TIniFile Ini(CreateFile("[S]\r\nK=1\r\n"), "UTF-8");
    QCOMPARE(Ini.ReadString("S", "K", ""), "1");
    CreateFile("[S]\r\nK=2\r\n");
    QCOMPARE(Ini.ReadString("S", "K", ""), "2");
    QVERIFY(QFile::remove(FPath));
    QCOMPARE(Ini.ReadString("S", "K", "gone"), "gone");
}

// After is the complete expected file, so a row also shows that the lines around the change keep
// their bytes, blanks and line ends.
void TestIniFile::Write_data()
{
    QTest::addColumn<QString>("LegacyEncoding");
    QTest::addColumn<QByteArray>("Before"); // null: no file
    QTest::addColumn<QString>("Section");
    QTest::addColumn<QString>("Ident");
    QTest::addColumn<QString>("Value");
    QTest::addColumn<QByteArray>("After");

    const QByteArray Sample = "; settings\r\n"
                              "[A]\r\n"
                              "x = 1\r\n"
                              "y=2\r\n"
                              "\r\n"
                              "; about B\r\n"
                              "[B]\r\n"
                              "x=3\r\n";
    // "x = 1" keeps its blanks, since only the line of the written key is formed anew.
    QTest::newRow("replace where it stands")
        << "UTF-8" << Sample << "A"
        << "y"
        << "9"
        << QByteArray("; settings\r\n[A]\r\nx = 1\r\ny=9\r\n\r\n; about B\r\n[B]\r\nx=3\r\n");
    // The key is found without regard to case, but its line is written with the name the caller
    // gave: "x=3" becomes "X=4".
    QTest::newRow("replace ignoring case")
        << "UTF-8" << Sample << "b"
        << "X"
        << "4"
        << QByteArray("; settings\r\n[A]\r\nx = 1\r\ny=2\r\n\r\n; about B\r\n[B]\r\nX=4\r\n");
    // The new key goes behind y=2 and not at the end of the section's lines. The empty line and
    // the comment about B thus stay in front of [B].
    QTest::newRow("add after the last key of the section")
        << "UTF-8" << Sample << "A"
        << "z"
        << "new"
        << QByteArray(
               "; settings\r\n[A]\r\nx = 1\r\ny=2\r\nz=new\r\n\r\n; about B\r\n[B]\r\nx=3\r\n");
    QTest::newRow("add to a section without keys")
        << "UTF-8" << QByteArray("[A]\r\n\r\n[B]\r\n") << "A"
        << "k"
        << "v" << QByteArray("[A]\r\nk=v\r\n\r\n[B]\r\n");
    QTest::newRow("add a section") << "UTF-8" << Sample << "C"
                                   << "k"
                                   << "" << Sample + "\r\n[C]\r\nk=\r\n";
    // The open last line is ended first, then an empty line sets the new section apart. The next
    // row already ends in an empty line and gets no second one.
    QTest::newRow("add a section after a last line without break")
        << "UTF-8" << QByteArray("[A]\r\nx=1") << "C"
        << "k"
        << "v" << QByteArray("[A]\r\nx=1\r\n\r\n[C]\r\nk=v\r\n");
    QTest::newRow("add a section after an empty line")
        << "UTF-8" << QByteArray("[A]\nx=1\n\n") << "C"
        << "k"
        << "v" << QByteArray("[A]\nx=1\n\n[C]\nk=v\n");
    // The new last line ends without a break, as the old one did.
    QTest::newRow("add a key after a last line without break")
        << "UTF-8" << QByteArray("[A]\r\nx=1") << "A"
        << "y"
        << "2" << QByteArray("[A]\r\nx=1\r\ny=2");
    QTest::newRow("replace in a last line without break")
        << "UTF-8" << QByteArray("[A]\r\nx=1") << "A"
        << "x"
        << "2" << QByteArray("[A]\r\nx=2");
    QTest::newRow("only the first of two sections")
        << "UTF-8" << QByteArray("[A]\r\nx=1\r\n[a]\r\nx=2\r\n") << "A"
        << "x"
        << "3" << QByteArray("[A]\r\nx=3\r\n[a]\r\nx=2\r\n");
    QTest::newRow("LF file") << "UTF-8" << QByteArray("[A]\nx=1\n") << "B"
                             << "k"
                             << "v" << QByteArray("[A]\nx=1\n\n[B]\nk=v\n");
    // The first line ends in LF, so the added line does too, even though its neighbours end in
    // CRLF. The existing line ends are not converted.
    QTest::newRow("first line end decides") << "UTF-8" << QByteArray("; one\n[A]\r\nx=1\r\n") << "A"
                                            << "y"
                                            << "2" << QByteArray("; one\n[A]\r\nx=1\r\ny=2\n");
    QTest::newRow("new file") << "UTF-8" << QByteArray() << "Setting"
                              << "BaseDirectory"
                              << "/home/u/snippet"
                              << QByteArray("[Setting]\nBaseDirectory=/home/u/snippet\n");
    QTest::newRow("new file in the legacy encoding")
        << "Shift_JIS" << QByteArray() << "S"
        << "K" << u"あ"_qs << QByteArray("[S]\nK=\x82\xA0\n");
    // QByteArray("") is empty but not null, so Write() creates a file of zero bytes here, unlike
    // in the rows with QByteArray().
    QTest::newRow("empty file") << "UTF-8" << QByteArray("") << "S"
                                << "K"
                                << "v" << QByteArray("[S]\nK=v\n");
    QTest::newRow("legacy encoding kept")
        << "Shift_JIS" << QByteArray("[S]\r\nA=\x82\xA0\r\n") << "S"
        << "B" << u"い"_qs << QByteArray("[S]\r\nA=\x82\xA0\r\nB=\x82\xA2\r\n");
    // Shift_JIS has no code for the emoji, so the whole file turns into UTF-8 with a mark in
    // front. The old value changes its bytes from 82 A0 to E3 81 82 but keeps its text.
    QTest::newRow("legacy encoding cannot hold the value")
        << "Shift_JIS" << QByteArray("[S]\r\nA=\x82\xA0\r\n") << "S"
        << "B" << u"😀"_qs
        << QByteArray("\xEF\xBB\xBF[S]\r\nA=\xE3\x81\x82\r\nB=\xF0\x9F\x98\x80\r\n");
    // A mark in the file overrides the encoding given to the constructor: the value is written in
    // UTF-8, not in Shift_JIS.
    QTest::newRow("UTF-8 mark kept")
        << "Shift_JIS" << QByteArray("\xEF\xBB\xBF[S]\r\nA=1\r\n") << "S"
        << "A" << u"あ"_qs << QByteArray("\xEF\xBB\xBF[S]\r\nA=\xE3\x81\x82\r\n");
    QTest::newRow("mark only") << "UTF-8" << QByteArray("\xEF\xBB\xBF") << "S"
                               << "K"
                               << "v" << QByteArray("\xEF\xBB\xBF[S]\nK=v\n");
    // The lines that a write does not change keep their bytes, whatever they are.
    QTest::newRow("bytes invalid in the encoding")
        << "UTF-8" << QByteArray("[A]\r\nx=\x82\xA0\r\n; \xFF\r\n[B]\r\ny=\xE3\x81\r\n") << "A"
        << "z"
        << "3" << QByteArray("[A]\r\nx=\x82\xA0\r\nz=3\r\n; \xFF\r\n[B]\r\ny=\xE3\x81\r\n");
    // The damaged value of x is replaced as a whole, while the bytes FF FE of y come through
    // unchanged. Decoding and encoding the entire file again would not preserve them.
    QTest::newRow("bytes invalid in the legacy encoding, replaced")
        << "Shift_JIS" << QByteArray("[A]\r\nx=\x82\r\ny=\xFF\xFE\r\n") << "A"
        << "x" << u"い"_qs << QByteArray("[A]\r\nx=\x82\xA2\r\ny=\xFF\xFE\r\n");
    // The text ends at the NUL: the key goes where it is read, and the rest stays.
    QTest::newRow("NUL in the file")
        << "UTF-8" << QByteArray("[A]\r\nx=1\0junk\r\n[B]\r\ny=2\r\n", 25) << "A"
        << "z"
        << "3" << QByteArray("[A]\r\nx=1\r\nz=3\r\n\0junk\r\n[B]\r\ny=2\r\n", 32);
    // What stands in front of the NUL is read, so a new section must not take it in.
    QTest::newRow("NUL in the file, section added")
        << "UTF-8" << QByteArray("[A]\r\nx=1\0junk\r\n", 14) << "B"
        << "k"
        << "v" << QByteArray("[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n\0junk\r\n", 28);
    QTest::newRow("NUL in the file, key in front of it replaced")
        << "UTF-8" << QByteArray("[A]\r\nx=1\0junk\r\n", 14) << "A"
        << "x"
        << "2" << QByteArray("[A]\r\nx=2\0junk\r\n", 14);
    // The explicit lengths carry the arrays past the NUL, where a QByteArray made from a plain
    // literal would end. The result has 13 bytes more than the 25 before: 3 for the mark, 2 for
    // the break after x=1, and 8 for the new line with its four-byte emoji and its break.
    QTest::newRow("NUL in the file, value the encoding cannot hold")
        << "Shift_JIS" << QByteArray("[A]\r\nx=1\0junk\r\n[B]\r\ny=2\r\n", 25) << "A"
        << "z" << u"😀"_qs
        << QByteArray("\xEF\xBB\xBF[A]\r\nx=1\r\nz=\xF0\x9F\x98\x80\r\n\0junk\r\n[B]\r\ny=2\r\n",
                      38);
    // The bytes 00 DC are half of a surrogate pair without its partner. The new key goes in front
    // of that line, whose bytes must stay as they were.
    QTest::newRow("UTF-16LE, invalid unit kept")
        << "UTF-8"
        << "\xFF\xFE" + Utf16LE(u"[S]\r\nA=1\r\n"_qs) + QByteArray("\x00\xDC\r\0\n\0", 6) << "S"
        << "B" << u"あ"_qs
        << "\xFF\xFE" + Utf16LE(u"[S]\r\nA=1\r\nB=あ\r\n"_qs) + QByteArray("\x00\xDC\r\0\n\0", 6);
    // Half a code unit at the end reads as U+FFFD; what follows it must not start one byte off.
    const QByteArray OddLE = "\xFF\xFE" + Utf16LE(u"[S]\r\nA=1"_qs) + "x";
    // The single byte "x" is replaced by the full two-byte unit U+FFFD. The break and the key
    // behind it then start at an even offset and can be read back.
    QTest::newRow("UTF-16LE, odd last byte, key added behind it")
        << "UTF-8" << OddLE << "S"
        << "B"
        << "2"
        << "\xFF\xFE" + Utf16LE(u"[S]\r\nA=1\uFFFD\r\nB=2"_qs);
    QTest::newRow("UTF-16LE, odd last byte, section added behind it")
        << "UTF-8" << OddLE << "T"
        << "k"
        << "v"
        << "\xFF\xFE" + Utf16LE(u"[S]\r\nA=1\uFFFD\r\n\r\n[T]\r\nk=v\r\n"_qs);
    QTest::newRow("UTF-16BE, odd last byte, section added behind it")
        << "UTF-8"
        << "\xFE\xFF" + Utf16BE(u"[S]\nA=1"_qs) + "x"
        << "T"
        << "k"
        << "v"
        << "\xFE\xFF" + Utf16BE(u"[S]\nA=1\uFFFD\n\n[T]\nk=v\n"_qs);
    QTest::newRow("UTF-16LE mark kept")
        << "UTF-8"
        << "\xFF\xFE" + Utf16LE(u"[S]\r\nA=1\r\n"_qs) << "S"
        << "A" << u"あ"_qs << "\xFF\xFE" + Utf16LE(u"[S]\r\nA=あ\r\n"_qs);
}

void TestIniFile::Write()
{
    QFETCH(QString, LegacyEncoding);
    QFETCH(QByteArray, Before);
    QFETCH(QString, Section);
    QFETCH(QString, Ident);
    QFETCH(QString, Value);
    QFETCH(QByteArray, After);

    // A null Before leaves FPath without a file, so the write itself has to create it.
    if (!Before.isNull())
        CreateFile(Before);
    TIniFile Ini(FPath, LegacyEncoding);
    Ini.WriteString(Section, Ident, Value);
    QCOMPARE(FileBytes(), After);
    // Reads back through the same object. After a change of encoding this works only if the mark
    // now in the file is heeded rather than LegacyEncoding.
    QCOMPARE(Ini.ReadString(Section, Ident, "default"), Value);
}

void TestIniFile::WritesKeepEachOther()
{
    // Two writers of one file, as the settings and the window placement are.
    TIniFile Setting(FPath, "UTF-8");
    // Both objects exist before the file does, and their writes alternate. If either wrote back a
    // copy kept from an earlier call, it would drop the keys the other had added since.
    TIniFile Placement(FPath, "UTF-8");
    Setting.WriteString("Setting", "BaseDirectory", "/s");
    Placement.WriteInteger("MainForm", "ShowCmd", 1);
    Setting.WriteBool("Setting", "TrayIcon", true);
    Placement.WriteInteger("MainForm", "Left", -20);
    Setting.WriteBool("Setting", "VerticalLayout", false);
    // TrayIcon and VerticalLayout are written after [MainForm] exists and still land in [Setting],
    // in front of the empty line. Booleans are stored as 1 and 0.
    QCOMPARE(FileBytes(), "[Setting]\nBaseDirectory=/s\nTrayIcon=1\nVerticalLayout=0\n"
                          "\n[MainForm]\nShowCmd=1\nLeft=-20\n");
    QCOMPARE(Placement.ReadInteger("MainForm", "Left", 0), -20);
    QVERIFY(!Setting.ReadBool("Setting", "VerticalLayout", true));
}

void TestIniFile::RefusedWrite_data()
{
    QTest::addColumn<QString>("Name");
    QTest::addColumn<bool>("NeedsUnprivileged");

    // The test makes "file" a regular file, so no path can exist below it.
    QTest::newRow("below a file") << "file/Quillary.ini" << false;
    QTest::newRow("directory") << "folder.ini" << false;
    QTest::newRow("read-only file") << "read-only.ini" << true;
    // Writing a file that cannot be read would lose its other keys.
    QTest::newRow("unreadable file") << "unreadable.ini" << true;
}

void TestIniFile::RefusedWrite()
{
    QFETCH(QString, Name);
    QFETCH(bool, NeedsUnprivileged);

    // Permission bits do not stop root, so the write would succeed and the row would fail for no
    // fault of the class. The skip applies to the current row.
    if (NeedsUnprivileged && geteuid() == 0)
        QSKIP("root may read and write any file");
    // All the obstacles are set up for each row, whichever one it uses, so that the check at the
    // end can cover the same three copies.
    CreateFile("[Setting]\r\nBaseDirectory=/s\r\n");
    QVERIFY(QFile::copy(FPath, FDir->filePath("file")));
    QVERIFY(QFile::copy(FPath, FDir->filePath("read-only.ini")));
    QVERIFY(QFile::setPermissions(FDir->filePath("read-only.ini"), QFile::ReadOwner));
    QVERIFY(QFile::copy(FPath, FDir->filePath("unreadable.ini")));
    QVERIFY(QFile::setPermissions(FDir->filePath("unreadable.ini"), QFile::WriteOwner));
    QVERIFY(QDir(FDir->path()).mkdir("folder.ini"));

    const QString Path = FDir->filePath(Name);
    TIniFile Ini(Path, "UTF-8");
    try {
        Ini.WriteString("Setting", "FileMask", "*.snippet");
        QFAIL("no error raised");
    } catch (const EProgramError& Error) {
        QCOMPARE(Error.Message(), CommonTexts::CannotWriteFile.arg(Path));
    }
    // The file was writable but not readable during the attempt. Reading must be allowed again
    // before the loop can compare its bytes, and not earlier, or the row would test nothing.
    QVERIFY(QFile::setPermissions(FDir->filePath("unreadable.ini"), QFile::ReadOwner));
    for (const QString& Kept : QStringList{"file", "read-only.ini", "unreadable.ini"})
        QCOMPARE(ReadFileBytes(FDir->filePath(Kept)), "[Setting]\r\nBaseDirectory=/s\r\n");
}

void TestIniFile::RefusedRewrite_data()
{
    QTest::addColumn<QByteArray>("Bytes");
    QTest::addColumn<QString>("Section");
    QTest::addColumn<QString>("Ident");
    QTest::addColumn<QString>("Value");

    const QByteArray Sample = "[A]\r\nx=1\r\n[B]\r\ny=2\r\n";
    // Built from a QChar because a NUL inside a plain literal would end the string there.
    const QString Nul(1, QChar(0));
    // Written as it stands, this value would give the lines "z=3", "[C]" and "w=4", which add a
    // section and a key nobody asked for.
    QTest::newRow("line break in the value") << Sample << "A"
                                             << "z"
                                             << "3\r\n[C]\r\nw=4";
    // The name would be split into a line "z" without an equals sign and a separate key "w=3".
    QTest::newRow("line feed in the key") << Sample << "A"
                                          << "z\nw"
                                          << "3";
    // A NUL would hide every key behind it from later reads.
    QTest::newRow("NUL in the value") << Sample << "A"
                                      << "z"
                                      << "*.snippet" + Nul + ";*.txt";
    QTest::newRow("NUL in the key") << Sample << "A"
                                    << "z" + Nul + "w"
                                    << "3";
    QTest::newRow("NUL in the section") << Sample << "C" + Nul + "D"
                                        << "z"
                                        << "3";
}

// A write that would smuggle in further keys changes nothing.
void TestIniFile::RefusedRewrite()
{
    QFETCH(QByteArray, Bytes);
    QFETCH(QString, Section);
    QFETCH(QString, Ident);
    QFETCH(QString, Value);

    // The file is an ordinary one in the test's own directory, so the refusal has to come from the
    // text passed in and not from the file system.
    CreateFile(Bytes);
    TIniFile Ini(FPath, "UTF-8");
    try {
        Ini.WriteString(Section, Ident, Value);
        QFAIL("no error raised");
    } catch (const EProgramError& Error) {
        QCOMPARE(Error.Message(), CommonTexts::CannotWriteFile.arg(FPath));
    }
    QCOMPARE(FileBytes(), Bytes);
}

// Provides a main() with a QCoreApplication, so the tests run without a display. The moc output is
// included below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestIniFile)
#include "TestIniFile.moc"
