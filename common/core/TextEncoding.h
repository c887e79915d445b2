#pragma once

// Conversions between the texts in memory (UTF-16) and the bytes of files. The legacy
// encoding is what files without a byte-order mark are written in: the locale's character
// set, so that the programs and the user's other tools read the same files alike.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

// The locale's character set once setlocale(LC_ALL, "") has run. The C/POSIX locale, and a
// character set that ICU does not know, give "UTF-8".
QString LegacyEncodingName();

// Never fails: byte sequences that are invalid in the encoding become U+FFFD; Undecodable, when
// given, counts them.
QString DecodeText(QByteArrayView Bytes, const QString& EncodingName,
                   qsizetype* Undecodable = nullptr);

// Where a text's bytes end.
enum class TBytesEnd
{
    Whole,
    Cut, // a bound has cut them: an incomplete character at the end may be whole in the file
};

// The encoding to read text without a byte-order mark in: LegacyEncoding where it reads every
// byte, else the one of the encodings a Japanese user's files come in (UTF-8, Shift_JIS as
// Windows writes it, EUC-JP) that reads the most bytes, ICU's detector choosing among equals.
QString DetectLegacyEncoding(QByteArrayView Bytes, const QString& LegacyEncoding,
                             TBytesEnd End = TBytesEnd::Whole);
// The system's description of an errno value, which it gives in the locale's character set.
QString SystemErrorText(int Error);

// No value when a character of Text cannot be held in the encoding, that is when the bytes would
// not read back as Text; nothing is substituted or dropped.
std::optional<QByteArray> EncodeText(QStringView Text, const QString& EncodingName);
