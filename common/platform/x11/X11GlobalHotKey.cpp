#include "common/platform/x11/X11GlobalHotKey.h"

#include <QGuiApplication>
#include <X11/keysym.h>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {

struct TFreeDeleter
{
    void operator()(void* Pointer) const { std::free(Pointer); }
};
// What xcb hands out with malloc.
template <typename T> using TXcbPointer = std::unique_ptr<T, TFreeDeleter>;

struct TKeySymbolsDeleter
{
    void operator()(xcb_key_symbols_t* Symbols) const { xcb_key_symbols_free(Symbols); }
};

struct TKeyRange
{
    quint8 First;
    quint8 Last;
    xcb_keysym_t FirstKeySym;
};

constexpr TKeyRange KeyRanges[] = {
    {0x30, 0x39, XK_0},    // main-row digits
    {0x41, 0x5A, XK_a},    // letters, as the unshifted key
    {0x60, 0x69, XK_KP_0}, // keypad digits
    {0x70, 0x87, XK_F1},   // F1 to F24
};

struct TKey
{
    quint8 KeyCode;
    xcb_keysym_t KeySym;
};

constexpr TKey Keys[] = {
    {0x08, XK_BackSpace},    {0x09, XK_Tab},        {0x0C, XK_Clear},       {0x0D, XK_Return},
    {0x13, XK_Pause},        {0x14, XK_Caps_Lock},  {0x1B, XK_Escape},      {0x20, XK_space},
    {0x21, XK_Prior},        {0x22, XK_Next},       {0x23, XK_End},         {0x24, XK_Home},
    {0x25, XK_Left},         {0x26, XK_Up},         {0x27, XK_Right},       {0x28, XK_Down},
    {0x2C, XK_Print},        {0x2D, XK_Insert},     {0x2E, XK_Delete},      {0x5D, XK_Menu},
    {0x6A, XK_KP_Multiply},  {0x6B, XK_KP_Add},     {0x6D, XK_KP_Subtract}, {0x6E, XK_KP_Decimal},
    {0x6F, XK_KP_Divide},    {0x90, XK_Num_Lock},   {0x91, XK_Scroll_Lock}, {0xBA, XK_semicolon},
    {0xBB, XK_equal},        {0xBC, XK_comma},      {0xBD, XK_minus},       {0xBE, XK_period},
    {0xBF, XK_slash},        {0xC0, XK_grave},      {0xDB, XK_bracketleft}, {0xDC, XK_backslash},
    {0xDD, XK_bracketright}, {0xDE, XK_apostrophe},
};

// Lock modifiers are left out: the key works in every lock state.
constexpr quint16 WatchedModifiers =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

xcb_connection_t* Connection()
{
    if (qGuiApp == nullptr)
        return nullptr;
    auto* X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return X11 != nullptr ? X11->connection() : nullptr;
}

QList<xcb_keycode_t> KeyCodesOf(xcb_key_symbols_t* Symbols, xcb_keysym_t KeySym)
{
    QList<xcb_keycode_t> KeyCodes;
    const TXcbPointer<xcb_keycode_t> Found(xcb_key_symbols_get_keycode(Symbols, KeySym));
    for (const xcb_keycode_t* Code = Found.get(); Code != nullptr && *Code != XCB_NO_SYMBOL; ++Code)
        KeyCodes.append(*Code);
    return KeyCodes;
}

// The modifier bit that Num_Lock sets; 0 when the keyboard map gives it none.
quint16 NumLockMask(xcb_connection_t* Connection, xcb_key_symbols_t* Symbols)
{
    const QList<xcb_keycode_t> NumLockCodes = KeyCodesOf(Symbols, XK_Num_Lock);
    const TXcbPointer<xcb_get_modifier_mapping_reply_t> Mapping(
        xcb_get_modifier_mapping_reply(Connection, xcb_get_modifier_mapping(Connection), nullptr));
    if (!Mapping)
        return 0;
    const xcb_keycode_t* Codes = xcb_get_modifier_mapping_keycodes(Mapping.get());
    const int PerModifier = Mapping->keycodes_per_modifier;
    for (int Modifier = 0; Modifier < 8; ++Modifier) {
        for (int Index = 0; Index < PerModifier; ++Index) {
            if (NumLockCodes.contains(Codes[Modifier * PerModifier + Index]))
                return quint16(1u << Modifier);
        }
    }
    return 0;
}

quint16 XModifiersOf(THotKeyModifiers Modifiers)
{
    quint16 Mask = 0;
    if (Modifiers.testFlag(THotKeyModifier::Shift))
        Mask |= XCB_MOD_MASK_SHIFT;
    if (Modifiers.testFlag(THotKeyModifier::Ctrl))
        Mask |= XCB_MOD_MASK_CONTROL;
    if (Modifiers.testFlag(THotKeyModifier::Alt))
        Mask |= XCB_MOD_MASK_1;
    return Mask;
}

} // namespace

