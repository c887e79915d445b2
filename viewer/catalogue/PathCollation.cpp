#include "viewer/catalogue/PathCollation.h"

#include "common/core/Errors.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uloc.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>
#include <vector>

namespace Quillary {

namespace {

template <typename T, void (*Close)(T*)> struct TCloser
{
    void operator()(T* Object) const { Close(Object); }
};
template <typename T, void (*Close)(T*)> using THandle = std::unique_ptr<T, TCloser<T, Close>>;

using TSet = THandle<USet, uset_close>;
using TElements = THandle<UCollationElements, ucol_closeElements>;

void CheckIcu(UErrorCode Status)
{
    PROGRAM_ASSERT(U_SUCCESS(Status));
}

std::u16string Utf16Of(std::string_view Text)
{
    std::u16string Result(Text.size(), u'\0');
    int32_t Length = 0;
    UErrorCode Status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(Result.data(), int32_t(Result.size()), &Length, Text.data(),
                         int32_t(Text.size()), 0xFFFD, nullptr, &Status);
    CheckIcu(Status);
    Result.resize(Length);
    return Result;
}

// ICU hands out each collation element as one or two 32-bit halves whose upper 16 bits carry
// the first and the last two bytes of its primary weight, without the script reordering of
// the collator. Calls Use with each non-zero primary weight of Text as it stands there.
template <typename TUse>
void ForEachRawPrimary(UCollationElements* Elements, const char16_t* Text, int32_t Length, TUse Use)
{
    UErrorCode Status = U_ZERO_ERROR;
    ucol_setText(Elements, Text, Length, &Status);
    uint32_t Primary = 0;
    for (int32_t Element = ucol_next(Elements, &Status); Element != UCOL_NULLORDER;
         Element = ucol_next(Elements, &Status)) {
        if ((Element & 0xC0) == 0xC0) {
            Primary |= uint32_t(Element) >> 16;
            continue;
        }
        if (Primary != 0)
            Use(Primary);
        Primary = uint32_t(Element) & 0xFFFF0000;
    }
    if (Primary != 0)
        Use(Primary);
    CheckIcu(Status);
}

// What the collation's tables tell about weighing text a piece at a time.
struct TCollationFacts
{
    // The characters whose weights may depend on their neighbours: the first of a
    // contraction, and all but the first of a prefix context (ICU lists one as the prefix
    // followed by the character). Most contractions go on with a combining mark, and so
    // apply before one only.
    TSet Always;
    TSet BeforeMark;
    // The raw primary weight where each script starts, with the amount that the collator's
    // script reordering adds to the lead byte of that script's weights. The special weights
    // with the lead byte FF stay where they are.
    std::vector<std::pair<uint32_t, int>> ScriptShifts;

