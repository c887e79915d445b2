#pragma once

// How the viewer's settings come to life at start-up, kept out of the window so that the
// first-run rule is tested without a display.

#include "FileLocations.h"
#include "UnitCommon.h"

class TSetting;

// First-run values: the default snippet directory (created on disk, failure ignored since the
// scan reports a missing directory), the "*.snippet" mask and no hot key. The two flags keep
// what they hold.
void SetDefaultSetting(TSetting& Setting,
                       const QString& SnippetDirectory =
                           ProgramFileLocations(ExecutablePath()).DefaultSnippetDirectory);

// Reads the INI file when one exists; an empty base directory counts as a first run, whose
// defaults are written at once.
void LoadSetting(TSetting& Setting, const QString& IniFilePath = GetIniFilePath(),
                 const QString& SnippetDirectory =
                     ProgramFileLocations(ExecutablePath()).DefaultSnippetDirectory);
