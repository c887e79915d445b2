#pragma once

// The box in which the user presses a global hot key. It takes a key with any of Shift, Ctrl and
// Alt, and adds Alt to a key pressed alone or with Shift alone, so that no typing key becomes a
// hot key. Backspace or Delete alone empties it (no hot key). Tab, and Enter and Esc alone, keep
// their meaning in the dialog; keys without a code are passed over; the dialog's access keys do
// not act while it has the focus. Nothing is reported as a failure.

#include "common/core/HotKeyText.h"

#include <QLineEdit>

class THotKeyBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit THotKeyBox(QWidget* Parent = nullptr);

    THotKey HotKey() const { return FHotKey; }
    // Taken as given: the Alt rule is for what the user presses.
    void SetHotKey(const THotKey& Value);

signals:
    // Whenever the key changes, also through SetHotKey.
    void HotKeyChanged(const THotKey& HotKey);

protected:
    bool event(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    // The held modifiers while no key goes with them yet, the hot key otherwise.
    void ShowHeldModifiers(Qt::KeyboardModifiers Modifiers);

    THotKey FHotKey;
};
