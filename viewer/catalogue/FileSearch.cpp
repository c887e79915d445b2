#include "viewer/catalogue/FileSearch.h"

#include "common/core/Errors.h"
#include "common/core/FileNameBytes.h"
#include "viewer/catalogue/FileMask.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <iterator>
#include <map>
#include <mutex>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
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

void CloseDirectory(DIR* Directory)
{
    closedir(Directory);
}

using TSet = THandle<USet, uset_close>;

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

// None when a path's primary weights are not those of its components and "/" joined:
// numeric or shifted orders, normalisation, a context that takes in a "/".
std::unique_ptr<TCollationFacts> FindCollationFacts(const UCollator* Collator)
{
    UErrorCode Status = U_ZERO_ERROR;
    const auto Attribute = [&](UColAttribute Which) {
        return ucol_getAttribute(Collator, Which, &Status);
    };
    if (Attribute(UCOL_ALTERNATE_HANDLING) != UCOL_NON_IGNORABLE ||
        Attribute(UCOL_NUMERIC_COLLATION) != UCOL_OFF ||
        Attribute(UCOL_NORMALIZATION_MODE) != UCOL_OFF)
        return nullptr;
    CheckIcu(Status);

    const TSet Contractions(uset_openEmpty());
    const TSet WithPrefixes(uset_openEmpty());
    ucol_getContractionsAndExpansions(Collator, Contractions.get(), nullptr, false, &Status);
    ucol_getContractionsAndExpansions(Collator, WithPrefixes.get(), nullptr, true, &Status);
    const THandle<UCollationElements, ucol_closeElements> Elements(
        ucol_openElements(Collator, u"", 0, &Status));
    CheckIcu(Status);

    auto Facts = std::make_unique<TCollationFacts>();
    Facts->Always.reset(uset_openEmpty());
    Facts->BeforeMark.reset(uset_openEmpty());
    std::vector<UChar> Text(16);
    for (int32_t Item = 0; Item < uset_getItemCount(WithPrefixes.get()); ++Item) {
        UChar32 First, Last;
        int32_t Length = uset_getItem(WithPrefixes.get(), Item, &First, &Last, Text.data(),
                                      int32_t(Text.size()), &Status);
        if (Status == U_BUFFER_OVERFLOW_ERROR) {
            Status = U_ZERO_ERROR;
            Text.resize(Length);
            Length = uset_getItem(WithPrefixes.get(), Item, &First, &Last, Text.data(),
                                  int32_t(Text.size()), &Status);
        }
        CheckIcu(Status);
        if (Length == 0)
            continue;
        if (std::find(Text.begin(), Text.begin() + Length, u'/') != Text.begin() + Length)
            return nullptr;
        int32_t Index = 0;
        UChar32 Char;
        U16_NEXT(Text.data(), Index, Length, Char);
        if (!uset_containsString(Contractions.get(), Text.data(), Length)) {
            while (Index < Length) {
                U16_NEXT(Text.data(), Index, Length, Char);
                uset_add(Facts->Always.get(), Char);
            }
            continue;
        }
        UChar32 Next;
        U16_NEXT(Text.data(), Index, Length, Next);
        uset_add(u_getCombiningClass(Next) != 0 ? Facts->BeforeMark.get() : Facts->Always.get(),
                 Char);
        // The root collation maps U+FDD1 followed by a letter of a script to the weight where
        // that script starts, whose sort key shows where the reordering puts it.
        if (Char != 0xFDD1)
            continue;
        std::vector<uint32_t> Primaries;
        ForEachRawPrimary(Elements.get(), Text.data(), Length,
                          [&](uint32_t Primary) { Primaries.push_back(Primary); });
        uint8_t Key[32];
        PROGRAM_ASSERT(Primaries.size() == 1 &&
                       ucol_getSortKey(Collator, Text.data(), Length, Key, sizeof Key) > 1);
        Facts->ScriptShifts.emplace_back(Primaries[0], int(Key[0]) - int(Primaries[0] >> 24));
    }
    std::sort(Facts->ScriptShifts.begin(), Facts->ScriptShifts.end());
    // A Hangul syllable is weighed as its jamo, the last of which may start a contraction.
    const TSet Jamo(uset_openEmpty());
    uset_addRange(Jamo.get(), 0x1100, 0x11FF);
    uset_addRange(Jamo.get(), 0xA960, 0xA97F);
    uset_addRange(Jamo.get(), 0xD7B0, 0xD7FF);
    if (!uset_containsNone(Facts->Always.get(), Jamo.get()) ||
        !uset_containsNone(Facts->BeforeMark.get(), Jamo.get()))
        uset_addRange(Facts->Always.get(), 0xAC00, 0xD7A3);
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
    THandle<UCollationElements, ucol_closeElements> FElements;
    std::vector<std::unique_ptr<TWeights[]>> FPages;
    std::vector<uint8_t> FBytes;
};

} // namespace

