// File masks against a plain reference: names and masks upper-cased by ICU in the same locale,
// "*" any run and "?" one character over whole names, the masks tried in order, an empty mask
// an error for every name that reaches it. Fields: the mask, then file names.

#include "common/core/Errors.h"
#include "fuzz/FuzzInput.h"
#include "viewer/catalogue/FileMask.h"

#include <QStringList>
#include <unicode/ustring.h>
#include <vector>

using namespace Quillary;

namespace {

const char* const Locale = "ja_JP";

std::u32string UpperCase(const QString& Text)
{
    std::vector<UChar> Upper(Text.size() * 4 + 16);
    UErrorCode Status = U_ZERO_ERROR;
    const int32_t Length = u_strToUpper(Upper.data(), int32_t(Upper.size()),
                                        reinterpret_cast<const UChar*>(Text.utf16()),
                                        int32_t(Text.size()), Locale, &Status);
    FUZZ_CHECK(U_SUCCESS(Status));
    std::u32string Result;
    for (const uint Code : QStringView(Upper.data(), Length).toUcs4())
        Result += char32_t(Code);
    return Result;
}

bool Matches(const std::u32string& Mask, const std::u32string& Name)
{
    // Matched[j]: the mask so far takes the first j characters of the name.
    std::vector<bool> Matched(Name.size() + 1, false);
    Matched[0] = true;
    for (const char32_t Char : Mask) {
        std::vector<bool> Next(Name.size() + 1, false);
        for (size_t Index = 0; Index <= Name.size(); ++Index) {
            if (Char == U'*')
                Next[Index] = Matched[Index] || (Index > 0 && Next[Index - 1]);
            else if (Index > 0 && Matched[Index - 1])
                Next[Index] = Char == U'?' || Char == Name[Index - 1];
        }
        Matched = std::move(Next);
    }
    return Matched[Name.size()];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static const TNameCase Case{QByteArray(Locale)};
    TFuzzInput Input(Data, Size);
    const QString FileMask = Input.Text();
    TFileMask Mask(Case, FileMask);

    QStringList Masks = FileMask.split(u';');
    if (Masks.last().isEmpty())
        Masks.removeLast();
    std::vector<std::u32string> UpperMasks;
    for (const QString& Piece : std::as_const(Masks))
        UpperMasks.push_back(UpperCase(Piece));
    while (!Input.AtEnd()) {
        // What a directory can hold.
        const QString Name = Input.Text();
        if (Name.isEmpty() || Name.contains(u'/') || Name.contains(QChar(0)))
            continue;
        const std::u32string UpperName = UpperCase(Name);
        bool Taken = UpperMasks.empty();
        bool BlankReached = false;
        for (const std::u32string& Upper : UpperMasks) {
            if (Upper.empty()) {
                BlankReached = true;
                break;
            }
            if (Matches(Upper, UpperName)) {
                Taken = true;
                break;
            }
        }
        const QByteArray Bytes = Name.toUtf8();
        bool Raised = false;
        try {
            FUZZ_CHECK(Mask.Matches(std::string_view(Bytes.data(), Bytes.size())) == Taken);
        } catch (const EProgramError&) {
            Raised = true;
        }
        FUZZ_CHECK(Raised == BlankReached);
    }
    return 0;
}
