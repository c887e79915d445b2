/*
 * Turns RTF bytes into the content of a QTextDocument. ReadRtf has ParseRtf split the bytes into
 * paragraphs and spans, then takes one of two paths by the number of pieces: PlainText joins the
 * bare text, or a cursor inserts each span with the format CharFormat builds. Both paths put back
 * the document's undo setting and return the parser's Cut flag.
 */
#include "common/ui/RtfReader.h"

#include "common/ui/RtfParser.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Every run and every paragraph costs the document a few microseconds more than plain text
// does; past this many, the document is shown as plain text.
constexpr qsizetype MaxFormattedPieces = 10'000;

QTextCharFormat CharFormat(const TRtfCharacterFormat& Format, const QList<QColor>& Colors)
{
    QTextCharFormat Result;
    if (Format.Bold)
        Result.setFontWeight(QFont::Bold);
    if (Format.Italic)
        Result.setFontItalic(true);
    if (Format.Underline)
        Result.setFontUnderline(true);
    // The size comes in half-points, so 25 gives 12.5 points; at 0 the property stays unset and
    // the document's own font shows through.
    if (Format.FontSize > 0)
        Result.setFontPointSize(Format.FontSize / 2.0);
    // An index past the end of the table, or an entry without a valid colour, leaves the
    // foreground unset.
    if (Format.Color < Colors.size() && Colors[Format.Color].isValid())
        Result.setForeground(Colors[Format.Color]);
    return Result;
}

QString PlainText(const QList<TRtfParagraph>& Paragraphs)
{
    QString Text;
    for (const TRtfParagraph& Paragraph : Paragraphs) {
        if (&Paragraph != &Paragraphs.front())
            Text += u'\n';
        for (const TRtfSpan& Span : Paragraph.Spans)
            Text += Span.Text;
    }
    return Text;
}

} // namespace

bool IsRichText(const QByteArray& Bytes)
{
    return Bytes.startsWith("{\\rtf");
}

bool ReadRtf(const QByteArray& Bytes, QTextDocument& Document, qsizetype MaxTextLength)
{
    const TRtfText Text = ParseRtf(Bytes, MaxTextLength);

    // Reading a file is no edit that the user could undo.
    const bool UndoRedo = Document.isUndoRedoEnabled();
    Document.setUndoRedoEnabled(false);
    // Runs and paragraphs count together: 9,000 runs in 1,000 paragraphs are still formatted, one
    // more piece is not.
    if (Text.SpanCount + Text.Paragraphs.size() > MaxFormattedPieces) {
        Document.setPlainText(PlainText(Text.Paragraphs));
        Document.setUndoRedoEnabled(UndoRedo);
        return Text.Cut;
    }
    Document.clear();
    QTextCursor Cursor(&Document);
    Cursor.beginEditBlock();
    bool First = true;
    for (const TRtfParagraph& Paragraph : Text.Paragraphs) {
        QTextBlockFormat BlockFormat;
        if (Paragraph.Alignment)
            BlockFormat.setAlignment(Paragraph.Alignment);
        // A cleared document still holds one empty block, which the first paragraph takes over;
        // inserting a block for it would leave a blank line on top.
        if (First)
            Cursor.setBlockFormat(BlockFormat);
        else
            Cursor.insertBlock(BlockFormat, QTextCharFormat());
        First = false;
        for (const TRtfSpan& Span : Paragraph.Spans)
            Cursor.insertText(Span.Text, CharFormat(Span.Format, Text.Colors));
    }
    Cursor.endEditBlock();
    Document.setUndoRedoEnabled(UndoRedo);
    return Text.Cut;
}
