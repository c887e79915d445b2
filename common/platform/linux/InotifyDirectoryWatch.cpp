#include "common/platform/linux/InotifyDirectoryWatch.h"

#include "common/core/CommonTexts.h"
#include "common/core/TextEncoding.h"
#include "common/ui/GuardedConnection.h"

#include <QSocketNotifier>
#include <cerrno>
#include <climits>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// The entries of a directory, and the directory itself going: what changes a tree of names.
// A file written in place changes no name and is not watched.
constexpr uint32_t WatchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                   IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// Network and user-space file systems tell nothing of what other machines or their server do.
bool SendsNoEvents(long Type)
{
    constexpr long Cifs = 0xFF534D42;
    constexpr long Smb2 = 0xFE534D42;
    constexpr long Fuse = 0x65735546;
    constexpr long Afs = 0x5346414F;
    constexpr long NineP = 0x01021997;
    constexpr long Ceph = 0x00C36400;
    return Type == NFS_SUPER_MAGIC || Type == SMB_SUPER_MAGIC || Type == Cifs || Type == Smb2 ||
           Type == Fuse || Type == Afs || Type == NineP || Type == Ceph || Type == CODA_SUPER_MAGIC;
}

} // namespace

TInotifyDirectoryWatch::TInotifyDirectoryWatch(QObject* Parent, int MaxDirectories)
    : TDirectoryWatch(Parent), FMaxDirectories(MaxDirectories)
{}

TInotifyDirectoryWatch::~TInotifyDirectoryWatch()
{
    Stop();
}

void TInotifyDirectoryWatch::Stop()
{
    FNotifier.reset();
    if (FDescriptor >= 0)
        ::close(FDescriptor);
    FDescriptor = -1;
    FDirectories.clear();
    FCheckedDevices.clear();
    FTopWatch = -1;
}

void TInotifyDirectoryWatch::Fail(const QString& Reason)
{
    if (FFailed)
        return;
    FFailed = true;
    Stop();
    emit Failed(Reason);
}

void TInotifyDirectoryWatch::Restart()
{
    Stop();
    FFailed = false;
    FDescriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (FDescriptor < 0)
        return Fail(CommonTexts::WatchSystemError.arg(SystemErrorText(errno)));
    FNotifier = std::make_unique<QSocketNotifier>(FDescriptor, QSocketNotifier::Read);
    ConnectGuarded(FNotifier.get(), &QSocketNotifier::activated, this,
                   &TInotifyDirectoryWatch::ReadPendingChanges);
}

void TInotifyDirectoryWatch::AddDirectory(const QByteArray& NativePath, quint64 Device)
{
    if (FFailed || FDescriptor < 0)
        return;
    if (!FCheckedDevices.contains(Device)) {
        FCheckedDevices.insert(Device);
        struct statfs System;
        if (::statfs(NativePath.constData(), &System) == 0 && SendsNoEvents(System.f_type))
            return Fail(CommonTexts::WatchNoEvents);
    }
    if (FMaxDirectories >= 0 && FDirectories.size() >= FMaxDirectories)
        return Fail(CommonTexts::WatchLimitReached);
    const int Watch = ::inotify_add_watch(FDescriptor, NativePath.constData(), WatchedEvents);
    if (Watch < 0) {
        // Gone since the walk opened it: its parent's watch has told that already.
        if (errno == ENOENT || errno == ENOTDIR)
            return;
        return Fail(errno == ENOSPC ? CommonTexts::WatchLimitReached
                                    : CommonTexts::WatchSystemError.arg(SystemErrorText(errno)));
    }
    if (FTopWatch < 0)
        FTopWatch = Watch;
    // A directory reached again through a link keeps the watch, and the path, it had.
    if (!FDirectories.contains(Watch))
        FDirectories.insert(Watch, NativePath.endsWith('/') ? NativePath : NativePath + '/');
}

void TInotifyDirectoryWatch::ReadPendingChanges()
{
    alignas(inotify_event) char Buffer[64 * 1024];
    while (FDescriptor >= 0) {
        const ssize_t Length = ::read(FDescriptor, Buffer, sizeof Buffer);
        if (Length < 0 && errno == EINTR)
            continue;
        if (Length <= 0 || !TakeEvents(Buffer, Length))
            return;
    }
}

// False when the watch has stopped.
bool TInotifyDirectoryWatch::TakeEvents(const char* Buffer, qsizetype Length)
{
    for (qsizetype Offset = 0; Offset < Length;) {
        const auto* Event = reinterpret_cast<const inotify_event*>(Buffer + Offset);
        Offset += qsizetype(sizeof(inotify_event)) + Event->len;
        if (Event->mask & IN_Q_OVERFLOW) {
            Fail(CommonTexts::WatchEventsLost);
            return false;
        }
        if ((Event->mask & IN_UNMOUNT) ||
            (Event->wd == FTopWatch && (Event->mask & (IN_DELETE_SELF | IN_MOVE_SELF)))) {
            Fail(CommonTexts::WatchTopGone);
            return false;
        }
        if (Event->mask & IN_IGNORED)
            FDirectories.remove(Event->wd);
        // A directory's own going shows in its parent's watch too, by its name.
        if (Event->len == 0)
            continue;
        const auto Directory = FDirectories.constFind(Event->wd);
        if (Directory == FDirectories.cend())
            continue;
        emit EntryChanged(*Directory + QByteArray(Event->name), (Event->mask & IN_ISDIR) != 0);
        // A handler may have restarted or failed the watch.
        if (FDescriptor < 0)
            return false;
    }
    return true;
}
