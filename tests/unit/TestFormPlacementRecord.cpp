/*
 * Tests how a form's placement is saved to and restored from an INI file, and how a rectangle is
 * fitted onto the available screens. The tests of number parsing, show commands and screen fitting
 * call plain functions and compare their results with table rows. The others work on a file in a
 * temporary directory that init() renews, filled either through TIniFile or as raw bytes, and
 * check its bytes or the restore read back from it. Describe turns such a restore into one line of
 * text, while Current and CurrentValues play the state of the form that a read can fall back on.
 */
#include "common/core/FormPlacementRecord.h"
#include "common/core/IniFile.h"
#include "tests/support/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>
#include <climits>

namespace {

const QString Section = QStringLiteral("MainForm");
const TScreenMetrics Screen{QSize(1280, 800), 96};
// These are left, top, right and bottom edges, not a width and height, so the size is 300 by 200.
// The four numbers differ, which shows in a result which edges were taken from here:
// "-50,60,301,202" has its first two from the file and its last two from this rectangle.
const TPlacementRect Current{1, 2, 301, 202};
// Restored values come back in the order of this list, so Describe prints the height before the
// width. 7 and 8 occur in none of the files of Read_data, so either of them in a result there is a
// fallback.
const QList<TStoredValue> CurrentValues{{QStringLiteral("PanelTreeView_Height"), 7},
                                        {QStringLiteral("PanelTreeView_Width"), 8}};

// Sets three fields only; the Flags=0 and MinMaxPos=-1,-1,-1,-1 expected in the written files do
// not come from here. 96 pixels per inch must match Screen, or the rectangle would not be restored
// from the same file.
TFormPlacementRecord SampleRecord()
{
    TFormPlacementRecord Record;
    Record.ShowCmd = 3;
    Record.PixelsPerInch = 96;
    Record.NormPos = {10, 20, 410, 320};
    return Record;
}

// One line per restore, so that a table row states all of it: "NormPos; state; values",
// with "-" for what is not applied.
QString Describe(const std::optional<TPlacementRestore>& Restore)
{
    // An empty optional refuses the placement as a whole. It differs from a restore that has
    // nothing to apply, which still carries a show state and reads "-; 0; -,-".
    if (!Restore)
        return QStringLiteral("nothing");
    const std::optional<TPlacementRect>& Rect = Restore->NormPos;
    QStringList Values;
    for (const std::optional<int>& Value : Restore->Values)
        Values.append(Value ? QString::number(*Value) : QStringLiteral("-"));
    // The chained arg() calls would also replace a "%2" brought in by an earlier argument. The
    // rectangle's text holds only digits, commas and minus signs, so the numbering stays intact.
    return QStringLiteral("%1; %2; %3")
        .arg(Rect ? QStringLiteral("%1,%2,%3,%4")
                        .arg(Rect->Left)
                        .arg(Rect->Top)
                        .arg(Rect->Right)
                        .arg(Rect->Bottom)
                  : QStringLiteral("-"))
        .arg(static_cast<int>(Restore->ShowState))
        .arg(Values.join(u','));
}

} // namespace

// Qt Test runs the private slots by name: a slot ending in _data fills the table for the slot
// without that ending, which then runs once for each row. Renaming one of a pair without the other
// leaves QFETCH with no data.
class TestFormPlacementRecord : public QObject
{
    Q_OBJECT

private slots:
    // A name reserved by Qt Test, which calls it before each test function and again before each
    // row of a table, so no row sees the file of the row before it.
    void init();
    void ParsePlacementNumbers_data();
    void ParsePlacementNumbers();
    void ShowStateOfShowCmd_data();
    void ShowStateOfShowCmd();
    void WriteGivesAllKeysInOrder();
    void OtherSectionWrittenBetweenSavesSurvives();
    void SaveKeepsTheBytesOfOtherLines();
    void Read_data();
    void Read();
    void FitRectOntoScreens_data();
    void FitRectOntoScreens();

private:
    std::unique_ptr<QTemporaryDir> FDir;
    QString FPath;
};

void TestFormPlacementRecord::init()
{
    // Assigning the new directory destroys the previous QTemporaryDir, which deletes its folder
    // with the file in it. A TIniFile must therefore not outlive the test that opened it.
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    // Only the path is set and no file is created. A test that needs content writes it first,
    // while WriteGivesAllKeysInOrder starts with no file at all.
    FPath = FDir->filePath(QStringLiteral("Quillary.ini"));
}

