// Decoding and encoding in the legacy encodings a locale can name: decoding never fails, and
// wherever encoding succeeds, decoding its bytes gives back the text exactly (nothing dropped
// or substituted on the way). A file read without loss, its encoding detected, and written back
// in what it was read in reads as the same text.

#include "common/core/TextEncoding.h"
#include "common/core/TextFile.h"
#include "fuzz/FuzzInput.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static const QStringList Encodings = {
        "UTF-8", "EUC-JP", "Shift_JIS", "ISO-8859-1", "ISO-8859-15", "windows-1252", "GB18030",
        "Big5",  "EUC-KR", "KOI8-R",    "ISO-8859-5", "windows-31j", "ISO-8859-7"};
    if (Size == 0)
        return 0;
    const QString& Encoding = Encodings[Data[0] % Encodings.size()];
    const QByteArrayView Bytes(Data + 1, qsizetype(Size - 1));

    const QString Decoded = DecodeText(Bytes, Encoding);
    if (const std::optional<QByteArray> Encoded = EncodeText(Decoded, Encoding))
        FUZZ_CHECK(DecodeText(*Encoded, Encoding) == Decoded);

    const TDecodedText Read = DecodeFileBytes(Bytes, Encoding);
    if (!Read.Lossy) {
        const QByteArray Written =
            EncodeFileBytesAsRead(Read.Text, Read.Encoding, Read.CharacterSet, Encoding);
        FUZZ_CHECK(DecodeFileBytes(Written, Encoding).Text == Read.Text);
    }

    // The same bytes as UTF-16 code units, lone surrogates and all.
    const QString Text(reinterpret_cast<const QChar*>(Bytes.data()), Bytes.size() / 2);
    if (const std::optional<QByteArray> Encoded = EncodeText(Text, Encoding))
        FUZZ_CHECK(DecodeText(*Encoded, Encoding) == Text);
    return 0;
}
