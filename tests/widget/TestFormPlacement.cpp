/*
 * Checks how TFormPlacement keeps a window's rectangle, state and one extra number in an INI file
 * and puts them back. Each test starts with a new temporary directory; the file is either written
 * by one window and read by a second, or filled by hand with a [MainForm] section. A stored
 * rectangle is left, top, right, bottom, where right is left + width and bottom is top + height. A
 * save counts only after a restore, so the tests restore first, even when nothing is stored.
 */
#include "common/ui/FormPlacement.h"
#include "tests/support/TestFiles.h"

#include <QFileInfo>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace {

// Besides being the expected result, this tells RoundTrip when maximising has arrived: the
// geometry is then no longer this one.
const QRect SavedRect(100, 120, 400, 300);

// A window with one stored property, as the programs' windows bind them.
class TPlacedWindow
{
public:
    // Both functions capture this and read PaneHeight only when they are called, so it does not
    // matter that it is initialised after Placement.
    explicit TPlacedWindow(const QString& IniFileName) : Placement(Window, IniFileName)
    {
        Window.setObjectName(QStringLiteral("MainForm"));
        Placement.AddStoredProperty(
            QStringLiteral("PanelTreeView_Height"), [this] { return PaneHeight; },
            [this](int Value) { PaneHeight = Value; });
    }

    // As the first show does it: visible first, then restored.
    bool ShowAndRestore()
    {
        // On a timeout this returns false with nothing restored, and the caller's QVERIFY ends the
        // test.
        Window.show();
        if (!QTest::qWaitForWindowExposed(&Window))
            return false;
        Placement.RestorePlacement();
        return true;
    }

    // Must stay declared before Placement, whose constructor is given this widget. Members are
    // built in this order and destroyed in reverse, so the widget also outlives the placement.
    QWidget Window;
    TFormPlacement Placement;
    // The tests store 77 or 9, so a value of 50 after a restore would mean that nothing was read.
    int PaneHeight = 50;
};

} // namespace

class TestFormPlacement : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void RoundTrip_data();
    void RoundTrip();
    void SectionWrittenByHand_data();
    void SectionWrittenByHand();
    void MissingNumbersKeepTheWindowsEdges();
    void RectOffTheScreenIsFittedOntoIt_data();
    void RectOffTheScreenIsFittedOntoIt();
    void RectNoScreenHoldsIsIgnored_data();
    void RectNoScreenHoldsIsIgnored();
    void SaveBeforeRestoreWritesNothing();

private:
    // Assigning a new directory in init() deletes the previous one with its file.
    std::unique_ptr<QTemporaryDir> FDir;
    // Only the name is made in init(), not the file, so a test begins with nothing stored.
    QString FPath;
};

void TestFormPlacement::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    FPath = FDir->filePath(QStringLiteral("Quillary.ini"));
}

void TestFormPlacement::RoundTrip_data()
{
    QTest::addColumn<Qt::WindowState>("State");

    QTest::newRow("normal") << Qt::WindowNoState;
    QTest::newRow("maximised") << Qt::WindowMaximized;
    QTest::newRow("minimised") << Qt::WindowMinimized;
}

void TestFormPlacement::RoundTrip()
{
    QFETCH(Qt::WindowState, State);
    // The platform resizes a maximised window later; the normal rectangle must outlive that.
    const auto WaitUntilSettled = [State](const QWidget& Window) {
        // Other states pass at once. For a maximised window the result is false if the geometry
        // has not changed within the time limit.
        return State != Qt::WindowMaximized ||
               QTest::qWaitFor([&Window] { return Window.geometry() != SavedRect; });
    };

    {
        // The inner block destroys the first window before the second is made, so what the second
        // one shows has come through the file.
        TPlacedWindow First(FPath);
        First.Window.setGeometry(SavedRect);
        QVERIFY(First.ShowAndRestore());
        QCOMPARE(First.Window.geometry(), SavedRect); // nothing stored yet
        First.Window.setWindowState(State);
        QVERIFY(WaitUntilSettled(First.Window));
        First.PaneHeight = 77;
        // Saved while the window is still maximised or minimised, yet the file must receive the
        // normal rectangle, not the present one.
        First.Placement.SavePlacement();
    }

    TPlacedWindow Second(FPath);
    QVERIFY(Second.ShowAndRestore());
    // The mask drops the active flag, which depends on focus and not on the placement.
    QCOMPARE(Second.Window.windowState() & ~Qt::WindowActive, State);
    QCOMPARE(Second.PaneHeight, 77);
    QVERIFY(WaitUntilSettled(Second.Window));
    // Leaving the maximised or minimised state brings out the normal rectangle, which has to be
    // the first window's.
    Second.Window.setWindowState(Qt::WindowNoState);
    QTRY_COMPARE(Second.Window.geometry(), SavedRect);
}