quint32 KeySymOfKeyCode(quint8 KeyCode)
{
    for (const TKeyRange& Range : KeyRanges) {
        if (KeyCode >= Range.First && KeyCode <= Range.Last)
            return Range.FirstKeySym + (KeyCode - Range.First);
    }
    for (const TKey& Key : Keys) {
        if (Key.KeyCode == KeyCode)
            return Key.KeySym;
    }
    return 0;
}

TX11GlobalHotKey::TX11GlobalHotKey(QObject* Parent) : TGlobalHotKey(Parent) {}

TX11GlobalHotKey::~TX11GlobalHotKey()
{
    Deactivate();
}

bool TX11GlobalHotKey::Register(const THotKey& HotKey)
{
    xcb_connection_t* X = Connection();
    if (X == nullptr) {
        qCInfo(LogHotKey) << "no X11 connection";
        return false;
    }
    const std::unique_ptr<xcb_key_symbols_t, TKeySymbolsDeleter> Symbols(xcb_key_symbols_alloc(X));
    const xcb_keysym_t KeySym = KeySymOfKeyCode(HotKey.KeyCode);
    const QList<xcb_keycode_t> KeyCodes =
        KeySym != 0 ? KeyCodesOf(Symbols.get(), KeySym) : QList<xcb_keycode_t>();
    if (KeyCodes.isEmpty()) {
        qCInfo(LogHotKey) << "no X key for virtual-key code" << Qt::hex << int(HotKey.KeyCode);
        return false;
    }

    // A grab matches the lock modifiers exactly, so every lock state needs a grab of its own.
    QList<quint16> LockStates = {0, XCB_MOD_MASK_LOCK};
    if (const quint16 NumLock = NumLockMask(X, Symbols.get()); NumLock != 0)
        LockStates << NumLock << quint16(NumLock | XCB_MOD_MASK_LOCK);

    // One X screen spans all monitors nowadays, so the first screen's root is the one.
    FRootWindow = xcb_setup_roots_iterator(xcb_get_setup(X)).data->root;
    FModifiers = XModifiersOf(HotKey.Modifiers);
    // Every request goes out before the first check, so that checking costs one round trip.
    QList<std::pair<TGrab, xcb_void_cookie_t>> Requests;
    for (const xcb_keycode_t KeyCode : KeyCodes) {
        for (const quint16 LockState : LockStates) {
            const TGrab Grab{KeyCode, quint16(FModifiers | LockState)};
            // Without owner events the press goes to the root window, which Qt ignores, and
            // never to a focused window of ours as an ordinary key.
            Requests.append(
                {Grab, xcb_grab_key_checked(X, false, FRootWindow, Grab.Modifiers, Grab.KeyCode,
                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)});
        }
    }
    bool Granted = true;
    for (const auto& [Grab, Cookie] : Requests) {
        const TXcbPointer<xcb_generic_error_t> Error(xcb_request_check(X, Cookie));
        if (!Error) {
            FGrabs.append(Grab);
            continue;
        }
        Granted = false;
        if (Error->error_code == XCB_ACCESS)
            qCInfo(LogHotKey) << "held by another client: key code" << int(Grab.KeyCode)
                              << "modifiers" << Qt::hex << Grab.Modifiers;
        else
            qCInfo(LogHotKey) << "grab failed with X error" << Error->error_code;
    }
    if (!Granted) {
        UngrabAll();
        return false;
    }
    qGuiApp->installNativeEventFilter(this);
    qCDebug(LogHotKey) << "grabbed" << FGrabs.size() << "key and lock combinations";
    return true;
}

void TX11GlobalHotKey::Unregister()
{
    if (qGuiApp != nullptr)
        qGuiApp->removeNativeEventFilter(this);
    UngrabAll();
}

void TX11GlobalHotKey::UngrabAll()
{
    // Without a connection the grabs have ended with it.
    if (xcb_connection_t* X = Connection()) {
        for (const TGrab& Grab : FGrabs)
            xcb_ungrab_key(X, Grab.KeyCode, FRootWindow, Grab.Modifiers);
        xcb_flush(X);
    }
    FGrabs.clear();
}

bool TX11GlobalHotKey::nativeEventFilter(const QByteArray& EventType, void* Message, qintptr*)
{
    if (EventType != "xcb_generic_event_t")
        return false;
    const auto* Event = static_cast<const xcb_generic_event_t*>(Message);
    // The top bit only tells that another client sent the event.
    if ((Event->response_type & ~0x80) != XCB_KEY_PRESS)
        return false;
    // The same key code with other modifiers arrives as an ordinary key for a focused window of
    // ours, such as a plain "s" typed into a keyword box.
    const auto* Press = static_cast<const xcb_key_press_event_t*>(Message);
    const bool IsHotKey = (Press->state & WatchedModifiers) == FModifiers &&
                          std::any_of(FGrabs.cbegin(), FGrabs.cend(), [Press](const TGrab& Grab) {
                              return Grab.KeyCode == Press->detail;
                          });
    if (IsHotKey) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // A press queued before Deactivate must not arrive after it.
                if (IsActive())
                    emit Pressed();
            },
            Qt::QueuedConnection);
    }
    // Not swallowed: Qt drops presses on the root window by itself.
    return false;
}
