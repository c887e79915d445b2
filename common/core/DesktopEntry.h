#pragma once

// Values of the desktop entries the programs write (the autostart entry, the file association):
// the Exec key's quoting rules and the string escapes that every value takes on top.

#include <QString>

// One Exec argument: quoted where it holds a reserved character (then ", `, $ and \ take a
// backslash), "%" doubled everywhere, so that no field code appears.
QString DesktopEntryExecArgument(const QString& Argument);

// The escapes of a string value (\\, \n, \t, \r), undone by a reader before anything else.
QString DesktopEntryEscapeValue(const QString& Value);
