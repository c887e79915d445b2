/*
 * Checks the platform name first, so the X11 query runs only under xcb.
 */
#include "common/platform/ClipboardManager.h"

#include "common/platform/x11/X11ClipboardManager.h"

#include <QGuiApplication>

bool ClipboardManagerRuns()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && X11ClipboardManagerRuns();
}
