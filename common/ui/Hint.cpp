#include "Hint.h"

#include <QAction>
#include <QWidget>

QString ShortHint(const QString& Hint)
{
    return Hint.section(QLatin1Char('|'), 0, 0);
}

QString LongHint(const QString& Hint)
{
    const qsizetype Bar = Hint.indexOf(QLatin1Char('|'));
    return Bar < 0 ? Hint : Hint.mid(Bar + 1);
}

void SetHint(QWidget& Widget, const QString& Hint)
{
    Widget.setToolTip(ShortHint(Hint));
    Widget.setStatusTip(LongHint(Hint));
}

void SetHint(QAction& Action, const QString& Hint)
{
    Action.setToolTip(ShortHint(Hint));
    Action.setStatusTip(LongHint(Hint));
}
