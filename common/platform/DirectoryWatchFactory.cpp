/*
 * Creates the inotify watch, passing Parent on to its constructor.
 */
#include "common/platform/DirectoryWatchFactory.h"

#include "common/platform/linux/InotifyDirectoryWatch.h"

TDirectoryWatch* CreateDirectoryWatch(QObject* Parent)
{
    return new TInotifyDirectoryWatch(Parent);
}
