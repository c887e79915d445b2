// The viewer's files at start-up: settings saved and loaded, snippet texts read.

#include "bench/Measurements.h"
#include "common/core/IniFile.h"
#include "common/core/TextFile.h"
#include "viewer/setting/ClassSetting.h"

#include <QTemporaryDir>

using namespace Quillary;

namespace {

// An INI file as it looks after a few months: the settings and two placement sections.
void WriteTypicalIniFile(const QString& Path)
{
    TIniFile Ini(Path);
    for (const QString& Section : {QStringLiteral("MainForm"), QStringLiteral("FilloraForm")}) {
        for (int Key = 0; Key < 10; ++Key)
            Ini.WriteString(Section, QStringLiteral("Key%1").arg(Key), QStringLiteral("1,2,3,4"));
    }
}

// Snippet files of a few lines each, half of them with a byte-order mark.
QStringList WriteSnippetFiles(const QString& Directory, int Count)
{
    QStringList Paths;
    const QString Text =
        QStringLiteral("いつもお世話になっております。\r\n${name} 様\r\n").repeated(4);
    for (int I = 0; I < Count; ++I) {
        Paths.append(QStringLiteral("%1/snippet%2.snippet").arg(Directory).arg(I));
        WriteUserFile(Paths.last(), Text, I % 2 ? TTextEncoding::Utf8 : TTextEncoding::Legacy);
    }
    return Paths;
}

} // namespace

void MeasureSettingsAndTexts(TReport& Report)
{
    QTemporaryDir Directory;
    const QString IniPath = Directory.filePath(QStringLiteral("Quillary.ini"));
    WriteTypicalIniFile(IniPath);

    TSetting Setting;
    Setting.SetBaseDirectory(Directory.filePath(QStringLiteral("snippet")));
    Setting.SetFileMask(QStringLiteral("*.snippet"));
    Setting.SetHotKey(QStringLiteral("Ctrl+Alt+S"));
    Report.Add("settings_save", "settings save (5 atomic key writes)", 0,
               MedianMilliseconds(50, [&] { Setting.SaveToFile(IniPath); }), "ms");
    Report.Add("settings_load", "settings load", 0,
               MedianMilliseconds(200, [&] { Setting.LoadFromFile(IniPath); }), "ms");

    const QStringList Snippets = WriteSnippetFiles(Directory.path(), 1000);
    const auto ReadAll = [&] {
        for (const QString& Path : Snippets)
            ReadSnippetText(Path);
    };
    Report.Add("read_snippet_texts", "read 1000 snippet texts", 0, MedianMilliseconds(20, ReadAll),
               "ms");
}