    uint32_t Reordered(uint32_t Primary) const
    {
        if (Primary >> 24 == 0xFF)
            return Primary;
        const auto Next =
            std::upper_bound(ScriptShifts.begin(), ScriptShifts.end(), Primary,
                             [](uint32_t Weight, const std::pair<uint32_t, int>& Start) {
                                 return Weight < Start.first;
                             });
        return Next == ScriptShifts.begin() ? Primary
                                            : Primary + (uint32_t(std::prev(Next)->second) << 24);
    }
};

// Whether a path's primary weights can be those of its components and "/" joined: not so with
// numeric or shifted orders, or normalisation.
bool KeysCanCompose(const UCollator* Collator)
{
    UErrorCode Status = U_ZERO_ERROR;
    const auto Attribute = [&](UColAttribute Which) {
        return ucol_getAttribute(Collator, Which, &Status);
    };
    const bool Composable = Attribute(UCOL_ALTERNATE_HANDLING) == UCOL_NON_IGNORABLE &&
                            Attribute(UCOL_NUMERIC_COLLATION) == UCOL_OFF &&
                            Attribute(UCOL_NORMALIZATION_MODE) == UCOL_OFF;
    CheckIcu(Status);
    return Composable;
}

// The string of the set's item Item into Text, with its length; 0 for a range of characters.
int32_t SetItemString(const USet* Set, int32_t Item, std::vector<UChar>& Text)
{
    UErrorCode Status = U_ZERO_ERROR;
    UChar32 First, Last;
    int32_t Length =
        uset_getItem(Set, Item, &First, &Last, Text.data(), int32_t(Text.size()), &Status);
    if (Status == U_BUFFER_OVERFLOW_ERROR) {
        Status = U_ZERO_ERROR;
        Text.resize(Length);
        Length = uset_getItem(Set, Item, &First, &Last, Text.data(), int32_t(Text.size()), &Status);
    }
    CheckIcu(Status);
    return Length;
}

// The root collation maps U+FDD1 followed by a letter of a script to the weight where that
// script starts, whose sort key shows where the reordering puts it.
std::pair<uint32_t, int> ScriptShift(const UCollator* Collator, UCollationElements* Elements,
                                     const UChar* Text, int32_t Length)
{
    std::vector<uint32_t> Primaries;
    ForEachRawPrimary(Elements, Text, Length,
                      [&](uint32_t Primary) { Primaries.push_back(Primary); });
    uint8_t Key[32];
    PROGRAM_ASSERT(Primaries.size() == 1 &&
                   ucol_getSortKey(Collator, Text, Length, Key, sizeof Key) > 1);
    return {Primaries[0], int(Key[0]) - int(Primaries[0] >> 24)};
}

// Text: a contraction, or a prefix context followed by its character.
void AddContext(const UCollator* Collator, UCollationElements* Elements, const USet* Contractions,
                const UChar* Text, int32_t Length, TCollationFacts& Facts)
{
    int32_t Index = 0;
    UChar32 Char;
    U16_NEXT(Text, Index, Length, Char);
    if (!uset_containsString(Contractions, Text, Length)) {
        while (Index < Length) {
            U16_NEXT(Text, Index, Length, Char);
            uset_add(Facts.Always.get(), Char);
        }
        return;
    }
    UChar32 Next;
    U16_NEXT(Text, Index, Length, Next);
    uset_add(u_getCombiningClass(Next) != 0 ? Facts.BeforeMark.get() : Facts.Always.get(), Char);
    if (Char == 0xFDD1)
        Facts.ScriptShifts.push_back(ScriptShift(Collator, Elements, Text, Length));
}

// A Hangul syllable is weighed as its jamo, the last of which may start a contraction.
void AddHangulIfJamoHaveContexts(TCollationFacts& Facts)
{
    const TSet Jamo(uset_openEmpty());
    uset_addRange(Jamo.get(), 0x1100, 0x11FF);
    uset_addRange(Jamo.get(), 0xA960, 0xA97F);
    uset_addRange(Jamo.get(), 0xD7B0, 0xD7FF);
    if (!uset_containsNone(Facts.Always.get(), Jamo.get()) ||
        !uset_containsNone(Facts.BeforeMark.get(), Jamo.get()))
        uset_addRange(Facts.Always.get(), 0xAC00, 0xD7A3);
}

// None also when a context takes in a "/".
std::unique_ptr<TCollationFacts> FindCollationFacts(const UCollator* Collator)
{
    if (!KeysCanCompose(Collator))
        return nullptr;
    UErrorCode Status = U_ZERO_ERROR;
    const TSet Contractions(uset_openEmpty());
    const TSet WithPrefixes(uset_openEmpty());
    ucol_getContractionsAndExpansions(Collator, Contractions.get(), nullptr, false, &Status);
    ucol_getContractionsAndExpansions(Collator, WithPrefixes.get(), nullptr, true, &Status);
    const TElements Elements(ucol_openElements(Collator, u"", 0, &Status));
    CheckIcu(Status);

    auto Facts = std::make_unique<TCollationFacts>();
    Facts->Always.reset(uset_openEmpty());
    Facts->BeforeMark.reset(uset_openEmpty());
    std::vector<UChar> Text(16);
    for (int32_t Item = 0; Item < uset_getItemCount(WithPrefixes.get()); ++Item) {
        const int32_t Length = SetItemString(WithPrefixes.get(), Item, Text);
        if (Length == 0)
            continue;
        if (std::find(Text.begin(), Text.begin() + Length, u'/') != Text.begin() + Length)
            return nullptr;
        AddContext(Collator, Elements.get(), Contractions.get(), Text.data(), Length, *Facts);
    }
    std::sort(Facts->ScriptShifts.begin(), Facts->ScriptShifts.end());
    AddHangulIfJamoHaveContexts(*Facts);
    uset_freeze(Facts->Always.get());
    uset_freeze(Facts->BeforeMark.get());
    return Facts;
}

// They depend on the collation alone and take milliseconds to find, so each collation's are
// found once in the process and shared.
const TCollationFacts* CollationFacts(const UCollator* Collator, const std::string& CollationLocale)
{
    static std::mutex Mutex;
    static std::map<std::string, std::unique_ptr<TCollationFacts>> Found;
    const std::lock_guard Lock(Mutex);
    const auto [Place, New] = Found.try_emplace(CollationLocale);
    if (New)
        Place->second = FindCollationFacts(Collator);
    return Place->second.get();
}

// ICU's collation for the C and POSIX locales orders by code point with upper case first,
// which does not ignore case at any strength.
std::string CollatorLocale(const QByteArray& IcuLocale)
{
    const char* Locale = IcuLocale.isEmpty() ? uloc_getDefault() : IcuLocale.constData();
    UErrorCode Status = U_ZERO_ERROR;
    char Variant[ULOC_FULLNAME_CAPACITY] = "";
    uloc_getVariant(Locale, Variant, sizeof Variant, &Status);
    CheckIcu(Status);
    return std::string_view(Variant) == "POSIX" ? "" : Locale;
}

} // namespace

// The primary weights of strings, in the form of ICU's sort keys without their compression:
// comparing two of them byte by byte orders their strings as the collator's first level does.
// A character's weights are asked of ICU once and kept, which makes keys several times
// cheaper than ICU's own. A component where a character's weights may depend on its
// neighbours is weighed by ICU as a whole.
class TPrimaryWeights
{
public:
    TPrimaryWeights(const UCollator* Collator, const TCollationFacts& Facts)
        : FFacts(Facts), FPages(0x110000 / PageSize)
    {
        UErrorCode Status = U_ZERO_ERROR;
        FElements.reset(ucol_openElements(Collator, u"", 0, &Status));
        CheckIcu(Status);
        // Not a char counter, which ends by wrapping, at 0x80 only where char is signed.
        for (UChar32 Char = 1; Char < UChar32(std::size(FAscii)); ++Char) {
            const TWeights& Weights = Lookup(Char);
            TAsciiWeights& Ascii = FAscii[Char];
            if (Weights.Context == TContext::Always || Weights.Length > sizeof Ascii.Bytes)
                continue;
            Ascii.Length = int8_t(Weights.Length);
            Ascii.BeforeMark = Weights.Context == TContext::BeforeMark;
            std::copy_n(FBytes.begin() + Weights.Offset, Weights.Length, Ascii.Bytes);
        }
    }