void TestFormPlacementRecord::ParsePlacementNumbers_data()
{
    QTest::addColumn<QString>("Value");
    QTest::addColumn<QList<int>>("Numbers"); // the current ones are 1, 2, 3, 4

    QTest::newRow("commas") << "10,-20,30,40" << QList<int>{10, -20, 30, 40};
    QTest::newRow("commas and spaces") << " 10, 20 ,30 ,  40 " << QList<int>{10, 20, 30, 40};
    QTest::newRow("spaces alone") << "10 20 30 40" << QList<int>{10, 20, 30, 40};
    QTest::newRow("two missing") << "10,20" << QList<int>{10, 20, 3, 4};
    QTest::newRow("empty") << "" << QList<int>{1, 2, 3, 4};
    // The numbers are taken by position among the pieces that are left after splitting, not by
    // counting commas. "10,,30, ,40" has three pieces, so 30 becomes the second number and the
    // fourth stays at the current 4.
    QTest::newRow("runs of separators count once") << "10,,30, ,40" << QList<int>{10, 30, 40, 4};
    // An unreadable piece still uses up its position, unlike an empty one: x leaves the second
    // number at the current 2, and 30 stays the third.
    QTest::newRow("unreadable keeps its place") << "10,x,30,4.5" << QList<int>{10, 2, 30, 4};
    QTest::newRow("extra ignored") << "10,20,30,40,50" << QList<int>{10, 20, 30, 40};
    // Beyond the range of int: the nearest end of it, which no restored rectangle accepts.
    QTest::newRow("too large for int") << "10,99999999999,+2147483648,-99999999999999999999999"
                                       << QList<int>{10, INT_MAX, INT_MAX, INT_MIN};
    // A long number saturates only if the whole piece is an optional sign followed by digits. The
    // trailing x and the doubled minus make these pieces unreadable, so all four current numbers
    // stay.
    QTest::newRow("signs and digits only saturate")
        << "-,+,9999999999x,--9999999999" << QList<int>{1, 2, 3, 4};
}

void TestFormPlacementRecord::ParsePlacementNumbers()
{
    QFETCH(QString, Value);
    QFETCH(QList<int>, Numbers);

    // The leading :: is needed because the test slot of the same name hides the function under
    // test inside this class. The result is copied into a QList to match the type of the table's
    // column.
    const TPlacementNumbers Parsed = ::ParsePlacementNumbers(Value, {1, 2, 3, 4});
    QCOMPARE(QList<int>(Parsed.begin(), Parsed.end()), Numbers);
}

void TestFormPlacementRecord::ShowStateOfShowCmd_data()
{
    QTest::addColumn<int>("ShowCmd");
    QTest::addColumn<TWindowShowState>("State");
    // Several commands share a state, so the way back is checked only for 1, 2 and 3. Command 9,
    // for example, reads as Normal, but Normal is saved as 1.
    QTest::addColumn<bool>("Written"); // the show command that the state is saved as

    const auto Normal = TWindowShowState::Normal;
    const auto Minimized = TWindowShowState::Minimized;
    const auto Maximized = TWindowShowState::Maximized;
    QTest::newRow("0") << 0 << Normal << false;
    QTest::newRow("1") << 1 << Normal << true;
    QTest::newRow("2") << 2 << Minimized << true;
    QTest::newRow("3") << 3 << Maximized << true;
    QTest::newRow("4") << 4 << Normal << false;
    QTest::newRow("5") << 5 << Normal << false;
    QTest::newRow("6") << 6 << Minimized << false;
    QTest::newRow("7") << 7 << Minimized << false;
    QTest::newRow("8") << 8 << Normal << false;
    QTest::newRow("9") << 9 << Normal << false;
    QTest::newRow("10") << 10 << Normal << false;
    QTest::newRow("-1") << -1 << Normal << false;
}

void TestFormPlacementRecord::ShowStateOfShowCmd()
{
    QFETCH(int, ShowCmd);
    QFETCH(TWindowShowState, State);
    QFETCH(bool, Written);

    QCOMPARE(::ShowStateOfShowCmd(ShowCmd), State);
    if (Written)
        QCOMPARE(ShowCmdOfShowState(State), ShowCmd);
}

