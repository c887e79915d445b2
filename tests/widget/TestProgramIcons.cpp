#include "Errors.h"
#include "ProgramIcons.h"

#include <QTest>

class TestProgramIcons : public QObject
{
    Q_OBJECT

private slots:
    void ImageListHasFourSmallImages_data();
    void ImageListHasFourSmallImages();
    void OtherIndexRaises();
    void ProgramIconIsTheSnippetImageInEverySize();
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
    QVERIFY_THROWS_EXCEPTION(EProgramError, ImageListIcon(-1));
    QVERIFY_THROWS_EXCEPTION(EProgramError, ImageListIcon(4));
}

// The tray shows image 2, so the windows and the tray carry one picture.
void TestProgramIcons::ProgramIconIsTheSnippetImageInEverySize()
{
    const QIcon Icon = ProgramIcon();
    QCOMPARE(Icon.availableSizes(),
             (QList<QSize>{QSize(16, 16), QSize(32, 32), QSize(48, 48), QSize(64, 64)}));
    QCOMPARE(Icon.pixmap(16).toImage(), ImageListIcon(2).pixmap(16).toImage());
    QCOMPARE(Icon.pixmap(64).size(), QSize(64, 64));
}

QTEST_MAIN(TestProgramIcons)
#include "TestProgramIcons.moc"
