/*
 * Tests reading and writing text files against real files in a temporary directory that is new for
 * every row. The reading tests check how a byte order mark, the locale's encoding and detection
 * settle the character set, and how line ends and NULs shape the text. The writing tests check the
 * bytes on disk, the fallback to UTF-8 with a mark, and that a failed write leaves the old content
 * alone. Tests that change process-wide state or directory permissions hold back their comparisons
 * until it is restored, since a failing Qt Test macro returns at once.
 */
#include "common/core/CommonTexts.h"
#include "common/core/TextFile.h"
#include "tests/support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstring>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Makes the enum known to Qt's meta-type system, through which addColumn and QFETCH pass their
// values.
Q_DECLARE_METATYPE(TTextEncoding)

namespace QTest {
// Lets a failing QCOMPARE print the encoding's name. Qt Test frees the result with delete[], so it
// has to be a qstrdup copy and not the literal itself.
template <> char* toString(const TTextEncoding& Encoding)
{
    // Indexed by the enumerator's numeric value, so the order must follow the enum's, and a new
    // enumerator needs an entry here or the lookup runs past the end.
    static const char* const Names[] = {"Legacy", "Utf16LE", "Utf16BE", "Utf8"};
    return qstrdup(Names[static_cast<int>(Encoding)]);
}
} // namespace QTest

namespace {

// Builds the expected reason from an errno value through the C library, so the tests do not depend
// on the system's wording.
QString StrError(int Error)
{
    return QString::fromLocal8Bit(std::strerror(Error));
}

} // namespace

class TestTextFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void ReadForms_data();
    void ReadForms();
    void LegacyEncodingIsDetected_data();
    void LegacyEncodingIsDetected();
    void ReadFailure_data();
    void ReadFailure();
    void WithPlatformLineBreaks();
    void LineBreakToKeep_data();
    void LineBreakToKeep();
    void MissingPrivateDirectoriesAreCreated();
    void WriteUserFile_data();
    void WriteUserFile();
    void WriteFailure_data();
    void WriteFailure();
    void InterruptedWriteKeepsOldFile();
    void WriteRemovesStaleTemporaryFiles_data();
    void WriteRemovesStaleTemporaryFiles();
    void WritesInPlaceWhereNoTemporaryFileIsAllowed_data();
    void WritesInPlaceWhereNoTemporaryFileIsAllowed();
    void FullDiskKeepsOldFileWrittenInPlace();

private:
    // Puts a file with exactly these bytes into the current test directory; the tests use the
    // result as its path.
    QString CreateFile(const QString& Name, const QByteArray& Bytes)
    {
        return WriteFileBytes(FDir->filePath(Name), Bytes);
    }

    // Replacing the pointer destroys the previous QTemporaryDir, which removes its directory from
    // the disk.
    std::unique_ptr<QTemporaryDir> FDir;
};

// Qt Test calls this before each row, so files left by one row are never seen by the next. If the
// check fails, the row's test is not run.
void TestTextFile::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

