/*
 * Holds the viewer's settings in memory and moves them as a whole between records and the INI
 * file. The fallbacks used in loading equal the constructor's values, so a load replaces all five
 * fields and nothing of the former record survives. A new field therefore needs its line in the
 * constructor, the comparison, the copy, the load and the save.
 */
#include "viewer/setting/ClassSetting.h"

#include "common/core/IniFile.h"
#include "viewer/ViewerTexts.h"

namespace Quillary {

using namespace ViewerTexts;

TSetting::TSetting()
{
    SetHotKey(QString());
    SetFileMask(QString());
    SetBaseDirectory(QString());
    SetEnableTrayIcon(false);
    SetVerticalLayout(true);
}

bool TSetting::Equals(const TSetting& Other) const
{
    return FHotKey == Other.FHotKey && FFileMask == Other.FFileMask &&
           FBaseDirectory == Other.FBaseDirectory && FEnableTrayIcon == Other.FEnableTrayIcon &&
           FVerticalLayout == Other.FVerticalLayout;
}

void TSetting::Assign(const TSetting& Source)
{
    SetBaseDirectory(Source.BaseDirectory());
    SetFileMask(Source.FileMask());
    SetHotKey(Source.HotKey());
    SetEnableTrayIcon(Source.EnableTrayIcon());
    SetVerticalLayout(Source.VerticalLayout());
}

void TSetting::LoadFromFile(const QString& IniFilePath)
{
    const TIniFile Ini(IniFilePath);
    // The fallback must stay empty: LoadSetting takes an empty base directory as the sign of a
    // first run.
    SetBaseDirectory(Ini.ReadString(SettingSection, BaseDirectoryKey, QString()));
    SetFileMask(Ini.ReadString(SettingSection, FileMaskKey, QString()));
    SetHotKey(Ini.ReadString(SettingSection, HotKeyKey, QString()));
    SetEnableTrayIcon(Ini.ReadBool(SettingSection, TrayIconKey, false));
    SetVerticalLayout(Ini.ReadBool(SettingSection, VerticalLayoutKey, true));
}

void TSetting::SaveToFile(const QString& IniFilePath) const
{
    TIniFile Ini(IniFilePath);
    // If the write of the hot key raises, the new directory and mask are already stored beside the
    // old hot key and flags.
    Ini.WriteString(SettingSection, BaseDirectoryKey, FBaseDirectory);
    Ini.WriteString(SettingSection, FileMaskKey, FFileMask);
    Ini.WriteString(SettingSection, HotKeyKey, FHotKey);
    Ini.WriteBool(SettingSection, TrayIconKey, FEnableTrayIcon);
    Ini.WriteBool(SettingSection, VerticalLayoutKey, FVerticalLayout);
}

} // namespace Quillary
