#include "common/core/LeadingText.h"

#include "common/core/TextFile.h"

#include <algorithm>

namespace {

// More than any character, or any shift sequence of a stateful encoding, takes.
constexpr qsizetype LookAheadBytes = 8;

} // namespace

TLeadingText ReadLeadingText(const QString& FileName, qsizetype MaxBytes,
                             const QString& LegacyEncoding)
{
    const QByteArray Bytes = LoadFileBytes(FileName, MaxBytes + LookAheadBytes);
    if (Bytes.size() <= MaxBytes)
        return {DecodeFileBytes(Bytes, LegacyEncoding).Text, false};

    // The characters that both readings agree on are whole: one that the bound splits decodes
    // differently, or not at all, once its remaining bytes follow. Reading on from the bound
    // leaves every encoder's own rules (marks, replacement, the end at a NUL) where they are.
    // Both in the encoding found for the longer bytes, whose cut end has no say in it.
    const TDecodedText FurtherReading =
        DecodeFileBytes(Bytes, LegacyEncoding, TLegacyReading::DetectedInPart);
    const QString& Further = FurtherReading.Text;
    const QString Bounded = DecodeFileBytes(QByteArrayView(Bytes).first(MaxBytes),
                                            FurtherReading.CharacterSet, TLegacyReading::AsGiven)
                                .Text;
    const auto Mismatch =
        std::mismatch(Bounded.begin(), Bounded.end(), Further.begin(), Further.end());
    qsizetype Length = Mismatch.first - Bounded.begin();
    // Never half of a surrogate pair.
    if (Length > 0 && Bounded[Length - 1].isHighSurrogate())
        --Length;
    return {Bounded.first(Length), Length < Further.size()};
}