void TestTextFile::ReadForms_data()
{
    QTest::addColumn<QString>("LegacyEncoding");
    QTest::addColumn<QByteArray>("Bytes");
    QTest::addColumn<TTextEncoding>("Encoding");
    // The three expected forms differ at the end of the text: SnippetText closes every line with
    // "\n", EditingText keeps a missing final break missing, and Lines holds no breaks. "a\n\rb"
    // gives "a\n\nb\n", "a\n\nb" and {"a", "", "b"}.
    QTest::addColumn<QString>("SnippetText");
    QTest::addColumn<QString>("EditingText");
    QTest::addColumn<QStringList>("Lines");

    const auto Legacy = TTextEncoding::Legacy;
    const auto Utf8 = TTextEncoding::Utf8;
    // Without a mark the encoding is reported as Legacy, even when there are no bytes and the
    // locale uses UTF-8.
    QTest::newRow("empty file") << "UTF-8" << QByteArray() << Legacy << ""
                                << "" << QStringList();
    QTest::newRow("mark only") << "UTF-8" << QByteArray("\xEF\xBB\xBF") << Utf8 << ""
                               << "" << QStringList();
    // A NUL ends the text, so one at the start leaves nothing, not even an empty line.
    QTest::newRow("NUL first") << "UTF-8" << QByteArray("\0abc\r\n", 6) << Legacy << ""
                               << "" << QStringList();
    // The mark outranks the locale's encoding and is not part of the text.
    QTest::newRow("UTF-16LE") << "Shift_JIS"
                              << "\xFF\xFE" + Utf16LE(u"あ\r\nb"_qs) << TTextEncoding::Utf16LE
                              << u"あ\nb\n"_qs << u"あ\nb"_qs << QStringList{u"あ"_qs, "b"};
    QTest::newRow("UTF-16BE") << "Shift_JIS"
                              << "\xFE\xFF" + Utf16BE(u"あ\r\nb"_qs) << TTextEncoding::Utf16BE
                              << u"あ\nb\n"_qs << u"あ\nb"_qs << QStringList{u"あ"_qs, "b"};
    QTest::newRow("UTF-8") << "Shift_JIS" << QByteArray("\xEF\xBB\xBF\xE3\x81\x82\r\nb\r\n") << Utf8
                           << u"あ\nb\n"_qs << u"あ\nb\n"_qs << QStringList{u"あ"_qs, "b"};
    QTest::newRow("legacy Shift_JIS") << "Shift_JIS" << QByteArray("\x82\xA0\r\nb") << Legacy
                                      << u"あ\nb\n"_qs << u"あ\nb"_qs << QStringList{u"あ"_qs, "b"};
    // The bytes are also valid Shift_JIS, and the locale's encoding wins whenever it can read the
    // file, so no detection steps in.
    QTest::newRow("UTF-8 without mark in Shift_JIS")
        << "Shift_JIS" << QByteArray("\xE3\x81\x82\xE3\x81\x84") << Legacy
        << u"\u7E3A\u3085\uFF1E\n"_qs << u"\u7E3A\u3085\uFF1E"_qs
        << QStringList{u"\u7E3A\u3085\uFF1E"_qs};
    // Two of the mark's three bytes do not count as a mark: EF BB is read as one Shift_JIS
    // character, followed by the "a".
    QTest::newRow("cut mark is text")
        << "Shift_JIS"
        << QByteArray("\xEF\xBB"
                      "a")
        << Legacy << u"\u93E4a\n"_qs << u"\u93E4a"_qs << QStringList{u"\u93E4a"_qs};
    // After a mark the encoding is settled: a bad byte becomes U+FFFD and does not send the reader
    // back to Shift_JIS.
    QTest::newRow("invalid UTF-8 after mark")
        << "Shift_JIS"
        << QByteArray("\xEF\xBB\xBF"
                      "a\xFF"
                      "b")
        << Utf8 << u"a\uFFFDb\n"_qs << u"a\uFFFDb"_qs << QStringList{u"a\uFFFDb"_qs};
    // The NUL ends the whole text and not just its line: "tw" is the last line and "three" is not
    // read.
    QTest::newRow("NUL in the second line")
        << "UTF-8" << QByteArray("one\r\ntw\0o\r\nthree\r\n", 19) << Legacy << "one\ntw\n"
        << "one\ntw" << QStringList{"one", "tw"};
    QTest::newRow("NUL in UTF-16LE")
        << "UTF-8"
        << "\xFF\xFE" + Utf16LE(u"a\nb\0c"_qs) << TTextEncoding::Utf16LE << "a\nb\n"
        << "a\nb" << QStringList{"a", "b"};
    // "\r\n", "\r" and "\n" each count as one end. In "d\r\r\ne" the first CR stands alone and the
    // second pairs with the LF, which leaves an empty line between d and e.
    QTest::newRow("mixed line ends")
        << "UTF-8" << QByteArray("a\r\nb\rc\nd\r\r\ne") << Legacy << "a\nb\nc\nd\n\ne\n"
        << "a\nb\nc\nd\n\ne" << QStringList{"a", "b", "c", "d", "", "e"};
    QTest::newRow("LF CR is two ends") << "UTF-8" << QByteArray("a\n\rb") << Legacy << "a\n\nb\n"
                                       << "a\n\nb" << QStringList{"a", "", "b"};
    // A final break closes its line and opens no further one: two breaks give "a" and one empty
    // line, not two.
    QTest::newRow("two final line breaks") << "UTF-8" << QByteArray("a\n\n") << Legacy << "a\n\n"
                                           << "a\n\n"
                                           << QStringList{"a", ""};
    QTest::newRow("leading empty lines") << "UTF-8" << QByteArray("\r\n\ra") << Legacy << "\n\na\n"
                                         << "\n\na" << QStringList{"", "", "a"};
}

