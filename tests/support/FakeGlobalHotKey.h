#pragma once

// A hot-key component whose "system" is this object: it records what was registered, refuses
// when told to, and lets a test press the key. Without Q_OBJECT, since it adds no signals and
// headers here are not run through moc.

#include "common/ui/GlobalHotKey.h"

#include <QList>

class TFakeGlobalHotKey : public TGlobalHotKey
{
public:
    using TGlobalHotKey::TGlobalHotKey;
    ~TFakeGlobalHotKey() override { Deactivate(); }

    // From now on every registration is refused, as when another program holds the key.
    void SetRefuse(bool Refuse) { FRefuse = Refuse; }
    // Every key the component asked for, refused ones included, oldest first.
    QList<THotKey> Requests() const { return FRequests; }
    // The key the system holds for the component now; empty when none.
    THotKey Registered() const { return FRegistered; }
    // Reaches the component only while its key is registered, as a real press would.
    void Press()
    {
        if (!FRegistered.IsEmpty())
            emit Pressed();
    }

    // The desktop's later answer, where it chooses the key: another key, or none (empty).
    void AssignByDesktop(const QString& TriggerDescription)
    {
        emit AssignedByDesktop(TriggerDescription);
    }

protected:
    bool Register(const THotKey& HotKey) override
    {
        FRequests.append(HotKey);
        if (FRefuse)
            return false;
        FRegistered = HotKey;
        return true;
    }
    void Unregister() override { FRegistered = THotKey(); }

private:
    bool FRefuse = false;
    QList<THotKey> FRequests;
    THotKey FRegistered;
};
