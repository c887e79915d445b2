#pragma once

// The text of a rich-text document as the user wrote it. QTextDocument::toPlainText() turns
// no-break spaces into spaces, which would change a snippet behind the user's back.

#include <QString>

class QTextDocument;

// The blocks' texts joined by LineBreak; a line break inside a block (U+2028) counts as one.
QString DocumentText(const QTextDocument& Document, const QString& LineBreak);