void TestTextFile::ReadForms()
{
    QFETCH(QString, LegacyEncoding);
    QFETCH(QByteArray, Bytes);
    QFETCH(TTextEncoding, Encoding);
    QFETCH(QString, SnippetText);
    QFETCH(QString, EditingText);
    QFETCH(QStringList, Lines);

    const QString Path = CreateFile("a.snippet", Bytes);
    QCOMPARE(ReadTextFile(Path, LegacyEncoding).Encoding, Encoding);
    QCOMPARE(ReadSnippetText(Path, LegacyEncoding), SnippetText);
    // The editing dialog's form of the text.
    QCOMPARE(::WithPlatformLineBreaks(ReadTextFile(Path, LegacyEncoding).Text), EditingText);
    QCOMPARE(ReadTextLines(Path, LegacyEncoding), Lines);
}

void TestTextFile::LegacyEncodingIsDetected_data()
{
    QTest::addColumn<QString>("LegacyEncoding");
    QTest::addColumn<QByteArray>("Bytes");
    QTest::addColumn<QString>("CharacterSet");
    QTest::addColumn<QString>("Text");
    // True if some bytes could not be read and became U+FFFD.
    QTest::addColumn<bool>("Lossy");
    // What the text is written back as; empty for the bytes it was read from.
    QTest::addColumn<QByteArray>("Written");

    // Long enough to give the detector something to work on, unlike the two-character word further
    // down.
    const QString Letter =
        u"お世話になっております。株式会社サンプルの山田です。先日の件につきまして"
        u"、ご確認をお願いいたします。"_qs;
    // value() throws if the encoding cannot hold the text, so a badly chosen row cannot pass as an
    // empty file.
    const auto Encoded = [](const QString& Text, const char* Encoding) {
        return EncodeText(Text, QString::fromLatin1(Encoding)).value();
    };
    // The "{" is a real byte of the text: 96 7B is one character, whose second byte lies in the
    // ASCII range.
    QTest::newRow("Shift_JIS") << "UTF-8"
                               << QByteArray("\x82\xA0\x82\xA2\x82\xA4 Shift_JIS \x96{\x95\xB6\n")
                               << "Shift_JIS" << u"あいう Shift_JIS 本文\n"_qs << false
                               << QByteArray();
    QTest::newRow("Windows' extensions") << "UTF-8" << Encoded(u"①髙橋 ㈱"_qs, "Shift_JIS")
                                         << "Shift_JIS" << u"①髙橋 ㈱"_qs << false << QByteArray();
    QTest::newRow("Shift_JIS letter") << "UTF-8" << Encoded(Letter, "Shift_JIS") << "Shift_JIS"
                                      << Letter << false << QByteArray();
    QTest::newRow("EUC-JP letter")
        << "UTF-8" << Encoded(Letter, "EUC-JP") << "EUC-JP" << Letter << false << QByteArray();
    // Too short for the detector: EUC-JP reads as half-width kana in Shift_JIS.
    QTest::newRow("EUC-JP word") << "UTF-8" << Encoded(u"宛先"_qs, "EUC-JP") << "EUC-JP"
                                 << u"宛先"_qs << false << QByteArray();
    QTest::newRow("Shift_JIS word") << "UTF-8" << Encoded(u"宛先"_qs, "Shift_JIS") << "Shift_JIS"
                                    << u"宛先"_qs << false << QByteArray();
    QTest::newRow("UTF-8") << "UTF-8" << Letter.toUtf8() << "UTF-8" << Letter << false
                           << QByteArray();
    QTest::newRow("the locale's own")
        << "EUC-JP" << Encoded(Letter, "EUC-JP") << "EUC-JP" << Letter << false << QByteArray();
    // One bad byte does not make the reader give up an otherwise fitting encoding; it costs one
    // U+FFFD and sets Lossy.
    QTest::newRow("UTF-8 with a broken byte")
        << "UTF-8" << Letter.toUtf8() + "\xFF"
        << "UTF-8" << Letter + u"\uFFFD"_qs << true << QByteArray();
    QTest::newRow("Shift_JIS with a broken byte")
        << "UTF-8" << Encoded(Letter, "Shift_JIS") + "\xFF"
        << "Shift_JIS" << Letter + u"\uFFFD"_qs << true << QByteArray();
    // Written back, a character of Windows' extensions takes other bytes, which read as another
    // text in the locale's own character set: UTF-8 with its mark reads as the text.
    const QByteArray Extensions = QByteArray::fromHex("3f75cacacaedede6edcacacacaeddf");
    // The expected text comes from DecodeText, so this row checks the choice of encoding and the
    // bytes written back, not the decoding itself.
    const QString Read = DecodeText(Extensions, QStringLiteral("Shift_JIS"));
    QTest::newRow("rewritten bytes that the locale reads")
        << "GB18030" << Extensions << "Shift_JIS" << Read << false
        << "\xEF\xBB\xBF" + Read.toUtf8();
}

