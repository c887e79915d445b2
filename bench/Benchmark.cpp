// Measures the start-up and per-use costs of the viewer's core on synthetic data.
// Prints one line per measurement: name, repetitions, median milliseconds per repetition.

#include "ClassSetting.h"
#include "IniFile.h"
#include "TextFile.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <clocale>
#include <functional>
#include <vector>

namespace {

void Measure(const QString& Name, int Repetitions, const std::function<void()>& Work)
{
    std::vector<double> Milliseconds;
    for (int I = 0; I < Repetitions; ++I) {
        QElapsedTimer Timer;
        Timer.start();
        Work();
        Milliseconds.push_back(Timer.nsecsElapsed() / 1e6);
    }
    std::sort(Milliseconds.begin(), Milliseconds.end());
    QTextStream(stdout) << Name << "\t" << Repetitions << "\t"
                        << QString::number(Milliseconds[Milliseconds.size() / 2], 'f', 3)
                        << " ms\n";
}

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

int main()
{
    std::setlocale(LC_ALL, "");
    QTemporaryDir Directory;
    const QString IniPath = Directory.filePath(QStringLiteral("Quillary.ini"));
    WriteTypicalIniFile(IniPath);

    TSetting Setting;
    Setting.SetBaseDirectory(Directory.filePath(QStringLiteral("snippet")));
    Setting.SetFileMask(QStringLiteral("*.snippet"));
    Setting.SetHotKey(QStringLiteral("Ctrl+Alt+S"));
    Measure(QStringLiteral("settings save (5 atomic key writes)"), 50,
            [&] { Setting.SaveToFile(IniPath); });
    Measure(QStringLiteral("settings load"), 200, [&] { Setting.LoadFromFile(IniPath); });

    const QStringList Snippets = WriteSnippetFiles(Directory.path(), 1000);
    Measure(QStringLiteral("read 1000 snippet texts"), 20, [&] {
        for (const QString& Path : Snippets)
            ReadSnippetText(Path);
    });
    return 0;
}
