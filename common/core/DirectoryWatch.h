#pragma once

// Tells when the entries of a tree of directories change, so that a catalogue of the tree is
// read again only then, rather than every time it is shown. The owner keeps one watch for its
// whole life and starts it over with Restart before each reading of the tree, adding each
// directory as the reading enters it, so that no change between the two goes unseen.
//
// A watch that can no longer tell every change (too many directories, lost events, a file
// system that sends none, the tree's top directory gone) says so once through Failed and
// stops; from then on only a reading of the tree tells what it holds.

#include <QByteArray>
#include <QObject>
#include <QString>

class TDirectoryWatch : public QObject
{
    Q_OBJECT

public:
    explicit TDirectoryWatch(QObject* Parent = nullptr);

    // Forgets every directory and every change, and takes up watching after a failure.
    virtual void Restart() = 0;
    // Watches the entries of the directory at NativePath, whose file system is Device. The
    // first directory after Restart is the top of the tree. Raises nothing: a directory that
    // cannot be watched makes the watch fail.
    virtual void AddDirectory(const QByteArray& NativePath, quint64 Device) = 0;
    // Tells now, through the signals, the changes that the system has reported so far, so that
    // one made just before a show is not missed.
    virtual void ReadPendingChanges() = 0;
    virtual bool HasFailed() const = 0;

signals:
    // The entry at NativePath was created, deleted, or renamed or moved in or out of a watched
    // directory; IsDirectory when it is (or was) a directory itself, not a link to one.
    void EntryChanged(const QByteArray& NativePath, bool IsDirectory);
    // Why the watch stopped, in words for the status bar.
    void Failed(const QString& Reason);
};
