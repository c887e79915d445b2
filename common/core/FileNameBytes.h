#pragma once

// File names are bytes here, and not every name is valid UTF-8. A path is carried as a QString
// that keeps every byte: what is not UTF-8 is held one byte a character, as the lone low
// surrogate U+DC00 + byte, which no valid UTF-8 decodes to. Qt's own file classes would turn
// such a path into other bytes, so every file operation on a path that may come from a scan
// goes through FileNameBytes.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

QString FileNameFromBytes(QByteArrayView Bytes);
// The bytes that FileNameFromBytes read; any other text as UTF-8.
QByteArray FileNameBytes(QStringView Name);
// For the eye: every byte that is not UTF-8 becomes U+FFFD.
QString ShownFileName(const QString& Name);
