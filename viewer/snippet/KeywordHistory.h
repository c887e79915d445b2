#pragma once

// The history of the second keyword box, kept in "WordList.txt": one entry per line, a line
// break after each (the file's own when it has one, else the platform's), read once when the
// window is created and written once when it is destroyed.

#include "common/core/TextEncoding.h"

#include <QString>
#include <QStringList>

namespace Quillary {

// The file's lines; none when the file does not exist. Raises EProgramError when it exists but
// cannot be read.
QStringList LoadKeywordHistory(const QString& FileName,
                               const QString& LegacyEncoding = LegacyEncodingName());
// Replaces the file by the entries, also when there are none. Raises EFileCreateError.
void SaveKeywordHistory(const QString& FileName, const QStringList& Entries,
                        const QString& LegacyEncoding = LegacyEncodingName());
// Whether an entry equals Keyword as a whole, letter case ignored.
bool KeywordHistoryHolds(const QStringList& Entries, const QString& Keyword);

} // namespace Quillary
