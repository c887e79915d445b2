#pragma once

#include "common/core/HotKeyText.h"

#include <QTest>

// Found by QCOMPARE through argument-dependent lookup, so a failure shows both hot keys.
inline char* toString(const THotKey& HotKey)
{
    return QTest::toString(QStringLiteral("key %1, modifiers %2")
                               .arg(HotKey.KeyCode, 2, 16, QLatin1Char('0'))
                               .arg(HotKey.Modifiers.toInt()));
}