// Files without a mark that the locale's character set cannot read are read in the encoding
// that reads them, and written back in it byte for byte.
void TestTextFile::LegacyEncodingIsDetected()
{
    QFETCH(QString, LegacyEncoding);
    QFETCH(QByteArray, Bytes);
    QFETCH(QString, CharacterSet);
    QFETCH(QString, Text);
    QFETCH(bool, Lossy);
    QFETCH(QByteArray, Written);

    const QString Path = CreateFile("a.snippet", Bytes);
    const TDecodedText Read = ReadTextFile(Path, LegacyEncoding);
    QCOMPARE(Read.Encoding, TTextEncoding::Legacy);
    QCOMPARE(Read.CharacterSet, CharacterSet);
    QCOMPARE(Read.Text, Text);
    QCOMPARE(Read.Lossy, Lossy);
    // The expected form has one "\n" after each line, whether or not the file ended with a break.
    QCOMPARE(ReadSnippetText(Path, LegacyEncoding), SplitLines(Text).join(u'\n') + u'\n');
    // Lossy rows are left out because U+FFFD no longer tells which byte it stands for, so the
    // original bytes cannot be rebuilt.
    if (!Lossy)
        QCOMPARE(EncodeFileBytesAsRead(Read.Text, Read.Encoding, Read.CharacterSet, LegacyEncoding),
                 Written.isEmpty() ? Bytes : Written);
}

void TestTextFile::ReadFailure_data()
{
    QTest::addColumn<QString>("Name");
    QTest::addColumn<int>("Error");

    QTest::newRow("missing") << "missing.snippet" << ENOENT;
    QTest::newRow("directory") << "folder.snippet" << EISDIR;
    QTest::newRow("below a file") << "file/a.snippet" << ENOTDIR;
    // Would block until a writer comes.
    QTest::newRow("pipe") << "pipe.snippet" << EINVAL;
}

void TestTextFile::ReadFailure()
{
    QFETCH(QString, Name);
    QFETCH(int, Error);

    // The whole set of obstacles is made for every row, since each starts in an empty directory.
    // "missing.snippet" is the one name that is not created.
    QVERIFY(QDir(FDir->path()).mkdir("folder.snippet"));
    CreateFile("file", "x");
    // The pipe has no writer, so the expected EINVAL has to come from refusing this kind of file,
    // not from waiting on it.
    QCOMPARE(::mkfifo(QFile::encodeName(FDir->filePath("pipe.snippet")).constData(), 0600), 0);
    // A relative name shows that the message carries the absolute path.
    const QString OldCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(FDir->path()));
    try {
        ReadSnippetText(Name);
        // The current directory belongs to the whole process, so it is set back on both paths,
        // before QFAIL or QCOMPARE can return.
        QDir::setCurrent(OldCurrent);
        QFAIL("no error raised");
    } catch (const EProgramError& Error_) {
        QDir::setCurrent(OldCurrent);
        QCOMPARE(Error_.Message(),
                 CommonTexts::CannotOpenFile.arg(FDir->filePath(Name), StrError(Error)));
    }
}

