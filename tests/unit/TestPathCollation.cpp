#include "viewer/catalogue/PathCollation.h"

#include <QTest>
#include <memory>
#include <string>
#include <unicode/ucol.h>
#include <vector>

using namespace Quillary;

namespace {

const QByteArray PosixLocale = "en_US_POSIX";

// The key the file search gives a path: with composable keys its components' and "/"'s
// joined, as a directory's key is its parent's followed by its name's and "/"'s.
std::string KeyOf(TPathCollation& Collation, const std::string& Path)
{
    std::string Key;
    if (!Collation.ComposableKeys()) {
        Collation.AppendPathKey(Path, Key);
        return Key;
    }
    for (size_t Start = 0;;) {
        const size_t Slash = Path.find('/', Start);
        Collation.AppendComponentKey(std::string_view(Path).substr(Start, Slash - Start), Key);
        if (Slash == Path.npos)
            return Key;
        Collation.AppendComponentKey("/", Key);
        Start = Slash + 1;
    }
}

struct TCollatorCloser
{
    void operator()(UCollator* Collator) const { ucol_close(Collator); }
};

// ICU's own collator for the locale, the C and POSIX locales taking the root's as the search
// does; none when ICU cannot open it.
UCollator* Reference(const QByteArray& Locale, UColAttributeValue Strength)
{
    UErrorCode Status = U_ZERO_ERROR;
    UCollator* Collator = ucol_open(Locale == PosixLocale ? "" : Locale.constData(), &Status);
    if (U_FAILURE(Status)) {
        ucol_close(Collator);
        return nullptr;
    }
    ucol_setStrength(Collator, Strength);
    return Collator;
}

int Compare(UCollator* Collator, const std::string& A, const std::string& B)
{
    UErrorCode Status = U_ZERO_ERROR;
    const UCollationResult Order = ucol_strcollUTF8(Collator, A.data(), int32_t(A.size()), B.data(),
                                                    int32_t(B.size()), &Status);
    if (U_FAILURE(Status))
        qFatal("ICU cannot compare %s with %s", A.c_str(), B.c_str());
    return int(Order);
}

int Sign(int Value)
{
    return (Value > 0) - (Value < 0);
}

} // namespace

class TestPathCollation : public QObject
{
    Q_OBJECT

private slots:
    void KeysOrderAsTheCollator_data();
    void KeysOrderAsTheCollator();
    void ComposesWherePiecesOrderAsTheWhole_data();
    void ComposesWherePiecesOrderAsTheWhole();
};

void TestPathCollation::KeysOrderAsTheCollator_data()
{
    QTest::addColumn<QByteArray>("Locale");

    // Root, script reordering with prefix contexts, contractions, contractions before marks,
    // Hangul, shifted punctuation with normalisation, French accents, expansions, and numeric
    // and shifted orders, whose keys cannot be composed.
    for (const char* Locale :
         {"en_US_POSIX", "ja", "cs", "tr", "da", "ko", "th", "fr_CA", "de@collation=phonebook",
          "en@colNumeric=yes", "en@colAlternate=shifted"})
        QTest::newRow(Locale) << QByteArray(Locale);
}

// The search sorts by keys and asks the collator only where they agree: keys must never order
// two paths against the collator, and composed keys, which hold the first level only, must
// agree exactly where that level does.
void TestPathCollation::KeysOrderAsTheCollator()
{
    QFETCH(QByteArray, Locale);

    const QStringList Names{
        "a",      "A",       "a b",  "a-b",     "ab",      "ä",   "ae", "å",    "aa",   "c",  "ch",
        "Ch",     "h",       "ci",   "ç",       "c\u0327", "ı",   "i",  "I",    "İ",    "ß",  "ss",
        "ﬁ",      "1",       "10",   "9",       "a2",      "a10", "カ", "カー", "かあ", "ｶ",  "ア",
        "漢",     "한",      "한국", "ㄱ",      "ก",       "เก",  "ไก่", "Ω",    "😀",    "𠀋", "ή",
        "\uFFFD", "e\u0301", "é",    "x\u0308", "_",       "!",   "~"};
    std::vector<std::string> Paths;
    for (const QString& Name : Names) {
        Paths.push_back(Name.toStdString());
        Paths.push_back(Name.toStdString() + "/a");
        Paths.push_back("a/" + Name.toStdString());
    }

    TPathCollation Collation(Locale);
    std::vector<std::string> Keys;
    for (const std::string& Path : Paths)
        Keys.push_back(KeyOf(Collation, Path));

    const std::unique_ptr<UCollator, TCollatorCloser> Whole(Reference(Locale, UCOL_SECONDARY));
    const std::unique_ptr<UCollator, TCollatorCloser> First(Reference(Locale, UCOL_PRIMARY));
    QVERIFY(Whole && First);
    for (size_t A = 0; A < Paths.size(); ++A) {
        for (size_t B = 0; B < Paths.size(); ++B) {
            const std::string& PathA = Paths[A];
            const std::string& PathB = Paths[B];
            const int Order = Sign(Compare(Whole.get(), PathA, PathB));
            QVERIFY2(Sign(Collation.Compare(PathA, PathB)) == Order,
                     (PathA + " against " + PathB).c_str());
            const int ExpectedByKey =
                Collation.ComposableKeys() ? Sign(Compare(First.get(), PathA, PathB)) : Order;
            QVERIFY2(Sign(Keys[A].compare(Keys[B])) == ExpectedByKey,
                     (PathA + " by key against " + PathB).c_str());
        }
    }
}

void TestPathCollation::ComposesWherePiecesOrderAsTheWhole_data()
{
    QTest::addColumn<QByteArray>("Locale");
    QTest::addColumn<bool>("Composes");

    QTest::newRow("root") << PosixLocale << true;
    QTest::newRow("script reordering and prefix contexts") << QByteArray("ja") << true;
    QTest::newRow("numbers weighed as a whole") << QByteArray("en@colNumeric=yes") << false;
    QTest::newRow("punctuation shifted") << QByteArray("en@colAlternate=shifted") << false;
}

void TestPathCollation::ComposesWherePiecesOrderAsTheWhole()
{
    QFETCH(QByteArray, Locale);
    QFETCH(bool, Composes);

    QCOMPARE(TPathCollation(Locale).ComposableKeys(), Composes);
}

QTEST_GUILESS_MAIN(TestPathCollation)
#include "TestPathCollation.moc"
