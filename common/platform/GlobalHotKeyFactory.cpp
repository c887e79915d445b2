#include "common/platform/GlobalHotKeyFactory.h"

#include "common/platform/portal/PortalGlobalHotKey.h"
#include "common/platform/x11/X11GlobalHotKey.h"
#include "common/ui/GlobalHotKey.h"

#include <QGuiApplication>

namespace {

class TUnavailableGlobalHotKey : public TGlobalHotKey
{
    Q_OBJECT

public:
    using TGlobalHotKey::TGlobalHotKey;
    bool IsSupported() const override { return false; }

protected:
    bool Register(const THotKey&) override
    {
        qCInfo(LogHotKey) << "no global hot keys on the platform"
                          << QGuiApplication::platformName();
        return false;
    }
    // Nothing is ever registered.
    void Unregister() override {}
};

// Wayland, or a platform of its own kind with no X server to grab keys on; never offscreen or the
// X11 platform, where the grab works and a portal would only get in its way.
bool MayUsePortal()
{
    const QString Platform = QGuiApplication::platformName();
    if (Platform.startsWith(QLatin1String("wayland")))
        return true;
    return Platform != QLatin1String("xcb") && Platform != QLatin1String("offscreen") &&
           Platform != QLatin1String("minimal") && qEnvironmentVariableIsEmpty("DISPLAY");
}

} // namespace

TGlobalHotKey* CreateGlobalHotKey(QObject* Parent)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return new TX11GlobalHotKey(Parent);
    if (MayUsePortal() && PortalOffersGlobalShortcuts())
        return new TPortalGlobalHotKey(Parent);
    return new TUnavailableGlobalHotKey(Parent);
}

#include "GlobalHotKeyFactory.moc"
