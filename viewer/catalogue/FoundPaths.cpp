/*
 * Gathers the directories and files of a search and turns them into one sorted list of full paths.
 * A directory must be added before its children, whose text and key are built on its own and which
 * name it by index. Entries are assembled in the shared FEntry and then copied to the arena. Where
 * keys compose, a file's key is split between directory and name; otherwise the file holds the key
 * of its whole path. Sorting ranks the directories first, compares keys only where the ranks
 * cannot decide, and asks the collator last.
 */
#include "viewer/catalogue/FoundPaths.h"

#include "common/core/FileNameBytes.h"
#include "viewer/catalogue/PathCollation.h"

#include <QStringDecoder>
#include <algorithm>
#include <numeric>
#include <thread>

namespace Quillary {

TFoundPaths::TFoundPaths(TPathCollation& Collation, std::string Root)
    : FCollation(Collation), FRoot(std::move(Root))
{
    FDirectories.push_back({});
}

uint32_t TFoundPaths::AddDirectory(uint32_t Parent, std::string_view Name)
{
    // Below "a/" the name "b" gives the text "a/b/", so that a child's name can be appended
    // directly.
    FEntry.assign(FDirectories[Parent].Text()).append(Name).push_back('/');
    // Taken before the key is appended, as it marks where the text ends and the key starts.
    const size_t TextLength = FEntry.size();
    if (FCollation.ComposableKeys()) {
        FEntry.append(FDirectories[Parent].Key());
        FCollation.AppendComponentKey(Name, FEntry);
        FCollation.AppendComponentKey("/", FEntry);
    }
    FDirectories.push_back(KeepEntry(TextLength));
    return uint32_t(FDirectories.size() - 1);
}

// The root's key is where every key starts, so composed keys leave it out.
void TFoundPaths::AddFile(uint32_t Directory, std::string_view Name)
{
    FEntry.assign(Name);
    if (FCollation.ComposableKeys())
        FCollation.AppendComponentKey(Name, FEntry);
    else
        FCollation.AppendPathKey(
            std::string(FRoot).append(FDirectories[Directory].Text()).append(Name), FEntry);
    // The count before the push is the file's place in FFiles, and later its slot in Paths.
    FFiles.push_back({Directory, uint32_t(FFiles.size()), KeepEntry(Name.size())});
}

// As the files are sorted: by key, then by the collator, then by the bytes.
bool TFoundPaths::DirectoryPrecedes(uint32_t A, uint32_t B) const
{
    // Without composed keys both are empty, which leaves the order to the collator.
    const std::string_view KeyA = FDirectories[A].Key();
    const std::string_view KeyB = FDirectories[B].Key();
    if (KeyA != KeyB)
        return KeyA < KeyB;
    const std::string PathA = std::string(FRoot).append(FDirectories[A].Text());
    const std::string PathB = std::string(FRoot).append(FDirectories[B].Text());
    const int Order = FCollation.Compare(PathA, PathB);
    return Order != 0 ? Order < 0 : PathA < PathB;
}

QStringList TFoundPaths::SortedPaths(const QString& Root) const
{
    // The paths are made on a second thread, in the order found, while this one sorts.
    std::vector<QString> Paths(FFiles.size());
    // Each slot exists before the thread starts and is written by it alone. Declared after Paths,
    // the thread is joined before Paths goes, even if the sort throws.
    std::jthread Maker([&] { MakePaths(Root, Paths); });
    const std::vector<TDirectoryOrder> Directories = DirectoryOrders();
    std::vector<TFile> Sorted = FFiles;
    std::string PathA, PathB;
    std::sort(Sorted.begin(), Sorted.end(), [&](const TFile& A, const TFile& B) {
        const TDirectoryOrder& DirectoryA = Directories[A.Directory];
        const TDirectoryOrder& DirectoryB = Directories[B.Directory];
        // If neither key starts with the other, they differ within the directory part and the
        // ranks decide. With directory keys "a" and "ab", a file in the first can fall on either
        // side of one in the second, so the whole keys are needed.
        if (A.Directory != B.Directory && !DirectoryA.Contains(DirectoryB) &&
            !DirectoryB.Contains(DirectoryA))
            return DirectoryA.Rank < DirectoryB.Rank;
        if (const int Order = CompareKeys(A, B); Order != 0)
            return Order < 0;
        // Keys that agree leave the rest to the collator, and the exact path breaks ties.
        FullPath(A, PathA);
        FullPath(B, PathB);
        const int Order = FCollation.Compare(PathA, PathB);
        return Order != 0 ? Order < 0 : PathA < PathB;
    });
    Maker.join();
    QStringList Result;
    Result.reserve(Sorted.size());
    for (const TFile& File : Sorted)
        Result.append(std::move(Paths[File.Found]));
    return Result;
}

// FEntry holds the text and then the key.
TFoundPaths::TEntry TFoundPaths::KeepEntry(size_t TextLength)
{
    return {FArena.Keep(FEntry).data(), uint32_t(TextLength), uint32_t(FEntry.size() - TextLength)};
}

std::string_view TFoundPaths::TArena::Keep(std::string_view Text)
{
    constexpr size_t BlockSize = 1 << 20;
    // What is left of the old block stays unused; a text larger than BlockSize gets a block of its
    // own size.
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

// The keys "", "a", "ab", "b" get ranks 0 to 3. "b" closes "ab" and "a" with End 3, so "a"
// contains ranks 1 and 2, while "" and "b" keep the End of 4.
std::vector<TFoundPaths::TDirectoryOrder> TFoundPaths::DirectoryOrders() const
{
    const auto Key = [&](uint32_t Directory) { return FDirectories[Directory].Key(); };
    std::vector<uint32_t> ByKey(FDirectories.size());
    std::iota(ByKey.begin(), ByKey.end(), 0);
    std::sort(ByKey.begin(), ByKey.end(), [&](uint32_t A, uint32_t B) { return Key(A) < Key(B); });
    // The keys that start with a key follow it, so the ranges nest: those still open
    // are a chain, each key starting with the one before.
    std::vector<TDirectoryOrder> Orders(FDirectories.size());
    // Holds ranks, not directory indices.
    std::vector<uint32_t> Open;
    const uint32_t Count = uint32_t(ByKey.size());
    for (uint32_t Rank = 0; Rank < Count; ++Rank) {
        const std::string_view This = Key(ByKey[Rank]);
        for (; !Open.empty() && !This.starts_with(Key(ByKey[Open.back()])); Open.pop_back())
            Orders[ByKey[Open.back()]].End = Rank;
        const bool AsBefore = Rank > 0 && Key(ByKey[Rank - 1]) == This;
        // Equal keys share First and are closed together, so each contains the other. Count stands
        // as End for those never closed.
        Orders[ByKey[Rank]] = {Rank, AsBefore ? Orders[ByKey[Rank - 1]].First : Rank, Count};
        Open.push_back(Rank);
    }
    return Orders;
}

// Without composed keys every directory key is empty and every file key whole.
int TFoundPaths::CompareKeys(const TFile& A, const TFile& B) const
{
    const std::string_view NameKeyA = A.Name.Key();
    const std::string_view NameKeyB = B.Name.Key();
    if (A.Directory == B.Directory)
        return NameKeyA.compare(NameKeyB);
    // Compares as if directory and name keys were joined, without joining them. For "a" + "bc"
    // against "ab" + "d", "a" equals "a", then "b" equals "b", then "c" against "d" decides.
    std::string_view PartsA[] = {FDirectories[A.Directory].Key(), NameKeyA};
    std::string_view PartsB[] = {FDirectories[B.Directory].Key(), NameKeyB};
    size_t PartA = 0, PartB = 0;
    for (;;) {
        while (PartA < 2 && PartsA[PartA].empty())
            ++PartA;
        while (PartB < 2 && PartsB[PartB].empty())
            ++PartB;
        // The key that ends first comes first: -1 if only A has ended, 0 if both have.
        if (PartA == 2 || PartB == 2)
            return int(PartB == 2) - int(PartA == 2);
        std::string_view& RestA = PartsA[PartA];
        std::string_view& RestB = PartsB[PartB];
        // At least 1, as empty parts were skipped, so each pass makes progress.
        const size_t Length = std::min(RestA.size(), RestB.size());
        if (const int Order = RestA.substr(0, Length).compare(RestB.substr(0, Length)))
            return Order;
        RestA.remove_prefix(Length);
        RestB.remove_prefix(Length);
    }
}

void TFoundPaths::FullPath(const TFile& File, std::string& Path) const
{
    Path.assign(FRoot).append(FDirectories[File.Directory].Text()).append(File.Name.Text());
}

void TFoundPaths::MakePaths(const QString& Root, std::vector<QString>& Paths) const
{
    // Stateless, so that an incomplete character at the end of one name does not run into the
    // next.
    QStringDecoder Decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    std::vector<QString> DirectoryTexts;
    DirectoryTexts.reserve(FDirectories.size());
    for (const TEntry& Directory : FDirectories)
        DirectoryTexts.push_back(FileNameFromBytes(Directory.Text()));
    std::vector<QChar> Name;
    for (const TFile& File : FFiles) {
        const std::string_view Bytes = File.Name.Text();
        // An upper bound; NameLength tells how much of the buffer is the name.
        Name.resize(Decoder.requiredSpace(Bytes.size()));
        qsizetype NameLength =
            Decoder.appendToBuffer(Name.data(), QByteArrayView(Bytes)) - Name.data();
        // A name that is not UTF-8 keeps its bytes, so that the file can still be reached.
        if (Decoder.hasError()) {
            // The error would otherwise stay set and send the names after it this way too.
            Decoder.resetState();
            const QString Kept = FileNameFromBytes(Bytes);
            Name.assign(Kept.begin(), Kept.end());
            NameLength = Kept.size();
        }
        const QString& Directory = DirectoryTexts[File.Directory];
        QString Path(Root.size() + Directory.size() + NameLength, Qt::Uninitialized);
        const auto End = std::copy(Root.begin(), Root.end(), Path.begin());
        std::copy_n(Name.begin(), NameLength, std::copy(Directory.begin(), Directory.end(), End));
        Paths[File.Found] = std::move(Path);
    }
}

} // namespace Quillary
