#pragma once

// The help guide: an HTML file shown in a window of its own beside the program's windows, so
// that the user can read and work at once. One help window per program; it lives while it is
// open and is freed when it is closed or the program ends.

class QString;

// Shows the guide at HelpFilePath in the help window, created on first use and brought to the
// front when it is already open; a window that shows the guide already keeps its place in it.
// Raises EProgramError "ファイル %s は開けません。 %s " when the guide cannot be read.
void ShowHelp(const QString& HelpFilePath);
