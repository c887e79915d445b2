#pragma once

// A desktop "open" that starts nothing: it records the paths it was asked for, as given, and
// when told to, answers each with a failure from the event loop, as the real one does. Without
// Q_OBJECT, since it adds no signals and headers here are not run through moc.

#include "common/ui/DesktopOpen.h"

#include <QMetaObject>
#include <QStringList>

class TFakeDesktopOpen : public TDesktopOpen
{
public:
    using TDesktopOpen::TDesktopOpen;

    // From now on every request fails with this message; an empty one lets them succeed again.
    void SetFailure(const QString& Message) { FFailure = Message; }
    // Every path asked for, oldest first.
    QStringList Requests() const { return FRequests; }

    void OpenFile(const QString& Path) override
    {
        FRequests.append(Path);
        if (FFailure.isEmpty())
            return;
        QMetaObject::invokeMethod(
            this, [this, Path, Message = FFailure] { emit OpenFailed(Path, Message); },
            Qt::QueuedConnection);
    }

private:
    QString FFailure;
    QStringList FRequests;
};
