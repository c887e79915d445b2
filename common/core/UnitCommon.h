#pragma once

// Small stateless helpers of both programs: how a snippet's title follows from its path, the
// platform's line break, the path rules. FileLocations.h, which builds on them, tells where each
// program keeps its files.

#include <QString>

// Which delimiters the path rules know: the host's by default, the other for portability.
enum class TPathStyle
{
    Windows, // "\" between components, ":" after a drive letter
    Posix,   // "/" only
};

#ifdef _WIN32
inline constexpr TPathStyle HostPathStyle = TPathStyle::Windows;
#else
inline constexpr TPathStyle HostPathStyle = TPathStyle::Posix;
#endif

// LF here: text on the clipboard and files written anew use it.
QString GetLineBreak();
QString TitleFromPath(const QString& Path, TPathStyle Style = HostPathStyle);
// What a program is called before its version block names it (the tray icon's tooltip): the
// executable's name up to its first dot, every letter after the first in lower case.
QString DefaultApplicationTitle(const QString& ExecutablePath, TPathStyle Style = HostPathStyle);
QString GetMailToUrl(const QString& Address);

// The running executable as the system reports it, whatever the current directory.
QString ExecutablePath();

// The path rules behind the helpers above.
QChar PathDelimiter(TPathStyle Style = HostPathStyle);
QString ExtractFinalComponent(const QString& Path, TPathStyle Style = HostPathStyle);
QString ChangeFileExtension(const QString& Path, const QString& Extension,
                            TPathStyle Style = HostPathStyle);
QString ExtractDirectory(const QString& Path, TPathStyle Style = HostPathStyle);
QString ExtractExtension(const QString& Path, TPathStyle Style = HostPathStyle);
QString IncludeTrailingPathDelimiter(const QString& Path, TPathStyle Style = HostPathStyle);
// The history beside the executable, as a portable copy keeps it.
QString WordListFilePathOf(const QString& ExecutablePath, TPathStyle Style = HostPathStyle);
