#pragma once

// The example library that ships with the viewer, copied into the snippet directory of a first
// start so that a newcomer finds snippets to try and a tree whose menu works (creating a snippet
// needs a node to start from).

#include "common/core/UnitCommon.h"

#include <QString>

namespace Quillary {

// examples/snippet beside the executable, else in the installed tree's share/quillary.
QString ExampleLibraryDirectory(const QString& ExecutablePath = ::ExecutablePath());

// Copies every file and folder of Library into SnippetDirectory, which the caller has just
// created. Returns why the copy failed, having emptied SnippetDirectory again so that no half
// library is left; empty on success, and when there is no library to copy.
QString CopyExampleLibrary(const QString& Library, const QString& SnippetDirectory);

} // namespace Quillary