void TestFormPlacementRecord::WriteGivesAllKeysInOrder()
{
    TIniFile IniFile(FPath, QStringLiteral("UTF-8"));
    WriteFormPlacement(IniFile, Section, SampleRecord(), QSize(1920, 1080),
                       {{QStringLiteral("PanelTreeView_Height"), 150},
                        {QStringLiteral("PanelTreeView_Width"), -2}});
    // The bytes are read while IniFile is still alive, so the save must have reached the disk when
    // WriteFormPlacement returns. Each position is written twice, under a key with the screen size
    // and under a plain one. The new file gets bare \n line ends.
    QCOMPARE(ReadFileBytes(FPath), QByteArray("[MainForm]\n"
                                              "FormVersion=0\n"
                                              "ShowCmd=3\n"
                                              "Flags=0\n"
                                              "PixelsPerInch=96\n"
                                              "MinMaxPos(1920x1080)=-1,-1,-1,-1\n"
                                              "MinMaxPos=-1,-1,-1,-1\n"
                                              "NormPos(1920x1080)=10,20,410,320\n"
                                              "NormPos=10,20,410,320\n"
                                              "PanelTreeView_Height=150\n"
                                              "PanelTreeView_Width=-2\n"));
}

// The settings are written through their own TIniFile while the placement's one lives on.
void TestFormPlacementRecord::OtherSectionWrittenBetweenSavesSurvives()
{
    // Both objects are opened before anything is written. If Placement saved from a copy of the
    // file taken earlier, its second save would bring back F8 or drop VerticalLayout.
    TIniFile Placement(FPath, QStringLiteral("UTF-8"));
    TIniFile Settings(FPath, QStringLiteral("UTF-8"));
    Settings.WriteString(QStringLiteral("Setting"), QStringLiteral("HotKey"), QStringLiteral("F8"));
    WriteFormPlacement(Placement, Section, SampleRecord(), Screen.Size, CurrentValues);
    Settings.WriteString(QStringLiteral("Setting"), QStringLiteral("HotKey"),
                         QStringLiteral("Ctrl+Alt+S"));
    Settings.WriteBool(QStringLiteral("Setting"), QStringLiteral("VerticalLayout"), true);

    TFormPlacementRecord Moved = SampleRecord();
    Moved.ShowCmd = 1;
    Moved.NormPos = {-5, 0, 95, 50};
    // This save passes the height alone. The expected "99,8" therefore takes 99 from here, while 8
    // is both what the first save wrote for the width and its current value.
    WriteFormPlacement(Placement, Section, Moved, Screen.Size, {{CurrentValues[0].Key, 99}});

    QCOMPARE(Settings.ReadString(QStringLiteral("Setting"), QStringLiteral("HotKey"), QString()),
             QStringLiteral("Ctrl+Alt+S"));
    QVERIFY(Settings.ReadBool(QStringLiteral("Setting"), QStringLiteral("VerticalLayout"), false));
    QCOMPARE(Describe(ReadFormPlacement(Placement, Section, Screen, Current, CurrentValues)),
             QStringLiteral("-5,0,95,50; 0; 99,8"));
}

// Lines that a save does not change keep their bytes, even those that no encoding reads back.
void TestFormPlacementRecord::SaveKeepsTheBytesOfOtherLines()
{
    const QByteArray Before = "; \x90\xDD\x92\xE8 (Shift_JIS)\r\n"
                              "[Setting]\r\n"
                              "BaseDirectory=/home/u/\xFF\xFEsnippet\r\n"
                              "[MainForm]\r\n"
                              "ShowCmd=1\r\n";
    const QByteArray After = "; \x81\x82 stray bytes\r\n"
                             "[Other]\r\n"
                             "Key=\xE3\x81\r\n";
    WriteFileBytes(FPath, Before + After);
    TIniFile IniFile(FPath, QStringLiteral("UTF-8"));
    WriteFormPlacement(IniFile, Section, SampleRecord(), QSize(1920, 1080), {});
    // The 11 bytes cut off are "ShowCmd=1\r\n", nine characters and the line end. The changed key
    // keeps its line, and the missing keys follow it directly, before the comment that precedes
    // [Other]. They take over the \r\n of the file.
    QCOMPARE(ReadFileBytes(FPath), Before.chopped(11) +
                                       "ShowCmd=3\r\n"
                                       "FormVersion=0\r\n"
                                       "Flags=0\r\n"
                                       "PixelsPerInch=96\r\n"
                                       "MinMaxPos(1920x1080)=-1,-1,-1,-1\r\n"
                                       "MinMaxPos=-1,-1,-1,-1\r\n"
                                       "NormPos(1920x1080)=10,20,410,320\r\n"
                                       "NormPos=10,20,410,320\r\n" +
                                       After);
}

