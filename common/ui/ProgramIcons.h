#pragma once

// The programs' own pictures, built into the toolkit layer as resources (drawn by
// scripts/draw-icons.sh). Both functions register the resources on first use, since a static
// library's resources are not registered by themselves.

#include <QIcon>

enum class TProgramKind
{
    Viewer,
    Expander
};

// The program's own picture from 16 to 256 pixels: its windows', its dialogs' and the viewer's
// tray icon's. The same drawings are installed in the desktop's icon theme.
QIcon ProgramIcon(TProgramKind Program);

// Image Index of the viewer's image list of four 16 × 16 images: 0 a folder, 1 an open
// folder, 2 a snippet, 3 a selected snippet. Another index is a programming error and raises
// EProgramError.
QIcon ImageListIcon(int Index);
