/*
 * Shows a text held as one string together with a list of the offsets where its lines start.
 * ReplaceText changes both in step, and painting and mouse handling work from them, laying out a
 * line afresh whenever it is needed. The selection is a pair of offsets into the text: the anchor
 * stays put while the position follows the mouse. The vertical scroll bar counts lines and the
 * horizontal one pixels. Painting also measures the lines it draws and widens the horizontal range
 * to suit.
 */
#include "expander/window/PlainTextView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace Fillora {

namespace {

// Room between the frame and the text, as a text box leaves it.
constexpr int Margin = 4;

} // namespace

TPlainTextView::TPlainTextView(QWidget* Parent) : QAbstractScrollArea(Parent)
{
    // Lets both a click and the Tab key give the view the focus, which it needs to receive the
    // copy and scrolling keys.
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    UpdateScrollBars();
}

// Start and Start + Length must lie within the text. They are not checked here, and the later line
// starts move by the full difference in length.
void TPlainTextView::ReplaceText(qsizetype Start, qsizetype Length, const QString& Text)
{
    FText.replace(Start, Length, Text);
    // The lines that began inside the replaced part give way to those that begin in Text.
    const auto Begin = FLineStarts.cbegin();
    const qsizetype First = std::upper_bound(Begin, FLineStarts.cend(), Start) - Begin;
    const qsizetype End =
        std::upper_bound(Begin + First, FLineStarts.cend(), Start + Length) - Begin;
    QList<qsizetype> Starts = FLineStarts.mid(0, First);
    for (qsizetype Break = Text.indexOf(u'\n'); Break >= 0; Break = Text.indexOf(u'\n', Break + 1))
        Starts.append(Start + Break + 1);
    const qsizetype Shift = Text.size() - Length;
    for (qsizetype Line = End; Line < FLineStarts.size(); ++Line)
        Starts.append(FLineStarts[Line] + Shift);
    FLineStarts = std::move(Starts);

    // The old width and selection offsets may not fit the new text. The next paint measures the
    // width again. The scroll bars come after the new line starts, since their range depends on
    // LineCount.
    FWidestLine = 0;
    FAnchor = FPosition = 0;
    UpdateScrollBars();
    viewport()->update();
}

QString TPlainTextView::SelectedText() const
{
    // Dragging backwards leaves the position before the anchor, so the two are put in order first.
    const qsizetype Start = std::min(FAnchor, FPosition);
    return FText.mid(Start, std::max(FAnchor, FPosition) - Start);
}

QString TPlainTextView::LineText(qsizetype Line) const
{
    const qsizetype Start = FLineStarts[Line];
    // Stops before the LF that ends the line; the last line has none and runs to the end of the
    // text. For "ab\ncd" the lines are 0 to 2 and 3 to 5.
    const qsizetype End = Line + 1 < LineCount() ? FLineStarts[Line + 1] - 1 : FText.size();
    return FText.mid(Start, End - Start);
}

void TPlainTextView::LayOutLine(qsizetype Line, QTextLayout& Layout) const
{
    Layout.setText(LineText(Line));
    Layout.setFont(font());
    QTextOption Option;
    Option.setWrapMode(QTextOption::NoWrap);
    Layout.setTextOption(Option);
    Layout.beginLayout();
    // With wrapping off, one line takes the whole text, so callers read it as lineAt(0). Painting
    // and PositionAt share this layout, which keeps clicks in agreement with what is drawn.
    Layout.createLine();
    Layout.endLayout();
}

qsizetype TPlainTextView::PositionAt(const QPoint& Point) const
{
    // Rounds down rather than towards zero, so that a point above the text gives a negative row.
    // With a spacing of 20, y = -10 gives -14 / 20 and row -1, the line above the first one in
    // sight. The clamp then keeps the line within the text.
    const int Row = int(std::floor(double(Point.y() - Margin) / fontMetrics().lineSpacing()));
    const qsizetype Line =
        std::clamp<qsizetype>(verticalScrollBar()->value() + Row, 0, LineCount() - 1);
    QTextLayout Layout;
    LayOutLine(Line, Layout);
    return FLineStarts[Line] +
           Layout.lineAt(0).xToCursor(Point.x() - Margin + horizontalScrollBar()->value());
}

void TPlainTextView::Select(qsizetype Anchor, qsizetype Position)
{
    FAnchor = Anchor;
    FPosition = Position;
    viewport()->update();
}

