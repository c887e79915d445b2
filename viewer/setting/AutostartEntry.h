#pragma once

// Start at login through the XDG autostart convention: a desktop entry in
// $XDG_CONFIG_HOME/autostart that runs this executable. The entry itself is the setting; the INI
// file holds nothing about it, so that the desktop's own autostart settings and the dialog agree.
// Writes raise EProgramError with the message the user sees.

#include <QString>

namespace Quillary {

// $XDG_CONFIG_HOME/autostart/Quillary.desktop; $HOME/.config stands in for a variable that is
// unset or not absolute.
QString AutostartEntryPath();

// The whole entry, in UTF-8 as desktop entries are.
QByteArray AutostartEntryText(const QString& ExecutablePath);

// True when the entry exists and is neither hidden nor switched off by the desktop's key.
bool IsStartAtLogin(const QString& EntryPath);

// Enabled: (re)writes the entry atomically, creating the autostart directory. Disabled:
// removes it; a missing entry is no error.
void SetStartAtLogin(const QString& EntryPath, bool Enabled, const QString& ExecutablePath);

} // namespace Quillary
