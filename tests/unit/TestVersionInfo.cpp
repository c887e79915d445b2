/*
 * Checks the lookup of version texts by key, first on a block built by hand, then on the one that
 * belongs to the running test program. The second check depends on the build: the test executable
 * needs a block of its own, whose version equals PROJECT_VERSION_TEXT.
 */
#include "common/core/VersionInfo.h"

#include <QTest>

class TestVersionInfo : public QObject
{
    Q_OBJECT

private slots:
    void KeysAreFoundWhateverTheirCase_data();
    void KeysAreFoundWhateverTheirCase();
    void ExecutableCarriesItsBlock();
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
    // A key that is not in the block gives an empty text, not an error.
    QTest::newRow("missing") << "URL"
                             << "";
}

void TestVersionInfo::KeysAreFoundWhateverTheirCase()
{
    QFETCH(QString, Key);
    QFETCH(QString, Value);
    // The keys are stored in mixed case, so the other spellings match only if the lookup ignores
    // case.
    const TVersionInfo Info({{QStringLiteral("ProductName"), QStringLiteral("Quillary")},
                             {QStringLiteral("EMail"), QStringLiteral("dev@example.org")}});
    QCOMPARE(Info.Value(Key), Value);
}

void TestVersionInfo::ExecutableCarriesItsBlock()
{
    const TVersionInfo Info = TVersionInfo::OfExecutable();
    QCOMPARE(Info.Value(u"ProductName"_qs), u"Quillary"_qs);
    QCOMPARE(Info.Value(u"FileVersion"_qs), QStringLiteral(PROJECT_VERSION_TEXT));
    // Presence alone is checked here; the key doubles as the failure message and tells which text
    // is missing.
    for (const char* Key : {"FileDescription", "LegalCopyright", "EMail", "URL"})
        QVERIFY2(!Info.Value(QString::fromLatin1(Key)).isEmpty(), Key);
}

QTEST_GUILESS_MAIN(TestVersionInfo)
#include "TestVersionInfo.moc"
