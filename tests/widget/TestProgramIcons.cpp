/*
 * Checks the icons that ImageListIcon and ProgramIcon hand out: the sizes they offer, the picture
 * at each size, and that icons a user must tell apart do differ. The _data slots supply the rows
 * with which their namesakes run once per index or program. Pictures are compared as QImage, pixel
 * by pixel, since QIcon has no such comparison.
 */
#include "common/core/Errors.h"
#include "common/ui/ProgramIcons.h"

#include <QTest>

// Lets the enum be a column of test data.
Q_DECLARE_METATYPE(TProgramKind)

class TestProgramIcons : public QObject
{
    Q_OBJECT

private slots:
    void ImageListHasFourSmallImages_data();
    void ImageListHasFourSmallImages();
    void OtherIndexRaises();
    void ProgramIconIsDrawnInEverySize_data();
    void ProgramIconIsDrawnInEverySize();
    void ProgramsHaveIconsOfTheirOwn();
};

void TestProgramIcons::ImageListHasFourSmallImages_data()
{
    QTest::addColumn<int>("Index");
    for (int Index = 0; Index < 4; ++Index)
        QTest::addRow("%d", Index) << Index;
}

void TestProgramIcons::ImageListHasFourSmallImages()
{
    QFETCH(int, Index);
    const QIcon Icon = ImageListIcon(Index);
    QVERIFY(!Icon.isNull());
    // Comparing the whole list fails on an extra size as well as on a missing one.
    QCOMPARE(Icon.availableSizes(), QList<QSize>{QSize(16, 16)});
    QCOMPARE(Icon.pixmap(16).size(), QSize(16, 16));
    // Each index has an image of its own.
    for (int Other = 0; Other < 4; ++Other) {
        if (Other != Index)
            QVERIFY(ImageListIcon(Other).pixmap(16).toImage() != Icon.pixmap(16).toImage());
    }
}

void TestProgramIcons::OtherIndexRaises()
{
    // Valid indexes are 0 to 3, so -1 and 4 are the nearest values outside.
    QVERIFY_THROWS_EXCEPTION(EProgramError, ImageListIcon(-1));
    QVERIFY_THROWS_EXCEPTION(EProgramError, ImageListIcon(4));
}

// Ascending, because the list is compared with availableSizes() in order.
const QList<int> DrawnSizes = {16, 22, 24, 32, 48, 64, 128, 256};

void TestProgramIcons::ProgramIconIsDrawnInEverySize_data()
{
    QTest::addColumn<TProgramKind>("Program");
    QTest::newRow("viewer") << TProgramKind::Viewer;
    QTest::newRow("expander") << TProgramKind::Expander;
}

void TestProgramIcons::ProgramIconIsDrawnInEverySize()
{
    QFETCH(TProgramKind, Program);
    const QIcon Icon = ProgramIcon(Program);
    QList<QSize> Expected;
    for (int Size : DrawnSizes)
        Expected.append(QSize(Size, Size));
    QCOMPARE(Icon.availableSizes(), Expected);
    for (int Size : DrawnSizes) {
        // Each size is a drawing of its own, not a neighbour scaled by QIcon.
        const QImage Image = Icon.pixmap(Size).toImage();
        QCOMPARE(Image.size(), QSize(Size, Size));
        // Images of different formats are unequal even with the same pixels, so the file's image
        // is converted first. For the viewer at 16 the file is :/icons/quillary-16.png.
        QCOMPARE(Image, QImage(QStringLiteral(":/icons/%1-%2.png")
                                   .arg(Program == TProgramKind::Viewer ? "quillary" : "fillora")
                                   .arg(Size))
                            .convertToFormat(Image.format()));
    }
}

// A user tells the two programs' windows apart, and either from a snippet file.
void TestProgramIcons::ProgramsHaveIconsOfTheirOwn()
{
    const QIcon Viewer = ProgramIcon(TProgramKind::Viewer);
    const QIcon Expander = ProgramIcon(TProgramKind::Expander);
    for (int Size : DrawnSizes)
        QVERIFY2(Viewer.pixmap(Size).toImage() != Expander.pixmap(Size).toImage(),
                 qPrintable(QString::number(Size)));
    // Index 2 is the snippet file's image; the list's images exist only at 16, hence the one size
    // compared.
    const QImage Snippet = ImageListIcon(2).pixmap(16).toImage();
    QVERIFY(Viewer.pixmap(16).toImage() != Snippet);
    QVERIFY(Expander.pixmap(16).toImage() != Snippet);
}

QTEST_MAIN(TestProgramIcons)
#include "TestProgramIcons.moc"
