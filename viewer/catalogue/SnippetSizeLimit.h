#pragma once

// A snippet is read whole and decoded at twice its size or more; a file far beyond any text a
// person writes would exhaust the memory, or the decoder's 32-bit counts, before it showed.

#include <QString>
#include <QtGlobal>

namespace Quillary {

inline constexpr qint64 MaxSnippetFileBytes = qint64(64) * 1024 * 1024;

// Raises EProgramError naming the file's size when it is larger than MaxSnippetFileBytes,
// before a byte of it is read. A file that cannot be looked at is left to the reader to report.
void RequireSnippetFileSizeWithinLimit(const QString& Path);

} // namespace Quillary