void TestFormPlacementRecord::Read_data()
{
    // The explicit QByteArray around the literals below is needed: Qt Test stores a bare string
    // literal as a QString, which does not match the type of this column.
    QTest::addColumn<QByteArray>("File");
    QTest::addColumn<QSize>("ScreenSize");
    QTest::addColumn<QString>("Restore"); // see Describe; the states are 0, 1, 2

    const QByteArray Saved = "[MainForm]\r\n"
                             "FormVersion=0\r\n"
                             "ShowCmd=2\r\n"
                             "PixelsPerInch=96\r\n"
                             "NormPos(1280x800)=10,20,410,320\r\n"
                             "NormPos=50,60,250,160\r\n"
                             "PanelTreeView_Height=150\r\n"
                             "PanelTreeView_Width=200\r\n";
    QTest::newRow("key of this screen size")
        << Saved << QSize(1280, 800) << "10,20,410,320; 1; 150,200";
    QTest::newRow("plain key for another size")
        << Saved << QSize(800, 1280) << "50,60,250,160; 1; 150,200";
    // The copy is needed because replace() changes the array in place and Saved is const. Only the
    // rectangle depends on the pixels per inch; the show state and the panel values are still
    // restored.
    QTest::newRow("other pixels per inch: no rectangle")
        << QByteArray(Saved).replace("=96", "=120") << QSize(1280, 800) << "-; 1; 150,200";
    QTest::newRow("no pixels per inch: no rectangle")
        << QByteArray("[MainForm]\r\nNormPos=50,60,250,160\r\nShowCmd=3\r\n") << QSize(1280, 800)
        << "-; 2; -,-";
    QTest::newRow("missing numbers keep the current ones")
        << QByteArray("[MainForm]\r\nPixelsPerInch=96\r\nNormPos=-50, 60\r\n") << QSize(1280, 800)
        << "-50,60,301,202; 0; -,-";
    QTest::newRow("rectangle without area")
        << QByteArray("[MainForm]\r\nPixelsPerInch=96\r\nNormPos=10,20,10,320\r\n")
        << QSize(1280, 800) << "-; 0; -,-";
    // Edges and extents no screen reaches would overflow whatever works with them.
    QTest::newRow("edges at the ends of int")
        << QByteArray("[MainForm]\r\nPixelsPerInch=96\r\n"
                      "NormPos=-2147483648,-2147483648,2147483647,2147483647\r\n")
        << QSize(1280, 800) << "-; 0; -,-";
    // 9999999999 saturates to INT_MAX and makes the rectangle unusable. It does not count as
    // unreadable, which would have put the current right edge of 301 in its place.
    QTest::newRow("edges beyond int")
        << QByteArray("[MainForm]\r\nPixelsPerInch=96\r\nNormPos=10,20,9999999999,320\r\n")
        << QSize(1280, 800) << "-; 0; -,-";
    // The extent is what fails here, 20000000 from left to right. The edges themselves lie closer
    // to 0 than those of the next row, which is accepted with a size of 1000 by 1000.
    QTest::newRow("wider than a window can be")
        << QByteArray("[MainForm]\r\nPixelsPerInch=96\r\nNormPos=-10000000,0,10000000,300\r\n")
        << QSize(1280, 800) << "-; 0; -,-";
    QTest::newRow("far off, but a size a window takes")
        << QByteArray("[MainForm]\r\nPixelsPerInch=96\r\n"
                      "NormPos=-16777215,16776215,-16776215,16777215\r\n")
        << QSize(1280, 800) << "-16777215,16776215,-16776215,16777215; 0; -,-";
    // A missing key and an unreadable one differ: the absent height gives "-" and is not applied,
    // while "wide" gives the current width of 8.
    QTest::newRow("unreadable property keeps its value")
        << QByteArray("[MainForm]\r\nPanelTreeView_Width=wide\r\n") << QSize(1280, 800)
        << "-; 0; -,8";
    QTest::newRow("older form version")
        << QByteArray(Saved).replace("FormVersion=0", "FormVersion=-1") << QSize(1280, 800)
        << "nothing";
    QTest::newRow("no section") << QByteArray("[Setting]\r\nShowCmd=3\r\nPixelsPerInch=96\r\n")
                                << QSize(1280, 800) << "-; 0; -,-";
}

