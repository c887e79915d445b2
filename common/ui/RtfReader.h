#pragma once

// Rich text files (RTF) as the preview and the template box show them: text, paragraphs and
// character formatting; whatever else a writer stores (fonts, styles, pictures, document
// information) is skipped. Any input is read to its end without failure, whatever its state:
// a malformed file gives the text that could be made out of it. Time and memory grow with the
// size of the input alone.

#include <QByteArray>

class QTextDocument;

// A file is rich text when it starts with "{\rtf".
bool IsRichText(const QByteArray& Bytes);

// Replaces the document's content with the text of the RTF Bytes. The document's own font and
// colours stay wherever the file sets none. Many format runs cost Qt's layout dearly: past 100
// in a paragraph its rest keeps the look of its last run, and past 10,000 runs and paragraphs
// in all the document holds plain text. With MaxTextLength not negative, reading ends after
// that many characters, a paragraph end counting as one; returns whether text was left out.
bool ReadRtf(const QByteArray& Bytes, QTextDocument& Document, qsizetype MaxTextLength = -1);
