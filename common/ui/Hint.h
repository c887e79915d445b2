#pragma once

// A hint text is "short|long": the short part is the tooltip, the long part goes to the status
// bar while the mouse rests on the control or a menu item is highlighted. Without "|" the one
// text serves as both.

#include <QString>

class QAction;
class QEvent;
class QStatusBar;
class QWidget;

QString ShortHint(const QString& Hint);
QString LongHint(const QString& Hint);

void SetHint(QWidget& Widget, const QString& Hint);
void SetHint(QAction& Action, const QString& Hint);

// Shows Text as the status bar's message, ending in "…" where the bar is too narrow for it (the
// whole text is then the bar's tooltip). It is elided again whenever the bar changes width,
// while it is still the message shown. An empty text clears the message.
void ShowHintInStatusBar(QStatusBar& StatusBar, const QString& Text);

// For a window's event(): shows a status tip (QEvent::StatusTip) as above and returns true;
// false for any other event, and while the window is still being built without its status bar.
bool ShowStatusTipInStatusBar(QEvent& Event, QStatusBar* StatusBar);