    void Append(std::string_view Text, std::string& Key)
    {
        const size_t Start = Key.size();
        const int32_t Length = int32_t(Text.size());
        int32_t Index = 0;
        while (Index < Length) {
            if (const uchar Byte = Text[Index]; Byte < 0x80 && FAscii[Byte].Length >= 0 &&
                                                (!FAscii[Byte].BeforeMark || Index + 1 == Length ||
                                                 uchar(Text[Index + 1]) < 0x80)) {
                const TAsciiWeights& Ascii = FAscii[Byte];
                for (int8_t Weight = 0; Weight < Ascii.Length; ++Weight)
                    Key.push_back(char(Ascii.Bytes[Weight]));
                ++Index;
                continue;
            }
            UChar32 Char;
            U8_NEXT(Text.data(), Index, Length, Char);
            const TWeights* Weights = Char >= 0 ? &Lookup(Char) : nullptr;
            if (!Weights || Weights->Context == TContext::Always ||
                (Weights->Context == TContext::BeforeMark && MarkAt(Text, Index))) {
                Key.resize(Start);
                const std::u16string Utf16 = Utf16Of(Text);
                AppendFromIcu(Utf16.data(), int32_t(Utf16.size()), Key);
                return;
            }
            // Byte by byte: a range insert per character costs more than the lookup.
            const uint8_t* Bytes = FBytes.data() + Weights->Offset;
            for (uint8_t Byte = 0; Byte < Weights->Length; ++Byte)
                Key.push_back(char(Bytes[Byte]));
        }
    }

private:
    static constexpr UChar32 PageSize = 256;

    enum class TContext : uint8_t
    {
        None,
        BeforeMark,
        Always,
    };

    struct TWeights
    {
        uint32_t Offset;
        uint8_t Length;
        TContext Context;
        bool Known;
    };

