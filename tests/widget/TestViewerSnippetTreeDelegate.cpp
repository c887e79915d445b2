/*
 * Checks how a snippet tree's rows are measured and painted by rendering them into images and
 * reading the pixels. All tests but one call the delegate directly, with an option from RowOption
 * and a small model; the remaining one grabs a real tree view. Expected positions come from the
 * delegate's own LayOutRow, and whole rows are compared with what a new delegate paints. Each
 * palette role and each image has its own colour, so a single pixel tells what was drawn there.
 */
#include "viewer/catalogue/SnippetTreeModel.h"
#include "viewer/window/SnippetTreeDelegate.h"

#include <QPainter>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

using namespace Quillary;

namespace {

// Both the icons and the expected row heights are built from this size.
const QSize ImageSize(16, 16);
const QColor Background = Qt::white;
const QColor TextColor = Qt::black;
const QColor ActiveHighlight = Qt::blue;
const QColor ActiveHighlightedText = Qt::green;
const QColor InactiveHighlight = Qt::magenta;
const QColor InactiveHighlightedText = Qt::yellow;

QColor ImageColor(int Index)
{
    // Index 0 to 3 gives the hues 0, 90, 180 and 270. toRgb() is needed because QColor's
    // comparison includes the colour model, so an HSV colour would not equal one read from an
    // image.
    return QColor::fromHsv(Index * 90, 255, 160).toRgb();
}

// Four images of one colour each, so that a pixel tells which one was drawn.
QList<QIcon> ImageList()
{
    // Built on call and not kept as a constant beside the colours, because a QPixmap needs the
    // application object to exist.
    QList<QIcon> Images;
    for (int Index = 0; Index < 4; ++Index) {
        QPixmap Image(ImageSize);
        Image.fill(ImageColor(Index));
        Images.append(QIcon(Image));
    }
    return Images;
}

QPalette TestPalette()
{
    QPalette Palette;
    // Without a group the colour holds for all of them. Only the highlight pair differs between
    // active and inactive.
    Palette.setColor(QPalette::Base, Background);
    Palette.setColor(QPalette::Text, TextColor);
    Palette.setColor(QPalette::Active, QPalette::Highlight, ActiveHighlight);
    Palette.setColor(QPalette::Active, QPalette::HighlightedText, ActiveHighlightedText);
    Palette.setColor(QPalette::Inactive, QPalette::Highlight, InactiveHighlight);
    Palette.setColor(QPalette::Inactive, QPalette::HighlightedText, InactiveHighlightedText);
    return Palette;
}

// Large enough that a glyph's stems cover whole pixels in the pen's own colour.
QFont TestFont(int PixelSize = 20)
{
    QFont Font;
    // A size in pixels keeps the measurements independent of the screen's resolution.
    Font.setPixelSize(PixelSize);
    return Font;
}

QStyleOptionViewItem RowOption(const TSnippetTreeDelegate& Delegate, int Width, const QFont& Font,
                               QStyle::State State = QStyle::State_Enabled | QStyle::State_Active)
{
    QStyleOptionViewItem Option;
    Option.font = Font;
    // The option keeps font and metrics as separate fields, so setting the font alone would leave
    // the old metrics in place.
    Option.fontMetrics = QFontMetrics(Font);
    Option.decorationSize = ImageSize;
    Option.palette = TestPalette();
    Option.state = State;
    // Comes last, because sizeHint gets this same option and needs font, metrics and image size
    // filled in. An invalid index will do, since the height does not depend on the row.
    Option.rect = QRect(0, 0, Width, Delegate.sizeHint(Option, QModelIndex()).height());
    return Option;
}

// A one-row model whose node has Title and the snippet image.
class TRowModel : public QStandardItemModel
{
public:
    explicit TRowModel(const QString& Title)
    {
        auto* Item = new QStandardItem(Title);
        Item->setData(int(TSnippetTreeModel::SnippetImageIndex), TSnippetTreeModel::ImageIndexRole);
        // The model takes ownership of the item.
        appendRow(Item);
    }
    QModelIndex Row() const { return index(0, 0); }
    // Replaces the ranges to tint and leaves the title alone, so that one model can be painted
    // with and without them.
    void SetFound(const QList<TTextRange>& Ranges)
    {
        setData(Row(), QVariant::fromValue(Ranges), TSnippetTreeModel::FoundRangesRole);
    }
};

QImage PaintRow(const TSnippetTreeDelegate& Delegate, const QStyleOptionViewItem& Option,
                const QModelIndex& Index)
{
    QImage Image(Option.rect.size(), QImage::Format_RGB32);
    // A new QImage holds arbitrary memory. Without the fill, pixels the delegate leaves alone
    // would differ from run to run.
    Image.fill(Background);
    QPainter Painter(&Image);
    Delegate.paint(&Painter, Option, Index);
    return Image;
}

// What a delegate that has painted nothing before paints for Title.
QImage PaintFresh(const QString& Title, int Width, const QFont& Font)
{
    const TSnippetTreeDelegate Delegate(ImageList());
    const TRowModel Model(Title);
    return PaintRow(Delegate, RowOption(Delegate, Width, Font), Model.Row());
}

bool HasPixel(const QImage& Image, const QRect& Area, const QColor& Color)
{
    // QRect's bottom() and right() lie inside the rectangle, hence the inclusive bounds. An empty
    // area gives false.
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y) {
        for (int X = Area.left(); X <= Area.right(); ++X) {
            // Exact comparison: the blended edge pixels of a glyph do not count, so the font must
            // be large enough for pure ones.
            if (Image.pixelColor(X, Y) == Color)
                return true;
        }
    }
    return false;
}

} // namespace

