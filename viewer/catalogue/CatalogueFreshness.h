#pragma once

// Whether the catalogue still holds what the disk does, so that a show needs no rescan. Each
// scan arms the directory watch; a change that the scan would see marks the catalogue outdated,
// and a burst of changes (an editor's save, a sync, a pull) is told once it has calmed. Once
// the watch fails, every show rescans again, until the settings name the library anew. Lives
// as long as the catalogue and the watch it is given.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class TDirectoryWatch;

namespace Quillary {

class TSnippetCatalogue;

class TCatalogueFreshness : public QObject
{
    Q_OBJECT

public:
    TCatalogueFreshness(TSnippetCatalogue& Catalogue, TDirectoryWatch& Watch);

    // The watch for the scan that starts now; none once it has failed.
    TDirectoryWatch* ScanStarting();
    // A scan that failed leaves nothing to keep current.
    void ScanFailed();
    // The settings name a library anew: the next show rescans, trying a failed watch again.
    void Rearm();
    // The watch has run since the last scan and told no change that matters, the changes that
    // the system holds for it now included.
    bool IsCurrent();

signals:
    // Changes that matter have come, and no more for a short while.
    void Outdated();
    // Why the watch stopped, once; the catalogue is rescanned at every show from now on.
    void WatchFailed(const QString& Reason);

private:
    void EntryChanged(const QByteArray& NativePath, bool IsDirectory);
    void WatchStopped(const QString& Reason);

    TSnippetCatalogue& FCatalogue;
    TDirectoryWatch& FWatch;
    // The last scan ran with the watch, and the watch still runs.
    bool FWatched = false;
    bool FOutdated = true;
    bool FGivenUp = false;
    QTimer FCalm;
    QElapsedTimer FBurst;
};

} // namespace Quillary
