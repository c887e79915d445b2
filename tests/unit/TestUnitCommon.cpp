/*
 * Checks the path and text helpers of the common core against tables of expected results, under
 * Windows and Posix path rules alike. Qt Test pairs a slot with its _data slot by name: the latter
 * fills the table, then the former runs once per row and fetches the columns by name. The style
 * travels as a column of the table, so both rule sets are tested whatever system the test runs on.
 * The last slot has no table and compares fixed strings directly.
 */
#include "common/core/UnitCommon.h"

#include <QTest>

// QTest stores the values of a column by meta-type, so the style needs one before addColumn and
// QFETCH can use it.
Q_DECLARE_METATYPE(TPathStyle)

class TestUnitCommon : public QObject
{
    Q_OBJECT

private slots:
    void TitleFromPath_data();
    void TitleFromPath();
    void ChangeFileExtension_data();
    void ChangeFileExtension();
    void WordListFilePathOf_data();
    void WordListFilePathOf();
    void DefaultApplicationTitle_data();
    void DefaultApplicationTitle();
    void ExtractExtension_data();
    void ExtractExtension();
    void FixedTexts();
};

// The rows expect the text after the last delimiter, cut at its last dot. Backslash and colon
// delimit under Windows rules, the slash under Posix rules.
void TestUnitCommon::TitleFromPath_data()
{
    QTest::addColumn<TPathStyle>("Style");
    QTest::addColumn<QString>("Path");
    QTest::addColumn<QString>("Title");

    const auto Win = TPathStyle::Windows;
    const auto Posix = TPathStyle::Posix;
    QTest::newRow("win extension") << Win << "C:\\Snip\\memo.snippet"
                                   << "memo";
    // The last dot decides: a.b.snippet loses .snippet and keeps a.b.
    QTest::newRow("win last extension only") << Win << "C:\\Snip\\a.b.snippet"
                                             << "a.b";
    QTest::newRow("win no dot") << Win << "C:\\Snip\\README"
                                << "README";
    QTest::newRow("win only extension") << Win << "C:\\Snip\\.snippet"
                                        << "";
    // The dot in snip.d stands before the last delimiter, so it must not cut the title.
    QTest::newRow("win dot in directory") << Win << "C:\\snip.d\\memo"
                                          << "memo";
    QTest::newRow("win drive and file") << Win << "C:memo.txt"
                                        << "memo";
    // The last delimiter here is the backslash, so the slash stays in the title: x/memo, not memo.
    QTest::newRow("win slash is no delimiter") << Win << "C:\\x/memo.txt"
                                               << "x/memo";
    QTest::newRow("posix extension") << Posix << "/home/u/snip/memo.snippet"
                                     << "memo";
    QTest::newRow("posix last extension only") << Posix << "/s/a.b.snippet"
                                               << "a.b";
    QTest::newRow("posix no dot") << Posix << "/s/README"
                                  << "README";
    QTest::newRow("posix only extension") << Posix << "/s/.snippet"
                                          << "";
    QTest::newRow("posix dot in directory") << Posix << "/home/u/snip.d/memo"
                                            << "memo";
    // Under Posix rules the colon is an ordinary character. The Windows row with C:memo.txt gives
    // memo, while this one keeps C:memo.
    QTest::newRow("posix colon is a name") << Posix << "/s/C:memo.txt"
                                           << "C:memo";
    QTest::newRow("posix backslash is a name") << Posix << "/s/a\\b.txt"
                                               << "a\\b";
    QTest::newRow("bare name") << Posix << "memo.snippet"
                               << "memo";
}

void TestUnitCommon::TitleFromPath()
{
    QFETCH(TPathStyle, Style);
    QFETCH(QString, Path);
    QFETCH(QString, Title);
    // The leading :: picks the free function; without it the name would find this slot, which
    // takes no arguments.
    QCOMPARE(::TitleFromPath(Path, Style), Title);
}

void TestUnitCommon::ChangeFileExtension_data()
{
    QTest::addColumn<TPathStyle>("Style");
    QTest::addColumn<QString>("Path");
    QTest::addColumn<QString>("Result");

    const auto Win = TPathStyle::Windows;
    const auto Posix = TPathStyle::Posix;
    QTest::newRow("win replaced") << Win << "C:\\Tools\\Quillary.exe"
                                  << "C:\\Tools\\Quillary.ini";
    QTest::newRow("win no extension") << Win << "C:\\Tools\\Quillary"
                                      << "C:\\Tools\\Quillary.ini";
    // The dot belongs to the directory. Taking it for the start of an extension would give
    // C:\my.ini instead of a file inside my.tools.
    QTest::newRow("win dot in directory") << Win << "C:\\my.tools\\Quillary"
                                          << "C:\\my.tools\\Quillary.ini";
    QTest::newRow("win drive root") << Win << "C:\\Quillary.exe"
                                    << "C:\\Quillary.ini";
    // With no name after the drive colon there is nothing to replace, so the extension is simply
    // appended.
    QTest::newRow("win drive only") << Win << "C:"
                                    << "C:.ini";
    QTest::newRow("posix no extension") << Posix << "/opt/q/Quillary"
                                        << "/opt/q/Quillary.ini";
    QTest::newRow("posix replaced") << Posix << "/opt/q/Quillary.bin"
                                    << "/opt/q/Quillary.ini";
    QTest::newRow("posix dot in directory") << Posix << "/opt/q.d/Quillary"
                                            << "/opt/q.d/Quillary.ini";
    QTest::newRow("posix root") << Posix << "/Quillary"
                                << "/Quillary.ini";
}

