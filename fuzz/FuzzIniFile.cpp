// INI writes over any existing file: a key that the writer accepts reads back as written, but
// for one pair of matching quotes around the value, and every other key reads as it did before.
// Fields: the legacy encoding, the file's bytes, the section, key and value written, then a
// section and key read before and after.

#include "common/core/Errors.h"
#include "common/core/IniFile.h"
#include "fuzz/FuzzInput.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace {

bool IsBlank(QChar Char)
{
    return Char.unicode() < 0x80 && Char.isSpace();
}

// What a read gives back unchanged: no line breaks or NULs, no ASCII blanks at either end.
bool Storable(const QString& Text)
{
    return !Text.contains(u'\r') && !Text.contains(u'\n') && !Text.contains(QChar(0)) &&
           (Text.isEmpty() || (!IsBlank(Text.front()) && !IsBlank(Text.back())));
}

// What a read gives for a stored value: one pair of matching quotes around it is dropped.
QString ReadBack(const QString& Value)
{
    if (Value.size() >= 2 && (Value.front() == u'"' || Value.front() == u'\'') &&
        Value.back() == Value.front())
        return Value.sliced(1, Value.size() - 2);
    return Value;
}

bool SameName(const QString& Left, const QString& Right)
{
    return Left.compare(Right, Qt::CaseSensitive) == 0 || (Left.size() == Right.size() && [&] {
               for (qsizetype Index = 0; Index < Left.size(); ++Index) {
                   const auto Fold = [](QChar Char) {
                       return Char >= u'a' && Char <= u'z' ? QChar(Char.unicode() - 32) : Char;
                   };
                   if (Fold(Left[Index]) != Fold(Right[Index]))
                       return false;
               }
               return true;
           }());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static const QStringList Encodings = {"UTF-8", "Shift_JIS", "EUC-JP", "windows-1252"};
    static QTemporaryDir Directory(QDir::tempPath() + QStringLiteral("/FuzzIniFile-XXXXXX"));
    TFuzzInput Input(Data, Size);
    const QString& Encoding = Encodings[Input.Byte() % Encodings.size()];
    const QByteArray Bytes = Input.Bytes();
    const QString Section = Input.Text();
    const QString Ident = Input.Text();
    const QString Value = Input.Text();
    const QString OtherSection = Input.Text();
    const QString OtherIdent = Input.Text();

    const QString FileName = Directory.filePath(QStringLiteral("Fuzz.ini"));
    {
        QFile File(FileName);
        FUZZ_CHECK(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(File.write(Bytes) == Bytes.size());
    }
    TIniFile Ini(FileName, Encoding);
    const QString Absent = QStringLiteral("\x01absent");
    const QString OtherBefore = Ini.ReadString(OtherSection, OtherIdent, Absent);

    const bool Accepted = Storable(Section) && !Section.isEmpty() && !Section.contains(u']') &&
                          Storable(Ident) && !Ident.isEmpty() && !Ident.contains(u'=') &&
                          !Ident.startsWith(u';') && !Ident.startsWith(u'[') && Storable(Value) &&
                          Value.size() <= TIniFile::MaxValueLength;
    if (!Accepted) {
        // A line break would add keys or sections; the writer refuses it.
        if (Section.contains(u'\n') || Ident.contains(u'\r') || Value.contains(u'\n')) {
            bool Raised = false;
            try {
                Ini.WriteString(Section, Ident, Value);
            } catch (const EProgramError&) {
                Raised = true;
            }
            FUZZ_CHECK(Raised);
        }
        return 0;
    }
    Ini.WriteString(Section, Ident, Value);
    FUZZ_CHECK(Ini.ReadString(Section, Ident, Absent) == ReadBack(Value));
    if (!SameName(Section, OtherSection) || !SameName(Ident, OtherIdent))
        FUZZ_CHECK(Ini.ReadString(OtherSection, OtherIdent, Absent) == OtherBefore);
    return 0;
}
