#pragma once

// The large input of the expander's figures: a template of 300 lines with 20 names, and
// 10,000 values, 500 copies.

#include <QString>
#include <QStringList>

inline QStringList LargeTemplateLines()
{
    QStringList Lines;
    for (int Line = 0; Line < 300; ++Line)
        Lines.append(QStringLiteral("%1 行目: ${Name%2} 様、${name%3} の件でご連絡いたします。")
                         .arg(Line)
                         .arg(Line % 20)
                         .arg((Line * 7 + 3) % 20));
    return Lines;
}

// Format holds "%1" for the value's number.
inline QStringList LargeValues(const QString& Format)
{
    QStringList Values;
    for (int Value = 0; Value < 10'000; ++Value)
        Values.append(Format.arg(Value));
    return Values;
}
