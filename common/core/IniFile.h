#pragma once

// An INI file with private-profile behaviour: every call reads the file anew, and every
// write changes only its own key and replaces the whole file atomically, so that several
// writers of different sections never undo each other.

#include "common/core/TextEncoding.h"

#include <QString>

class TIniFile
{
public:
    // Longest value that a read returns; the rest is cut. A value in one pair of matching quotes,
    // double or single, reads without them, and the cut applies to what they enclose.
    static constexpr int MaxValueLength = 2047;

    // LegacyEncoding: what a file without a byte-order mark is read and written in.
    explicit TIniFile(QString FileName, QString LegacyEncoding = LegacyEncodingName());

    const QString& FileName() const { return FFileName; }

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
    // Decimal, "0x"/"0X" or "$" hexadecimal; anything else gives Default.
    int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
    // Read as an integer: any non-zero value is true.
    bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;
    bool SectionExists(const QString& Section) const;
    bool ValueExists(const QString& Section, const QString& Ident) const;

    // Raise EProgramError "<file> に書き込めません" when the file cannot be written.
    void WriteString(const QString& Section, const QString& Ident, const QString& Value);
    void WriteInteger(const QString& Section, const QString& Ident, int Value);
    void WriteBool(const QString& Section, const QString& Ident, bool Value);

private:
    QString FFileName;
    QString FLegacyEncoding;
};
