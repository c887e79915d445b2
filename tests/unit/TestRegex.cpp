/*
 * Checks TRegex: finding matches one after another, reading groups, reporting errors and replacing
 * by a small replacement language. A test sets pattern, case flag and subject, starts with Match
 * and goes on with MatchAgain; offsets, lengths and groups then describe the match found last.
 * Replace works through the matches of the subject and leaves its result there as the new subject,
 * but a refused replacement leaves the old one. ParseReplacement reads a replacement in advance,
 * for use on several subjects or to see whether it is constant text.
 */
#include "common/core/ClassRegex.h"
#include "common/core/Errors.h"

#include <QTest>
#include <sys/resource.h>

namespace {

// Group 0 is the whole placeholder and group 1 the name without "${" and "}".
const QString PlaceholderPattern = QStringLiteral(R"(\$\{(\w+)\})");

// The defaulted comparison lets QCOMPARE compare whole lists of matches at once.
struct TFoundMatch
{
    // Counted in UTF-16 units, like positions in a QString.
    qsizetype Offset;
    QString Text;
    friend bool operator==(const TFoundMatch&, const TFoundMatch&) = default;
};
using TFoundMatches = QList<TFoundMatch>;

// Gives failure messages a readable match. QTest::toString allocates the text, and freeing it
// falls to the caller.
char* toString(const TFoundMatch& Match)
{
    return QTest::toString(QStringLiteral("%1 \"%2\"").arg(Match.Offset).arg(Match.Text));
}

// The highest resident memory the process has used so far, in bytes.
qint64 PeakMemory()
{
    // The system keeps this as a high-water mark: it does not fall when memory is freed, so a
    // difference between two calls shows a new peak, not current use.
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    // Linux reports ru_maxrss in units of 1024 bytes.
    return qint64(Usage.ru_maxrss) * 1024;
}

// Each match as its offset and the text that offset and length cut out of the subject.
TFoundMatches AllMatches(TRegex& Regex)
{
    TFoundMatches Matches;
    for (bool Found = Regex.Match(); Found; Found = Regex.MatchAgain()) {
        // The text is cut out by offset and length rather than taken from Group(0), so an error in
        // either number shows up in the comparison.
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

// The slots share no fixture; each makes its own TRegex, so their order does not matter to the
// matching.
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
    void Replace_data();
    void Replace();
    void LimitGiven_data();
    void LimitGiven();
    void GrowthWithinOneMatchIsRefused_data();
    void GrowthWithinOneMatchIsRefused();
    void ConstantReplacement_data();
    void ConstantReplacement();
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
    // Group 0 is not counted.
    QCOMPARE(Regex.GroupCount(), 1);
    for (qsizetype Index = 0; Index < Names.size(); ++Index) {
        // Match has already delivered the first placeholder; calling MatchAgain for it would skip
        // one.
        if (Index > 0)
            QVERIFY(Regex.MatchAgain());
        const QString Placeholder = QStringLiteral("${%1}").arg(Names[Index]);
        // indexOf counts UTF-16 units. ${Name} is at 4, whereas its position in UTF-8 bytes would
        // be 8, since the two kanji before it take three bytes each.
        QCOMPARE(Regex.MatchedOffset(), Subject.indexOf(Placeholder));
        QCOMPARE(Regex.MatchedLength(), Placeholder.size());
        QCOMPARE(Regex.Group(0), Placeholder);
        QCOMPARE(Regex.Group(1), Names[Index]);
    }
    QVERIFY(!Regex.MatchAgain());
    // Asked once more after the end, it must still say no and not start over from the beginning.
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
    // Case is ignored for letters beyond ASCII too, but "A" without the dots stays a different
    // letter.
    QTest::newRow("caseless beyond ASCII")
        << "ä" << true << "ÄxäA" << TFoundMatches{{0, "Ä"}, {2, "ä"}};
    // The kanji do not count as word characters, so they part the text into two matches; the
    // second starts at 4.
    QTest::newRow("word characters are ASCII")
        << "\\w+" << false << "ab名前c_1" << TFoundMatches{{0, "ab"}, {4, "c_1"}};
    QTest::newRow("a character outside the BMP is one")
        << "." << false << "😀a" << TFoundMatches{{0, "😀"}, {2, "a"}};
    QTest::newRow("no match") << "z" << false << "abc" << TFoundMatches{};
    QTest::newRow("lookbehind sees the previous match")
        << "(?<=a)b" << false << "abab" << TFoundMatches{{1, "b"}, {3, "b"}};
    // The match "xx" ends at 3, and an empty match at that same position is still reported before
    // the search moves past "b" to the end.
    QTest::newRow("empty matches around a non-empty one")
        << "x*" << false << "axxb" << TFoundMatches{{0, ""}, {1, "xx"}, {3, ""}, {4, ""}};
    // The lazy pattern first takes nothing. The search then tries the same position again for
    // something non-empty and moves on only after that, so positions 0 and 1 give two matches each
    // and the end gives one.
    QTest::newRow("non-empty match where an empty one was")
        << "a??" << false << "aa" << TFoundMatches{{0, ""}, {0, "a"}, {1, ""}, {1, "a"}, {2, ""}};
    // The step from 1 goes to 3: position 2 lies between the two halves of the emoji's surrogate
    // pair.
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
    // This is the number of groups in the pattern, not of those that took part in the match.
    QCOMPARE(Regex.GroupCount(), 3);
    QCOMPARE(Regex.Group(1), QStringLiteral("2024"));
    QCOMPARE(Regex.Group(2), QString());
    QVERIFY(Regex.MatchAgain());
    // The year of the first match must not linger here. A null and an empty QString compare equal,
    // so the check does not tell which of them comes back.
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
    // A new pattern does not carry on the earlier walk; the search has to begin with Match, which
    // finds the "x" at 0, before the old match.
    QVERIFY(!Regex.MatchAgain());
    QVERIFY(Regex.Match());
    QCOMPARE(Regex.MatchedOffset(), 0);
    Regex.SetSubject(QStringLiteral("yyX"));
    // The previous match ended at 1, so going on from there would find the "X" at 2. The answer no
    // shows that a new subject ends the walk.
    QVERIFY(!Regex.MatchAgain());
    QVERIFY(Regex.Match());
    // "X" matches "x" because the case setting outlives a change of pattern and subject.
    QCOMPARE(Regex.MatchedOffset(), 2);
    // Setting a broken pattern raises nothing; the error comes with the Match that has to compile
    // it. A good pattern set afterwards makes the same object usable again.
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
    // Two kanji, two units for the emoji and the parenthesis make 5. Counted in UTF-8 bytes it
    // would be 11.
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
    // Caught by hand because the text of the error is checked, not just its type.
    try {
        Regex.Match();
        QFAIL("no error raised");
    } catch (const EProgramError& Error) {
        QVERIFY2(Error.Message().contains(Reason), qPrintable(Error.Message()));
        // The blank after the number belongs to the check: without it, position 1 would also be
        // found in a message about position 10.
        QVERIFY2(Error.Message().contains(QStringLiteral("位置 %1 ").arg(Offset)),
                 qPrintable(Error.Message()));
    }
}

void TestRegex::MatchLimitRaises()
{
    TRegex Regex;
    // The subject has no "c", which the library could notice beforehand and report as a plain
    // mismatch. NO_START_OPT turns that shortcut off, so matching really starts and runs into the
    // limit of 1.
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

void TestRegex::Replace_data()
{
    QTest::addColumn<QString>("Pattern");
    QTest::addColumn<QString>("Subject");
    QTest::addColumn<QString>("Replacement");
    QTest::addColumn<QString>("Expected");

    // A placeholder pattern has no group: group 0 is the only one there is.
    const QString Placeholder = QStringLiteral(R"(\$\{[Aa]\})");
    // The angle brackets are outside the match; they show that the surrounding text survives, and
    // they are what "$`" and "$'" deliver.
    const QString Subject = QStringLiteral("<${A}>");
    const auto Row = [&](const char* Name, const QString& Replacement, const QString& Expected) {
        QTest::newRow(Name) << Placeholder << Subject << Replacement << Expected;
    };
    Row("plain text", "x", "<x>");
    Row("$$", "$$", "<$>");
    Row("\\$", "\\$", "<$>");
    Row("\\\\", "\\\\", "<\\>");
    Row("$0", "$0", "<${A}>");
    Row("\\0", "\\0", "<${A}>");
    Row("${0}", "${0}", "<${A}>");
    Row("$&", "$&", "<${A}>");
    Row("\\&", "\\&", "<${A}>");
    Row("$+", "$+", "<${A}>");
    Row("\\+", "\\+", "<${A}>");
    Row("$1 and $9 vanish", "[$1$9]", "<[]>");
    Row("\\1 and \\9 vanish", "[\\1\\9]", "<[]>");
    Row("${1} and ${12} vanish", "[${1}${12}]", "<[]>");
    // The number does not fit an int. It must count as a group that does not exist rather than
    // wrap round to one that does.
    Row("${N} beyond an int vanishes", "[${99999999999}]", "<[]>");
    Row("\\g<name> vanishes", "[\\g<name>\\g<_x1>]", "<[]>");
    Row("\\g without a name", "\\g<1>\\g<\\gx", "<\\g<1>\\g<\\gx>");
    Row("\\g<name without >", "\\g<name", "<\\g<name>");
    Row("$_", "[$_]", "<[<${A}>]>");
    Row("$` and \\`", "[$`|\\`]", "<[<|<]>");
    Row("$' and \\'", "[$'|\\']", "<[>|>]>");
    // An unknown name in braces stays as written, whereas an unknown number in braces or an
    // unknown \g<name> vanishes.
    Row("${name} kept", "${name}${a}", "<${name}${a}>");
    Row("${ not a name } kept", "${a b}${}${-x}${名前}${1a}", "<${a b}${}${-x}${名前}${1a}>");
    Row("unclosed ${", "${abc", "<${abc>");
    Row("unclosed ${ digits", "${12", "<${12>");
    Row("unclosed ${ at the end", "x${", "<x${>");
    Row("\\n and \\t kept", "\\n\\t", "<\\n\\t>");
    Row("other sequences kept", "$x\\x$\\_\\{\\}", "<$x\\x$\\_\\{\\}>");
    Row("$ at the end", "US$", "<US$>");
    Row("\\ at the end", "C:\\", "<C:\\>");
    Row("$ alone", "$", "<$>");
    Row("two backslashes", "C:\\\\temp", "<C:\\temp>");
    Row("one backslash", "C:\\temp", "<C:\\temp>");
    // There is no group 10, so the reading falls back to one digit: "$1" vanishes and "0" is text.
    Row("$10: one digit at a time", "$10", "<0>");
    Row("$01: group 0, then 1", "$01", "<${A}1>");
    Row("00 after $, \\ and a case letter: group 0, then 0", "$00|\\00|\\L00|a$00b",
        "<${A}0|${A}0|${a}0|a${A}0b>");
    Row("$100", "$100", "<00>");
    Row("$$5", "$$5", "<$5>");
    Row("$0!", "$0!", "<${A}!>");
    // Read once from left to right: "$$" gives "$", then comes 0, "$$" gives "$", then comes &,
    // two backslashes give one, then comes 0. The "$0" and "$&" that arise on the way stay text.
    Row("inserted $ not read again", "$$0$$&\\\\0", "<$0$&\\0>");
    Row("\\U0 of a placeholder", "\\U0\\u0", "<${A}${A}>");
    Row("\\L0 of a placeholder", "\\L0\\l0", "<${a}${a}>");
    Row("case letter before a group that does not exist", "[\\U1\\l9\\F1\\i9]", "<[]>");
    // "\U1" vanishes and leaves "0"; "\L0" gives the match in lower case, and the "1" behind it is
    // text.
    Row("case letter, digits one at a time", "\\U10\\L01", "<0${a}1>");
    Row("case letter without a digit", "\\Ux\\L\\f$", "<\\Ux\\L\\f$>");
    Row("case letter at the end", "\\U", "<\\U>");
    // The upper case of the dotless ı is I, so a comparison that ignores case by Unicode rules
    // would take it for the case letter.
    Row("case letters are ASCII", "\\ı0", "<\\ı0>");

    // This pattern takes everything between the brackets as one match, so a case letter works on
    // the whole phrase, several words at once.
    const auto CaseRow = [](const char* Name, const QString& Replacement, const QString& Expected) {
        QTest::newRow(Name) << QStringLiteral("[^<>]+")
                            << QStringLiteral("<ǅungla ßo élan-vital ÉTÉ ᾈ>") << Replacement
                            << Expected;
    };
    // Upper case can lengthen the text: ß becomes SS, and ᾈ becomes two letters.
    CaseRow("\\U0 beyond ASCII", "\\U0", "<ǄUNGLA SSO ÉLAN-VITAL ÉTÉ ἈΙ>");
    CaseRow("\\L0 beyond ASCII", "\\l0", "<ǆungla ßo élan-vital été ᾀ>");
    // The first character is raised and the rest lowered, hence "été" from "ÉTÉ".
    CaseRow("\\F0 beyond ASCII", "\\F0", "<Ǆungla ßo élan-vital été ᾀ>");
    // Blank and hyphen both start a new word, so "vital" gets a capital as well.
    CaseRow("\\I0 beyond ASCII", "\\i0", "<Ǆungla SSo Élan-Vital Été ἈΙ>");
    QTest::newRow("\\F0 on a character outside the BMP") << "\\S+"
                                                         << "𐐨𐐨 x"
                                                         << "\\F0"
                                                         << "𐐀𐐨 X";
    // Were the combining accent taken for the end of a word, the "t" behind it would become a
    // capital.
    QTest::newRow("\\I0 keeps combining marks in the word") << ".+"
                                                            << "e\u0301te\u0301 x"
                                                            << "\\I0"
                                                            << "E\u0301te\u0301 X";

    // Each match sees the text as the earlier replacements left it.
    QTest::newRow("$_ after an earlier replacement") << Placeholder << "${a}-${A}"
                                                     << "[$_]"
                                                     << "[${a}-${A}]-[[${a}-${A}]-${A}]";
    // The first match has nothing before it and "-${A}" behind it, so the text becomes
    // "(|-${A})-${A}". The search goes on behind the inserted text; the last placeholder then has
    // "(|-${A})-" before it and nothing behind it.
    QTest::newRow("$` and $' after an earlier replacement") << Placeholder << "${a}-${A}"
                                                            << "($`|$')"
                                                            << "(|-${A})-((|-${A})-|)";
    QTest::newRow("inserted match not searched again") << Placeholder << "${a}${a}"
                                                       << "$0$0"
                                                       << "${a}${a}${a}${a}";
    QTest::newRow("offsets beyond the BMP") << Placeholder << "日本${a}語😀${a}"
                                            << "($`)"
                                            << "日本(日本)語😀(日本(日本)語😀)";
    QTest::newRow("no match") << Placeholder << "${b}"
                              << "x"
                              << "${b}";
    // The four matches lie before "a", at "xx", before "b" and at the end, and each one gives a
    // hyphen.
    QTest::newRow("empty matches") << "x*"
                                   << "axxb"
                                   << "-"
                                   << "-a--b-";

    // Groups of a pattern that has them.
    const QString Date = QStringLiteral(R"((?<year>\d+)年(\d+)月)");
    QTest::newRow("numbered groups") << Date << "2024年12月"
                                     << "$2/\\1"
                                     << "12/2024";
    QTest::newRow("braced numbered group") << Date << "2024年12月"
                                           << "${2}${3}"
                                           << "12";
    QTest::newRow("named group") << Date << "2024年12月"
                                 << "${year}|\\g<year>|${month}"
                                 << "2024|2024|${month}";
    // In the second match group 1 takes no part, and "$+" gives the "b" of group 2.
    QTest::newRow("$+ is the last group that took part") << "(a)|(b)"
                                                         << "ab"
                                                         << "[$+]"
                                                         << "[a][b]";
    // With ten groups "$10" is the tenth, "j". There is no group 11, so "$11" is group 1 followed
    // by the character 1.
    QTest::newRow("two digits where the group exists") << "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)"
                                                       << "abcdefghij"
                                                       << "$10|$11|\\U10|$01"
                                                       << "j|a1|J|abcdefghij1";
}

void TestRegex::Replace()
{
    QFETCH(QString, Pattern);
    QFETCH(QString, Subject);
    QFETCH(QString, Replacement);
    QFETCH(QString, Expected);
    TRegex Regex;
    Regex.SetPattern(Pattern);
    Regex.SetSubject(Subject);
    QCOMPARE(Regex.Replace(Replacement), Expected);
    QCOMPARE(Regex.Subject(), Expected);
    // A replacement read once gives the same for another subject.
    const TReplacement Parsed = Regex.ParseReplacement(Replacement);
    // The first Replace left its result as the subject, so the original has to be set again.
    Regex.SetSubject(Subject);
    QCOMPARE(Regex.Replace(Parsed), Expected);
}

void TestRegex::LimitGiven_data()
{
    QTest::addColumn<QString>("Subject");
    QTest::addColumn<QString>("Replacement");
    QTest::addColumn<qsizetype>("MaxLength");
    QTest::addColumn<QString>("Expected"); // null: refused

    // "$_" puts the 3 characters of "axb" between "a" and "b", which makes exactly 5.
    QTest::newRow("at the limit") << "axb"
                                  << "$_" << qsizetype(5) << "aaxbb";
    QTest::newRow("one beyond it") << "axb"
                                   << "$_" << qsizetype(4) << QString();
    // The replacement is empty, yet "ab" remains and its 2 characters exceed the limit of 1.
    QTest::newRow("the text behind the last match counts") << "xab"
                                                           << "" << qsizetype(1) << QString();
}

void TestRegex::LimitGiven()
{
    QFETCH(QString, Subject);
    QFETCH(QString, Replacement);
    QFETCH(qsizetype, MaxLength);
    QFETCH(QString, Expected);
    TRegex Regex;
    Regex.SetPattern(QStringLiteral("x"));
    Regex.SetSubject(Subject);
    try {
        QCOMPARE(Regex.Replace(Replacement, MaxLength), Expected);
        // An empty result would compare equal to the null that stands for a refusal, so a missing
        // error needs this check of its own.
        QVERIFY(!Expected.isNull());
    } catch (const EProgramError& Error) {
        QVERIFY2(Expected.isNull(), qPrintable(Error.Message()));
        QVERIFY(Error.Message().contains(QString::number(MaxLength)));
        QCOMPARE(Regex.Subject(), Subject);
    }
}

// Every "$_" or "$`" of a replacement appends the whole text built so far, so the third match
// below would build gigabytes before the match is complete. The memory the refusal took shows
// that the limit held while the match was replaced.
void TestRegex::GrowthWithinOneMatchIsRefused_data()
{
    QTest::addColumn<QString>("Subject");
    QTest::addColumn<QString>("Replacement");

    // The 12 characters become about 12,000 with the first match and 12 million with the second;
    // the third would need 12 thousand million.
    QTest::newRow("$_") << "${a}${a}${a}" << QStringLiteral("$_").repeated(1000);
    // The leading "x" is needed: with nothing before the first match, "$`" would insert nothing
    // and the text would not grow.
    QTest::newRow("$`") << "x${a}${a}${a}${a}" << QStringLiteral("$`").repeated(1000);
}

void TestRegex::GrowthWithinOneMatchIsRefused()
{
    QFETCH(QString, Subject);
    QFETCH(QString, Replacement);
    TRegex Regex;
    Regex.SetPattern(PlaceholderPattern);
    Regex.SetSubject(Subject);
    // Taken right before the call, so that the difference is what the call added to the peak.
    const qint64 PeakBefore = PeakMemory();
    QVERIFY_THROWS_EXCEPTION(EProgramError, Regex.Replace(Replacement));
    // A result at the limit, a copy of it and the string's spare capacity.
    const qint64 Allowed = 8 * MaxReplaceResultLength * qint64(sizeof(QChar));
    QVERIFY2(PeakMemory() - PeakBefore < Allowed,
             qPrintable(QStringLiteral("%1 bytes more").arg(PeakMemory() - PeakBefore)));
    // Matches replaced before the refusal must leave no trace in the subject.
    QCOMPARE(Regex.Subject(), Subject);
}

// The placeholder engine inserts a constant value without the regex.
void TestRegex::ConstantReplacement_data()
{
    QTest::addColumn<QString>("Replacement");
    QTest::addColumn<bool>("Constant");
    QTest::addColumn<QString>("Text");

    QTest::newRow("empty") << "" << true << "";
    // Escapes for "$" and the backslash are resolved while reading. A name without a group, "\n"
    // and a final "$" stay as written, so the text is the same for every match.
    QTest::newRow("sequences of text") << "a$$b\\\\c\\$${x}\\n$" << true << "a$b\\c$${x}\\n$";
    // The pattern has no groups, so these sequences can be dropped without knowing a match.
    QTest::newRow("groups that do not exist") << "a$1${2}\\g<x>\\U3" << true << "a";
    // Each of these depends on the match or on the subject. The empty text in the last column is
    // not compared for them.
    for (const char* Sequence : {"$0", "$&", "\\+", "$_", "\\`", "$'", "\\L0"})
        QTest::newRow(Sequence) << QStringLiteral("a%1").arg(Sequence) << false << "";
}

void TestRegex::ConstantReplacement()
{
    QFETCH(QString, Replacement);
    QFETCH(bool, Constant);
    QFETCH(QString, Text);
    TRegex Regex;
    // The pattern has to be set before the replacement is read, because its groups decide whether
    // a sequence such as "$1" stands for something. A subject is not needed.
    Regex.SetPattern(QStringLiteral("x"));
    const TReplacement Parsed = Regex.ParseReplacement(Replacement);
    QCOMPARE(Parsed.IsConstant(), Constant);
    if (Constant)
        QCOMPARE(Parsed.ConstantText(), Text);
}

QTEST_GUILESS_MAIN(TestRegex)
#include "TestRegex.moc"