class TestViewerSnippetTreeDelegate : public QObject
{
    Q_OBJECT

private slots:
    void EveryRowOfAFontHasOneHeight_data();
    void EveryRowOfAFontHasOneHeight();
    void SelectionTakesTheColoursOfTheWindowState_data();
    void SelectionTakesTheColoursOfTheWindowState();
    void TooLongTitleIsElidedOnTheRight_data();
    void TooLongTitleIsElidedOnTheRight();
    void KeptLayoutFollowsWhatChanged_data();
    void KeptLayoutFollowsWhatChanged();
    void TreeViewShowsImagesTitlesAndSelection();
    void FoundWordsAreTintedWhereTheyStand_data();
    void FoundWordsAreTintedWhereTheyStand();
};

void TestViewerSnippetTreeDelegate::EveryRowOfAFontHasOneHeight_data()
{
    QTest::addColumn<int>("PixelSize");
    QTest::newRow("font lower than the image") << 8;
    QTest::newRow("font higher than the image") << 30;
}

void TestViewerSnippetTreeDelegate::EveryRowOfAFontHasOneHeight()
{
    QFETCH(int, PixelSize);
    const TSnippetTreeDelegate Delegate(ImageList());
    const QStyleOptionViewItem Option = RowOption(Delegate, 200, TestFont(PixelSize));
    QStandardItemModel Model;
    // A short title, a long one that mixes accents with Japanese, and an empty one. Glyphs from a
    // fallback font may be taller, yet the height must not follow them.
    for (const QString& Title :
         {QStringLiteral("a"), QStringLiteral("Ágjy 漢字 ").repeated(20), QString()})
        Model.appendRow(new QStandardItem(Title));

    // The higher of text and image, plus two pixels. A font lower than the 16 pixel image gives
    // 18.
    const int Height = std::max(Option.fontMetrics.height(), ImageSize.height()) + 2;
    for (int Row = 0; Row < Model.rowCount(); ++Row)
        QCOMPARE(Delegate.sizeHint(Option, Model.index(Row, 0)).height(), Height);
}

void TestViewerSnippetTreeDelegate::SelectionTakesTheColoursOfTheWindowState_data()
{
    QTest::addColumn<QStyle::State>("State");
    QTest::addColumn<QColor>("Fill");
    QTest::addColumn<QColor>("Pen");
    const QStyle::State Enabled = QStyle::State_Enabled;
    QTest::newRow("selected, active window")
        << (Enabled | QStyle::State_Active | QStyle::State_Selected) << ActiveHighlight
        << ActiveHighlightedText;
    // Leaving out State_Active is what makes the window inactive, and the delegate must then use
    // the other highlight pair.
    QTest::newRow("selected, inactive window")
        << (Enabled | QStyle::State_Selected) << InactiveHighlight << InactiveHighlightedText;
    QTest::newRow("not selected") << (Enabled | QStyle::State_Active) << Background << TextColor;
}

