#include "common/ui/DocumentText.h"

#include <QTextDocument>

QString DocumentText(const QTextDocument& Document, const QString& LineBreak)
{
    // The raw text keeps no-break spaces; blocks end in paragraph separators, and frames of
    // rich text leave markers of their own.
    QString Text = Document.toRawText();
    Text.remove(QChar(0xFDD0)).remove(QChar(0xFDD1));
    Text.replace(QChar::ParagraphSeparator, LineBreak);
    Text.replace(QChar::LineSeparator, LineBreak);
    return Text;
}
