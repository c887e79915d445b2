/*
 * Builds the named font, or returns the application's own font, ignoring PointSize.
 */
#include "common/ui/NamedFont.h"

#include <QApplication>
#include <QFontDatabase>

QFont NamedFontOrDesktop(const QString& Family, int PointSize)
{
    if (!QFontDatabase::hasFamily(Family))
        return QApplication::font();
    return QFont(Family, PointSize);
}
