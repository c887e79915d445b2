#pragma once

// A read-only view of a plain text of any length, lines separated by LF. A text box builds a
// paragraph object for every line, which for an expansion of megabytes takes most of a second
// on every change; this view keeps the text as it is and lays out only the lines in sight, so
// that replacing a part costs little more than copying the text. Lines are not wrapped. The
// user can select with the mouse or Ctrl+A and copy with Ctrl+C; Enter and Esc are left to the
// window. Nothing here fails.

#include <QAbstractScrollArea>
#include <QList>
#include <QString>

class QTextLayout;

namespace Fillora {

class TPlainTextView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit TPlainTextView(QWidget* Parent = nullptr);

    const QString& Text() const { return FText; }
    // Length characters at Start become Text; the selection goes.
    void ReplaceText(qsizetype Start, qsizetype Length, const QString& Text);
    QString SelectedText() const;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    qsizetype LineCount() const { return FLineStarts.size(); }
    QString LineText(qsizetype Line) const;
    // The line laid out at the view's left edge, its top at 0.
    void LayOutLine(qsizetype Line, QTextLayout& Layout) const;
    qsizetype PositionAt(const QPoint& Point) const;
    void Select(qsizetype Anchor, qsizetype Position);
    void UpdateScrollBars();

    QString FText;
    // Where each line starts in FText; the first at 0.
    QList<qsizetype> FLineStarts{0};
    // The widest line laid out so far, for the horizontal scroll bar.
    int FWidestLine = 0;
    qsizetype FAnchor = 0;
    qsizetype FPosition = 0;
};

} // namespace Fillora
