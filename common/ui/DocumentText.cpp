#include "DocumentText.h"

#include <QTextBlock>
#include <QTextDocument>

QString DocumentText(const QTextDocument& Document, const QString& LineBreak)
{
    QString Text;
    for (QTextBlock Block = Document.begin(); Block.isValid(); Block = Block.next()) {
        if (Block != Document.begin())
            Text += LineBreak;
        Text += Block.text().replace(QChar::LineSeparator, LineBreak);
    }
    return Text;
}
