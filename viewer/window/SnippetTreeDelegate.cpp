/*
 * Draws the rows of the snippet tree: selection background, icon, tint behind the found words,
 * then the title. Measuring and painting share one cache of laid-out titles, so a row that
 * sizeHint has measured is usually painted without laying out its text again. The cache serves one
 * font at a time and is changed from const methods. CachedTitle and FittedTitle return references
 * into it, which hold only until the next call that may clear it or add to it.
 */
#include "viewer/window/SnippetTreeDelegate.h"

#include "viewer/catalogue/SnippetTreeModel.h"

#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace Quillary {

namespace {

// The stock delegate's spacing, so that the tree looks as it did with it.
constexpr int VerticalMargin = 1;
// Used three times across a row: before the image, between image and title, and after the title.
// LayOutRow and sizeHint must agree on this.
constexpr int HorizontalMargin = 3;

// Scrolling through a large tree meets every title once; the layouts kept stay bounded.
constexpr qsizetype MaxCachedTitles = 4096;

QStaticText PreparedText(const QString& Text, const QFont& Font)
{
    QStaticText Prepared(Text);
    // A title such as "<b>" is a file name, never markup.
    Prepared.setTextFormat(Qt::PlainText);
    // Lays the text out now for the font that paint sets on the painter; drawing with a different
    // font would lay it out again.
    Prepared.prepare(QTransform(), Font);
    return Prepared;
}

// Where the cursor stands before each code unit of Text and after the last, laid out on one
// line as QStaticText lays it out.
std::vector<qreal> CursorPositions(const QString& Text, const QFont& Font)
{
    QTextLayout Layout(Text, Font);
    QTextOption Option;
    Option.setWrapMode(QTextOption::NoWrap);
    Layout.setTextOption(Option);
    Layout.beginLayout();
    QTextLine Line = Layout.createLine();
    Layout.endLayout();
    // One entry more than there are code units, so that the end of a range at the end of the text
    // has a position: "abc" gives four. Without a valid line all stay 0, and no range gets any
    // width.
    std::vector<qreal> Positions(Text.size() + 1, 0);
    if (Line.isValid()) {
        for (qsizetype Cursor = 0; Cursor <= Text.size(); ++Cursor)
            Positions[Cursor] = Line.cursorToX(int(Cursor));
    }
    return Positions;
}

// Disabled takes precedence over the window's active state.
QPalette::ColorGroup ColorGroup(const QStyleOptionViewItem& Option)
{
    if (!(Option.state & QStyle::State_Enabled))
        return QPalette::Disabled;
    return Option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
}

} // namespace

TSnippetTreeDelegate::TSnippetTreeDelegate(QList<QIcon> Images, QObject* Parent)
    : QStyledItemDelegate(Parent), FImages(std::move(Images))
{}

// QRect::right() is the last pixel inside, hence the + 1 in both places. A row from 0 with width
// 125 and an image 16 wide puts the image at 3 to 18 and the title at 22 with width 100. A row too
// narrow for a title gives width 0, not a negative one.
TSnippetTreeDelegate::TRowLayout TSnippetTreeDelegate::LayOutRow(const QRect& Row,
                                                                 const QSize& ImageSize,
                                                                 const QFontMetrics& Metrics)
{
    const QRect Image(
        QPoint(Row.left() + HorizontalMargin, Row.top() + (Row.height() - ImageSize.height()) / 2),
        ImageSize);
    const int TitleLeft = Image.right() + 1 + HorizontalMargin;
    const QRect Title(TitleLeft, Row.top() + (Row.height() - Metrics.height()) / 2,
                      std::max(0, Row.right() + 1 - HorizontalMargin - TitleLeft),
                      Metrics.height());
    return {Image, Title};
}

TSnippetTreeDelegate::TTitle&
TSnippetTreeDelegate::CachedTitle(const QString& Title, const QStyleOptionViewItem& Option) const
{
    // The whole cache is dropped at once, for a new font or when full. This comes before the
    // lookup, so a full cache is emptied even when it holds the title asked for.
    if (Option.font != FTitleFont || FTitles.size() >= MaxCachedTitles) {
        FTitles.clear();
        FTitleFont = Option.font;
    }
    auto Found = FTitles.find(Title);
    if (Found == FTitles.end()) {
        QStaticText Full = PreparedText(Title, Option.font);
        // Rounded up, so that a title of width 100.2 counts as 101 and a column sized from
        // sizeHint shows it without an ellipsis.
        const int Width = int(std::ceil(Full.size().width()));
        Found = FTitles.insert(Title, {std::move(Full), Width});
    }
    return *Found;
}