// What the locale decides: the upper case of names and masks, and the order of paths.
class TSearchLocale
{
public:
    explicit TSearchLocale(const QByteArray& IcuLocale) : FCase(IcuLocale)
    {
        const char* Locale = IcuLocale.isEmpty() ? uloc_getDefault() : IcuLocale.constData();
        UErrorCode Status = U_ZERO_ERROR;
        // ICU's collation for the C and POSIX locales orders by code point with upper case
        // first, which does not ignore case at any strength.
        char Variant[ULOC_FULLNAME_CAPACITY] = "";
        uloc_getVariant(Locale, Variant, sizeof Variant, &Status);
        const std::string CollationLocale = std::string_view(Variant) == "POSIX" ? "" : Locale;
        FCollator.reset(ucol_open(CollationLocale.c_str(), &Status));
        CheckIcu(Status);
        ucol_setStrength(FCollator.get(), UCOL_SECONDARY);
        if (const TCollationFacts* Facts = CollationFacts(FCollator.get(), CollationLocale))
            FPrimaryWeights.emplace(FCollator.get(), *Facts);
    }

    const TNameCase& Case() const { return FCase; }
    const UCollator* Collator() const { return FCollator.get(); }

    // Whether a path's key is the keys of its components and "/" joined, so that a directory's
    // key serves all its files. Without that, each path gets ICU's own sort key.
    bool ComposableKeys() const { return FPrimaryWeights.has_value(); }
    void AppendComponentKey(std::string_view Component, std::string& Key)
    {
        FPrimaryWeights->Append(Component, Key);
    }
    void AppendPathKey(std::string_view Path, std::string& Key) const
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

private:
    TNameCase FCase;
    THandle<UCollator, ucol_close> FCollator;
    std::optional<TPrimaryWeights> FPrimaryWeights;
};

namespace {

// Text kept in large blocks that never move, so that keeping more copies nothing again.
class TArena
{
public:
    std::string_view Keep(std::string_view Text)
    {
        if (Text.size() > FLeft) {
            FLeft = std::max(BlockSize, Text.size());
            FBlocks.push_back(std::make_unique_for_overwrite<char[]>(FLeft));
            FFree = FBlocks.back().get();
        }
        const std::string_view Kept(FFree, Text.size());
        std::copy(Text.begin(), Text.end(), FFree);
        FFree += Text.size();
        FLeft -= Text.size();
        return Kept;
    }

private:
    static constexpr size_t BlockSize = 1 << 20;

    std::vector<std::unique_ptr<char[]>> FBlocks;
    char* FFree = nullptr;
    size_t FLeft = 0;
};

// One walk of the tree. The path below the root and the key of each directory, and the name
// and key of each file taken, are kept once, text and key side by side; a file's path and key
// are those of its directory followed by its own.
class TWalk
{
public:
    TWalk(TSearchLocale& Locale, TFileMask& Mask, std::string Root)
        : FLocale(Locale), FMask(Mask), FRoot(Root), FPath(std::move(Root))
    {}

    bool Run()
    {
        FDirectories.push_back({});
        return ListDirectory(0);
    }

