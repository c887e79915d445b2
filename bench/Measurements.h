#pragma once

// What the benchmark program measures, one file each; every measurement adds its rows to the
// one report.

#include "bench/BenchmarkReport.h"

// The viewer's start-up files: its settings and the snippet texts.
void MeasureSettingsAndTexts(TReport& Report);
// The expander's placeholder engine on the large template (LargeTemplate.h).
void MeasureExpansion(TReport& Report);
// The viewer's catalogue on a synthetic library of N snippets: scan, memory, and keystrokes
// with the tree shown.
void MeasureCatalogue(TReport& Report, int N);
// The expander's window with the large template and 10,000 values: paste, typing, inserting
// and removing a value, copy.
void MeasureExpanderWindow(TReport& Report);
