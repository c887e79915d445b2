#pragma once

// A global hot key: one key that reaches the program wherever the keyboard focus is. The owning
// window keeps one component for its whole life (as its QObject child) and re-arms it with
// Deactivate, SetHotKey and Activate whenever the settings change. It must not outlive the
// application object; destroying it withdraws its key from the system.
//
// Failure is reported only through RegistrationFailed, emitted from within Activate (or
// SetHotKey while active) when the system refuses the key, typically because another program
// holds it. The component then stays inactive and does not try again by itself.
//
// Where the desktop owns the choice of key (the portal on Wayland), it answers later: the
// component is active at once, and AssignedByDesktop tells when the desktop gave another key
// than asked, or none.

#include "common/core/HotKeyText.h"

#include <QLoggingCategory>
#include <QObject>

// Off by default; QT_LOGGING_RULES="quillary.hotkey=true" shows every step and every refusal.
Q_DECLARE_LOGGING_CATEGORY(LogHotKey)

class TGlobalHotKey : public QObject
{
    Q_OBJECT

public:
    explicit TGlobalHotKey(QObject* Parent = nullptr);

    // While active, the new key replaces the registered one at once.
    void SetHotKey(const THotKey& HotKey);
    THotKey HotKey() const { return FHotKey; }

    // Registers the key with the system. An empty key registers nothing and is no failure; the
    // component is then active without a key. Does nothing while already active.
    void Activate();
    // Withdraws the registered key, if any.
    void Deactivate();
    bool IsActive() const { return FActive; }
    // False where nothing can hold a key for the whole desktop (a Wayland desktop without the
    // portal's global shortcuts, offscreen): every key is then refused, so a caller says so once
    // instead of arming it.
    virtual bool IsSupported() const { return true; }

signals:
    // Never emitted from inside the system's event handling, so that a handler may show
    // windows or open a modal dialog.
    void Pressed();
    void RegistrationFailed(const THotKey& HotKey);
    // The key that works instead of the one asked for, as the desktop names it; empty when the
    // desktop gave none.
    void AssignedByDesktop(const QString& TriggerDescription);

protected:
    // Registers a non-empty key; on false nothing of it stays registered. Called only while
    // nothing is registered.
    virtual bool Register(const THotKey& HotKey) = 0;
    // Withdraws what the last successful Register registered. A backend also calls Deactivate
    // from its own destructor, since this class cannot reach Unregister from its destructor.
    virtual void Unregister() = 0;

private:
    THotKey FHotKey;
    bool FActive = false;
};
