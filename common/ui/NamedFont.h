#pragma once

// The windows name the fonts they were designed with; where the desktop lacks one, its own
// font (family and size) stands in, so that the text stays readable at the desktop's scale.

#include <QFont>
#include <QString>

QFont NamedFontOrDesktop(const QString& Family, int PointSize);
