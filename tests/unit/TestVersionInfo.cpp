#include "Errors.h"
#include "VersionInfo.h"

#include <QTest>

class TestVersionInfo : public QObject
{
    Q_OBJECT

private slots:
    void KeysAreFoundWhateverTheirCase_data();
    void KeysAreFoundWhateverTheirCase();
    void AssertionNamesFileAndLine();
};

void TestVersionInfo::KeysAreFoundWhateverTheirCase_data()
{
    QTest::addColumn<QString>("Key");
    QTest::addColumn<QString>("Value");
    QTest::newRow("as written") << "EMail"
                                << "dev@example.org";
    QTest::newRow("lower case") << "email"
                                << "dev@example.org";
    QTest::newRow("upper case") << "EMAIL"
                                << "dev@example.org";
    QTest::newRow("other key") << "productname"
                               << "Quillary";
    QTest::newRow("missing") << "URL"
                             << "";
}

void TestVersionInfo::KeysAreFoundWhateverTheirCase()
{
    QFETCH(QString, Key);
    QFETCH(QString, Value);
    const TVersionInfo Info({{QStringLiteral("ProductName"), QStringLiteral("Quillary")},
                             {QStringLiteral("EMail"), QStringLiteral("dev@example.org")}});
    QCOMPARE(Info.Value(Key), Value);
}

void TestVersionInfo::AssertionNamesFileAndLine()
{
    try {
        PROGRAM_ASSERT(1 + 1 == 3);
        QFAIL("no error raised");
    } catch (const EProgramError& Error) {
        QCOMPARE(Error.Message(),
                 QStringLiteral("アサートの失敗 (%1, %2 行)").arg(__FILE__).arg(__LINE__ - 4));
    }
}

QTEST_GUILESS_MAIN(TestVersionInfo)
#include "TestVersionInfo.moc"
