#pragma once

// What using a snippet means: a text that holds a "${name}" placeholder goes to the expander,
// any other text to the clipboard.

#include <QString>

namespace Quillary {

// At least one "${name}" whose name is one or more ASCII word characters, letter case ignored.
bool HasPlaceholder(const QString& SnippetText);

} // namespace Quillary
