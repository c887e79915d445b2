/*
 * Checks the free functions CollectParams, LineForm and ExpandSnippet, which together turn
 * template lines into filled-in copies. The same lines go to CollectParams for the names and to
 * LineForm for one text with a line feed after each line; ExpandSnippet takes both, with the
 * values, which it deals out to the names in turn. Tables fix the expected text rule by rule. A
 * further test compares random input with ReferenceExpansion, a plain loop over TRegex, and the
 * last one demands EProgramError when values would make the text grow without bound.
 */
#include "common/core/ClassRegex.h"
#include "common/core/Errors.h"
#include "common/core/TextFile.h"
#include "expander/engine/PlaceholderEngine.h"

#include <QRandomGenerator>
#include <QTest>
#include <tuple>

using namespace Fillora;

namespace {

// The rules word for word, one whole-text pass per name: what the engine's shortcuts must match.
QString ReferenceExpansion(const QString& TemplateLineForm, const QStringList& Params,
                           const QStringList& Values)
{
    // Without names the values have nowhere to go, so the text comes back once as it is. This also
    // keeps the remainder below from dividing by zero.
    if (Params.isEmpty())
        return TemplateLineForm;
    QString Result;
    QString Working;
    // Value number Index goes to name number Index % Params.size(). With the names a and b, the
    // values 1, 2, 3 fill a and b of the first copy and then a of the second.
    for (qsizetype Index = 0; Index < Values.size(); ++Index) {
        const qsizetype NameIndex = Index % Params.size();
        // The first name starts a fresh copy; the later names go on working in the text that the
        // earlier ones left.
        if (NameIndex == 0)
            Working = TemplateLineForm;
        TRegex Regex;
        Regex.SetPattern(QStringLiteral(R"(\$\{%1\})").arg(Params[NameIndex]));
        Regex.SetCaseless(true);
        Regex.SetSubject(Working);
        // The whole working text is searched, inserted values included. A placeholder that a value
        // brings is therefore filled if its name is still to come, and stays if its turn is over.
        Working = Regex.Replace(Values[Index]);
        if (NameIndex == Params.size() - 1)
            Result += Working;
    }
    // A last group with too few values still counts as a copy: three values for two names leave a
    // remainder of 1. No values leave 0, so the result is then empty.
    if (Values.size() % Params.size() != 0)
        Result += Working;
    return Result;
}

// A text of Length pieces drawn from Pieces.
QString RandomText(QRandomGenerator& Random, const QStringList& Pieces, int Length)
{
    QString Text;
    for (int Index = 0; Index < Length; ++Index)
        Text += Pieces[Random.bounded(int(Pieces.size()))];
    return Text;
}

} // namespace

// QTest runs a slot once for each row that the slot with the same name and "_data" has filled in.
class TestPlaceholderEngine : public QObject
{
    Q_OBJECT

private slots:
    void CollectParams_data();
    void CollectParams();
    void LineForm_data();
    void LineForm();
    void ExpandSnippet_data();
    void ExpandSnippet();
    void ExpandSnippetAsTheRulesSay();
    void RunawayGrowthIsRefused();
};

void TestPlaceholderEngine::CollectParams_data()
{
    QTest::addColumn<QStringList>("Lines");
    QTest::addColumn<QStringList>("Expected");

    QTest::newRow("order of first occurrence")
        << QStringList{"${b} ${a} ${b} ${c}"} << QStringList{"b", "a", "c"};
    QTest::newRow("ASCII case ignored, first spelling kept")
        << QStringList{"${Key} ${KEY}", "${key}"} << QStringList{"Key"};
    QTest::newRow("over several lines")
        << QStringList{"x ${B}", "", "${a} ${b} ${user_1}"} << QStringList{"B", "a", "user_1"};
    // A name is a run of ASCII letters, digits and underscores. Blank, hyphen, kanji and umlaut
    // break it, as do an empty pair of braces, a gap after "$" and a missing "}".
    QTest::newRow("not placeholders")
        << QStringList{"${a b} ${} ${-x} ${名前} ${ä} $ {a} ${a"} << QStringList{};
    // Unicode case folding would make these "s" and "k".
    QTest::newRow("letters that fold to ASCII") << QStringList{"${ſ} ${\u212A}"} << QStringList{};
    QTest::newRow("no placeholder across lines") << QStringList{"${a", "}"} << QStringList{};
    // Only "${", a name and "}" count, whatever stands before them. In "${${c}}" the outer "${"
    // has no name behind it, but the inner placeholder is found.
    QTest::newRow("nothing escapes a placeholder")
        << QStringList{"\\${a} $${b} ${${c}}"} << QStringList{"a", "b", "c"};
    QTest::newRow("no lines") << QStringList{} << QStringList{};
}

void TestPlaceholderEngine::CollectParams()
{
    QFETCH(QStringList, Lines);
    QFETCH(QStringList, Expected);
    // The leading "::" is needed: inside the class the plain name means the slot itself.
    QCOMPARE(::CollectParams(Lines), Expected);
}

