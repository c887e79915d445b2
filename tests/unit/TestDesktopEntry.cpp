/*
 * Checks the text that a desktop entry's Exec line holds for a program path. One table of paths
 * and results feeds one test, which applies two functions in the order an entry needs: the path
 * becomes an argument, quoted where necessary, and the result is then escaped as a string value.
 */
#include "common/core/DesktopEntry.h"

#include <QTest>

class TestDesktopEntry : public QObject
{
    Q_OBJECT

private slots:
    void ExecArgumentAsTheFileHoldsIt_data();
    void ExecArgumentAsTheFileHoldsIt();
};

void TestDesktopEntry::ExecArgumentAsTheFileHoldsIt_data()
{
    QTest::addColumn<QString>("Path");
    QTest::addColumn<QString>("InFile"); // as the Exec line holds it

    QTest::newRow("plain") << "/usr/bin/Quillary"
                           << "/usr/bin/Quillary";
    QTest::newRow("non-ASCII and = need nothing") << "/home/ユーザー/a=b/Quillary"
                                                  << "/home/ユーザー/a=b/Quillary";
    QTest::newRow("space") << "/opt/my apps/Quillary"
                           << "\"/opt/my apps/Quillary\"";
    QTest::newRow("reserved, not escaped inside quotes") << "/a'b(c)&d;e~f#g*h?i|j<k>l"
                                                         << "\"/a'b(c)&d;e~f#g*h?i|j<k>l\"";
    // A backslash is escaped by the quoting, then both by the string value.
    QTest::newRow("dollar, backtick, double quote") << "/a$b`c\"d"
                                                    << "\"/a\\\\$b\\\\`c\\\\\"d\"";
    // One backslash becomes two by the quoting and four by the string value; the C++ literal
    // doubles them once more to eight.
    QTest::newRow("backslash") << "/a\\b"
                               << "\"/a\\\\\\\\b\"";
    QTest::newRow("percent") << "/a%b"
                             << "/a%%b";
    QTest::newRow("percent and space") << "/a %b"
                                       << "\"/a %%b\"";
    QTest::newRow("empty") << ""
                           << "\"\"";
    // The backslash stays single because it comes from the value escaping, after the quoting is
    // done.
    QTest::newRow("tab and line feed") << "/a\tb\nc"
                                       << "\"/a\\tb\\nc\"";
}

void TestDesktopEntry::ExecArgumentAsTheFileHoldsIt()
{
    QFETCH(QString, Path);
    QFETCH(QString, InFile);

    QCOMPARE(DesktopEntryEscapeValue(DesktopEntryExecArgument(Path)), InFile);
}

QTEST_GUILESS_MAIN(TestDesktopEntry)
#include "TestDesktopEntry.moc"
