/*
 * Keeps the key and the active flag in step, while a subclass does the actual registering through
 * Register and Unregister.
 */
#include "common/ui/GlobalHotKey.h"

Q_LOGGING_CATEGORY(LogHotKey, "quillary.hotkey", QtWarningMsg)

TGlobalHotKey::TGlobalHotKey(QObject* Parent) : QObject(Parent) {}

void TGlobalHotKey::SetHotKey(const THotKey& HotKey)
{
    if (HotKey == FHotKey)
        return;
    const bool WasActive = FActive;
    // Must precede the assignment: Deactivate looks at FHotKey, still the old key, to decide
    // whether there is anything to unregister.
    Deactivate();
    FHotKey = HotKey;
    if (WasActive)
        Activate();
}

void TGlobalHotKey::Activate()
{
    if (FActive)
        return;
    if (!FHotKey.IsEmpty() && !Register(FHotKey)) {
        qCInfo(LogHotKey) << "refused:" << HotKeyToText(FHotKey);
        emit RegistrationFailed(FHotKey);
        return;
    }
    FActive = true;
    qCDebug(LogHotKey) << "active:" << HotKeyToText(FHotKey);
}

void TGlobalHotKey::Deactivate()
{
    if (!FActive)
        return;
    if (!FHotKey.IsEmpty())
        Unregister();
    FActive = false;
    qCDebug(LogHotKey) << "inactive:" << HotKeyToText(FHotKey);
}
