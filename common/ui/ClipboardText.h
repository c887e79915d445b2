#pragma once

// The clipboard of both programs. On X11 a copied text lives in the program that copied it and
// is gone when that program ends, unless a clipboard manager takes it over; the programs copy
// a text for use after they end, so they keep it alive themselves where no manager runs.

#include <QByteArray>
#include <QString>

// A text with the formats that a rich text brings: the same document as HTML and as RTF, so
// that a rich editor pastes the formatting and a plain one the words. Empty formats are left out.
struct TClipboardContent
{
    QString Text;
    QString Html;
    QByteArray RichText;
};

// Replaces the clipboard's content by Content. Raises EProgramError with a clipboard error
// message when the clipboard did not take it.
void CopyToClipboard(const TClipboardContent& Content);
// CopyToClipboard of Text alone, as Unicode text.
void CopyTextToClipboard(const QString& Text);

// Run after the event loop has ended and every window is gone or hidden: while this process
// still owns a text it copied and no clipboard manager will keep it, keeps the process running
// without windows until another program takes the clipboard or a further request to end comes
// (TerminationRequests.h). Returns at once where the process
// owns nothing (also where the platform never says it does). ClipboardManagerRuns is what the
// platform layer's function of that name answers.
void KeepClipboardAfterExit(bool ClipboardManagerRuns);
