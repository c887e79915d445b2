#pragma once

// Paints the rows of the snippet tree: the node's image, its title elided on the right, and the
// selection. The tree is laid out and painted again on every keystroke, and the stock delegate
// lays each visible title out anew every time; this one keeps each title's layout, so a row
// painted again costs no text layout. The words found in a title are tinted, from where the
// cached layout puts its characters. It lives as long as its view and cannot fail: a node
// whose image index is not in the image list is painted without an image.

#include <QFont>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <vector>

namespace Quillary {

class TSnippetTreeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Images: the image list that TSnippetTreeModel::ImageIndexRole indexes.
    explicit TSnippetTreeDelegate(QList<QIcon> Images, QObject* Parent = nullptr);

    struct TRowLayout
    {
        QRect Image;
        QRect Title;
    };
    // Where a row's image and title go inside the row's rectangle Row.
    static TRowLayout LayOutRow(const QRect& Row, const QSize& ImageSize,
                                const QFontMetrics& Metrics);

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override;
    // The same height for every row of one font and image size, as uniform row heights assume.
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

private:
    struct TTitle
    {
        QStaticText Full;
        int FullWidth = 0;
        // The title elided to ElidedWidth; -1 until some row was too narrow for it.
        int ElidedWidth = -1;
        QStaticText Elided = {};
        // Where the cursor stands before each code unit and after the last; empty until a
        // word was found in the title.
        std::vector<qreal> CursorX = {};
    };

    // Title's entry, laid out in Option's font.
    TTitle& CachedTitle(const QString& Title, const QStyleOptionViewItem& Option) const;
    // Title's layout, elided when wider than Width.
    const QStaticText& FittedTitle(const QString& Title, const QStyleOptionViewItem& Option,
                                   int Width) const;

    // Tints the ranges of TSnippetTreeModel::FoundRangesRole in the title drawn at Title,
    // no further than Width.
    void PaintFoundWords(QPainter* Painter, const QStyleOptionViewItem& Option,
                         const QModelIndex& Index, const QRect& Title, int Width) const;

    QList<QIcon> FImages;
    // Layouts by title text, so a title that changes finds no stale layout; all in FTitleFont.
    mutable QHash<QString, TTitle> FTitles;
    mutable QFont FTitleFont;
};

} // namespace Quillary
