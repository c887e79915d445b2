#include "RichTextFile.h"

#include "RtfReader.h"
#include "TextFile.h"

#include <QTextDocument>

void LoadRichOrPlainText(const QString& Path, QTextDocument& Document)
{
    const QByteArray Bytes = LoadFileBytes(Path);
    if (IsRichText(Bytes))
        ReadRtf(Bytes, Document);
    else
        Document.setPlainText(DecodeFileBytes(Bytes).Text);
}
