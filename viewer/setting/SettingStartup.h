#pragma once

// How the viewer's settings come to life at start-up, kept out of the window so that the
// first-run rule is tested without a display.

#include "common/core/FileLocations.h"
#include "common/core/UnitCommon.h"
#include "viewer/setting/ExampleLibrary.h"

namespace Quillary {

class TSetting;

// First-run values: the default snippet directory (created on disk, failure ignored since the
// scan reports a missing directory), the "*.snippet" mask and no hot key. The two flags keep
// what they hold. True when the directory did not exist and was created now.
bool SetDefaultSetting(TSetting& Setting,
                       const QString& SnippetDirectory =
                           ProgramFileLocations(ExecutablePath()).DefaultSnippetDirectory);

// Reads the INI file when one exists; an empty base directory counts as a first run, whose
// defaults are written at once. A first run that creates the snippet directory fills it with
// the example library; never a directory that was there before. Returns why that copy failed,
// empty when it did not; the settings are set and written either way.
QString LoadSetting(TSetting& Setting, const QString& IniFilePath = GetIniFilePath(),
                    const QString& SnippetDirectory =
                        ProgramFileLocations(ExecutablePath()).DefaultSnippetDirectory,
                    const QString& ExampleLibrary = ExampleLibraryDirectory());

} // namespace Quillary
