#include "viewer/catalogue/FileMask.h"

#include "common/core/Errors.h"
#include "viewer/ViewerTexts.h"

#include <QStringList>
#include <algorithm>
#include <iterator>
#include <unicode/ucasemap.h>
#include <unicode/uloc.h>
#include <unicode/utf8.h>

namespace Quillary {

namespace {

bool IsAscii(std::string_view Text)
{
    return std::all_of(Text.begin(), Text.end(), [](char C) { return uchar(C) < 0x80; });
}

// "*" matches any run of characters, "?" one character (a whole UTF-8 sequence), anything
// else itself, over the whole name.
bool MatchesWildcards(std::string_view Mask, std::string_view Name)
{
    const int32_t NameLength = int32_t(Name.size());
    size_t MaskIndex = 0;
    int32_t NameIndex = 0;
    std::optional<size_t> AfterStar;
    int32_t StarEnd = 0;
    while (NameIndex < NameLength) {
        const bool MaskLeft = MaskIndex < Mask.size();
        if (MaskLeft && Mask[MaskIndex] == '*') {
            AfterStar = ++MaskIndex;
            StarEnd = NameIndex;
        } else if (MaskLeft && Mask[MaskIndex] == '?') {
            ++MaskIndex;
            U8_FWD_1(Name.data(), NameIndex, NameLength);
        } else if (MaskLeft && Mask[MaskIndex] == Name[NameIndex]) {
            ++MaskIndex;
            ++NameIndex;
        } else if (AfterStar) {
            // The last "*" takes one more character and the rest is tried again.
            MaskIndex = *AfterStar;
            U8_FWD_1(Name.data(), StarEnd, NameLength);
            NameIndex = StarEnd;
        } else {
            return false;
        }
    }
    while (MaskIndex < Mask.size() && Mask[MaskIndex] == '*')
        ++MaskIndex;
    return MaskIndex == Mask.size();
}

} // namespace

void TNameCase::TCaseMapCloser::operator()(UCaseMap* CaseMap) const
{
    ucasemap_close(CaseMap);
}

TNameCase::TNameCase(const QByteArray& IcuLocale)
{
    UErrorCode Status = U_ZERO_ERROR;
    FCaseMap.reset(
        ucasemap_open(IcuLocale.isEmpty() ? uloc_getDefault() : IcuLocale.constData(), 0, &Status));
    PROGRAM_ASSERT(U_SUCCESS(Status));
    // NUL stays a character of its own, as ICU keeps it in a non-ASCII mask.
    FAsciiUpperCase[0].assign(1, '\0');
    // Not a char counter, which ends by wrapping, at 0x80 only where char is signed.
    for (size_t Code = 1; Code < std::size(FAsciiUpperCase); ++Code) {
        const char C = char(Code);
        IcuUpperCase(std::string_view(&C, 1), FAsciiUpperCase[Code]);
    }
}

TNameCase::~TNameCase() = default;

// ASCII is upper-cased character by character: no locale changes an ASCII character for what
// surrounds it, though some make it a non-ASCII one (the Turkish dotted capital I).
void TNameCase::UpperCase(std::string_view Text, std::string& Upper) const
{
    if (!IsAscii(Text))
        return IcuUpperCase(Text, Upper);
    Upper.clear();
    for (const char C : Text)
        Upper += FAsciiUpperCase[int(C)];
}

std::optional<bool> TNameCase::UpperCaseEndsWith(std::string_view Name,
                                                 std::string_view Suffix) const
{
    for (; !Suffix.empty(); Name.remove_suffix(1)) {
        if (Name.empty())
            return false;
        if (uchar(Name.back()) >= 0x80)
            return std::nullopt;
        const std::string_view Upper = FAsciiUpperCase[int(Name.back())];
        if (Suffix.size() <= Upper.size())
            return Upper.ends_with(Suffix);
        if (!Suffix.ends_with(Upper))
            return false;
        Suffix.remove_suffix(Upper.size());
    }
    return true;
}

void TNameCase::IcuUpperCase(std::string_view Text, std::string& Upper) const
{
    Upper.resize(Text.size() * 3 + 1);
    UErrorCode Status = U_ZERO_ERROR;
    int32_t Length = ucasemap_utf8ToUpper(FCaseMap.get(), Upper.data(), int32_t(Upper.size()),
                                          Text.data(), int32_t(Text.size()), &Status);
    if (Status == U_BUFFER_OVERFLOW_ERROR) {
        Status = U_ZERO_ERROR;
        Upper.resize(Length);
        Length = ucasemap_utf8ToUpper(FCaseMap.get(), Upper.data(), int32_t(Upper.size()),
                                      Text.data(), int32_t(Text.size()), &Status);
    }
    PROGRAM_ASSERT(U_SUCCESS(Status));
    Upper.resize(Length);
}

TFileMask::TFileMask(const TNameCase& Case, const QString& FileMask) : FCase(Case)
{
    QStringList Pieces = FileMask.split(u';');
    if (Pieces.last().isEmpty())
        Pieces.removeLast();
    for (const QString& Piece : std::as_const(Pieces)) {
        TMask& Mask = FMasks.emplace_back();
        Mask.Blank = Piece.isEmpty();
        Case.UpperCase(Piece.toStdString(), Mask.Upper);
        if (!Mask.Upper.starts_with('*'))
            continue;
        const std::string_view Rest = std::string_view(Mask.Upper).substr(1);
        if (Rest.find_first_of("*?") == Rest.npos)
            Mask.Suffix = Rest;
    }
}

// A name is upper-cased only when some mask needs it.
bool TFileMask::Matches(std::string_view Name)
{
    if (FMasks.empty())
        return true;
    bool UpperNameMade = false;
    for (const TMask& Mask : FMasks) {
        if (Mask.Blank)
            throw EProgramError(ViewerTexts::BlankSearchString);
        if (Mask.Suffix) {
            if (const std::optional<bool> Ends = FCase.UpperCaseEndsWith(Name, *Mask.Suffix)) {
                if (*Ends)
                    return true;
                continue;
            }
        }
        if (!UpperNameMade) {
            FCase.UpperCase(Name, FUpperName);
            UpperNameMade = true;
        }
        if (MatchesWildcards(Mask.Upper, FUpperName))
            return true;
    }
    return false;
}

} // namespace Quillary