void TestTextFile::WithPlatformLineBreaks()
{
    // The input mixes five breaks: CR, LF, CR LF, CR and CR LF. Each becomes one "\n", so the last
    // three leave three in a row.
    QCOMPARE(::WithPlatformLineBreaks(u"a\rb\nc\r\n\r\r\n"), "a\nb\nc\n\n\n");
}

// The first break in the text decides, whatever follows: "a\r\nb\nc" keeps "\r\n" and "a\nb\r\nc"
// keeps "\n". A text without a break falls back to "\n", and a CR counts as CR LF only if an LF
// comes right after it.
void TestTextFile::LineBreakToKeep_data()
{
    QTest::addColumn<QString>("Text");
    QTest::addColumn<QString>("LineBreak");

    QTest::newRow("no line") << ""
                             << "\n";
    QTest::newRow("one line") << "abc"
                              << "\n";
    QTest::newRow("CR LF") << "a\r\nb\nc"
                           << "\r\n";
    QTest::newRow("LF first") << "a\nb\r\nc"
                              << "\n";
    QTest::newRow("lone CR") << "a\rb"
                             << "\r";
    QTest::newRow("CR at the end") << "a\r"
                                   << "\r";
}

void TestTextFile::LineBreakToKeep()
{
    QFETCH(QString, Text);
    QFETCH(QString, LineBreak);
    QCOMPARE(::LineBreakToKeep(Text), LineBreak);
    const QString Path = CreateFile("f.txt", Text.toUtf8());
    // The variant that looks into a file must agree with the one that takes a text.
    QCOMPARE(FileLineBreakToKeep(Path, "UTF-8"), LineBreak);
}

void TestTextFile::MissingPrivateDirectoriesAreCreated()
{
    CreateMissingPrivateDirectories(FDir->filePath("config/Quillary"));
    // The created parent has to be as private as the last directory. The mask 0x7777 covers the
    // group and other bits too, so a single one of them set makes the comparison fail.
    for (const char* Directory : {"config", "config/Quillary"})
        QCOMPARE(QFile::permissions(FDir->filePath(Directory)) & 0x7777,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                     QFile::WriteUser | QFile::ExeUser);
    // A file that does not exist is no error here: it gets the default break.
    QCOMPARE(FileLineBreakToKeep(FDir->filePath("missing.txt")), "\n");
}

