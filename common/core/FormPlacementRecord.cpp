#include "common/core/FormPlacementRecord.h"

#include "common/core/CommonTexts.h"
#include "common/core/IniFile.h"

#include <algorithm>
#include <limits>

namespace {

// The version of the section's layout; a section of an older one is not read.
constexpr int FormVersion = 0;

// The show commands of the system whose placement record the keys were made for; the others
// that show a window normally (5, 9) need no name, since any unknown value does the same.
constexpr int ShowNormal = 1;
constexpr int ShowMinimized = 2;
constexpr int ShowMaximized = 3;
constexpr int ShowMinimize = 6;
constexpr int ShowMinNoActive = 7;

QString ScreenSizeKey(const QString& Key, QSize ScreenSize)
{
    return CommonTexts::ScreenSizeKeyFormat.arg(Key)
        .arg(ScreenSize.width())
        .arg(ScreenSize.height());
}

QString FormatNumbers(const TPlacementNumbers& Numbers)
{
    return CommonTexts::PlacementNumbersFormat.arg(Numbers[0])
        .arg(Numbers[1])
        .arg(Numbers[2])
        .arg(Numbers[3]);
}

TPlacementNumbers NumbersOfRect(const TPlacementRect& Rect)
{
    return {Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
}

TPlacementRect RectOfNumbers(const TPlacementNumbers& Numbers)
{
    return {Numbers[0], Numbers[1], Numbers[2], Numbers[3]};
}

// The key named after the screen's size is both written and preferred, so that each screen
// size keeps its own placement; the plain key serves any other size.
void WriteNumbers(TIniFile& IniFile, const QString& Section, const QString& Key, QSize ScreenSize,
                  const TPlacementNumbers& Numbers)
{
    const QString Value = FormatNumbers(Numbers);
    IniFile.WriteString(Section, ScreenSizeKey(Key, ScreenSize), Value);
    IniFile.WriteString(Section, Key, Value);
}

TPlacementNumbers ReadNumbers(const TIniFile& IniFile, const QString& Section, const QString& Key,
                              QSize ScreenSize, const TPlacementNumbers& Current)
{
    const QString SizedKey = ScreenSizeKey(Key, ScreenSize);
    const QString Value = IniFile.ValueExists(Section, SizedKey)
                              ? IniFile.ReadString(Section, SizedKey, QString())
                              : IniFile.ReadString(Section, Key, QString());
    return ParsePlacementNumbers(Value, Current);
}

// A decimal number; one beyond the range of int gives the nearest end of it, so that an edge
// far off stays far off instead of giving way to the window's own.
std::optional<int> SaturatedNumber(QStringView Part)
{
    bool Ok = false;
    const int Number = Part.toInt(&Ok);
    if (Ok)
        return Number;
    const QStringView Digits =
        Part.startsWith(u'-') || Part.startsWith(u'+') ? Part.sliced(1) : Part;
    if (Digits.isEmpty() || !std::all_of(Digits.begin(), Digits.end(),
                                         [](QChar Char) { return Char >= u'0' && Char <= u'9'; }))
        return std::nullopt;
    return Part.startsWith(u'-') ? std::numeric_limits<int>::min()
                                 : std::numeric_limits<int>::max();
}

// Every edge and the width and height within what a window can take, so that nothing that
// works with the rectangle overflows; a rectangle off the screens is fitted onto them later.
bool IsUsableRect(const TPlacementRect& Rect)
{
    const auto Within = [](int Number) {
        return Number >= -MaxPlacementExtent && Number <= MaxPlacementExtent;
    };
    return Within(Rect.Left) && Within(Rect.Top) && Within(Rect.Right) && Within(Rect.Bottom) &&
           Rect.Right > Rect.Left && Rect.Bottom > Rect.Top &&
           Rect.Right - Rect.Left <= MaxPlacementExtent &&
           Rect.Bottom - Rect.Top <= MaxPlacementExtent;
}

} // namespace

int ShowCmdOfShowState(TWindowShowState State)
{
    switch (State) {
    case TWindowShowState::Minimized:
        return ShowMinimized;
    case TWindowShowState::Maximized:
        return ShowMaximized;
    case TWindowShowState::Normal:
        break;
    }
    return ShowNormal;
}

TWindowShowState ShowStateOfShowCmd(int ShowCmd)
{
    switch (ShowCmd) {
    case ShowMinimized:
    case ShowMinimize:
    case ShowMinNoActive:
        return TWindowShowState::Minimized;
    case ShowMaximized:
        return TWindowShowState::Maximized;
    default:
        return TWindowShowState::Normal;
    }
}

TPlacementNumbers ParsePlacementNumbers(QStringView Value, const TPlacementNumbers& Current)
{
    TPlacementNumbers Numbers = Current;
    std::size_t Index = 0;
    // Runs of separators count as one, so only trailing numbers can be missing.
    for (const QStringView Word : Value.tokenize(u',', Qt::SkipEmptyParts)) {
        for (const QStringView Part : Word.tokenize(u' ', Qt::SkipEmptyParts)) {
            if (Index == Numbers.size())
                return Numbers;
            if (const std::optional<int> Number = SaturatedNumber(Part))
                Numbers[Index] = *Number;
            ++Index;
        }
    }
    return Numbers;
}

void WriteFormPlacement(TIniFile& IniFile, const QString& Section,
                        const TFormPlacementRecord& Record, QSize ScreenSize,
                        const QList<TStoredValue>& Values)
{
    IniFile.WriteInteger(Section, CommonTexts::FormVersionKey, FormVersion);
    IniFile.WriteInteger(Section, CommonTexts::ShowCmdKey, Record.ShowCmd);
    IniFile.WriteInteger(Section, CommonTexts::FlagsKey, Record.Flags);
    IniFile.WriteInteger(Section, CommonTexts::PixelsPerInchKey, Record.PixelsPerInch);
    WriteNumbers(IniFile, Section, CommonTexts::MinMaxPosKey, ScreenSize, Record.MinMaxPos);
    WriteNumbers(IniFile, Section, CommonTexts::NormPosKey, ScreenSize,
                 NumbersOfRect(Record.NormPos));
    for (const TStoredValue& Value : Values)
        IniFile.WriteInteger(Section, Value.Key, Value.Value);
}

std::optional<TPlacementRestore> ReadFormPlacement(const TIniFile& IniFile, const QString& Section,
                                                   const TScreenMetrics& Screen,
                                                   const TPlacementRect& Current,
                                                   const QList<TStoredValue>& CurrentValues)
{
    if (IniFile.ReadInteger(Section, CommonTexts::FormVersionKey, FormVersion) < FormVersion)
        return std::nullopt;

    TPlacementRestore Restore;
    // A rectangle saved at other pixels per inch would give the window another visible size.
    if (IniFile.ValueExists(Section, CommonTexts::PixelsPerInchKey) &&
        IniFile.ReadInteger(Section, CommonTexts::PixelsPerInchKey, 0) == Screen.PixelsPerInch) {
        const TPlacementRect Rect = RectOfNumbers(ReadNumbers(
            IniFile, Section, CommonTexts::NormPosKey, Screen.Size, NumbersOfRect(Current)));
        // A rectangle without area would leave a window that nobody can see or grab.
        if (IsUsableRect(Rect))
            Restore.NormPos = Rect;
    }
    Restore.ShowState =
        ShowStateOfShowCmd(IniFile.ReadInteger(Section, CommonTexts::ShowCmdKey, ShowNormal));
    for (const TStoredValue& Value : CurrentValues) {
        Restore.Values.append(
            IniFile.ValueExists(Section, Value.Key)
                ? std::optional(IniFile.ReadInteger(Section, Value.Key, Value.Value))
                : std::nullopt);
    }
    return Restore;
}

namespace {

// The parts of Pieces that lie outside Cut.
QList<QRect> Subtracted(const QList<QRect>& Pieces, const QRect& Cut)
{
    QList<QRect> Rest;
    for (const QRect& Piece : Pieces) {
        const QRect Common = Piece.intersected(Cut);
        if (Common.isEmpty()) {
            Rest.append(Piece);
            continue;
        }
        const QRect Bands[] = {
            QRect(QPoint(Piece.left(), Piece.top()), QPoint(Piece.right(), Common.top() - 1)),
            QRect(QPoint(Piece.left(), Common.bottom() + 1), QPoint(Piece.right(), Piece.bottom())),
            QRect(QPoint(Piece.left(), Common.top()), QPoint(Common.left() - 1, Common.bottom())),
            QRect(QPoint(Common.right() + 1, Common.top()), QPoint(Piece.right(), Common.bottom())),
        };
        for (const QRect& Band : Bands) {
            if (!Band.isEmpty())
                Rest.append(Band);
        }
    }
    return Rest;
}

qint64 Area(const QRect& Rect)
{
    return Rect.isEmpty() ? 0 : qint64(Rect.width()) * Rect.height();
}

// How far apart two rectangles lie, squared; 0 when they touch or overlap.
qint64 DistanceSquared(const QRect& A, const QRect& B)
{
    const qint64 Dx = qMax(0, qMax(B.left() - A.right(), A.left() - B.right()));
    const qint64 Dy = qMax(0, qMax(B.top() - A.bottom(), A.top() - B.bottom()));
    return Dx * Dx + Dy * Dy;
}

} // namespace

QRect FitRectOntoScreens(const QRect& Rect, const QList<QRect>& Screens)
{
    if (Rect.isEmpty() || Screens.isEmpty())
        return Rect;
    QList<QRect> Outside{Rect};
    for (const QRect& Screen : Screens)
        Outside = Subtracted(Outside, Screen);
    if (Outside.isEmpty())
        return Rect;

    // Ties go to the screen listed first, the primary one.
    const QRect* Target = &Screens.first();
    for (const QRect& Screen : Screens) {
        const qint64 Overlap = Area(Rect.intersected(Screen));
        const qint64 Best = Area(Rect.intersected(*Target));
        if (Overlap > Best || (Overlap == 0 && Best == 0 &&
                               DistanceSquared(Rect, Screen) < DistanceSquared(Rect, *Target)))
            Target = &Screen;
    }
    QRect Fitted(Rect.topLeft(),
                 QSize(qMin(Rect.width(), Target->width()), qMin(Rect.height(), Target->height())));
    Fitted.moveLeft(qBound(Target->left(), Fitted.left(), Target->right() + 1 - Fitted.width()));
    Fitted.moveTop(qBound(Target->top(), Fitted.top(), Target->bottom() + 1 - Fitted.height()));
    return Fitted;
}
