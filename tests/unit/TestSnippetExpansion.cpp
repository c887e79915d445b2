/*
 * Checks that a snippet expansion kept up to date by small text changes stays equal to the one
 * worked out in full from the same values. TShownExpansion plays the text box: it applies the
 * change that SetValues returns to its own copy of the text and compares that copy with what
 * ExpandSnippet gives. The template has to be set before the values, and the changes build on one
 * another, so they must be applied in the order they are returned. The last two tests drive
 * TSnippetExpansion directly, because they look at what a new template or a refused expansion does
 * to the kept text.
 */
#include "common/core/ClassRegex.h"
#include "common/core/Errors.h"
#include "common/core/TextFile.h"
#include "expander/engine/PlaceholderEngine.h"
#include "expander/engine/SnippetExpansion.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Fillora;

namespace {

// The expansion kept beside the text that its changes build, as a text box would hold it.
class TShownExpansion
{
public:
    explicit TShownExpansion(const QString& Template)
        : FTemplate(LineForm(SplitLines(Template))), FParams(CollectParams(SplitLines(Template)))
    {
        // The expansion gets the same line form and names that Mismatch later passes to
        // ExpandSnippet; with different ones the two texts could not be compared.
        FExpansion.SetTemplate(FTemplate, FParams);
    }

    TTextChange SetValues(const QStringList& Values)
    {
        // Kept for Mismatch, which expands the same values again from nothing.
        FValues = Values;
        const TTextChange Change = FExpansion.SetValues(Values);
        // QString::replace cuts a length that runs past the end and ignores a start beyond it, so
        // a wrong range could go unnoticed. The check stands before the replacement and ends the
        // test program, in release builds too.
        if (Change.Start < 0 || Change.Length < 0 || Change.Start + Change.Length > FShown.size())
            qFatal("change out of range");
        FShown.replace(Change.Start, Change.Length, Change.Text);
        return Change;
    }

    // Empty when the text that the changes built is what the engine gives for the values.
    QString Mismatch() const
    {
        const QString Expected = ExpandSnippet(FTemplate, FParams, FValues);
        return FShown == Expected ? QString() : FShown + " instead of " + Expected;
    }

private:
    QString FTemplate;
    QStringList FParams;
    QStringList FValues;
    TSnippetExpansion FExpansion;
    // Starts empty and changes in SetValues alone, so an error in one change stays in the text for
    // the steps that follow.
    QString FShown;
};

} // namespace

// Qt Test runs the private slots as tests; a slot whose name ends in _data fills the table of rows
// for the test of the same name, which then runs once per row.
class TestSnippetExpansion : public QObject
{
    Q_OBJECT

private slots:
    void EveryStepShowsTheWholeExpansion_data();
    void EveryStepShowsTheWholeExpansion();
    void RandomEditsShowTheWholeExpansion_data();
    void RandomEditsShowTheWholeExpansion();
    void ChangeCoversOnlyTheGroupsThatChanged_data();
    void ChangeCoversOnlyTheGroupsThatChanged();
    void NewTemplateIsShownAnewWithTheSameValues();
    void RefusedValuesLeaveNothingShown();
};

void TestSnippetExpansion::EveryStepShowsTheWholeExpansion_data()
{
    QTest::addColumn<QString>("Template");
    QTest::addColumn<QList<QStringList>>("Steps");

    // Without a placeholder there is nothing for a value to fill, yet the steps still go from no
    // values to one, to two and back to none.
    QTest::newRow("no names") << "abc\nline 2" << QList<QStringList>{{}, {"x"}, {"x", "y"}, {}};
    QTest::newRow("empty template") << "" << QList<QStringList>{{}, {"x"}};
    // The steps insert in the middle, remove there, add at both ends at once, drop neighbours,
    // empty the list and refill it. The last three go from one "q" to two and back, where equal
    // copies give no hint which of them came or went.
    QTest::newRow("one name: values come and go anywhere")
        << "<${a}>\nend"
        << QList<QStringList>{{"1", "2", "3"},
                              {"1", "x", "2", "3"},
                              {"1", "2", "3"},
                              {"0", "1", "2", "3", "4"},
                              {"0", "3", "4"},
                              {},
                              {"q"},
                              {"q", "q"},
                              {"q"}};
    // Two names take the values in pairs. The first step gives 1-2, 3-4 and a lone 5; with x
    // inserted the pairs are 1-2, x-3 and 4-5, so the groups after the insertion differ although
    // their values were there before.
    QTest::newRow("two names: an inserted value shifts the later groups")
        << "${a}-${b}"
        << QList<QStringList>{{"1", "2", "3", "4", "5"},           {"1", "2", "x", "3", "4", "5"},
                              {"1", "2", "x", "4", "5"},           {"0", "1", "2", "x", "4", "5"},
                              {"0", "1", "2", "x", "4", "5", "6"}, {"0", "1"}};
    // Three equal groups become two and then four. Whichever copy is taken as removed, the text
    // comes out the same, but the length of the change has to be right.
    QTest::newRow("equal groups side by side")
        << "${a}${b}"
        << QList<QStringList>{{"a", "b", "a", "b", "a", "b"},
                              {"a", "b", "a", "b"},
                              {"a", "b", "a", "b", "a", "b", "a", "b"}};
    // The values hold replacement syntax of their own. A "$_" brings in the whole template with
    // its line break, so the length of a copy cannot be worked out from the length of its values.
    QTest::newRow("values that bring line breaks and placeholders")
        << "${a}|${b}\n--"
        << QList<QStringList>{
               {"$_", "${a}"}, {"$_", "${a}", "$`", "$'"}, {"x", "$_", "\\U0", "$0$$"}};
}