void TestTextFile::WriteUserFile_data()
{
    QTest::addColumn<QString>("Text");
    // Asked is the encoding requested and Written the one reported back. They differ where the
    // legacy encoding cannot hold the text and UTF-8 takes its place.
    QTest::addColumn<TTextEncoding>("Asked");
    QTest::addColumn<QString>("LegacyEncoding");
    QTest::addColumn<QByteArray>("Bytes");
    QTest::addColumn<TTextEncoding>("Written");

    const auto Legacy = TTextEncoding::Legacy;
    const auto Utf8 = TTextEncoding::Utf8;
    QTest::newRow("legacy") << u"aあ\r\n"_qs << Legacy << "Shift_JIS" << QByteArray("a\x82\xA0\r\n")
                            << Legacy;
    // Legacy stays without a mark even if the locale uses UTF-8; only the Utf8 form writes EF BB
    // BF.
    QTest::newRow("legacy UTF-8 has no mark")
        << u"é"_qs << Legacy << "UTF-8" << QByteArray("\xC3\xA9") << Legacy;
    QTest::newRow("UTF-16LE") << u"aあ"_qs << TTextEncoding::Utf16LE << "Shift_JIS"
                              << "\xFF\xFE" + Utf16LE(u"aあ"_qs) << TTextEncoding::Utf16LE;
    QTest::newRow("UTF-16BE") << u"aあ"_qs << TTextEncoding::Utf16BE << "Shift_JIS"
                              << "\xFE\xFF" + Utf16BE(u"aあ"_qs) << TTextEncoding::Utf16BE;
    QTest::newRow("UTF-8 with mark") << u"aあ"_qs << Utf8 << "Shift_JIS"
                                     << QByteArray("\xEF\xBB\xBF"
                                                   "a\xE3\x81\x82")
                                     << Utf8;
    // The mark is the only record of the encoding, so even an empty text keeps it.
    QTest::newRow("empty text keeps the mark") << QString() << TTextEncoding::Utf16LE << "UTF-8"
                                               << QByteArray("\xFF\xFE") << TTextEncoding::Utf16LE;
    // The あ would fit into Shift_JIS, but the emoji moves the whole text to UTF-8, with a mark so
    // that it is read back correctly.
    QTest::newRow("legacy cannot hold an emoji")
        << u"あ😀"_qs << Legacy << "Shift_JIS"
        << QByteArray("\xEF\xBB\xBF\xE3\x81\x82\xF0\x9F\x98\x80") << Utf8;
    QTest::newRow("legacy cannot hold あ")
        << u"éあ"_qs << Legacy << "ISO-8859-1" << QByteArray("\xEF\xBB\xBF\xC3\xA9\xE3\x81\x82")
        << Utf8;
    // A Unicode form is kept as asked, and the unpaired surrogate is written as U+FFFD, the bytes
    // FD FF. The length 6 counts the NUL inside the literal: two bytes of mark and two units.
    QTest::newRow("lone surrogate in a Unicode form")
        << u"a\xD800"_qs << TTextEncoding::Utf16LE << "UTF-8"
        << QByteArray("\xFF\xFE"
                      "a\0\xFD\xFF",
                      6)
        << TTextEncoding::Utf16LE;
    // Plain UTF-8 cannot encode the surrogate, so this takes the same fallback as a character
    // missing from Shift_JIS: a mark, and U+FFFD as EF BF BD.
    QTest::newRow("lone surrogate in legacy UTF-8") << u"a\xDC00"_qs << Legacy << "UTF-8"
                                                    << QByteArray("\xEF\xBB\xBF"
                                                                  "a\xEF\xBF\xBD")
                                                    << Utf8;
}

void TestTextFile::WriteUserFile()
{
    QFETCH(QString, Text);
    QFETCH(TTextEncoding, Asked);
    QFETCH(QString, LegacyEncoding);
    QFETCH(QByteArray, Bytes);
    QFETCH(TTextEncoding, Written);

    // A longer old file shows that nothing of it is left behind.
    const QString Path = CreateFile("a.snippet", QByteArray(100, 'x'));
    QCOMPARE(::WriteUserFile(Path, Text, Asked, LegacyEncoding), Written);
    QCOMPARE(ReadFileBytes(Path), Bytes);
    // What was reported as written must also be what a later read finds from the bytes alone.
    QCOMPARE(ReadTextFile(Path, LegacyEncoding).Encoding, Written);
}

void TestTextFile::WriteFailure_data()
{
    QTest::addColumn<QString>("Name");
    QTest::addColumn<int>("Error");
    QTest::addColumn<bool>("NeedsUnprivileged");

    QTest::newRow("below a file") << "file/a.snippet" << ENOTDIR << false;
    QTest::newRow("directory") << "folder.snippet" << EISDIR << false;
    QTest::newRow("missing directory") << "none/a.snippet" << ENOENT << false;
    // The directory is writable, so renaming a new file over this one would succeed. The expected
    // EACCES means that the file's own permissions have to be respected.
    QTest::newRow("read-only file") << "read-only.snippet" << EACCES << true;
}

