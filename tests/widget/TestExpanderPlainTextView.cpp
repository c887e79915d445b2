/*
 * Drives a real TPlainTextView with simulated mouse and key events and compares its selection, its
 * scroll bar and the clipboard with what the text implies. Mouse events go to the viewport at row
 * positions computed from the font, key events to the view itself. Each test builds its own view,
 * but the clipboard belongs to the whole process and is therefore reset before each test.
 */
#include "expander/window/PlainTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>

using namespace Fillora;

namespace {

const QString Untouched = QStringLiteral("untouched");

// The middle of the Line-th row in sight, X pixels from the left.
QPoint RowPoint(const TPlainTextView& View, int Line, int X)
{
    // The row is counted from the top of the viewport, not of the text, so this fits an unscrolled
    // view. With a line spacing of 16, row 2 gives y = 4 + 32 + 8 = 44.
    const int Height = View.fontMetrics().lineSpacing();
    return {X, 4 + Line * Height + Height / 2};
}

void Click(TPlainTextView& View, const QPoint& Point, Qt::KeyboardModifiers Modifiers = {})
{
    QTest::mouseClick(View.viewport(), Qt::LeftButton, Modifiers, Point);
}

// Whether the event went on to the parent.
bool PassesOn(TPlainTextView& View, Qt::Key Key)
{
    // A key event starts out accepted, so it ends unaccepted only if the view ignored it. The
    // views here have no parent that could accept it instead.
    QKeyEvent Press(QEvent::KeyPress, Key, Qt::NoModifier);
    QApplication::sendEvent(&View, &Press);
    return !Press.isAccepted();
}

} // namespace

class TestExpanderPlainTextView : public QObject
{
    Q_OBJECT

private slots:
    // QTest finds this slot by its name and runs it before each test function.
    void init();
    void ReplacedPartsKeepEveryLineInItsRow();
    void DraggingSelectsAcrossLines();
    void CopyAndSelectAllKeys();
    void EnterAndEscapeGoOnToTheWindow();
    void ScrollRangeFollowsTheLines();
};

void TestExpanderPlainTextView::init()
{
    QGuiApplication::clipboard()->setText(Untouched);
}

// A click at a row's left edge and a shift-click far right of it select exactly the line that
// the text holds there, after any series of replacements.
void TestExpanderPlainTextView::ReplacedPartsKeepEveryLineInItsRow()
{
    TPlainTextView View;
    View.resize(600, 600);
    View.show();
    QVERIFY(QTest::qWaitForWindowExposed(&View));
    // The empty piece makes a step a plain deletion. The others put line breaks at the end, alone,
    // in the middle and doubled at the front.
    const QStringList Pieces = {"", "a", "bc\n", "\n", "d\ne", "\n\nf", "日本語\n"};
    // The fixed seed repeats the same series on each run, so a step number from a failure message
    // can be reached again.
    QRandomGenerator Random(7);
    for (int Step = 0; Step < 200; ++Step) {
        const qsizetype Size = View.Text().size();
        // bounded() excludes its limit, so the + 1 lets Start lie at the very end and Length reach
        // it. With 10 characters and Start 4, the draw is 0 to 6 and Length at most 6 / 3 = 2.
        const qsizetype Start = Random.bounded(Size + 1);
        // Long texts shrink, so that every line stays in sight.
        const qsizetype Length = Random.bounded(Size - Start + 1) / (Size > 20 ? 1 : 3);
        const QString Piece = Pieces[Random.bounded(Pieces.size())];
        QString Expected = View.Text();
        Expected.replace(Start, Length, Piece);
        View.ReplaceText(Start, Length, Piece);
        QCOMPARE(View.Text(), Expected);

        // split() keeps empty parts: "a\n" gives "a" and "", so the empty last row is clicked as
        // well.
        const QStringList Lines = Expected.split(u'\n');
        for (int Line = 0; Line < Lines.size(); ++Line) {
            // The plain click sets the anchor and drops the previous row's selection. For an empty
            // line the shift-click must then select nothing, not the line break.
            Click(View, RowPoint(View, Line, 0));
            Click(View, RowPoint(View, Line, 590), Qt::ShiftModifier);
            QVERIFY2(View.SelectedText() == Lines[Line],
                     qPrintable(QStringLiteral("step %1, line %2: %3")
                                    .arg(Step)
                                    .arg(Line)
                                    .arg(View.SelectedText())));
        }
    }
}

void TestExpanderPlainTextView::DraggingSelectsAcrossLines()
{
    TPlainTextView View;
    View.resize(400, 300);
    View.ReplaceText(0, 0, QStringLiteral("first\nsecond\nthird\nfourth"));
    View.show();
    QVERIFY(QTest::qWaitForWindowExposed(&View));

    // Both ends lie at a row's left edge, so the selection holds the line breaks of rows 1 and 2
    // but nothing of "fourth".
    QTest::mousePress(View.viewport(), Qt::LeftButton, {}, RowPoint(View, 1, 0));
    QTest::mouseMove(View.viewport(), RowPoint(View, 3, 0));
    QTest::mouseRelease(View.viewport(), Qt::LeftButton, {}, RowPoint(View, 3, 0));
    QCOMPARE(View.SelectedText(), QStringLiteral("second\nthird\n"));
    // The clipboard itself stays as it was.
    QCOMPARE(QGuiApplication::clipboard()->text(), Untouched);

    // A new text takes the selection with the old one.
    View.ReplaceText(0, 5, QStringLiteral("1st"));
    // The replaced "first" lies outside the selection, which must go all the same.
    QCOMPARE(View.SelectedText(), QString());
}

void TestExpanderPlainTextView::CopyAndSelectAllKeys()
{
    TPlainTextView View;
    View.ReplaceText(0, 0, QStringLiteral("一行目\n二行目\n"));

    // With nothing selected, the copy key must leave the clipboard alone rather than empty it.
    QTest::keyClick(&View, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), Untouched);

    QTest::keyClick(&View, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(View.SelectedText(), View.Text());
    QTest::keyClick(&View, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), View.Text());
}

void TestExpanderPlainTextView::EnterAndEscapeGoOnToTheWindow()
{
    TPlainTextView View;
    View.ReplaceText(0, 0, QStringLiteral("text"));
    QVERIFY(PassesOn(View, Qt::Key_Return));
    QVERIFY(PassesOn(View, Qt::Key_Enter));
    QVERIFY(PassesOn(View, Qt::Key_Escape));
}

void TestExpanderPlainTextView::ScrollRangeFollowsTheLines()
{
    TPlainTextView View;
    View.resize(300, 200);
    View.show();
    QVERIFY(QTest::qWaitForWindowExposed(&View));
    QScrollBar* Bar = View.verticalScrollBar();

    View.ReplaceText(0, 0, QStringLiteral("line\n").repeated(1000));
    // The page step depends on the font and the height, so it is read and not assumed. With 10
    // rows the maximum would be 991.
    const int Rows = Bar->pageStep();
    QVERIFY(Rows > 1);
    // 1001 lines, the last one empty.
    QCOMPARE(Bar->maximum(), 1001 - Rows);
    QTest::keyClick(&View, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(Bar->value(), Bar->maximum());
    QTest::keyClick(&View, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(Bar->value(), 0);

    // A text that fits must bring the maximum to 0.
    View.ReplaceText(0, View.Text().size(), QStringLiteral("one line"));
    QCOMPARE(Bar->maximum(), 0);
}

QTEST_MAIN(TestExpanderPlainTextView)
#include "TestExpanderPlainTextView.moc"