void TestSnippetExpansion::EveryStepShowsTheWholeExpansion()
{
    QFETCH(QString, Template);
    QFETCH(QList<QStringList>, Steps);

    TShownExpansion Expansion(Template);
    for (const QStringList& Values : Steps) {
        Expansion.SetValues(Values);
        // Compared after each step and not just at the end, so a failure names the values that
        // first led to a wrong text.
        const QString Mismatch = Expansion.Mismatch();
        QVERIFY2(Mismatch.isEmpty(), qPrintable(Values.join(u'|') + ": " + Mismatch));
    }
}

void TestSnippetExpansion::RandomEditsShowTheWholeExpansion_data()
{
    QTest::addColumn<QString>("Template");

    QTest::newRow("one name") << "[${a}]";
    // Four placeholders, two of which differ only in case.
    QTest::newRow("three names on two lines") << "${a} ${b}\n${c} ${A}";
}

// Values typed, removed and changed anywhere, from a small alphabet so that equal values and
// equal groups come up often.
void TestSnippetExpansion::RandomEditsShowTheWholeExpansion()
{
    QFETCH(QString, Template);
    // A fixed seed gives the same edits in every run, so the step number in a failure message can
    // be reached again.
    QRandomGenerator Random(5);
    TShownExpansion Expansion(Template);
    QStringList Values;
    for (int Step = 0; Step < 500; ++Step) {
        // The upper bound is exclusive, so Place runs from 0 to the size itself. An insertion
        // there appends; a removal or a change there does nothing, which also covers the empty
        // list, where Place can only be 0.
        const qsizetype Place = Random.bounded(Values.size() + 1);
        const QString Value = QString(QChar(u'a' + Random.bounded(3)));
        // An insertion takes effect wherever Place falls, while a removal at the end position does
        // not, so the list leans slightly towards growing.
        switch (Random.bounded(3)) {
        case 0:
            Values.insert(Place, Value);
            break;
        case 1:
            if (Place < Values.size())
                Values.removeAt(Place);
            break;
        default:
            if (Place < Values.size())
                Values[Place] = Value;
        }
        // Called even when the edit did nothing, so unchanged values are tried as well.
        Expansion.SetValues(Values);
        const QString Mismatch = Expansion.Mismatch();
        QVERIFY2(Mismatch.isEmpty(), qPrintable(QString::number(Step) + ": " + Mismatch));
    }
}

void TestSnippetExpansion::ChangeCoversOnlyTheGroupsThatChanged_data()
{
    QTest::addColumn<QStringList>("Before");
    QTest::addColumn<QStringList>("After");
    // The change in copies of "<${a}>", each of them five characters with the values here:
    // where it starts, how many old copies it replaces, how many new ones it brings.
    QTest::addColumn<int>("StartCopy");
    QTest::addColumn<int>("OldCopies");
    QTest::addColumn<int>("NewCopies");

    QStringList Forty;
    // The values are "10" to "49". Two digits make a copy such as "<10>" with its line feed five
    // characters long, so copy N starts at character 5 * N.
    for (int Value = 10; Value < 50; ++Value)
        Forty.append(QString::number(Value));
    QStringList Typed = Forty;
    // Two characters again, in place of "30", which keeps the copies at five.
    Typed[20] = QStringLiteral("xy");
    // The engine is called for eight copies at a time; the values 16 to 23 share a call.
    QTest::newRow("a value typed") << Forty << Typed << 16 << 8 << 8;
    QTest::newRow("values the same") << Forty << Forty << 0 << 0 << 0;
    // Forty values fill five calls of eight exactly, so the new one starts a call of its own and
    // no old copy is replaced.
    QTest::newRow("a value added at the end") << Forty << Forty + QStringList{"50"} << 40 << 0 << 1;
    // The 16 copies before the call and the 16 after it stay, though the later ones move down by
    // one: 40 - 32 = 8 old copies give way to 39 - 32 = 7 new ones.
    QTest::newRow("a value removed") << Forty << Forty.mid(0, 20) + Forty.mid(21) << 16 << 8 << 7;
    // Value 24 begins the fourth call, so the new copy fits between two calls: it goes in at
    // character 120 and replaces nothing.
    QTest::newRow("a value inserted between two calls")
        << Forty << Forty.mid(0, 24) + QStringList{"ab"} + Forty.mid(24) << 24 << 0 << 1;
}

