// ClipboardKeeperProbe TEXT
//
// Does with the clipboard what the programs do: copies TEXT, ends its event loop, says "keeping"
// on its standard output and keeps the clipboard as they do when they end.

#include "common/platform/ClipboardManager.h"
#include "common/ui/ClipboardText.h"

#include <QGuiApplication>
#include <QTimer>
#include <cstdio>

int main(int Argc, char** Argv)
{
    QGuiApplication Application(Argc, Argv);
    if (QCoreApplication::arguments().size() != 2) {
        std::fputs("usage: ClipboardKeeperProbe TEXT\n", stderr);
        return 2;
    }
    CopyTextToClipboard(QCoreApplication::arguments().at(1));
    QTimer::singleShot(0, &Application, &QCoreApplication::quit);
    QGuiApplication::exec();
    std::puts("keeping");
    std::fflush(stdout);
    KeepClipboardAfterExit(ClipboardManagerRuns());
    return 0;
}