void TestPlaceholderEngine::LineForm_data()
{
    QTest::addColumn<QStringList>("Lines");
    QTest::addColumn<QString>("Expected");

    QTest::newRow("no lines") << QStringList{} << "";
    QTest::newRow("one line") << QStringList{"abc"} << "abc\n";
    QTest::newRow("empty lines") << QStringList{"a", "", ""} << "a\n\n\n";
}

void TestPlaceholderEngine::LineForm()
{
    QFETCH(QStringList, Lines);
    QFETCH(QString, Expected);
    QCOMPARE(::LineForm(Lines), Expected);
}

void TestPlaceholderEngine::ExpandSnippet_data()
{
    QTest::addColumn<QString>("Template");
    QTest::addColumn<QStringList>("Values");
    QTest::addColumn<QString>("Expected");

    QTest::newRow("a copy per value")
        << "Dear ${name}," << QStringList{"Ann", "Bob"} << "Dear Ann,\nDear Bob,\n";
    // Values 1 and 2 complete the first copy. Value 3 opens a second one in which ${b} gets
    // nothing and is left standing.
    QTest::newRow("incomplete group keeps its placeholders")
        << "${a}-${b}" << QStringList{"1", "2", "3"} << "1-2\n3-${b}\n";
    QTest::newRow("unfilled placeholders as written")
        << "${A}-${b}-${a}-${B}" << QStringList{"1"} << "1-${b}-1-${B}\n";
    QTest::newRow("one name in three spellings")
        << "${Key} ${KEY} ${key}" << QStringList{"x"} << "x x x\n";
    QTest::newRow("copies of several lines")
        << "To: ${to}\nRe: ${re}\n\n${to}!\n"
        << QStringList{"A", "x", "B", "y"} << "To: A\nRe: x\n\nA!\nTo: B\nRe: y\n\nB!\n";
    // Without names the number of values does not matter: two values still give one copy.
    QTest::newRow("no placeholders, values") << "abc" << QStringList{"x", "y"} << "abc\n";
    QTest::newRow("no placeholders, no values") << "a\r\nb\n" << QStringList{} << "a\nb\n";
    QTest::newRow("empty template") << "" << QStringList{"x"} << "";
    QTest::newRow("names but no values") << "${a}" << QStringList{} << "";
    QTest::newRow("empty value") << "[${x}]" << QStringList{"", "y"} << "[]\n[y]\n";
    // Once with plain values, once with values that go by the replacement rules.
    for (const auto& [Name, Value, Text] :
         {std::tuple{"not placeholders stay", "v", "v"}, {"not placeholders stay, $$", "$$", "$"}})
        QTest::newRow(Name)
            << "${a b} ${} ${-x} ${名前} ${ſ} ${\u212A} ${s} ${k}" << QStringList{Value, Value}
            << QStringLiteral("${a b} ${} ${-x} ${名前} ${ſ} ${\u212A} %1 %1\n").arg(Text);
    QTest::newRow("two backslashes") << "${x}" << QStringList{"C:\\\\temp"} << "C:\\temp\n";
    QTest::newRow("one backslash") << "${x}" << QStringList{"C:\\temp"} << "C:\\temp\n";
    // "$1" names a group that the placeholder pattern does not have, so it vanishes and "00" is
    // left.
    QTest::newRow("$100") << "${x}" << QStringList{"$100"} << "00\n";
    QTest::newRow("00: group 0, then 0") << "${x}" << QStringList{"$00", "\\00", "\\U00", "a$00b"}
                                         << "${x}0\n${x}0\n${X}0\na${x}0b\n";
    QTest::newRow("$$5") << "${x}" << QStringList{"$$5"} << "$5\n";
    QTest::newRow("$0!") << "${X}" << QStringList{"$0!"} << "${X}!\n";
    QTest::newRow("$ and \\ at the end")
        << "${a} ${b}" << QStringList{"US$", "C:\\"} << "US$ C:\\\n";
    QTest::newRow("value brings a later name")
        << "${a} ${b}" << QStringList{"${b}", "B"} << "B B\n";
    QTest::newRow("value brings an earlier name")
        << "${a}${b}" << QStringList{"x", "${a}"} << "x${a}\n";
    QTest::newRow("value brings its own name") << "${a}" << QStringList{"<${A}>"} << "<${A}>\n";
    QTest::newRow("value brings a later name that got no value")
        << "${a} ${b}" << QStringList{"${B}"} << "${B} ${b}\n";
    // After the first value the text is "${b} $bb} ${b}". The inserted b and the braces around it
    // now form a placeholder, which the second value fills.
    QTest::newRow("value joins template text into a later name")
        << "${${a}} $${a}b} ${b}" << QStringList{"b", "B"} << "B $bb} B\n";
    QTest::newRow("empty value joins template text into a later name")
        << "$${a}{b} ${b}" << QStringList{"", "B"} << "B B\n";
    QTest::newRow("value with $ joins template text into a later name")
        << "${a}{b} ${b}" << QStringList{"$", "B"} << "B B\n";
    QTest::newRow("value with { joins template text into a later name")
        << "$${a}b} ${b}" << QStringList{"{", "B"} << "B B\n";
    QTest::newRow("value with } joins template text into a later name")
        << "${b${a} ${b}" << QStringList{"}", "B"} << "B B\n";
    // The working text includes the line feed that LineForm put at its end, hence the break inside
    // the brackets.
    QTest::newRow("$_ is the working text") << "x${a}y" << QStringList{"[$_]"} << "x[x${a}y\n]y\n";
    // When b has its turn the text is "A|${b}" and a line feed, so "A|" stands before the match
    // and the line feed behind it.
    QTest::newRow("$` and $' within the working text")
        << "${a}|${b}" << QStringList{"A", "($`,$')"} << "A|(A|,\n)\n";
    QTest::newRow("case of the placeholder")
        << "${user_name}" << QStringList{"\\I0 \\U0"} << "${User_Name} ${USER_NAME}\n";
}

