#pragma once

// The leading part of a text file, for views that must stay quick whatever the file's size: a
// text box lays out everything it holds, and a file of megabytes would keep it busy for seconds.

#include "common/core/TextEncoding.h"

#include <QString>

struct TLeadingText
{
    QString Text;
    // The file holds more text than Text.
    bool Cut = false;
};

// The text of at most the first MaxBytes bytes of a file, read and decoded as ReadTextFile
// does, in the encoding found for the whole file. A character that the bound would split is
// left out whole. Raises what LoadFileBytes raises.
TLeadingText ReadLeadingText(const QString& FileName, qsizetype MaxBytes,
                             const QString& LegacyEncoding = LegacyEncodingName());