void TestTextFile::WriteFailure()
{
    QFETCH(QString, Name);
    QFETCH(int, Error);
    QFETCH(bool, NeedsUnprivileged);

    // Root is not held back by permission bits, so the write would succeed and the row would
    // report a false failure.
    if (NeedsUnprivileged && geteuid() == 0)
        QSKIP("root may write any file");
    QVERIFY(QDir(FDir->path()).mkdir("folder.snippet"));
    CreateFile("file", "old");
    const QString ReadOnly = CreateFile("read-only.snippet", "old");
    QVERIFY(QFile::setPermissions(ReadOnly, QFile::ReadOwner));

    const QString Path = FDir->filePath(Name);
    try {
        ::WriteUserFile(Path, u"new"_qs);
        QFAIL("no error raised");
    } catch (const EFileCreateError& Error_) {
        QCOMPARE(Error_.AbsolutePath(), Path);
        QCOMPARE(Error_.Reason(), StrError(Error));
        QCOMPARE(Error_.Message(), CommonTexts::CannotCreateFile.arg(Path, Error_.Reason()));
    }
    // Checked for every row, so a failed write may not touch a neighbouring file either.
    QCOMPARE(ReadFileBytes(FDir->filePath("file")), "old");
    QCOMPARE(ReadFileBytes(ReadOnly), "old");
}