void TestViewerSnippetTreeDelegate::SelectionTakesTheColoursOfTheWindowState()
{
    QFETCH(QStyle::State, State);
    QFETCH(QColor, Fill);
    QFETCH(QColor, Pen);
    const TSnippetTreeDelegate Delegate(ImageList());
    const TRowModel Model(QStringLiteral("HHH"));
    const QStyleOptionViewItem Option = RowOption(Delegate, 300, TestFont(), State);

    const QImage Image = PaintRow(Delegate, Option, Model.Row());
    const auto Layout = TSnippetTreeDelegate::LayOutRow(Option.rect, ImageSize, Option.fontMetrics);
    // Two opposite corners show that the fill spans the whole row and not just the title.
    QCOMPARE(Image.pixelColor(0, 0), Fill);
    QCOMPARE(Image.pixelColor(Option.rect.bottomRight()), Fill);
    // The upright stems of "HHH" give whole pixels in the pen's colour.
    QVERIFY(HasPixel(Image, Layout.Title, Pen));
    // The image keeps its own colour, in a selected row too.
    QCOMPARE(Image.pixelColor(Layout.Image.center()), ImageColor(2));
}

void TestViewerSnippetTreeDelegate::TooLongTitleIsElidedOnTheRight_data()
{
    QTest::addColumn<QString>("Title");
    QTest::addColumn<int>("Width");
    QTest::newRow("latin") << QStringLiteral("Quarterly report to the board of directors") << 150;
    QTest::newRow("japanese") << QStringLiteral("いつもお世話になっております。ご依頼の件") << 120;
    // With 16 of the 30 pixels taken by the image, at most 14 are left for the title.
    QTest::newRow("narrower than an ellipsis") << QStringLiteral("Quarterly report") << 30;
}

void TestViewerSnippetTreeDelegate::TooLongTitleIsElidedOnTheRight()
{
    QFETCH(QString, Title);
    QFETCH(int, Width);
    const TSnippetTreeDelegate Delegate(ImageList());
    const TRowModel Model(Title);
    const QStyleOptionViewItem Option = RowOption(Delegate, Width, TestFont());
    const int TitleWidth =
        TSnippetTreeDelegate::LayOutRow(Option.rect, ImageSize, Option.fontMetrics).Title.width();
    // Computed with the same metrics and title width as the painted row. The check below makes
    // sure that the row is really too narrow, as otherwise the comparison would show nothing.
    const QString Elided = Option.fontMetrics.elidedText(Title, Qt::ElideRight, TitleWidth);
    QVERIFY(Elided != Title);

    // The long title must look exactly like its shortened text painted as a title of its own, so
    // the cut, the ellipsis and the position are all compared at once.
    QCOMPARE(PaintRow(Delegate, Option, Model.Row()), PaintFresh(Elided, Width, Option.font));
}

void TestViewerSnippetTreeDelegate::KeptLayoutFollowsWhatChanged_data()
{
    QTest::addColumn<QString>("FirstTitle");
    QTest::addColumn<int>("FirstWidth");
    QTest::addColumn<int>("FirstPixelSize");
    QTest::addColumn<QString>("Title");
    QTest::addColumn<int>("Width");
    QTest::addColumn<int>("PixelSize");
    const QString Long = QStringLiteral("Quarterly report to the board");
    // Each row changes one thing between two paintings by one delegate: the title, the font size
    // or the width.
    QTest::newRow("title changed") << "Alpha" << 300 << 20 << "Beta" << 300 << 20;
    QTest::newRow("larger font, same title") << Long << 250 << 12 << Long << 250 << 24;
    QTest::newRow("row narrowed") << Long << 400 << 20 << Long << 150 << 20;
    // The second cut has to start from the full title and not from the text already shortened for
    // 200 pixels.
    QTest::newRow("elided row narrowed again") << Long << 200 << 20 << Long << 120 << 20;
    // The wider row must show more of the title again, so a shortened text may not be kept.
    QTest::newRow("elided row widened") << Long << 150 << 20 << Long << 400 << 20;
}

