/*
 * Keeps the keyword history in a text file, one entry per line.
 */
#include "KeywordHistory.h"

#include "TextFile.h"

#include <QFileInfo>

QStringList LoadKeywordHistory(const QString& FileName, const QString& LegacyEncoding)
{
    // A missing file gives an empty history.
    if (!QFileInfo::exists(FileName))
        return {};
    return ReadTextLines(FileName, LegacyEncoding);
}

void SaveKeywordHistory(const QString& FileName, const QStringList& Entries,
                        const QString& LegacyEncoding)
{
    QString Text;
    // The last entry ends in a line break too: "a" and "b" become "a\r\nb\r\n".
    for (const QString& Entry : Entries)
        Text += Entry + QStringLiteral("\r\n");
    WriteUserFile(FileName, Text, TTextEncoding::Legacy, LegacyEncoding);
}

bool KeywordHistoryHolds(const QStringList& Entries, const QString& Keyword)
{
    // Whole entries are compared: "Foo" finds "foo" but not "foobar".
    return Entries.contains(Keyword, Qt::CaseInsensitive);
}
