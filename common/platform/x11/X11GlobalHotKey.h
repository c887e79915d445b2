#pragma once

// The global hot key on X11: passive key grabs on the root window of Qt's own connection, and a
// native event filter that turns the grabbed key presses into Pressed. Only for the xcb platform;
// the windows get it through CreateGlobalHotKey.

#include "common/ui/GlobalHotKey.h"

#include <QAbstractNativeEventFilter>
#include <QList>

// The X key symbol for a Windows virtual-key code (punctuation as on a US keyboard); 0 for a
// code that names no key.
quint32 KeySymOfKeyCode(quint8 KeyCode);

class TX11GlobalHotKey : public TGlobalHotKey, private QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit TX11GlobalHotKey(QObject* Parent = nullptr);
    ~TX11GlobalHotKey() override;

protected:
    bool Register(const THotKey& HotKey) override;
    void Unregister() override;

private:
    struct TGrab
    {
        quint8 KeyCode;
        quint16 Modifiers;
    };

    bool nativeEventFilter(const QByteArray& EventType, void* Message, qintptr* Result) override;
    void UngrabAll();

    QList<TGrab> FGrabs;
    quint32 FRootWindow = 0;
    quint16 FModifiers = 0; // X modifier mask of the registered key, without lock modifiers
};
