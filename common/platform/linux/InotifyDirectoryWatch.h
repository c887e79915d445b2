#pragma once

// The directory watch on Linux, through inotify: one descriptor, read when the event loop says
// it has events. Directory links are watched where the walk reaches them, as inotify follows
// them.

#include "common/core/DirectoryWatch.h"

#include <QHash>
#include <QSet>
#include <memory>

class QSocketNotifier;

class TInotifyDirectoryWatch : public TDirectoryWatch
{
    Q_OBJECT

public:
    // MaxDirectories, when not negative, fails the watch as the system's limit would, so that
    // tests can reach it.
    explicit TInotifyDirectoryWatch(QObject* Parent = nullptr, int MaxDirectories = -1);
    ~TInotifyDirectoryWatch() override;

    void Restart() override;
    void AddDirectory(const QByteArray& NativePath, quint64 Device) override;
    void ReadPendingChanges() override;
    bool HasFailed() const override { return FFailed; }

private:
    void Stop();
    void Fail(const QString& Reason);
    bool TakeEvents(const char* Buffer, qsizetype Length);

    const int FMaxDirectories;
    int FDescriptor = -1;
    std::unique_ptr<QSocketNotifier> FNotifier;
    // The path of each watched directory, with its final "/", by its watch.
    QHash<int, QByteArray> FDirectories;
    int FTopWatch = -1;
    QSet<quint64> FCheckedDevices;
    bool FFailed = false;
};
