#pragma once

// A window's placement as the keys of its own INI section, written and read without any
// window so that the rules are tested alone; the window layer turns windows into records.
// Every key goes through its own TIniFile call, so the file is re-read and rewritten per key
// and the sections that other objects write into the same file are never undone. Writing
// raises the INI unit's EProgramError; reading never fails (missing keys change nothing).

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <optional>

class TIniFile;

// Right and bottom lie just outside the rectangle, so Right - Left is the width.
struct TPlacementRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    friend bool operator==(const TPlacementRect&, const TPlacementRect&) = default;
};

using TPlacementNumbers = std::array<int, 4>;

// The largest width or height a window can take, and the farthest from the origin that a
// restored edge may lie: no screen reaches beyond it.
inline constexpr int MaxPlacementExtent = (1 << 24) - 1;

enum class TWindowShowState
{
    Normal,
    Minimized,
    Maximized,
};

struct TFormPlacementRecord
{
    int ShowCmd = 1;
    int Flags = 0;
    int PixelsPerInch = 0;
    TPlacementNumbers MinMaxPos{-1, -1, -1, -1}; // minimised x, y, then maximised x, y
    TPlacementRect NormPos;
};

// The primary screen: its size names two of the keys, and a rectangle saved at other pixels
// per inch is not restored.
struct TScreenMetrics
{
    QSize Size;
    int PixelsPerInch = 0;
};

// A stored property's key ("PanelTreeView_Width") and value.
struct TStoredValue
{
    QString Key;
    int Value = 0;
};

// What the first show of a window takes from its section.
struct TPlacementRestore
{
    // Absent: saved at other pixels per inch, or unusable (no area, or an edge or extent beyond
    // MaxPlacementExtent).
    std::optional<TPlacementRect> NormPos;
    TWindowShowState ShowState = TWindowShowState::Normal;
    QList<std::optional<int>> Values; // one per stored property asked for; absent: no key
};

// The show commands that the placement keys hold.
int ShowCmdOfShowState(TWindowShowState State);
TWindowShowState ShowStateOfShowCmd(int ShowCmd);

// Commas and spaces separate the numbers; a number that is missing or unreadable keeps the
// one from Current, and one beyond the range of int gives the nearest end of that range.
TPlacementNumbers ParsePlacementNumbers(QStringView Value, const TPlacementNumbers& Current);

// All keys in their fixed order, the stored properties last.
void WriteFormPlacement(TIniFile& IniFile, const QString& Section,
                        const TFormPlacementRecord& Record, QSize ScreenSize,
                        const QList<TStoredValue>& Values);

// Current: the window's normal rectangle and its stored properties' present values, which a
// missing or unreadable number keeps. No value when the section's FormVersion is older than
// the one written here.
std::optional<TPlacementRestore> ReadFormPlacement(const TIniFile& IniFile, const QString& Section,
                                                   const TScreenMetrics& Screen,
                                                   const TPlacementRect& Current,
                                                   const QList<TStoredValue>& CurrentValues);

// A restored rectangle on the screens of today, given their available areas (the primary one
// first). It stays as it is while it lies wholly on them; otherwise it is shrunk to the screen it
// overlaps most (or, overlapping none, the nearest one) and moved onto it, so that no part of the
// window (its status bar, say) is out of reach after a change of resolution, scale or monitors.
QRect FitRectOntoScreens(const QRect& Rect, const QList<QRect>& Screens);
