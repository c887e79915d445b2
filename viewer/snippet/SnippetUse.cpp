/*
 * Searches a snippet's text for a placeholder; "${a1}" counts, "${}" and "${a b}" do not.
 */
#include "viewer/snippet/SnippetUse.h"

#include "common/core/ClassRegex.h"

namespace Quillary {

bool HasPlaceholder(const QString& SnippetText)
{
    TRegex Regex;
    Regex.SetPattern(QStringLiteral("\\$\\{([\\w]+)\\}"));
    Regex.SetCaseless(true);
    Regex.SetSubject(SnippetText);
    return Regex.Match();
}

} // namespace Quillary
