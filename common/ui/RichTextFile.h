#pragma once

// Loads the leading part of a file into a rich-text view, as the preview shows it: rich text
// (RTF) when the file is, otherwise plain text read by the rules of snippet files.

#include "common/ui/ClipboardText.h"

#include <QString>
#include <optional>

class QTextDocument;

// A text box lays out all it holds, and a long line of text without spaces in a time that grows
// with the square of its length: a preview shows at most this much of a file, so that it never
// stalls the typing. A rich text file is read up to its own bound, since its header can be large.
inline constexpr qsizetype PreviewMaxBytes = 64 * 1024;
inline constexpr qsizetype PreviewMaxRichTextBytes = 4 * 1024 * 1024;
inline constexpr qsizetype PreviewMaxTextLength = 64 * 1024;

// Within the bounds above; a document that leaves text out ends in a line that says so. Returns
// whether it does. When the file cannot be read, raises EProgramError
// "ファイル %s は開けません。 %s " and leaves the document as it was.
bool LoadRichOrPlainPreview(const QString& Path, QTextDocument& Document);

// A whole rich text file as it is copied: its words as a snippet's text (a line break after
// every line), the document as HTML, and the file's own RTF. Nothing when the file is no rich
// text. Raises what LoadFileBytes raises.
std::optional<TClipboardContent> ReadRichTextForClipboard(const QString& Path);
