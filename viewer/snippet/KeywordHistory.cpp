/*
 * Loads and saves the keyword list as lines of text and looks up keywords in it.
 */
#include "viewer/snippet/KeywordHistory.h"

#include "common/core/TextFile.h"

#include <QFileInfo>

namespace Quillary {

QStringList LoadKeywordHistory(const QString& FileName, const QString& LegacyEncoding)
{
    if (!QFileInfo::exists(FileName))
        return {};
    return ReadTextLines(FileName, LegacyEncoding);
}

void SaveKeywordHistory(const QString& FileName, const QStringList& Entries,
                        const QString& LegacyEncoding)
{
    // Asked before the write, since the line break is taken from the file about to be replaced.
    const QString LineBreak = FileLineBreakToKeep(FileName, LegacyEncoding);
    QString Text;
    // The last entry gets its break too: "a" and "b" become "a\nb\n" where the break is "\n".
    for (const QString& Entry : Entries)
        Text += Entry + LineBreak;
    CreateMissingPrivateDirectories(QFileInfo(FileName).absolutePath());
    WriteUserFile(FileName, Text, TTextEncoding::Legacy, LegacyEncoding);
}

bool KeywordHistoryHolds(const QStringList& Entries, const QString& Keyword)
{
    return Entries.contains(Keyword, Qt::CaseInsensitive);
}

} // namespace Quillary
