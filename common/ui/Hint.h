#pragma once

// A hint text is "short|long": the short part is the tooltip, the long part goes to the status
// bar while the mouse rests on the control or a menu item is highlighted. Without "|" the one
// text serves as both.

#include <QString>

class QAction;
class QWidget;

QString ShortHint(const QString& Hint);
QString LongHint(const QString& Hint);

void SetHint(QWidget& Widget, const QString& Hint);
void SetHint(QAction& Action, const QString& Hint);