const QStaticText& TSnippetTreeDelegate::FittedTitle(const QString& Title,
                                                     const QStyleOptionViewItem& Option,
                                                     int Width) const
{
    TTitle& Cached = CachedTitle(Title, Option);
    if (Cached.FullWidth <= Width)
        return Cached.Full;
    // One shortened form is kept per title, for the last width asked for; resizing the column
    // replaces it.
    if (Cached.ElidedWidth != Width) {
        Cached.Elided =
            PreparedText(Option.fontMetrics.elidedText(Title, Qt::ElideRight, Width), Option.font);
        Cached.ElidedWidth = Width;
    }
    return Cached.Elided;
}

void TSnippetTreeDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                                 const QModelIndex& Index) const
{
    const TRowLayout Layout = LayOutRow(Option.rect, Option.decorationSize, Option.fontMetrics);
    const QPalette::ColorGroup Group = ColorGroup(Option);
    const bool Selected = Option.state & QStyle::State_Selected;
    Painter->save();
    if (Selected)
        Painter->fillRect(Option.rect, Option.palette.brush(Group, QPalette::Highlight));
    bool HasImage = false;
    // A missing or unknown image index leaves the icon out, but its space stays, so the titles
    // remain aligned.
    const int Image = Index.data(TSnippetTreeModel::ImageIndexRole).toInt(&HasImage);
    if (HasImage && Image >= 0 && Image < FImages.size())
        FImages[Image].paint(Painter, Layout.Image);
    // Painted after the selection background and before the title, so the tint lies behind the
    // letters.
    PaintFoundWords(Painter, Option, Index, Layout.Title, Layout.Title.width());
    Painter->setFont(Option.font);
    Painter->setPen(
        Option.palette.color(Group, Selected ? QPalette::HighlightedText : QPalette::Text));
    Painter->drawStaticText(Layout.Title.topLeft(),
                            FittedTitle(Index.data().toString(), Option, Layout.Title.width()));
    Painter->restore();
}

void TSnippetTreeDelegate::PaintFoundWords(QPainter* Painter, const QStyleOptionViewItem& Option,
                                           const QModelIndex& Index, const QRect& Title,
                                           int Width) const
{
    const auto Ranges = Index.data(TSnippetTreeModel::FoundRangesRole).value<QList<TTextRange>>();
    if (Ranges.isEmpty())
        return;
    const QString Text = Index.data().toString();
    TTitle& Cached = CachedTitle(Text, Option);
    // Measured only once a title has found words. Even an empty title yields one entry, so a size
    // that differs means not measured yet.
    if (Cached.CursorX.size() != std::size_t(Text.size()) + 1)
        Cached.CursorX = CursorPositions(Text, Option.font);
    // An elided title shows only what fits before its ellipsis.
    const qreal Shown =
        Cached.FullWidth <= Width
            ? Width
            : std::max(0, Width - Option.fontMetrics.horizontalAdvance(QStringLiteral("…")));
    // A selected row is already filled with the highlight colour, on which a tint of the same
    // colour would not show.
    QColor Tint = Option.palette.color(ColorGroup(Option), Option.state & QStyle::State_Selected
                                                               ? QPalette::HighlightedText
                                                               : QPalette::Highlight);
    Tint.setAlpha(72);
    for (const TTextRange& Range : Ranges) {
        // A range outside the title would index past CursorX and is skipped; one that ends exactly
        // at the end of the title is valid.
        if (Range.Start < 0 || Range.Start + Range.Length > Text.size())
            continue;
        const qreal From = Cached.CursorX[Range.Start];
        const qreal To = Cached.CursorX[Range.Start + Range.Length];
        // In right-to-left text the position falls as the index grows, so the two ends are put in
        // order. The right end is then cut at Shown: with 90 shown, a word from 80 to 120 is
        // tinted from 80 to 90, and one starting at 95 not at all.
        const qreal Left = std::min(From, To);
        const qreal Right = std::min(std::max(From, To), Shown);
        if (Right > Left)
            Painter->fillRect(
                QRectF(Title.left() + Left, Title.top(), Right - Left, Title.height()), Tint);
    }
}

QSize TSnippetTreeDelegate::sizeHint(const QStyleOptionViewItem& Option,
                                     const QModelIndex& Index) const
{
    // Asks for the full title's width, not the shortened one, and leaves the title in the cache
    // for paint. The sum mirrors LayOutRow: 9 for the margins, 16 for an image and 100 for a title
    // make 125.
    const int TitleWidth = CachedTitle(Index.data().toString(), Option).FullWidth;
    return {3 * HorizontalMargin + Option.decorationSize.width() + TitleWidth,
            std::max(Option.fontMetrics.height(), Option.decorationSize.height()) +
                2 * VerticalMargin};
}

} // namespace Quillary
