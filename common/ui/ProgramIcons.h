#pragma once

// The programs' own pictures, built into the toolkit layer as resources (drawn by
// scripts/draw-icons.sh). Both functions register the resources on first use, since a static
// library's resources are not registered by themselves.

#include <QIcon>

// The snippet card at 16, 32, 48 and 64 pixels: the windows' and the tray icon's picture.
QIcon ProgramIcon();

// Image Index of the viewer's image list of four 16 × 16 images: 0 a folder, 1 an open
// folder, 2 a snippet (the tray icon's image too), 3 a selected snippet. Another index is a
// programming error and raises EProgramError.
QIcon ImageListIcon(int Index);
