/*
 * Tells rich text from plain by a file's first bytes, then loads it either into a view within the
 * preview's bounds or whole for the clipboard. The preview reads the file before it changes the
 * document, so a failed read leaves the old content.
 */
#include "common/ui/RichTextFile.h"

#include "common/core/CommonTexts.h"
#include "common/core/LeadingText.h"
#include "common/core/TextFile.h"
#include "common/ui/DocumentText.h"
#include "common/ui/RtfReader.h"

#include <QTextCursor>
#include <QTextDocument>

namespace {

bool IsRichTextFile(const QString& Path)
{
    constexpr qsizetype RichTextMarkLength = 5;
    return IsRichText(LoadFileBytes(Path, RichTextMarkLength));
}

} // namespace

bool LoadRichOrPlainPreview(const QString& Path, QTextDocument& Document)
{
    if (IsRichTextFile(Path)) {
        // One byte beyond the bound tells a longer file from one that just fits.
        const QByteArray Bytes = LoadFileBytes(Path, PreviewMaxRichTextBytes + 1);
        const bool Cut = Bytes.size() > PreviewMaxRichTextBytes;
        if (!ReadRtf(Cut ? Bytes.first(PreviewMaxRichTextBytes) : Bytes, Document,
                     PreviewMaxTextLength) &&
            !Cut)
            return false;
        // The notice must not become an undo step of its own; the document's setting is put back
        // afterwards.
        const bool UndoRedo = Document.isUndoRedoEnabled();
        Document.setUndoRedoEnabled(false);
        QTextCursor Cursor(&Document);
        Cursor.movePosition(QTextCursor::End);
        // Default formats keep the notice from taking on the look of the last paragraph.
        Cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        Cursor.insertText(CommonTexts::PreviewCut);
        Document.setUndoRedoEnabled(UndoRedo);
        return true;
    }
    const TLeadingText Leading = ReadLeadingText(Path, PreviewMaxBytes);
    if (!Leading.Cut) {
        Document.setPlainText(Leading.Text);
        return false;
    }
    // Text cut just after a line end needs no second one before the notice.
    const bool LineEnded = Leading.Text.endsWith(u'\n') || Leading.Text.endsWith(u'\r');
    Document.setPlainText(Leading.Text + (LineEnded ? QString() : QStringLiteral("\n")) +
                          CommonTexts::PreviewCut);
    return true;
}

std::optional<TClipboardContent> ReadRichTextForClipboard(const QString& Path)
{
    if (!IsRichTextFile(Path))
        return std::nullopt;
    const QByteArray Bytes = LoadFileBytes(Path);
    QTextDocument Document;
    ReadRtf(Bytes, Document);
    return TClipboardContent{SnippetText(DocumentText(Document, CommonTexts::LineBreak)),
                             Document.toHtml(), Bytes};
}
