#pragma once

// Where each program keeps the files the user owns. A portable copy (its INI file already lies
// beside the executable) keeps everything beside itself; any other copy, installed or in a build
// tree, keeps them in the XDG base directories, so that removing the program or its build never
// removes what the user wrote.

#include <QString>

struct TProgramFileLocations
{
    bool Portable = false;
    QString IniFile;
    QString WordListFile;
    QString DefaultSnippetDirectory;
};

// Decided anew at each call: the INI file may appear beside the executable at any time.
TProgramFileLocations ProgramFileLocations(const QString& ExecutablePath);

// $Variable when it holds an absolute path, otherwise $HOME/HomeRelative (the XDG defaults).
QString XdgBaseDirectory(const char* Variable, const QString& HomeRelative);

// A file that ships with the program (a help guide): beside the executable when it is there (a
// build tree, a portable copy), otherwise in the shared data directory of an installed tree.
QString ProgramDataFilePath(const QString& ExecutablePath, const QString& FileName);
// <the executable's directory>/../share/quillary, for an installed or extracted tree.
QString ProgramDataDirectory(const QString& ExecutablePath);

// The running program's own files, where the functions above put them.
QString GetIniFilePath();
QString GetWordListFilePath();
QString GetHelpFilePath();