void TestSnippetExpansion::ChangeCoversOnlyTheGroupsThatChanged()
{
    QFETCH(QStringList, Before);
    QFETCH(QStringList, After);
    QFETCH(int, StartCopy);
    QFETCH(int, OldCopies);
    QFETCH(int, NewCopies);

    TShownExpansion Expansion(QStringLiteral("<${a}>"));
    // The first change fills the empty text and is not looked at; the second is the one under
    // test.
    Expansion.SetValues(Before);
    const TTextChange Change = Expansion.SetValues(After);
    // Put together by hand from the new values, so the expected text does not depend on the
    // engine.
    QString Text;
    for (const QString& Value : After.mid(StartCopy, NewCopies))
        Text += '<' + Value + ">\n";
    // QCOMPARE wants the same type on both sides, hence the conversion from int.
    QCOMPARE(Change.Start, qsizetype(StartCopy) * 5);
    QCOMPARE(Change.Length, qsizetype(OldCopies) * 5);
    QCOMPARE(Change.Text, Text);
    QVERIFY(Expansion.Mismatch().isEmpty());
}

// Every step shows the text anew, whatever the values.
void TestSnippetExpansion::NewTemplateIsShownAnewWithTheSameValues()
{
    TSnippetExpansion Expansion;
    // The first two differ in their text but not in their name, the third has no name, and the
    // fourth has two names for the single value.
    const QList<std::pair<QString, QStringList>> Templates = {
        {QStringLiteral("${a}\n"), {QStringLiteral("a")}},
        {QStringLiteral("[${a}]\n"), {QStringLiteral("a")}},
        {QStringLiteral("plain\n"), {}},
        {QStringLiteral("${a}${b}\n"), {QStringLiteral("a"), QStringLiteral("b")}},
    };
    const QStringList Values = {QStringLiteral("x")};
    // Length of the text that the previous template left in the box; 0 before the first.
    qsizetype Shown = 0;
    for (const auto& [Template, Params] : Templates) {
        Expansion.SetTemplate(Template, Params);
        const TTextChange Change = Expansion.SetValues(Values);
        QCOMPARE(Change.Start, qsizetype(0));
        // Setting a template does not forget the old text: the next change has to replace the
        // whole of it. After "${a}" with x that is two characters, the x and its line feed.
        QCOMPARE(Change.Length, Shown);
        QCOMPARE(Change.Text, ExpandSnippet(Template, Params, Values));
        Shown = Change.Text.size();
    }
}

// Values whose expansion is refused leave no text of earlier values behind: the caller empties
// what it shows, and the next values are shown anew in full.
void TestSnippetExpansion::RefusedValuesLeaveNothingShown()
{
    // 4 characters for the placeholder, 996 dots and a line feed: 1001 in all.
    const QString Template = QStringLiteral("${a}") + QString(996, u'.') + QStringLiteral("\n");
    const QStringList Params = {QStringLiteral("a")};
    const QStringList Few = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
    TSnippetExpansion Expansion;
    Expansion.SetTemplate(Template, Params);
    // Puts text in place first, so that there is something the refused call could leave behind.
    Expansion.SetValues(Few);

    // Each "$_" inserts the whole template: together more than a result may hold.
    QStringList TooLong = Few;
    // The division rounds down and the 1 makes up for it: that many copies of at least 1000
    // characters exceed the limit. The first and third values stay as they were, so parts of the
    // earlier expansion would still fit.
    TooLong[1] = QStringLiteral("$_").repeated(MaxReplaceResultLength / 1000 + 1);
    QVERIFY_THROWS_EXCEPTION(EProgramError, Expansion.SetValues(TooLong));

    const TTextChange Change = Expansion.SetValues(Few);
    QCOMPARE(Change.Start, qsizetype(0));
    // Zero although text was shown before the refusal: a length counted from that text would reach
    // beyond the box that the caller has emptied.
    QCOMPARE(Change.Length, qsizetype(0));
    QCOMPARE(Change.Text, ExpandSnippet(Template, Params, Few));
}

// Runs without a GUI application. The moc output is included below because the class with Q_OBJECT
// is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSnippetExpansion)
#include "TestSnippetExpansion.moc"