void TestFormPlacement::SectionWrittenByHand_data()
{
    QTest::addColumn<int>("PixelsPerInchOffset");
    QTest::addColumn<QRect>("Geometry");

    // With matching pixels per inch the entry for this screen size applies: 30,40,230,140 is 200
    // wide and 100 high. With 24 more, both stored rectangles are ignored and the window keeps the
    // 5, 6, 300, 200 that the test gave it.
    QTest::newRow("this screen") << 0 << QRect(30, 40, 200, 100);
    QTest::newRow("other pixels per inch") << 24 << QRect(5, 6, 300, 200);
}

// Checks the screen size and pixels per inch that the storage compares with.
void TestFormPlacement::SectionWrittenByHand()
{
    QFETCH(int, PixelsPerInchOffset);
    QFETCH(QRect, Geometry);

    const QScreen* Screen = QGuiApplication::primaryScreen();
    // The plain NormPos is there to lose against the entry that names the screen size. The size is
    // that of the whole screen, not of its available area. PanelTreeView_Height is read in both
    // rows, whatever the pixels per inch.
    const QByteArray Section = QStringLiteral("[MainForm]\r\n"
                                              "ShowCmd=1\r\n"
                                              "PixelsPerInch=%1\r\n"
                                              "NormPos(%2x%3)=30,40,230,140\r\n"
                                              "NormPos=0,0,640,480\r\n"
                                              "PanelTreeView_Height=9\r\n")
                                   .arg(qRound(Screen->logicalDotsPerInch()) + PixelsPerInchOffset)
                                   .arg(Screen->geometry().width())
                                   .arg(Screen->geometry().height())
                                   .toLatin1();
    WriteFileBytes(FPath, Section);

    TPlacedWindow Window(FPath);
    Window.Window.setGeometry(5, 6, 300, 200);
    QVERIFY(Window.ShowAndRestore());
    QTRY_COMPARE(Window.Window.geometry(), Geometry);
    QCOMPARE(Window.PaneHeight, 9);
}

void TestFormPlacement::MissingNumbersKeepTheWindowsEdges()
{
    // Has to match the screen, or the position would be ignored and the test would say nothing
    // about missing numbers.
    const int PixelsPerInch = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
    WriteFileBytes(FPath, QStringLiteral("[MainForm]\r\nPixelsPerInch=%1\r\nNormPos=30,40\r\n")
                              .arg(PixelsPerInch)
                              .toLatin1());
    TPlacedWindow Window(FPath);
    // A window from 0,0 to 639,479 would end up from 30,40 to 639,479, so it is 610 by 440: it
    // shrinks instead of moving.
    const QRect Before = Window.Window.geometry();
    Window.Placement.RestorePlacement();
    // Right and bottom are where the edges lie, so they stay where they were.
    QCOMPARE(Window.Window.geometry(), QRect(QPoint(30, 40), Before.bottomRight()));
}

