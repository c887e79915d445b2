/*
 * Derives the paths of a program's files from the path of its executable. User files go through
 * one decision, portable or XDG, and shipped files through a separate one, made for each file by
 * whether it lies beside the executable. The disk is only looked at, so a returned path may name a
 * file or directory that does not exist yet. The parameterless functions apply the same rules to
 * the running program.
 */
#include "common/core/FileLocations.h"

#include "common/core/CommonTexts.h"
#include "common/core/UnitCommon.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString InXdgDirectory(const char* Variable, const QString& HomeRelative,
                       const QString& ProgramName, const QString& FileName)
{
    // The program's name forms a subdirectory, so programs with different names keep their files
    // apart under the same base.
    return XdgBaseDirectory(Variable, HomeRelative) + u'/' + ProgramName + u'/' + FileName;
}

} // namespace

TProgramFileLocations ProgramFileLocations(const QString& ExecutablePath)
{
    const QString PortableIniFile =
        ChangeFileExtension(ExecutablePath, CommonTexts::IniFileExtension);
    const QString Directory = IncludeTrailingPathDelimiter(ExtractDirectory(ExecutablePath));
    // A directory with the INI file's name does not make the copy portable.
    if (QFileInfo(PortableIniFile).isFile())
        return {true, PortableIniFile, WordListFilePathOf(ExecutablePath),
                Directory + CommonTexts::DefaultSnippetDirectory};

    const QString Name = TitleFromPath(ExecutablePath);
    return {false,
            InXdgDirectory("XDG_CONFIG_HOME", QStringLiteral(".config"), Name,
                           Name + CommonTexts::IniFileExtension),
            InXdgDirectory("XDG_STATE_HOME", QStringLiteral(".local/state"), Name,
                           CommonTexts::WordListFileName),
            InXdgDirectory("XDG_DATA_HOME", QStringLiteral(".local/share"), Name,
                           CommonTexts::DefaultSnippetDirectory)};
}

QString XdgBaseDirectory(const char* Variable, const QString& HomeRelative)
{
    const QString Value = qEnvironmentVariable(Variable);
    // An unset, empty or relative value falls through to the default under the home directory.
    if (QDir::isAbsolutePath(Value))
        return QDir::cleanPath(Value);
    return QDir::cleanPath(QDir::homePath() + u'/' + HomeRelative);
}

QString ProgramDataFilePath(const QString& ExecutablePath, const QString& FileName)
{
    const QString Beside =
        IncludeTrailingPathDelimiter(ExtractDirectory(ExecutablePath)) + FileName;
    if (QFileInfo::exists(Beside))
        return Beside;
    // Returned without a check, so a caller must expect that the file is missing here too.
    return ProgramDataDirectory(ExecutablePath) + u'/' + FileName;
}

QString ProgramDataDirectory(const QString& ExecutablePath)
{
    // An executable in /opt/app/bin gives a directory under /opt/app/share; cleanPath removes the
    // ".." by text alone, without following symbolic links.
    return QDir::cleanPath(ExtractDirectory(ExecutablePath) + QStringLiteral("/../share/") +
                           CommonTexts::ProgramDataDirectoryName);
}

QString GetIniFilePath()
{
    return ProgramFileLocations(ExecutablePath()).IniFile;
}

QString GetWordListFilePath()
{
    return ProgramFileLocations(ExecutablePath()).WordListFile;
}

QString GetHelpFilePath()
{
    const QString Executable = ExecutablePath();
    return ProgramDataFilePath(Executable,
                               TitleFromPath(Executable) + CommonTexts::HelpFileExtension);
}