    QStringList SortedPaths(const QString& Root)
    {
        // The paths are made on a second thread, in the order found, while this one sorts.
        std::vector<QString> Paths(FFiles.size());
        std::jthread Maker([&] { MakePaths(Root, Paths); });
        const std::vector<TDirectoryOrder> Directories = DirectoryOrders();
        std::vector<TFile> Sorted = FFiles;
        std::string PathA, PathB;
        std::sort(Sorted.begin(), Sorted.end(), [&](const TFile& A, const TFile& B) {
            const TDirectoryOrder& DirectoryA = Directories[A.Directory];
            const TDirectoryOrder& DirectoryB = Directories[B.Directory];
            if (A.Directory != B.Directory && !DirectoryA.Contains(DirectoryB) &&
                !DirectoryB.Contains(DirectoryA))
                return DirectoryA.Rank < DirectoryB.Rank;
            if (const int Order = CompareKeys(A, B); Order != 0)
                return Order < 0;
            // Keys that agree leave the rest to the collator, and the exact path breaks ties.
            FullPath(A, PathA);
            FullPath(B, PathB);
            UErrorCode Status = U_ZERO_ERROR;
            const UCollationResult Order =
                ucol_strcollUTF8(FLocale.Collator(), PathA.data(), int32_t(PathA.size()),
                                 PathB.data(), int32_t(PathB.size()), &Status);
            CheckIcu(Status);
            return Order != UCOL_EQUAL ? Order == UCOL_LESS : PathA < PathB;
        });
        Maker.join();
        QStringList Result;
        Result.reserve(Sorted.size());
        for (const TFile& File : Sorted)
            Result.append(std::move(Paths[File.Found]));
        return Result;
    }

private:
    void MakePaths(const QString& Root, std::vector<QString>& Paths) const
    {
        QStringDecoder Decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                         QStringDecoder::Flag::ConvertInitialBom);
        std::vector<QString> DirectoryTexts;
        DirectoryTexts.reserve(FDirectories.size());
        for (const TEntry& Directory : FDirectories)
            DirectoryTexts.push_back(FileNameFromBytes(Directory.Text()));
        std::vector<QChar> Name;
        for (const TFile& File : FFiles) {
            const std::string_view Bytes = File.Name.Text();
            Name.resize(Decoder.requiredSpace(Bytes.size()));
            qsizetype NameLength =
                Decoder.appendToBuffer(Name.data(), QByteArrayView(Bytes)) - Name.data();
            // A name that is not UTF-8 keeps its bytes, so that the file can still be reached.
            if (Decoder.hasError()) {
                Decoder.resetState();
                const QString Kept = FileNameFromBytes(Bytes);
                Name.assign(Kept.begin(), Kept.end());
                NameLength = Kept.size();
            }
            const QString& Directory = DirectoryTexts[File.Directory];
            QString Path(Root.size() + Directory.size() + NameLength, Qt::Uninitialized);
            const auto End = std::copy(Root.begin(), Root.end(), Path.begin());
            std::copy_n(Name.begin(), NameLength,
                        std::copy(Directory.begin(), Directory.end(), End));
            Paths[File.Found] = std::move(Path);
        }
    }

    struct TEntry
    {
        const char* Bytes = nullptr;
        uint32_t TextLength = 0;
        uint32_t KeyLength = 0;

        std::string_view Text() const { return {Bytes, TextLength}; }
        std::string_view Key() const { return {Bytes + TextLength, KeyLength}; }
    };

    struct TFile
    {
        uint32_t Directory;
        // Its place in the order found.
        uint32_t Found;
        TEntry Name;
    };

    // A directory's place among the directory keys, and the places of the keys that start
    // with its own. Two files whose directory keys do not start one with the other are in
    // the order of their directories, whatever their names.
    struct TDirectoryOrder
    {
        uint32_t Rank;
        uint32_t First;
        uint32_t End;

        bool Contains(const TDirectoryOrder& Other) const
        {
            return Other.Rank >= First && Other.Rank < End;
        }
    };

