#include "viewer/catalogue/CatalogueFreshness.h"

#include "common/core/DirectoryWatch.h"
#include "viewer/catalogue/SnippetCatalogue.h"

namespace Quillary {

namespace {

// A burst is told this long after its last change, and at the latest this long after its first,
// so that a sync that runs for minutes still shows as it goes.
constexpr int CalmMilliseconds = 40;
constexpr int LongestBurstMilliseconds = 1000;

} // namespace

TCatalogueFreshness::TCatalogueFreshness(TSnippetCatalogue& Catalogue, TDirectoryWatch& Watch)
    : FCatalogue(Catalogue), FWatch(Watch)
{
    FCalm.setSingleShot(true);
    // Nothing here raises.
    connect(&FCalm, &QTimer::timeout, this, &TCatalogueFreshness::Outdated);
    connect(&FWatch, &TDirectoryWatch::EntryChanged, this, &TCatalogueFreshness::EntryChanged);
    connect(&FWatch, &TDirectoryWatch::Failed, this, &TCatalogueFreshness::WatchStopped);
}

TDirectoryWatch* TCatalogueFreshness::ScanStarting()
{
    FCalm.stop();
    FOutdated = false;
    FWatched = !FGivenUp;
    return FWatched ? &FWatch : nullptr;
}

void TCatalogueFreshness::ScanFailed()
{
    FWatched = false;
}

void TCatalogueFreshness::Rearm()
{
    FGivenUp = false;
    FOutdated = true;
}

bool TCatalogueFreshness::IsCurrent()
{
    if (FWatched)
        FWatch.ReadPendingChanges();
    return FWatched && !FOutdated;
}

void TCatalogueFreshness::EntryChanged(const QByteArray& NativePath, bool IsDirectory)
{
    if (!FWatched || !FCatalogue.ChangeMatters(NativePath, IsDirectory))
        return;
    FOutdated = true;
    if (!FCalm.isActive())
        FBurst.start();
    if (!FCalm.isActive() || FBurst.elapsed() < LongestBurstMilliseconds - CalmMilliseconds)
        FCalm.start(CalmMilliseconds);
}

void TCatalogueFreshness::WatchStopped(const QString& Reason)
{
    FWatched = false;
    FGivenUp = true;
    FCalm.stop();
    emit WatchFailed(Reason);
}

} // namespace Quillary