    // Names are mostly ASCII: these weights are at hand without a lookup.
    struct TAsciiWeights
    {
        int8_t Length = -1;
        bool BeforeMark = false;
        uint8_t Bytes[3];
    };

    static bool MarkAt(std::string_view Text, int32_t Index)
    {
        if (Index == int32_t(Text.size()))
            return false;
        UChar32 Char;
        U8_NEXT(Text.data(), Index, int32_t(Text.size()), Char);
        return Char >= 0 && u_getCombiningClass(Char) != 0;
    }

    const TWeights& Lookup(UChar32 Char)
    {
        std::unique_ptr<TWeights[]>& Page = FPages[Char / PageSize];
        if (!Page)
            Page = std::make_unique<TWeights[]>(PageSize);
        TWeights& Weights = Page[Char % PageSize];
        if (!Weights.Known) {
            UChar Utf16[U16_MAX_LENGTH];
            int32_t Length = 0;
            U16_APPEND_UNSAFE(Utf16, Length, Char);
            const size_t Offset = FBytes.size();
            AppendFromIcu(Utf16, Length, FBytes);
            PROGRAM_ASSERT(FBytes.size() - Offset <= UINT8_MAX);
            const TContext Context = uset_contains(FFacts.Always.get(), Char) ? TContext::Always
                                     : uset_contains(FFacts.BeforeMark.get(), Char)
                                         ? TContext::BeforeMark
                                         : TContext::None;
            Weights = {uint32_t(Offset), uint8_t(FBytes.size() - Offset), Context, true};
        }
        return Weights;
    }

    // Each weight's bytes down to its last non-zero one, as sort keys have them.
    template <typename TBytes> void AppendFromIcu(const char16_t* Text, int32_t Length, TBytes& Key)
    {
        ForEachRawPrimary(FElements.get(), Text, Length, [&](uint32_t Primary) {
            for (uint32_t Weight = FFacts.Reordered(Primary); Weight != 0; Weight <<= 8)
                Key.push_back(uint8_t(Weight >> 24));
        });
    }

    const TCollationFacts& FFacts;
    TAsciiWeights FAscii[0x80];
    TElements FElements;
    std::vector<std::unique_ptr<TWeights[]>> FPages;
    std::vector<uint8_t> FBytes;
};

void TPathCollation::TCollatorCloser::operator()(UCollator* Collator) const
{
    ucol_close(Collator);
}

TPathCollation::TPathCollation(const QByteArray& IcuLocale)
{
    const std::string Locale = CollatorLocale(IcuLocale);
    UErrorCode Status = U_ZERO_ERROR;
    FCollator.reset(ucol_open(Locale.c_str(), &Status));
    CheckIcu(Status);
    ucol_setStrength(FCollator.get(), UCOL_SECONDARY);
    if (const TCollationFacts* Facts = CollationFacts(FCollator.get(), Locale))
        FPrimaryWeights = std::make_unique<TPrimaryWeights>(FCollator.get(), *Facts);
}

TPathCollation::~TPathCollation() = default;

void TPathCollation::AppendComponentKey(std::string_view Component, std::string& Key)
{
    FPrimaryWeights->Append(Component, Key);
}

void TPathCollation::AppendPathKey(std::string_view Path, std::string& Key) const
{
    const std::u16string Utf16 = Utf16Of(Path);
    const size_t Start = Key.size();
    const auto SortKey = [&] {
        return ucol_getSortKey(FCollator.get(), Utf16.data(), int32_t(Utf16.size()),
                               reinterpret_cast<uint8_t*>(Key.data() + Start),
                               int32_t(Key.size() - Start));
    };
    Key.resize(Start + Utf16.size() * 4 + 16);
    size_t Length = SortKey();
    if (Start + Length > Key.size()) {
        Key.resize(Start + Length);
        Length = SortKey();
    }
    // Without its final NUL.
    Key.resize(Start + Length - 1);
}

int TPathCollation::Compare(std::string_view PathA, std::string_view PathB) const
{
    UErrorCode Status = U_ZERO_ERROR;
    const UCollationResult Order =
        ucol_strcollUTF8(FCollator.get(), PathA.data(), int32_t(PathA.size()), PathB.data(),
                         int32_t(PathB.size()), &Status);
    CheckIcu(Status);
    return int(Order);
}

} // namespace Quillary