void TestFormPlacementRecord::Read()
{
    QFETCH(QByteArray, File);
    QFETCH(QSize, ScreenSize);
    QFETCH(QString, Restore);

    WriteFileBytes(FPath, File);
    const TIniFile IniFile(FPath, QStringLiteral("UTF-8"));
    // The reader is given 96 pixels per inch for every row, so a mismatch can come only from the
    // file.
    QCOMPARE(
        Describe(ReadFormPlacement(IniFile, Section, {ScreenSize, 96}, Current, CurrentValues)),
        Restore);
}

void TestFormPlacementRecord::FitRectOntoScreens_data()
{
    QTest::addColumn<QList<QRect>>("Screens"); // available areas, the primary first
    QTest::addColumn<QRect>("Rect");
    QTest::addColumn<QRect>("Fitted");

    // A panel takes the primary's bottom; the second screen is taller, to its right.
    const QRect Primary(0, 0, 1280, 776);
    const QRect Second(1280, 0, 1920, 1080);
    const QList<QRect> Both{Primary, Second};

    QTest::newRow("on the primary") << Both << QRect(60, 70, 500, 440) << QRect(60, 70, 500, 440);
    QTest::newRow("across both, wholly on them")
        << Both << QRect(1000, 100, 600, 400) << QRect(1000, 100, 600, 400);
    QTest::newRow("exactly the available area") << Both << Primary << Primary;
    // The rectangle is moved, not shrunk, when its size fits: its bottom at 600 + 300 = 900 lies
    // below 776, so the top becomes 776 - 300 = 476.
    QTest::newRow("status bar under the panel")
        << Both << QRect(100, 600, 500, 300) << QRect(100, 476, 500, 300);
    QTest::newRow("in the corner below the primary, nearest to it")
        << Both << QRect(100, 900, 300, 200) << QRect(100, 576, 300, 200);
    // The overlap is measured as an area: 180 by 76 on the primary against 220 by 200 on the
    // second screen. The left edge then moves from 1100 to 1280, so that the window no longer
    // spans both.
    QTest::newRow("across both, partly below the primary: the one it overlaps most")
        << Both << QRect(1100, 700, 400, 200) << QRect(1280, 700, 400, 200);
    QTest::newRow("larger than every screen")
        << Both << QRect(-50, -50, 3000, 2000) << QRect(1280, 0, 1920, 1080);
    // Each direction is handled separately. The height of 440 is cut to the screen's 400 and the
    // top goes to 0, while the width of 500 fits at 60 and stays.
    QTest::newRow("stored at scale 1, restored at scale 2")
        << QList<QRect>{QRect(0, 0, 640, 400)} << QRect(60, 70, 500, 440) << QRect(60, 0, 500, 400);
    QTest::newRow("the second screen unplugged")
        << QList<QRect>{Primary} << QRect(1500, 100, 600, 400) << QRect(680, 100, 600, 400);
    QTest::newRow("left of a screen that does not start at 0")
        << QList<QRect>{Second} << QRect(-700, -50, 400, 300) << QRect(1280, 0, 400, 300);
    // Each screen holds 200 by 100 of the rectangle, so the order of the list decides and the
    // first one wins.
    QTest::newRow("equal overlaps: the primary")
        << QList<QRect>{QRect(0, 0, 800, 600), QRect(800, 0, 800, 600)} << QRect(600, 500, 400, 200)
        << QRect(400, 400, 400, 200);
    QTest::newRow("no screens: as it is")
        << QList<QRect>{} << QRect(-500, -500, 10, 10) << QRect(-500, -500, 10, 10);
}

void TestFormPlacementRecord::FitRectOntoScreens()
{
    QFETCH(QList<QRect>, Screens);
    QFETCH(QRect, Rect);
    QFETCH(QRect, Fitted);

    QCOMPARE(::FitRectOntoScreens(Rect, Screens), Fitted);
}

// The guiless main creates a QCoreApplication, so the test runs without a display; QRect and QSize
// need no more than that. The moc file is included below because the Q_OBJECT class is defined in
// this source file.
QTEST_GUILESS_MAIN(TestFormPlacementRecord)
#include "TestFormPlacementRecord.moc"