void TestFormPlacement::RectOffTheScreenIsFittedOntoIt_data()
{
    QTest::addColumn<QRect>("Stored");
    QTest::addColumn<QRect>("Restored");

    // The rows are derived from the available area, so that the expected rectangles follow
    // whatever screen the test runs on.
    const QRect Area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect Small(Area.topLeft() + QPoint(10, 20), QSize(200, 100));
    QTest::newRow("on the screen") << Small << Small;
    // With an area from 0 to 600, the stored top is 620 and the restored one 620 - 100 - 20 = 500,
    // which puts the lower edge exactly at 600.
    QTest::newRow("below the screen")
        << Small.translated(0, Area.height()) << Small.translated(0, Area.height() - 100 - 20);
    // Only the left edge moves, up to that of the area; top and size stay.
    QTest::newRow("left of the screen") << Small.translated(-Area.width(), 0)
                                        << QRect(Area.topLeft() + QPoint(0, 20), Small.size());
    // Reaches past the area on all four sides, so moving is not enough and the size is cut down
    // too.
    QTest::newRow("larger than the screen") << Area.adjusted(-20, -10, 100, 200) << Area;
}

// The rectangle of a screen that was larger, or of a monitor that is gone.
void TestFormPlacement::RectOffTheScreenIsFittedOntoIt()
{
    QFETCH(QRect, Stored);
    QFETCH(QRect, Restored);

    const QScreen* Screen = QGuiApplication::primaryScreen();
    // QRect::right() and bottom() are one less than left + width and top + height, so the sums are
    // written out.
    WriteFileBytes(FPath,
                   QStringLiteral("[MainForm]\r\nPixelsPerInch=%1\r\nNormPos=%2,%3,%4,%5\r\n")
                       .arg(qRound(Screen->logicalDotsPerInch()))
                       .arg(Stored.left())
                       .arg(Stored.top())
                       .arg(Stored.left() + Stored.width())
                       .arg(Stored.top() + Stored.height())
                       .toLatin1());
    TPlacedWindow Window(FPath);
    QVERIFY(Window.ShowAndRestore());
    QTRY_COMPARE(Window.Window.geometry(), Restored);
}

void TestFormPlacement::RectNoScreenHoldsIsIgnored_data()
{
    QTest::addColumn<QString>("NormPos");

    // Each number fits an int here, but the width, 4294967295, does not. In the second row the
    // outer numbers themselves are too large, and in the third the width of 20000000 exceeds Qt's
    // limit for a widget, 16777215.
    QTest::newRow("ends of int") << "-2147483648,-2147483648,2147483647,2147483647";
    QTest::newRow("beyond int") << "-99999999999,10,99999999999,300";
    QTest::newRow("wider than a window can be") << "-10000000,10,10000000,300";
}

// Such numbers come only from a file edited by hand; the window stays where it came up.
void TestFormPlacement::RectNoScreenHoldsIsIgnored()
{
    QFETCH(QString, NormPos);

    WriteFileBytes(FPath, QStringLiteral("[MainForm]\r\nPixelsPerInch=%1\r\nNormPos=%2\r\n")
                              .arg(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()))
                              .arg(NormPos)
                              .toLatin1());
    TPlacedWindow Window(FPath);
    Window.Window.resize(300, 200);
    // ShowAndRestore() is not used, because the geometry has to be read between showing and
    // restoring.
    Window.Window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window.Window));
    const QRect Before = Window.Window.geometry();
    Window.Placement.RestorePlacement();
    // Lets a late move or resize arrive before the comparison, which would otherwise miss it.
    QCoreApplication::processEvents();
    QCOMPARE(Window.Window.geometry(), Before);
}

void TestFormPlacement::SaveBeforeRestoreWritesNothing()
{
    TPlacedWindow Window(FPath);
    Window.Window.show();
    // Before a restore the window holds only its starting values, and saving them would overwrite
    // a placement not yet read.
    Window.Placement.SavePlacement();
    QVERIFY(!QFileInfo::exists(FPath));
    QVERIFY(!Window.Placement.HasRestored());

    // A missing section counts as restored.
    Window.Placement.RestorePlacement();
    QVERIFY(Window.Placement.HasRestored());
    Window.Placement.SavePlacement();
    // The line feed in the pattern rules out a longer number such as 500, and a line ending in
    // \r\n as well.
    QVERIFY(ReadFileBytes(FPath).contains("PanelTreeView_Height=50\n"));
}

QTEST_MAIN(TestFormPlacement)
#include "TestFormPlacement.moc"
