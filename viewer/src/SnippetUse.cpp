/*
 * Looks for a placeholder anywhere in the text, not only at its start.
 */
#include "SnippetUse.h"

#include "ClassRegex.h"

bool HasPlaceholder(const QString& SnippetText)
{
    TRegex Regex;
    Regex.SetPattern(QStringLiteral("\\$\\{([\\w]+)\\}"));
    Regex.SetCaseless(true);
    Regex.SetSubject(SnippetText);
    return Regex.Match();
}
