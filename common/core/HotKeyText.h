#pragma once

// A global hot key as a Windows virtual-key code plus Shift, Ctrl and Alt, and its text form
// ("Shift+Ctrl+F5"). The codes stay the model on every platform so that INI files stay
// portable; a platform backend maps them to its own keys.

#include <QFlags>
#include <QString>
#include <qnamespace.h>

enum class THotKeyModifier : quint8
{
    None = 0,
    Shift = 1,
    Ctrl = 2,
    Alt = 4,
};
Q_DECLARE_FLAGS(THotKeyModifiers, THotKeyModifier)
Q_DECLARE_OPERATORS_FOR_FLAGS(THotKeyModifiers)

struct THotKey
{
    quint8 KeyCode = 0; // 0: no key
    THotKeyModifiers Modifiers;

    bool IsEmpty() const { return KeyCode == 0; }
    friend bool operator==(const THotKey&, const THotKey&) = default;
};

// The key's name alone, or the empty text for a key that has none.
QString KeyCodeName(quint8 KeyCode);

// Empty text for no key or a key without a name, whatever the modifiers.
QString HotKeyToText(const THotKey& HotKey);

// The modifier words alone ("Shift+Ctrl+"), as a hot-key box shows them while they are held.
QString HotKeyModifiersText(THotKeyModifiers Modifiers);

// Modifier prefixes in any order and case, then a key name in any case; an empty
// THotKey when nothing is left or the name is unknown.
THotKey TextToHotKey(const QString& Text);

// The code of a key as the toolkit names it; 0 for a key without one, modifier keys among them.
// A character typed with Shift on the main row stands for its key on a US layout, the layout by
// which the X11 backend grabs; Keypad tells a keypad key from its main-row twin.
quint8 KeyCodeFromQtKey(int QtKey, bool Keypad);

// The key as the desktop portal's global shortcuts take it: modifier words, then the XKB name of
// the key's unshifted symbol ("CTRL+ALT+s"); empty for no key or a key without a name.
QString HotKeyToPortalTrigger(const THotKey& HotKey);

// Shift, Ctrl and Alt of the toolkit's modifiers; the others are dropped.
THotKeyModifiers HotKeyModifiersFromQt(Qt::KeyboardModifiers Modifiers);