void TPlainTextView::UpdateScrollBars()
{
    // Counts whole rows only, and at least one, so that a very low viewport still has a page step.
    // With a height of 208 and a spacing of 20 there are 10 rows, and 100 lines give a maximum of
    // 90.
    const int Rows = std::max(1, (viewport()->height() - 2 * Margin) / fontMetrics().lineSpacing());
    verticalScrollBar()->setRange(0, int(std::max<qsizetype>(0, LineCount() - Rows)));
    verticalScrollBar()->setPageStep(Rows);
    verticalScrollBar()->setSingleStep(1);
    // Leaves a margin on both sides: a widest line of 500 in a viewport of 300 scrolls by up to
    // 208.
    horizontalScrollBar()->setRange(0, std::max(0, FWidestLine + 2 * Margin - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(fontMetrics().averageCharWidth() * 4);
}

void TPlainTextView::paintEvent(QPaintEvent*)
{
    QPainter Painter(viewport());
    Painter.setPen(palette().color(QPalette::Text));
    QTextCharFormat Selected;
    Selected.setBackground(palette().brush(QPalette::Highlight));
    Selected.setForeground(palette().brush(QPalette::HighlightedText));
    const qsizetype SelectionStart = std::min(FAnchor, FPosition);
    const qsizetype SelectionEnd = std::max(FAnchor, FPosition);
    const int LineHeight = fontMetrics().lineSpacing();
    const qsizetype FirstLine = verticalScrollBar()->value();
    int Widest = FWidestLine;
    for (qsizetype Line = FirstLine; Line < LineCount(); ++Line) {
        const int Top = Margin + int(Line - FirstLine) * LineHeight;
        // Tests the top edge, so a last line that is only partly in sight is still drawn.
        if (Top >= viewport()->height())
            break;
        QTextLayout Layout;
        LayOutLine(Line, Layout);
        const qsizetype Start = FLineStarts[Line];
        // Cuts the selection down to this line, in offsets from its start. A selection from 2 to 8
        // on a line of 4 characters starting at 5 gives 0 to 3. Where they do not meet, From is
        // not below To and nothing is highlighted.
        const qsizetype From = std::max(SelectionStart, Start) - Start;
        const qsizetype To = std::min(SelectionEnd, Start + Layout.text().size()) - Start;
        QList<QTextLayout::FormatRange> Selections;
        if (From < To)
            Selections.append({int(From), int(To - From), Selected});
        Layout.draw(&Painter, QPointF(Margin - horizontalScrollBar()->value(), Top), Selections);
        Widest = std::max(Widest, int(std::ceil(Layout.lineAt(0).naturalTextWidth())));
    }
    // Only lines that have been in sight count; the scroll bar grows as wider ones come.
    if (Widest != FWidestLine) {
        // The width can only grow here, so painting the same lines again finds no change and does
        // not update the bars a second time.
        FWidestLine = Widest;
        UpdateScrollBars();
    }
}

void TPlainTextView::resizeEvent(QResizeEvent* Event)
{
    QAbstractScrollArea::resizeEvent(Event);
    UpdateScrollBars();
}

void TPlainTextView::changeEvent(QEvent* Event)
{
    QAbstractScrollArea::changeEvent(Event);
    if (Event->type() == QEvent::FontChange) {
        // Widths measured in the old font no longer count; the next paint measures the lines in
        // sight again.
        FWidestLine = 0;
        UpdateScrollBars();
    }
}

void TPlainTextView::keyPressEvent(QKeyEvent* Event)
{
    if (Event == QKeySequence::Copy) {
        // Without a selection the clipboard keeps what it holds instead of being emptied.
        if (FAnchor != FPosition)
            QGuiApplication::clipboard()->setText(SelectedText());
    } else if (Event == QKeySequence::SelectAll) {
        Select(0, FText.size());
    } else if (Event == QKeySequence::MoveToStartOfDocument) {
        verticalScrollBar()->setValue(0);
    } else if (Event == QKeySequence::MoveToEndOfDocument) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    } else {
        // Scrolling keys; the rest goes on to the window.
        QAbstractScrollArea::keyPressEvent(Event);
    }
}

void TPlainTextView::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(Event);
        return;
    }
    const qsizetype Position = PositionAt(Event->position().toPoint());
    // Shift keeps the old anchor and so extends the selection; a plain click puts both ends at the
    // same place, which clears it.
    Select(Event->modifiers() & Qt::ShiftModifier ? FAnchor : Position, Position);
}

void TPlainTextView::mouseMoveEvent(QMouseEvent* Event)
{
    if (!(Event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(Event);
        return;
    }
    // Dragging past an edge scrolls, a line per move.
    const QPoint Point = Event->position().toPoint();
    // Scrolls before PositionAt reads the scroll bar, so the selection reaches the line that has
    // just come into sight.
    if (Point.y() < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (Point.y() >= viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    Select(FAnchor, PositionAt(Point));
}

void TPlainTextView::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(Event);
        return;
    }
    // The desktop's primary selection, which a middle click pastes elsewhere.
    QClipboard* Clipboard = QGuiApplication::clipboard();
    // A click that selects nothing leaves the primary selection alone, as does a platform that has
    // none.
    if (FAnchor != FPosition && Clipboard->supportsSelection())
        Clipboard->setText(SelectedText(), QClipboard::Selection);
}

} // namespace Fillora
