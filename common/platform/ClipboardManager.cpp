#include "ClipboardManager.h"

#include "X11ClipboardManager.h"

#include <QGuiApplication>

bool ClipboardManagerRuns()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && X11ClipboardManagerRuns();
}