    std::vector<TDirectoryOrder> DirectoryOrders() const
    {
        const auto Key = [&](uint32_t Directory) { return FDirectories[Directory].Key(); };
        std::vector<uint32_t> ByKey(FDirectories.size());
        std::iota(ByKey.begin(), ByKey.end(), 0);
        std::sort(ByKey.begin(), ByKey.end(),
                  [&](uint32_t A, uint32_t B) { return Key(A) < Key(B); });
        // The keys that start with a key follow it, so the ranges nest: those still open
        // are a chain, each key starting with the one before.
        std::vector<TDirectoryOrder> Orders(FDirectories.size());
        std::vector<uint32_t> Open;
        const uint32_t Count = uint32_t(ByKey.size());
        for (uint32_t Rank = 0; Rank < Count; ++Rank) {
            const std::string_view This = Key(ByKey[Rank]);
            for (; !Open.empty() && !This.starts_with(Key(ByKey[Open.back()])); Open.pop_back())
                Orders[ByKey[Open.back()]].End = Rank;
            const bool AsBefore = Rank > 0 && Key(ByKey[Rank - 1]) == This;
            Orders[ByKey[Rank]] = {Rank, AsBefore ? Orders[ByKey[Rank - 1]].First : Rank, Count};
            Open.push_back(Rank);
        }
        return Orders;
    }

    // The directory with index Index, whose path FPath holds with its final "/", and all below.
    // Its entries are read and it is closed before a subdirectory is entered, so that a deep
    // tree holds no descriptor per level and only the length of a path bounds the depth.
    bool ListDirectory(uint32_t Index)
    {
        const size_t PathLength = FPath.size();
        // The subdirectories' names, each ended by a NUL.
        std::string Subdirectories;
        {
            const THandle<DIR, CloseDirectory> Directory(opendir(FPath.c_str()));
            if (!Directory)
                return errno == EACCES || errno == EPERM;
            FWalkPath.push_back({PathLength, {}});
            for (;;) {
                errno = 0;
                const dirent* Entry = readdir(Directory.get());
                if (!Entry && errno != 0)
                    return false;
                if (!Entry)
                    break;
                const std::string_view Name(Entry->d_name);
                if (Name == "." || Name == "..")
                    continue;
                bool IsDirectory = Entry->d_type == DT_DIR;
                if (Entry->d_type == DT_LNK || Entry->d_type == DT_UNKNOWN) {
                    struct stat Target;
                    FPath.append(Name);
                    const bool Exists = stat(FPath.c_str(), &Target) == 0;
                    FPath.resize(PathLength);
                    if (!Exists)
                        continue;
                    IsDirectory = S_ISDIR(Target.st_mode);
                    // A directory already being listed is not entered again, so a link loop
                    // ends.
                    if (IsDirectory) {
                        const std::optional<bool> Entered = OnWalkPath(Target);
                        if (!Entered)
                            return false;
                        if (*Entered)
                            continue;
                    }
                }
                if (IsDirectory)
                    Subdirectories.append(Name).push_back('\0');
                else if (FMask.Matches(Name))
                    AddFile(Index, Name);
            }
        }
        for (size_t Start = 0; Start < Subdirectories.size();) {
            const std::string_view Name(Subdirectories.data() + Start);
            Start += Name.size() + 1;
            const uint32_t Child = AddDirectory(Index, Name);
            FPath.append(Name).push_back('/');
            const bool Listed = ListDirectory(Child);
            FPath.resize(PathLength);
            if (!Listed)
                return false;
        }
        FWalkPath.pop_back();
        return true;
    }

    // None when a directory being listed cannot tell what it is.
    std::optional<bool> OnWalkPath(const struct stat& Target)
    {
        for (TWalkLevel& Level : FWalkPath) {
            if (!Level.Identity) {
                struct stat Identity;
                if (stat(FPath.substr(0, Level.PathLength).c_str(), &Identity) != 0)
                    return std::nullopt;
                Level.Identity = {Identity.st_dev, Identity.st_ino};
            }
            if (*Level.Identity == std::pair(Target.st_dev, Target.st_ino))
                return true;
        }
        return false;
    }

