#include "common/ui/HotKeyBox.h"

#include "common/core/CommonTexts.h"

#include <QKeyEvent>

namespace {

// Keys the dialog keeps: Tab moves the focus, Enter and Esc alone confirm and cancel.
bool IsDialogKey(const QKeyEvent& Event)
{
    const THotKeyModifiers Modifiers = HotKeyModifiersFromQt(Event.modifiers());
    switch (Event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return !Modifiers.testAnyFlags(THotKeyModifier::Ctrl | THotKeyModifier::Alt);
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return !Modifiers;
    default:
        return false;
    }
}

bool IsModifierKey(int Key)
{
    return Key == Qt::Key_Shift || Key == Qt::Key_Control || Key == Qt::Key_Alt ||
           Key == Qt::Key_Meta || Key == Qt::Key_AltGr;
}

THotKey PressedHotKey(const QKeyEvent& Event)
{
    return {KeyCodeFromQtKey(Event.key(), Event.modifiers().testFlag(Qt::KeypadModifier)),
            HotKeyModifiersFromQt(Event.modifiers())};
}

bool IsClearKey(const THotKey& Pressed)
{
    return (Pressed.KeyCode == 0x08 || Pressed.KeyCode == 0x2E) && !Pressed.Modifiers;
}

} // namespace

THotKeyBox::THotKeyBox(QWidget* Parent) : QLineEdit(Parent)
{
    // Read-only keeps out input methods, pasting and dropping; the keys come through
    // keyPressEvent all the same.
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    setPlaceholderText(CommonTexts::NoHotKey);
}

void THotKeyBox::SetHotKey(const THotKey& Value)
{
    setText(HotKeyToText(Value));
    if (Value == FHotKey)
        return;
    FHotKey = Value;
    emit HotKeyChanged(FHotKey);
}

bool THotKeyBox::event(QEvent* Event)
{
    // Claiming the key before the shortcuts see it keeps Alt+letter from the dialog's labels.
    if (Event->type() == QEvent::ShortcutOverride) {
        auto* Key = static_cast<QKeyEvent*>(Event);
        if (!IsDialogKey(*Key) && PressedHotKey(*Key).KeyCode != 0) {
            Key->accept();
            return true;
        }
    }
    return QLineEdit::event(Event);
}

void THotKeyBox::keyPressEvent(QKeyEvent* Event)
{
    if (IsDialogKey(*Event)) {
        Event->ignore();
        return;
    }
    if (IsModifierKey(Event->key())) {
        ShowHeldModifiers(Event->modifiers());
        return;
    }
    THotKey Pressed = PressedHotKey(*Event);
    if (Pressed.KeyCode == 0)
        return;
    if (IsClearKey(Pressed)) {
        SetHotKey(THotKey());
        return;
    }
    if (!Pressed.Modifiers.testAnyFlags(THotKeyModifier::Ctrl | THotKeyModifier::Alt))
        Pressed.Modifiers |= THotKeyModifier::Alt;
    SetHotKey(Pressed);
}

void THotKeyBox::keyReleaseEvent(QKeyEvent* Event)
{
    // A taken key stays shown while its modifiers are still held.
    if (IsModifierKey(Event->key()))
        ShowHeldModifiers(Event->modifiers());
}

void THotKeyBox::focusOutEvent(QFocusEvent* Event)
{
    ShowHeldModifiers(Qt::NoModifier);
    QLineEdit::focusOutEvent(Event);
}

void THotKeyBox::ShowHeldModifiers(Qt::KeyboardModifiers Modifiers)
{
    const THotKeyModifiers Held = HotKeyModifiersFromQt(Modifiers);
    setText(Held ? HotKeyModifiersText(Held) : HotKeyToText(FHotKey));
}