void TestPlaceholderEngine::ExpandSnippet()
{
    QFETCH(QString, Template);
    QFETCH(QStringList, Values);
    QFETCH(QString, Expected);
    const QStringList Lines = SplitLines(Template);
    QCOMPARE(::ExpandSnippet(::LineForm(Lines), ::CollectParams(Lines), Values), Expected);
}

// Random templates and values full of "$", braces and backslashes, against the rules applied
// literally; the seed is in the message of a failure.
void TestPlaceholderEngine::ExpandSnippetAsTheRulesSay()
{
    // Neighbouring fragments can join into placeholders, such as "${" and "b}", so names also
    // arise from pieces that hold none.
    const QStringList TemplatePieces = {"${a}", "${B}", "${c}", "$", "{", "}",
                                        "${",   "{b}",  "b}",   "b", " ", "\n"};
    const QStringList ValuePieces = {"${a}", "${b}", "$", "{", "}", "\\", "b",
                                     "0",    "&",    "_", "`", "'", "x",  "é"};
    // Random alone supplies every later draw, so a reported seed put in here repeats the same
    // cases.
    const quint32 Seed = QRandomGenerator::global()->generate();
    QRandomGenerator Random(Seed);
    for (int Case = 0; Case < 20000; ++Case) {
        const QStringList Lines = SplitLines(RandomText(Random, TemplatePieces, 8));
        QStringList Values;
        // The count, 0 to 6, is drawn once in the initialiser, and the loop counts down from it.
        // That gives missing, incomplete and repeated groups. About half of the values come from
        // the pieces with special characters, the rest are plain text.
        for (int Index = Random.bounded(7); Index > 0; --Index)
            Values.append(Random.bounded(2) == 0
                              ? RandomText(Random, ValuePieces, 1 + Random.bounded(2))
                              : RandomText(Random, {"", "b", "x", "é-"}, 1));
        const QString TemplateLineForm = ::LineForm(Lines);
        const QStringList Params = ::CollectParams(Lines);
        const QString Expected = ReferenceExpansion(TemplateLineForm, Params, Values);
        const QString Actual = ::ExpandSnippet(TemplateLineForm, Params, Values);
        // Compared by hand because the message must carry the seed and the inputs.
        if (Actual != Expected)
            QFAIL(qPrintable(QStringLiteral("seed %1, template \"%2\", values \"%3\": \"%4\", "
                                            "expected \"%5\"")
                                 .arg(Seed)
                                 .arg(TemplateLineForm, Values.join(u'|'), Actual, Expected)));
    }
}

// Growth multiplies, so short inputs are enough. In the case with twenty values a copy starts at 9
// characters; the first match makes it about 9,000 long and the second about 9 million, which
// comes to some 180 million for the twenty copies.
void TestPlaceholderEngine::RunawayGrowthIsRefused()
{
    // Each "$_" doubles what is there; 30 of them would need gigabytes.
    const QString Template = ::LineForm({QStringLiteral("${a}").repeated(30)});
    QVERIFY_THROWS_EXCEPTION(EProgramError,
                             ::ExpandSnippet(Template, {"a"}, {QStringLiteral("$_")}));
    // Within one match: each "$_" appends all that the earlier ones built.
    QVERIFY_THROWS_EXCEPTION(EProgramError, ::ExpandSnippet(::LineForm({"${a}${a}${a}"}), {"a"},
                                                            {QStringLiteral("$_").repeated(1000)}));
    // Across copies: each one within the limit, together beyond it.
    QVERIFY_THROWS_EXCEPTION(EProgramError,
                             ::ExpandSnippet(::LineForm({"${a}${a}"}), {"a"},
                                             QStringList(20, QStringLiteral("$_").repeated(1000))));
    // A few stay well within the limit.
    QVERIFY(::ExpandSnippet(::LineForm({"x${a}${a}"}), {"a"}, {QStringLiteral("$_")}).size() > 10);
}

// The generated moc code is included here because the Q_OBJECT class is declared in a source file,
// not in a header.
QTEST_GUILESS_MAIN(TestPlaceholderEngine)
#include "TestPlaceholderEngine.moc"