void TestViewerSnippetTreeDelegate::KeptLayoutFollowsWhatChanged()
{
    QFETCH(QString, FirstTitle);
    QFETCH(int, FirstWidth);
    QFETCH(int, FirstPixelSize);
    QFETCH(QString, Title);
    QFETCH(int, Width);
    QFETCH(int, PixelSize);
    const TSnippetTreeDelegate Delegate(ImageList());
    TRowModel Model(FirstTitle);
    // The image is dropped; this call is there so that the delegate has painted the row once
    // before the change.
    PaintRow(Delegate, RowOption(Delegate, FirstWidth, TestFont(FirstPixelSize)), Model.Row());

    Model.setData(Model.Row(), Title);
    const QImage Then =
        PaintRow(Delegate, RowOption(Delegate, Width, TestFont(PixelSize)), Model.Row());
    // Whatever the delegate kept from the first painting must leave no trace, so the result has to
    // equal that of one without a past.
    QCOMPARE(Then, PaintFresh(Title, Width, TestFont(PixelSize)));
}

void TestViewerSnippetTreeDelegate::TreeViewShowsImagesTitlesAndSelection()
{
    // The list owns the records moved into it. Declared before the model built from it, it is also
    // destroyed after that model.
    TSnippetList Snippets(TSnippetList::OwnsRecords);
    for (const QString& Path :
         {QStringLiteral("/base/Folder/First.snippet"), QStringLiteral("/base/Second.snippet"),
          QStringLiteral("/base/Third.snippet")}) {
        auto Record = std::make_unique<TSnippet>();
        Record->SetPath(Path);
        Snippets.Add(std::move(Record));
    }
    TSnippetTreeModel Model;
    Model.BuildSnippetTree(Snippets, QStringLiteral("/base"));
    QTreeView View;
    TSnippetTreeDelegate Delegate(ImageList());
    // The view takes ownership of neither delegate nor model, so both can live on the stack.
    View.setItemDelegate(&Delegate);
    View.setModel(&Model);
    // The view then measures one row and uses its height for all, which relies on the delegate
    // giving every title the same height.
    View.setUniformRowHeights(true);
    View.setRootIsDecorated(false);
    // Top-level rows start at the left edge because the root is not decorated; First, one level
    // down, starts 19 pixels further in.
    View.setIndentation(19);
    View.setIconSize(ImageSize);
    View.setHeaderHidden(true);
    // One highlight whether or not the offscreen window counts as active.
    QPalette Palette = TestPalette();
    Palette.setColor(QPalette::Highlight, ActiveHighlight);
    View.setPalette(Palette);
    View.setFont(TestFont());
    View.resize(300, 200);
    View.expandAll();
    // The folder comes before the snippets of its level, so Second and Third are rows 1 and 2.
    const QModelIndex Folder = Model.index(0, 0);
    const QModelIndex First = Model.index(0, 0, Folder);
    const QModelIndex Second = Model.index(1, 0);
    const QModelIndex Third = Model.index(2, 0);
    View.setCurrentIndex(Second);
    View.show();
    QVERIFY(QTest::qWaitForWindowExposed(&View));

    // visualRect gives viewport coordinates, so the viewport is grabbed and not the whole view
    // with its frame.
    const QImage Image = View.viewport()->grab().toImage();
    const QFontMetrics Metrics(View.font());
    const auto Row = [&](const QModelIndex& Index) {
        return TSnippetTreeDelegate::LayOutRow(View.visualRect(Index), ImageSize, Metrics);
    };
    for (const QModelIndex& Index : {Folder, First, Second, Third})
        QCOMPARE(View.visualRect(Index).height(),
                 std::max(Metrics.height(), ImageSize.height()) + 2);
    QCOMPARE(Image.pixelColor(Row(Folder).Image.center()), ImageColor(0));
    for (const QModelIndex& Snippet : {First, Second, Third}) {
        const auto Layout = Row(Snippet);
        QCOMPARE(Image.pixelColor(Layout.Image.center()), ImageColor(2));
        // These short titles do not reach the right end of their area, so the pixel there shows
        // the row's fill: the highlight for Second, the base colour for the others.
        QCOMPARE(Image.pixelColor(Layout.Title.right(), Layout.Title.center().y()),
                 Snippet == Second ? ActiveHighlight : Background);
    }
    QVERIFY(HasPixel(Image, Row(Third).Title, TextColor));
    QVERIFY(Row(First).Image.left() > Row(Second).Image.left());
}

