#include "ClassRegex.h"
#include "Errors.h"

#include <QTest>

namespace {

const QString PlaceholderPattern = QStringLiteral(R"(\$\{(\w+)\})");

struct TFoundMatch
{
    qsizetype Offset;
    QString Text;
    friend bool operator==(const TFoundMatch&, const TFoundMatch&) = default;
};
using TFoundMatches = QList<TFoundMatch>;

char* toString(const TFoundMatch& Match)
{
    return QTest::toString(QStringLiteral("%1 \"%2\"").arg(Match.Offset).arg(Match.Text));
}

// Each match as its offset and the text that offset and length cut out of the subject.
TFoundMatches AllMatches(TRegex& Regex)
{
    TFoundMatches Matches;
    for (bool Found = Regex.Match(); Found; Found = Regex.MatchAgain()) {
        const QString Text = Regex.Subject().mid(Regex.MatchedOffset(), Regex.MatchedLength());
        Matches.append({Regex.MatchedOffset(), Text});
        // Each position has at most an empty and a non-empty match. More means a fault in stepping
        // past an empty match, which would otherwise loop forever.
        if (Matches.size() > 2 * (Regex.Subject().size() + 1))
            break;
    }
    return Matches;
}

} // namespace

class TestRegex : public QObject
{
    Q_OBJECT

private slots:
    void PlaceholdersInJapaneseText();
    void MatchAgainWalksAllMatches_data();
    void MatchAgainWalksAllMatches();
    void GroupsThatTookNoPart();
    void SettersTakeEffect();
    void InvalidPatternRaises_data();
    void InvalidPatternRaises();
    void MatchLimitRaises();
};

void TestRegex::PlaceholdersInJapaneseText()
{
    // The emoji is two UTF-16 units and four UTF-8 bytes; the kanji three bytes each.
    const QString Subject =
        QStringLiteral("宛先: ${Name} 様\r\n😀${DATE}、${名前}、${a b}、${}、${user_1}");
    TRegex Regex;
    Regex.SetPattern(PlaceholderPattern);
    Regex.SetCaseless(true);
    Regex.SetSubject(Subject);

    const QStringList Names = {QStringLiteral("Name"), QStringLiteral("DATE"),
                               QStringLiteral("user_1")};
    QVERIFY(Regex.Match());
    QCOMPARE(Regex.GroupCount(), 1);
    for (qsizetype Index = 0; Index < Names.size(); ++Index) {
        if (Index > 0)
            QVERIFY(Regex.MatchAgain());
        const QString Placeholder = QStringLiteral("${%1}").arg(Names[Index]);
        QCOMPARE(Regex.MatchedOffset(), Subject.indexOf(Placeholder));
        QCOMPARE(Regex.MatchedLength(), Placeholder.size());
        QCOMPARE(Regex.Group(0), Placeholder);
        QCOMPARE(Regex.Group(1), Names[Index]);
    }
    QVERIFY(!Regex.MatchAgain());
    QVERIFY(!Regex.MatchAgain());
}

void TestRegex::MatchAgainWalksAllMatches_data()
{
    QTest::addColumn<QString>("Pattern");
    QTest::addColumn<bool>("Caseless");
    QTest::addColumn<QString>("Subject");
    QTest::addColumn<TFoundMatches>("Expected");

    QTest::newRow("case matters") << "\\$\\{name\\}" << false << "${NAME} ${name}"
                                  << TFoundMatches{{8, "${name}"}};
    QTest::newRow("caseless") << "\\$\\{name\\}" << true << "${NAME} ${name}"
                              << TFoundMatches{{0, "${NAME}"}, {8, "${name}"}};
    QTest::newRow("caseless beyond ASCII")
        << "ä" << true << "ÄxäA" << TFoundMatches{{0, "Ä"}, {2, "ä"}};
    QTest::newRow("word characters are ASCII")
        << "\\w+" << false << "ab名前c_1" << TFoundMatches{{0, "ab"}, {4, "c_1"}};
    QTest::newRow("a character outside the BMP is one")
        << "." << false << "😀a" << TFoundMatches{{0, "😀"}, {2, "a"}};
    QTest::newRow("no match") << "z" << false << "abc" << TFoundMatches{};
    QTest::newRow("lookbehind sees the previous match")
        << "(?<=a)b" << false << "abab" << TFoundMatches{{1, "b"}, {3, "b"}};
    QTest::newRow("empty matches around a non-empty one")
        << "x*" << false << "axxb" << TFoundMatches{{0, ""}, {1, "xx"}, {3, ""}, {4, ""}};
    QTest::newRow("non-empty match where an empty one was")
        << "a??" << false << "aa" << TFoundMatches{{0, ""}, {0, "a"}, {1, ""}, {1, "a"}, {2, ""}};
    QTest::newRow("empty pattern steps whole characters")
        << "" << false << "日😀" << TFoundMatches{{0, ""}, {1, ""}, {3, ""}};
    QTest::newRow("empty subject") << "a*" << false << "" << TFoundMatches{{0, ""}};
}

