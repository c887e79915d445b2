#pragma once

// The global hot key on Wayland, through the desktop portal's GlobalShortcuts interface. There
// the desktop owns the key: the component asks for one shortcut, "toggle", with the settings' key
// as its preferred trigger, and learns afterwards which key the desktop gave. Every call is
// asynchronous, so Register succeeds at once and AssignedByDesktop follows when the answer
// differs from the request. The windows get it through CreateGlobalHotKey.

#include "common/ui/GlobalHotKey.h"

#include <memory>

class TPortalShortcutSession;

// Whether the session bus offers the portal's global shortcuts. Waits a few seconds at most (the
// bus may have to start the portal first); false without a session bus.
bool PortalOffersGlobalShortcuts();

class TPortalGlobalHotKey : public TGlobalHotKey
{
    Q_OBJECT

public:
    explicit TPortalGlobalHotKey(QObject* Parent = nullptr);
    ~TPortalGlobalHotKey() override;

protected:
    bool Register(const THotKey& HotKey) override;
    void Unregister() override;

private:
    std::unique_ptr<TPortalShortcutSession> FSession;
};
