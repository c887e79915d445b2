// Window placement from any INI section: a restored rectangle has an area whose width and
// height a window can take, and fitted onto screens it lies on one of them or wholly on them;
// a placement that a window can take, written over the section, reads back as written.
// Fields: the INI file's bytes, then the record written and the screens as bytes.

#include "common/core/FormPlacementRecord.h"
#include "common/core/IniFile.h"
#include "fuzz/FuzzInput.h"

#include <QDir>
#include <QFile>
#include <QRegion>
#include <QTemporaryDir>
#include <cstring>

namespace {

class TNumbers
{
public:
    explicit TNumbers(const QByteArray& Bytes) : FBytes(Bytes) {}
    int Next()
    {
        int Value = 0;
        const qsizetype Count = std::min<qsizetype>(sizeof Value, FBytes.size() - FAt);
        if (Count > 0)
            std::memcpy(&Value, FBytes.constData() + FAt, Count);
        FAt += sizeof Value;
        return Value;
    }
    // Screens of today's sizes, anywhere on a desktop.
    int Bounded(int Low, int High) { return Low + int(uint(Next()) % uint(High - Low + 1)); }

private:
    QByteArray FBytes;
    qsizetype FAt = 0;
};

// An area, with every edge and extent within what a window can take.
bool Fits(const TPlacementRect& Rect)
{
    const auto Within = [](qint64 Number) { return qAbs(Number) <= MaxPlacementExtent; };
    return Rect.Right > Rect.Left && Rect.Bottom > Rect.Top && Within(Rect.Left) &&
           Within(Rect.Top) && Within(Rect.Right) && Within(Rect.Bottom) &&
           Within(qint64(Rect.Right) - Rect.Left) && Within(qint64(Rect.Bottom) - Rect.Top);
}

void CheckFitted(const TPlacementRect& Rect, TNumbers& Numbers)
{
    QList<QRect> Screens;
    const int Count = Numbers.Bounded(1, 3);
    for (int Index = 0; Index < Count; ++Index)
        Screens.append(QRect(Numbers.Bounded(-20000, 20000), Numbers.Bounded(-20000, 20000),
                             Numbers.Bounded(1, 16000), Numbers.Bounded(1, 16000)));
    const QRect Window(Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top);
    const QRect Fitted = FitRectOntoScreens(Window, Screens);
    bool OnOne = false;
    for (const QRect& Screen : std::as_const(Screens))
        OnOne = OnOne || Screen.contains(Fitted);
    QRegion Desktop;
    for (const QRect& Screen : std::as_const(Screens))
        Desktop += Screen;
    FUZZ_CHECK(OnOne || (Fitted == Window && QRegion(Window).subtracted(Desktop).isEmpty()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static QTemporaryDir Directory(QDir::tempPath() + QStringLiteral("/FuzzFormPlacement-XXXXXX"));
    TFuzzInput Input(Data, Size);
    const QByteArray Bytes = Input.Bytes();
    TNumbers Numbers(Input.Bytes());

    const QString FileName = Directory.filePath(QStringLiteral("Fuzz.ini"));
    {
        QFile File(FileName);
        FUZZ_CHECK(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(File.write(Bytes) == Bytes.size());
    }
    TIniFile Ini(FileName, QStringLiteral("UTF-8"));
    const QString Section = QStringLiteral("MainForm");
    const TScreenMetrics Screen{QSize(Numbers.Bounded(1, 16000), Numbers.Bounded(1, 16000)),
                                Numbers.Bounded(0, 400)};
    const TPlacementRect Current{100, 100, 700, 500};
    const QList<TStoredValue> CurrentValues{{QStringLiteral("PanelTreeView_Width"), 200}};

    ParsePlacementNumbers(QString::fromUtf8(Bytes), {1, 2, 3, 4});
    if (const std::optional<TPlacementRestore> Restore =
            ReadFormPlacement(Ini, Section, Screen, Current, CurrentValues)) {
        FUZZ_CHECK(Restore->Values.size() == CurrentValues.size());
        if (Restore->NormPos) {
            FUZZ_CHECK(Fits(*Restore->NormPos));
            CheckFitted(*Restore->NormPos, Numbers);
        }
    }

    TFormPlacementRecord Record;
    Record.ShowCmd = Numbers.Next();
    Record.Flags = Numbers.Next();
    Record.PixelsPerInch = Screen.PixelsPerInch;
    for (int& Number : Record.MinMaxPos)
        Number = Numbers.Next();
    Record.NormPos = {Numbers.Next(), Numbers.Next(), Numbers.Next(), Numbers.Next()};
    const QList<TStoredValue> Values{{QStringLiteral("PanelTreeView_Width"), Numbers.Next()}};
    WriteFormPlacement(Ini, Section, Record, Screen.Size, Values);
    const std::optional<TPlacementRestore> Restore =
        ReadFormPlacement(Ini, Section, Screen, Current, CurrentValues);
    FUZZ_CHECK(Restore.has_value());
    FUZZ_CHECK(Restore->ShowState == ShowStateOfShowCmd(Record.ShowCmd));
    FUZZ_CHECK(Restore->Values.size() == 1 && Restore->Values[0] == Values[0].Value);
    if (Fits(Record.NormPos))
        FUZZ_CHECK(Restore->NormPos == Record.NormPos);
    else
        FUZZ_CHECK(!Restore->NormPos || Fits(*Restore->NormPos));
    return 0;
}
