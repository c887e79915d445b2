/*
 * Fills the settings record at start-up from the INI file, or from defaults when no base directory
 * results. A failed example copy does not stop the save; its text is only handed back.
 */
#include "viewer/setting/SettingStartup.h"

#include "viewer/ViewerTexts.h"
#include "viewer/setting/ClassSetting.h"

#include <QDir>
#include <QFileInfo>

namespace Quillary {

bool SetDefaultSetting(TSetting& Setting, const QString& SnippetDirectory)
{
    Setting.SetBaseDirectory(SnippetDirectory);
    // mkpath also returns true for a directory that is already there. Without the check before it,
    // a user's own directory would be passed to CopyExampleLibrary, which clears its target on
    // failure.
    const bool Created = !QFileInfo::exists(SnippetDirectory) && QDir().mkpath(SnippetDirectory);
    Setting.SetFileMask(ViewerTexts::DefaultFileMask);
    Setting.SetHotKey(QString());
    return Created;
}

QString LoadSetting(TSetting& Setting, const QString& IniFilePath, const QString& SnippetDirectory,
                    const QString& ExampleLibrary)
{
    if (QFileInfo(IniFilePath).isFile())
        Setting.LoadFromFile(IniFilePath);
    if (!Setting.BaseDirectory().isEmpty())
        return QString();
    const QString ExamplesNotCopied = SetDefaultSetting(Setting, SnippetDirectory)
                                          ? CopyExampleLibrary(ExampleLibrary, SnippetDirectory)
                                          : QString();
    Setting.SaveToFile(IniFilePath);
    return ExamplesNotCopied;
}

} // namespace Quillary