void TestRegex::MatchAgainWalksAllMatches()
{
    QFETCH(QString, Pattern);
    QFETCH(bool, Caseless);
    QFETCH(QString, Subject);
    QFETCH(TFoundMatches, Expected);
    TRegex Regex;
    Regex.SetPattern(Pattern);
    Regex.SetCaseless(Caseless);
    Regex.SetSubject(Subject);
    QCOMPARE(AllMatches(Regex), Expected);
}

void TestRegex::GroupsThatTookNoPart()
{
    TRegex Regex;
    Regex.SetPattern(QStringLiteral("(\\d+)年|(\\d+)月(x)?"));
    Regex.SetSubject(QStringLiteral("2024年12月"));
    QVERIFY(Regex.Match());
    QCOMPARE(Regex.GroupCount(), 3);
    QCOMPARE(Regex.Group(1), QStringLiteral("2024"));
    QCOMPARE(Regex.Group(2), QString());
    QVERIFY(Regex.MatchAgain());
    QCOMPARE(Regex.Group(1), QString());
    QCOMPARE(Regex.Group(2), QStringLiteral("12"));
    QCOMPARE(Regex.Group(3), QString());
    QCOMPARE(Regex.MatchedOffset(), 5);
}

// The compiled pattern is kept between matches; every setter must still take effect.
void TestRegex::SettersTakeEffect()
{
    TRegex Regex;
    Regex.SetPattern(QStringLiteral("a"));
    Regex.SetSubject(QStringLiteral("xA"));
    QVERIFY(!Regex.Match());
    Regex.SetCaseless(true);
    QVERIFY(Regex.Match());
    QCOMPARE(Regex.MatchedOffset(), 1);
    Regex.SetPattern(QStringLiteral("x"));
    QVERIFY(!Regex.MatchAgain());
    QVERIFY(Regex.Match());
    QCOMPARE(Regex.MatchedOffset(), 0);
    Regex.SetSubject(QStringLiteral("yyX"));
    QVERIFY(!Regex.MatchAgain());
    QVERIFY(Regex.Match());
    QCOMPARE(Regex.MatchedOffset(), 2);
    Regex.SetPattern(QStringLiteral("("));
    QVERIFY_THROWS_EXCEPTION(EProgramError, Regex.Match());
    Regex.SetPattern(QStringLiteral("y+"));
    QVERIFY(Regex.Match());
    QCOMPARE(Regex.Group(0), QStringLiteral("yy"));
}

void TestRegex::InvalidPatternRaises_data()
{
    QTest::addColumn<QString>("Pattern");
    QTest::addColumn<int>("Offset");
    QTest::addColumn<QString>("Reason");

    QTest::newRow("open group") << "(" << 1 << "missing closing parenthesis";
    QTest::newRow("offset in UTF-16 units") << "名前😀(" << 5 << "missing closing parenthesis";
    QTest::newRow("range out of order") << "[z-a]" << 3 << "range out of order";
    QTest::newRow("quantifier first") << "*a" << 0 << "quantifier does not follow";
}

void TestRegex::InvalidPatternRaises()
{
    QFETCH(QString, Pattern);
    QFETCH(int, Offset);
    QFETCH(QString, Reason);
    TRegex Regex;
    Regex.SetPattern(Pattern);
    Regex.SetSubject(QStringLiteral("abc"));
    try {
        Regex.Match();
        QFAIL("no error raised");
    } catch (const EProgramError& Error) {
        QVERIFY2(Error.Message().contains(Reason), qPrintable(Error.Message()));
        QVERIFY2(Error.Message().contains(QStringLiteral("位置 %1 ").arg(Offset)),
                 qPrintable(Error.Message()));
    }
}

void TestRegex::MatchLimitRaises()
{
    TRegex Regex;
    Regex.SetPattern(QStringLiteral("(*NO_START_OPT)(*LIMIT_MATCH=1)(a|b)+c"));
    Regex.SetSubject(QStringLiteral("ababab"));
    try {
        Regex.Match();
        QFAIL("no error raised");
    } catch (const EProgramError& Error) {
        QVERIFY2(Error.Message().contains(QStringLiteral("match limit exceeded")),
                 qPrintable(Error.Message()));
    }
}

QTEST_GUILESS_MAIN(TestRegex)
#include "TestRegex.moc"
