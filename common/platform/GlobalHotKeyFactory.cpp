#include "GlobalHotKeyFactory.h"

#include "GlobalHotKey.h"
#include "X11GlobalHotKey.h"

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

} // namespace

TGlobalHotKey* CreateGlobalHotKey(QObject* Parent)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return new TX11GlobalHotKey(Parent);
    return new TUnavailableGlobalHotKey(Parent);
}

#include "GlobalHotKeyFactory.moc"
