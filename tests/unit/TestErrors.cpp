/*
 * Checks the error that a failed assertion raises: first the message made from a given file and
 * line, then the macro that supplies both itself. The message drops the directories of the path,
 * and what() must give the same text in UTF-8.
 */
#include "common/core/Errors.h"

#include <QRegularExpression>
#include <QTest>

class TestErrors : public QObject
{
    Q_OBJECT

private slots:
    void AssertionMessageNamesFileAndLine_data();
    void AssertionMessageNamesFileAndLine();
    void FailedAssertionRaises();
};

void TestErrors::AssertionMessageNamesFileAndLine_data()
{
    QTest::addColumn<QByteArray>("File");
    QTest::addColumn<int>("Line");
    QTest::addColumn<QString>("Message");

    QTest::newRow("path") << QByteArray("/build/viewer/src/FormMain.cpp") << 42
                          << u"アサートの失敗 (FormMain.cpp, 42 行)"_qs;
    // A %1 from the name must survive; with chained arg() calls the line number 7 would land
    // there.
    QTest::newRow("percent in the name")
        << QByteArray("a%1b.cpp") << 7 << u"アサートの失敗 (a%1b.cpp, 7 行)"_qs;
}

void TestErrors::AssertionMessageNamesFileAndLine()
{
    QFETCH(QByteArray, File);
    QFETCH(int, Line);
    QFETCH(QString, Message);
    try {
        RaiseAssertionFailure(File.constData(), Line);
        QFAIL("no error raised");
    } catch (const EProgramError& Error) {
        QCOMPARE(Error.Message(), Message);
        QCOMPARE(QString::fromUtf8(Error.what()), Message);
    }
}

void TestErrors::FailedAssertionRaises()
{
    int Evaluated = 0;
    // The counter shows that the condition runs exactly once.
    PROGRAM_ASSERT(++Evaluated == 1);
    QCOMPARE(Evaluated, 1);
    try {
        PROGRAM_ASSERT(Evaluated == 2);
        QFAIL("no error raised");
    } catch (const EProgramError& Error) {
        // Any line number is accepted, so edits above do not matter.
        static const QRegularExpression Form(
            u"^アサートの失敗 \\(TestErrors\\.cpp, \\d+ 行\\)$"_qs);
        QVERIFY2(Form.match(Error.Message()).hasMatch(), qPrintable(Error.Message()));
    }
}

QTEST_GUILESS_MAIN(TestErrors)
#include "TestErrors.moc"
