#include "SettingStartup.h"

#include "ClassSetting.h"
#include "ViewerTexts.h"

#include <QDir>
#include <QFileInfo>

void SetDefaultSetting(TSetting& Setting, const QString& ExecutablePath)
{
    const QString Directory = IncludeTrailingPathDelimiter(ExtractDirectory(ExecutablePath)) +
                              ViewerTexts::DefaultSnippetDirectory;
    Setting.SetBaseDirectory(Directory);
    QDir().mkpath(Directory);
    Setting.SetFileMask(ViewerTexts::DefaultFileMask);
    Setting.SetHotKey(QString());
}

void LoadSetting(TSetting& Setting, const QString& IniFilePath, const QString& ExecutablePath)
{
    if (QFileInfo(IniFilePath).isFile())
        Setting.LoadFromFile(IniFilePath);
    if (Setting.BaseDirectory().isEmpty()) {
        SetDefaultSetting(Setting, ExecutablePath);
        Setting.SaveToFile(IniFilePath);
    }
}