void TestUnitCommon::ChangeFileExtension()
{
    QFETCH(TPathStyle, Style);
    QFETCH(QString, Path);
    QFETCH(QString, Result);
    // The new extension is passed with its dot, and the results hold that one dot: Quillary.exe
    // becomes Quillary.ini.
    QCOMPARE(::ChangeFileExtension(Path, QStringLiteral(".ini"), Style), Result);
}

void TestUnitCommon::WordListFilePathOf_data()
{
    QTest::addColumn<TPathStyle>("Style");
    QTest::addColumn<QString>("ExecutablePath");
    QTest::addColumn<QString>("Result");

    const auto Win = TPathStyle::Windows;
    const auto Posix = TPathStyle::Posix;
    QTest::newRow("win subdirectory") << Win << "C:\\Tools\\Quillary.exe"
                                      << "C:\\Tools\\WordList.txt";
    QTest::newRow("win drive root") << Win << "C:\\Quillary.exe"
                                    << "C:\\WordList.txt";
    QTest::newRow("win drive without delimiter") << Win << "C:Quillary.exe"
                                                 << "C:\\WordList.txt";
    QTest::newRow("win share") << Win << "\\\\host\\share\\Quillary.exe"
                               << "\\\\host\\share\\WordList.txt";
    QTest::newRow("posix subdirectory") << Posix << "/opt/quillary/Quillary"
                                        << "/opt/quillary/WordList.txt";
    QTest::newRow("posix root") << Posix << "/Quillary"
                                << "/WordList.txt";
    // The last component alone is exchanged; the doubled slash before it is kept, not tidied.
    QTest::newRow("posix doubled delimiter") << Posix << "/opt//Quillary"
                                             << "/opt//WordList.txt";
}

void TestUnitCommon::WordListFilePathOf()
{
    QFETCH(TPathStyle, Style);
    QFETCH(QString, ExecutablePath);
    QFETCH(QString, Result);
    QCOMPARE(::WordListFilePathOf(ExecutablePath, Style), Result);
}

void TestUnitCommon::DefaultApplicationTitle_data()
{
    QTest::addColumn<TPathStyle>("Style");
    QTest::addColumn<QString>("ExecutablePath");
    QTest::addColumn<QString>("Title");

    // Unlike TitleFromPath, this cuts at the first dot of the file name: QUILLARY.v2.exe gives
    // QUILLARY, not QUILLARY.v2. The letters after the first are lowered, which makes it Quillary.
    // The dot in Q.d is outside the file name and does not count.
    QTest::newRow("win up to the first dot") << TPathStyle::Windows << "C:\\Q.d\\QUILLARY.v2.exe"
                                             << "Quillary";
    QTest::newRow("posix, no dot") << TPathStyle::Posix << "/opt/q.d/Quillary"
                                   << "Quillary";
    // The first letter is not raised either: quillARY becomes quillary, not Quillary.
    QTest::newRow("first letter kept as it is") << TPathStyle::Posix << "/opt/quillARY"
                                                << "quillary";
    QTest::newRow("dot first gives nothing") << TPathStyle::Posix << "/opt/.hidden"
                                             << "";
}

void TestUnitCommon::DefaultApplicationTitle()
{
    QFETCH(TPathStyle, Style);
    QFETCH(QString, ExecutablePath);
    QFETCH(QString, Title);
    QCOMPARE(::DefaultApplicationTitle(ExecutablePath, Style), Title);
}

void TestUnitCommon::ExtractExtension_data()
{
    QTest::addColumn<TPathStyle>("Style");
    QTest::addColumn<QString>("Path");
    QTest::addColumn<QString>("Extension");

    const auto Win = TPathStyle::Windows;
    const auto Posix = TPathStyle::Posix;
    QTest::newRow("mask") << Posix << "*.snippet"
                          << ".snippet";
    // The list is passed whole, as one path, so the last dot in it decides: .snippet, not
    // .txt;*.snippet.
    QTest::newRow("several masks, last wins") << Posix << "*.txt;*.snippet"
                                              << ".snippet";
    QTest::newRow("no dot") << Posix << "*"
                            << "";
    QTest::newRow("posix dot in directory") << Posix << "/a.d/memo"
                                            << "";
    QTest::newRow("win dot in directory") << Win << "C:\\a.d\\memo"
                                          << "";
    // The colon is a delimiter too, so the dot in front of it is not part of the file name and the
    // result is empty.
    QTest::newRow("win dot before drive colon") << Win << "a.b:memo"
                                                << "";
    QTest::newRow("win file") << Win << "C:\\a\\memo.txt"
                              << ".txt";
}

void TestUnitCommon::ExtractExtension()
{
    QFETCH(TPathStyle, Style);
    QFETCH(QString, Path);
    QFETCH(QString, Extension);
    // The expected extension includes its dot; a name without a dot gives an empty string, not an
    // error.
    QCOMPARE(::ExtractExtension(Path, Style), Extension);
}

void TestUnitCommon::FixedTexts()
{
    // A lone line feed, with no carriage return before it.
    QCOMPARE(GetLineBreak(), QString(QChar(0x0A)));
    QCOMPARE(GetMailToUrl(QString()), QStringLiteral("mailto:"));
    // The address goes in as it stands: the spaces around it are neither trimmed nor
    // percent-encoded.
    QCOMPARE(GetMailToUrl(QStringLiteral(" a@b.example ")), QStringLiteral("mailto: a@b.example "));
}

// Runs on a QCoreApplication, so no display is needed. The moc file is included below because the
// Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestUnitCommon)
#include "TestUnitCommon.moc"
