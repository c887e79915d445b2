#pragma once

// Loads a file into a rich-text view as the preview and the template box show it: rich text
// (RTF) when the file is, otherwise plain text read by the rules of snippet files.

#include <QString>

class QTextDocument;

// Reads the whole file first; when it cannot be read, raises EProgramError
// "ファイル %s は開けません。 %s " and leaves the document as it was.
void LoadRichOrPlainText(const QString& Path, QTextDocument& Document);
