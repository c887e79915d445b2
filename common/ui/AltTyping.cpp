/*
 * Puts one event filter, owned by the form, on the form's text boxes to swallow key presses that
 * would type a character while Alt is held. Whether a box is writable is asked at each press, so
 * it may become read-only or editable after the filter is installed.
 */
#include "common/ui/AltTyping.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>

namespace {

bool IsTextBox(const QObject* Object)
{
    return qobject_cast<const QLineEdit*>(Object) || qobject_cast<const QPlainTextEdit*>(Object) ||
           qobject_cast<const QTextEdit*>(Object);
}

// A read-only box such as the hot-key box takes the key as it comes.
bool TakesTyping(const QObject* Box)
{
    if (auto* Line = qobject_cast<const QLineEdit*>(Box))
        return !Line->isReadOnly();
    if (auto* Plain = qobject_cast<const QPlainTextEdit*>(Box))
        return !Plain->isReadOnly();
    if (auto* Rich = qobject_cast<const QTextEdit*>(Box))
        return !Rich->isReadOnly();
    return false;
}

bool IsPlainAltTyping(const QKeyEvent& Key)
{
    const Qt::KeyboardModifiers Modifiers = Key.modifiers();
    if (!Modifiers.testFlag(Qt::AltModifier) ||
        Modifiers.testAnyFlags(Qt::ControlModifier | Qt::MetaModifier | Qt::GroupSwitchModifier))
        return false;
    const QString Text = Key.text();
    // The empty text needs its own test, since all_of is true for it. Alt+S with the text "s"
    // matches; Alt+Left, which has no text, goes on to the box.
    return !Text.isEmpty() &&
           std::all_of(Text.begin(), Text.end(), [](QChar Char) { return Char.isPrint(); });
}

class TAltTypingFilter : public QObject
{
public:
    using QObject::QObject;

    // A key press that reaches the box is one that no shortcut matched.
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // True ends the event here. The type is tested first because the cast holds only for key
        // events.
        return Event->type() == QEvent::KeyPress && TakesTyping(Watched) &&
               IsPlainAltTyping(*static_cast<QKeyEvent*>(Event));
    }
};

} // namespace

void DropAltTyping(QWidget& Form)
{
    auto* Filter = new TAltTypingFilter(&Form);
    // The search goes down through all levels, so it also finds the line edit inside a spin box.
    for (QWidget* Child : Form.findChildren<QWidget*>()) {
        if (IsTextBox(Child))
            Child->installEventFilter(Filter);
    }
}