    uint32_t AddDirectory(uint32_t Parent, std::string_view Name)
    {
        FEntry.assign(FDirectories[Parent].Text()).append(Name).push_back('/');
        const size_t TextLength = FEntry.size();
        if (FLocale.ComposableKeys()) {
            FEntry.append(FDirectories[Parent].Key());
            FLocale.AppendComponentKey(Name, FEntry);
            FLocale.AppendComponentKey("/", FEntry);
        }
        FDirectories.push_back(KeepEntry(TextLength));
        return uint32_t(FDirectories.size() - 1);
    }

    // The root's key is where every key starts, so composed keys leave it out.
    void AddFile(uint32_t Directory, std::string_view Name)
    {
        FEntry.assign(Name);
        if (FLocale.ComposableKeys())
            FLocale.AppendComponentKey(Name, FEntry);
        else
            FLocale.AppendPathKey(FPath + std::string(Name), FEntry);
        FFiles.push_back({Directory, uint32_t(FFiles.size()), KeepEntry(Name.size())});
    }

    // FEntry holds the text and then the key.
    TEntry KeepEntry(size_t TextLength)
    {
        return {FArena.Keep(FEntry).data(), uint32_t(TextLength),
                uint32_t(FEntry.size() - TextLength)};
    }

    // Without composed keys every directory key is empty and every file key whole.
    int CompareKeys(const TFile& A, const TFile& B) const
    {
        const std::string_view NameKeyA = A.Name.Key();
        const std::string_view NameKeyB = B.Name.Key();
        if (A.Directory == B.Directory)
            return NameKeyA.compare(NameKeyB);
        std::string_view PartsA[] = {FDirectories[A.Directory].Key(), NameKeyA};
        std::string_view PartsB[] = {FDirectories[B.Directory].Key(), NameKeyB};
        size_t PartA = 0, PartB = 0;
        for (;;) {
            while (PartA < 2 && PartsA[PartA].empty())
                ++PartA;
            while (PartB < 2 && PartsB[PartB].empty())
                ++PartB;
            if (PartA == 2 || PartB == 2)
                return int(PartB == 2) - int(PartA == 2);
            std::string_view& RestA = PartsA[PartA];
            std::string_view& RestB = PartsB[PartB];
            const size_t Length = std::min(RestA.size(), RestB.size());
            if (const int Order = RestA.substr(0, Length).compare(RestB.substr(0, Length)))
                return Order;
            RestA.remove_prefix(Length);
            RestB.remove_prefix(Length);
        }
    }

    void FullPath(const TFile& File, std::string& Path) const
    {
        Path.assign(FRoot).append(FDirectories[File.Directory].Text()).append(File.Name.Text());
    }

    TSearchLocale& FLocale;
    TFileMask& FMask;
    const std::string FRoot;
    // The directory being listed, with its final "/".
    std::string FPath;

    // The directories being listed, from the root down, by the length of their paths in FPath.
    // Only a link can lead back to one, so their device and inode are asked for when the first
    // link to a directory is met.
    struct TWalkLevel
    {
        size_t PathLength;
        std::optional<std::pair<dev_t, ino_t>> Identity;
    };
    std::vector<TWalkLevel> FWalkPath;

    std::vector<TEntry> FDirectories;
    std::vector<TFile> FFiles;
    TArena FArena;
    // The entry being made, kept to spare an allocation each time.
    std::string FEntry;
};

} // namespace

TFileSearch::TFileSearch() = default;

TFileSearch::TFileSearch(const QByteArray& IcuLocale) : FIcuLocale(IcuLocale) {}

TFileSearch::~TFileSearch() = default;

bool TFileSearch::Search(const QString& RootDirectory, const QString& FileMask)
{
    FResult.clear();
    if (!FLocale)
        FLocale = std::make_unique<TSearchLocale>(FIcuLocale);
    QString Root = RootDirectory.isEmpty() ? QStringLiteral("/") : RootDirectory;
    if (!Root.endsWith(u'/'))
        Root += u'/';
    TFileMask Mask(FLocale->Case(), FileMask);
    TWalk Walk(*FLocale, Mask, FileNameBytes(Root).toStdString());
    if (!Walk.Run())
        return false;
    FResult = Walk.SortedPaths(Root);
    return true;
}

} // namespace Quillary
