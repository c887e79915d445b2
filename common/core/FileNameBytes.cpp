/*
 * Converts file names between raw bytes and QString without losing a byte, and makes a displayable
 * form that cannot be turned back. Names without surrogates take a short way through Qt's own
 * conversion; the others are walked so that escaped bytes are told from ordinary surrogate pairs.
 */
#include "common/core/FileNameBytes.h"

#include <unicode/utf8.h>

namespace {

constexpr char16_t EscapeBase = 0xDC00;

// An escaped byte is a low surrogate in U+DC80..U+DCFF that no high surrogate comes before.
bool IsEscapedByte(QStringView Text, qsizetype Index)
{
    // U+1F480, for example, is stored as D83D DC80, whose second half is in the range but belongs
    // to a character.
    const char16_t Char = Text[Index].unicode();
    return Char >= EscapeBase + 0x80 && Char <= EscapeBase + 0xFF &&
           (Index == 0 || !Text[Index - 1].isHighSurrogate());
}

bool HoldsSurrogate(QStringView Text)
{
    // True for ordinary pairs as well, so it only rules names out.
    for (const QChar Char : Text) {
        if (Char.isSurrogate())
            return true;
    }
    return false;
}

} // namespace

QString FileNameFromBytes(QByteArrayView Bytes)
{
    // fromUtf8 would drop a byte-order mark at the start.
    if (Bytes.isValidUtf8() && !Bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(Bytes);
    // A valid name gets here only for its leading byte-order mark, which the loop keeps as U+FEFF.
    QString Name;
    Name.reserve(Bytes.size());
    const int32_t Length = int32_t(Bytes.size());
    int32_t Index = 0;
    while (Index < Length) {
        const int32_t Start = Index;
        UChar32 Char;
        U8_NEXT(Bytes.data(), Index, Length, Char);
        if (Char >= 0) {
            Name += QChar::fromUcs4(char32_t(Char));
            continue;
        }
        // Byte by byte, so that every byte of an ill-formed sequence comes back.
        Index = Start + 1;
        // Byte E9 becomes U+DCE9, for example.
        Name += QChar(char16_t(EscapeBase + uchar(Bytes[Start])));
    }
    return Name;
}

QByteArray FileNameBytes(QStringView Name)
{
    if (!HoldsSurrogate(Name))
        return Name.toUtf8();
    QByteArray Bytes;
    // Start of the text not yet converted; whole runs are converted at once, so surrogate pairs
    // stay together.
    qsizetype Run = 0;
    for (qsizetype Index = 0; Index < Name.size(); ++Index) {
        if (!IsEscapedByte(Name, Index))
            continue;
        Bytes += Name.sliced(Run, Index - Run).toUtf8();
        Bytes += char(Name[Index].unicode() - EscapeBase);
        Run = Index + 1;
    }
    return Bytes + Name.sliced(Run).toUtf8();
}

QString ShownFileName(const QString& Name)
{
    if (!HoldsSurrogate(Name))
        return Name;
    QString Shown = Name;
    for (qsizetype Index = 0; Index < Shown.size(); ++Index) {
        if (IsEscapedByte(Name, Index))
            Shown[Index] = QChar::ReplacementCharacter;
    }
    return Shown;
}
