#pragma once

// Byte-exact fixture files; a fixture that cannot be made ends the test run at once.

#include <QByteArray>
#include <QFile>
#include <QString>

inline QString WriteFileBytes(const QString& Path, const QByteArray& Bytes)
{
    QFile File(Path);
    if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size())
        qFatal("cannot create %s", qPrintable(Path));
    return Path;
}

inline QByteArray ReadFileBytes(const QString& Path)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(Path));
    return File.readAll();
}
