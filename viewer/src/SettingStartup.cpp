/*
 * Fills the settings from the INI file, or with defaults that are then saved.
 */
#include "SettingStartup.h"

#include "ClassSetting.h"
#include "ViewerTexts.h"

#include <QDir>
#include <QFileInfo>

void SetDefaultSetting(TSetting& Setting, const QString& SnippetDirectory)
{
    Setting.SetBaseDirectory(SnippetDirectory);
    QDir().mkpath(SnippetDirectory);
    Setting.SetFileMask(ViewerTexts::DefaultFileMask);
    Setting.SetHotKey(QString());
}

void LoadSetting(TSetting& Setting, const QString& IniFilePath, const QString& SnippetDirectory)
{
    if (QFileInfo(IniFilePath).isFile())
        Setting.LoadFromFile(IniFilePath);
    // Checked after loading, so a file that leaves the directory empty also gets the defaults,
    // which replace its mask and hot key.
    if (Setting.BaseDirectory().isEmpty()) {
        SetDefaultSetting(Setting, SnippetDirectory);
        Setting.SaveToFile(IniFilePath);
    }
}