void TestTextFile::InterruptedWriteKeepsOldFile()
{
    const QByteArray Old = "old text\r\n";
    const QString Path = CreateFile("a.snippet", Old);
    // Carries the reason out of the limited block. It stays empty if no error is raised, and the
    // comparison below then fails as well.
    std::optional<QString> Reason;
    {
        // Nothing else may write a file while the limit holds, the test log included.
        const TFileSizeLimit Limit(4096);
        try {
            ::WriteUserFile(Path, QString(100000, u'x'), TTextEncoding::Legacy, "UTF-8");
        } catch (const EFileCreateError& Error) {
            Reason = Error.Reason();
        }
    }
    // The 100000 bytes asked for go far beyond the limit of 4096, so the write is stopped part of
    // the way with EFBIG.
    QCOMPARE(Reason, StrError(EFBIG));
    QCOMPARE(ReadFileBytes(Path), Old);
    // Hidden files are listed because the temporary files have names that begin with a dot; the
    // failed write must have removed its own.
    QCOMPARE(QDir(FDir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.snippet"});
}

void TestTextFile::WriteRemovesStaleTemporaryFiles_data()
{
    QTest::addColumn<QString>("Name");
    QTest::addColumn<int>("AgeSeconds");
    QTest::addColumn<bool>("Removed");

    // The number in the name fits base 36: 1z141z3 is 4294967295, the largest 32-bit value.
    QTest::newRow("left by a killed write") << ".a.snippet.1z141z3.partial" << 3600 << true;
    QTest::newRow("one digit") << ".a.snippet.0.partial" << 3600 << true;
    // The same name as in the first row, but fresh: it may belong to another write that is still
    // running, so age decides as well as the name.
    QTest::newRow("a write in progress") << ".a.snippet.1z141z3.partial" << 0 << false;
    QTest::newRow("of another file") << ".b.snippet.1z141z3.partial" << 3600 << false;
    // The part after the target's name must be a number and nothing else, or the files of
    // "a.snippet.old" would be taken for those of "a.snippet".
    QTest::newRow("of a longer name") << ".a.snippet.old.1z141z3.partial" << 3600 << false;
    QTest::newRow("the target's name alone") << "a.snippet.1z141z3.partial" << 3600 << false;
    QTest::newRow("a hidden backup of the user's") << ".a.snippet.bak" << 3600 << false;
    QTest::newRow("capitals") << ".a.snippet.BAK.partial" << 3600 << false;
    // "0" alone is accepted but "01" is not, so each number has a single spelling and fewer of the
    // user's own names can match.
    QTest::newRow("leading zero") << ".a.snippet.01.partial" << 3600 << false;
    QTest::newRow("further extension") << ".a.snippet.k3.partial.txt" << 3600 << false;
    // One more than the number in the first row, which makes it 4294967296 and too large for 32
    // bits.
    QTest::newRow("beyond 32 bits") << ".a.snippet.1z141z4.partial" << 3600 << false;
    QTest::newRow("empty number") << ".a.snippet..partial" << 3600 << false;
}

void TestTextFile::WriteRemovesStaleTemporaryFiles()
{
    QFETCH(QString, Name);
    QFETCH(int, AgeSeconds);
    QFETCH(bool, Removed);

    const QString Path = CreateFile("a.snippet", "old");
    QFile Other(CreateFile(Name, QByteArray(1000, 'x')));
    // The time can only be set on an open file. ReadWrite does not empty it, and nothing is
    // written through this handle that would renew the time.
    QVERIFY(Other.open(QIODevice::ReadWrite));
    QVERIFY(Other.setFileTime(QDateTime::currentDateTime().addSecs(-AgeSeconds),
                              QFileDevice::FileModificationTime));
    Other.close();

    ::WriteUserFile(Path, u"new"_qs, TTextEncoding::Legacy, "UTF-8");
    QCOMPARE(ReadFileBytes(Path), "new");
    // exists() asks the disk again, so it sees a removal made by the write.
    QCOMPARE(Other.exists(), !Removed);
}

void TestTextFile::WritesInPlaceWhereNoTemporaryFileIsAllowed_data()
{
    QTest::addColumn<QByteArray>("Old");
    QTest::addColumn<QString>("New");

    QTest::newRow("longer") << QByteArray("old") << u"new text"_qs;
    // The old tail has to be cut off: "new" laid over "old text" without truncation would leave
    // "new text".
    QTest::newRow("shorter") << QByteArray("old text") << u"new"_qs;
    QTest::newRow("empty") << QByteArray("old") << QString();
}

void TestTextFile::WritesInPlaceWhereNoTemporaryFileIsAllowed()
{
    QFETCH(QByteArray, Old);
    QFETCH(QString, New);

    const QString Path = CreateFile("a.snippet", Old);
    const QFile::Permissions Writable = QFile::permissions(FDir->path());
    // Without write permission on the directory no file can be created or renamed in it, but the
    // existing file can still be opened for writing.
    QVERIFY(QFile::setPermissions(FDir->path(), QFile::ReadOwner | QFile::ExeOwner));
    std::optional<QString> Failure;
    {
        // Root could create files here in spite of the directory's mode, so the write runs within
        // the scope of this object.
        const TWithoutPrivileges AsOwner;
        try {
            ::WriteUserFile(Path, New, TTextEncoding::Legacy, "UTF-8");
        } catch (const EProgramError& Error) {
            Failure = Error.Message();
        }
    }
    // Given back before the comparisons: one that fails returns at once, and a directory without
    // write permission could not be emptied when the test directory is removed.
    QFile::setPermissions(FDir->path(), Writable);
    // Comparing the message instead of a flag makes a failure show what went wrong.
    QCOMPARE(Failure, std::nullopt);
    QCOMPARE(ReadFileBytes(Path), New.toUtf8());
}

// A full disk that stops an in-place write must leave the old text whole, not a part of the new.
void TestTextFile::FullDiskKeepsOldFileWrittenInPlace()
{
    // The sizes bracket the limit of 20480: the 16000 old bytes fit below it and the 100000 new
    // ones do not. The old text can therefore still be stored under the limit, while the new one
    // is certain to fail.
    const QByteArray Old(16000, 'o');
    const QString Path = CreateFile("a.snippet", Old);
    const QFile::Permissions Writable = QFile::permissions(FDir->path());
    QVERIFY(QFile::setPermissions(FDir->path(), QFile::ReadOwner | QFile::ExeOwner));
    std::optional<QString> Reason;
    {
        const TWithoutPrivileges AsOwner;
        // Nothing else may write a file while the limit holds, the test log included.
        const TFileSizeLimit Limit(20480);
        try {
            ::WriteUserFile(Path, QString(100000, u'n'), TTextEncoding::Legacy, "UTF-8");
        } catch (const EFileCreateError& Error) {
            Reason = Error.Reason();
        }
    }
    // Comes after the block, when the limit and the dropped privileges have gone out of scope, and
    // before any comparison can leave the function.
    QFile::setPermissions(FDir->path(), Writable);
    QCOMPARE(Reason, StrError(EFBIG));
    // Compares all 16000 bytes, so a file that is cut short or partly overwritten with "n" fails.
    QCOMPARE(ReadFileBytes(Path), Old);
}

// Defines a main function without a GUI application, so this test has to be linked as a program of
// its own. The moc output is included because the Q_OBJECT class is declared in a source file and
// not in a header.
QTEST_GUILESS_MAIN(TestTextFile)
#include "TestTextFile.moc"