void TestViewerSnippetTreeDelegate::FoundWordsAreTintedWhereTheyStand_data()
{
    QTest::addColumn<QString>("Title");
    QTest::addColumn<qsizetype>("Start");
    QTest::addColumn<qsizetype>("Length");
    QTest::addColumn<int>("Width");
    QTest::addColumn<bool>("Selected");

    QTest::newRow("first word") << "Mail header" << qsizetype(0) << qsizetype(4) << 400 << false;
    // Characters 5 to 7 of "Mail header" are "hea": a range may end in the middle of a word.
    QTest::newRow("word inside") << "Mail header" << qsizetype(5) << qsizetype(3) << 400 << false;
    QTest::newRow("selected row") << "Mail header" << qsizetype(5) << qsizetype(6) << 400 << true;
    // Four characters and a full-width space come first, so the word starts at 5.
    QTest::newRow("Japanese") << QStringLiteral("お知らせ　メール") << qsizetype(5) << qsizetype(3)
                              << 400 << false;
    // "Quarterly rep…": the tint stops where the ellipsis begins.
    QTest::newRow("word cut by the ellipsis") << "Quarterly report to the board of directors"
                                              << qsizetype(10) << qsizetype(6) << 150 << false;
}

// The tint is the only difference from the row painted without words, and it spans the word.
void TestViewerSnippetTreeDelegate::FoundWordsAreTintedWhereTheyStand()
{
    QFETCH(QString, Title);
    QFETCH(qsizetype, Start);
    QFETCH(qsizetype, Length);
    QFETCH(int, Width);
    QFETCH(bool, Selected);
    const TSnippetTreeDelegate Delegate(ImageList());
    TRowModel Model(Title);
    QStyle::State State = QStyle::State_Enabled | QStyle::State_Active;
    if (Selected)
        State |= QStyle::State_Selected;
    const QStyleOptionViewItem Option = RowOption(Delegate, Width, TestFont(), State);
    // The same delegate paints both images, so the second one also shows that new ranges are
    // noticed while title, font and width stay the same.
    const QImage Plain = PaintRow(Delegate, Option, Model.Row());
    Model.SetFound({{Start, Length}});
    const QImage Tinted = PaintRow(Delegate, Option, Model.Row());

    // Ends up as the leftmost column in which any pixel differs, and Last as the rightmost. Both
    // stay -1 when the images are equal, and the check of Last then fails.
    int First = -1;
    int Last = -1;
    for (int X = 0; X < Plain.width(); ++X) {
        for (int Y = 0; Y < Plain.height(); ++Y) {
            if (Plain.pixel(X, Y) != Tinted.pixel(X, Y)) {
                First = First < 0 ? X : First;
                Last = X;
                // One differing pixel settles the column; the outer loop goes on with the next.
                break;
            }
        }
    }
    const QRect TitleRect =
        TSnippetTreeDelegate::LayOutRow(Option.rect, ImageSize, Option.fontMetrics).Title;
    const int Left = TitleRect.left();
    const int WordLeft = Left + Option.fontMetrics.horizontalAdvance(Title.left(Start));
    // The word's right edge or, in a title too long for its area, the place where the ellipsis
    // begins. INT_MAX takes that second limit out when the title fits.
    const int WordRight =
        std::min(Left + Option.fontMetrics.horizontalAdvance(Title.left(Start + Length)),
                 Option.fontMetrics.horizontalAdvance(Title) <= TitleRect.width()
                     ? INT_MAX
                     : TitleRect.right() + 1 - Option.fontMetrics.horizontalAdvance(u'…'));
    // One pixel of tolerance on either side allows for rounding of the text widths.
    QVERIFY2(First >= WordLeft - 1 && First <= WordLeft + 1,
             qPrintable(QStringLiteral("from %1, word from %2").arg(First).arg(WordLeft)));
    // Last is a column inside the tint while WordRight is the edge behind it, so the exact value
    // is WordRight - 1, again with one pixel either way.
    QVERIFY2(Last >= WordRight - 2 && Last <= WordRight,
             qPrintable(QStringLiteral("to %1, word to %2").arg(Last).arg(WordRight)));
}

// Supplies main with a QApplication, which fonts, pixmaps and the tree view need.
QTEST_MAIN(TestViewerSnippetTreeDelegate)
#include "TestViewerSnippetTreeDelegate.moc"
