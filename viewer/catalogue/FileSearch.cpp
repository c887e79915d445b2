#include "viewer/catalogue/FileSearch.h"

#include "common/core/DirectoryWatch.h"
#include "common/core/Errors.h"
#include "common/core/FileNameBytes.h"
#include "viewer/catalogue/FileMask.h"
#include "viewer/catalogue/FoundPaths.h"
#include "viewer/catalogue/PathCollation.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Quillary {

// What the locale decides: the upper case of names and masks, and the order of paths.
struct TSearchLocale
{
    explicit TSearchLocale(const QByteArray& IcuLocale) : Case(IcuLocale), Collation(IcuLocale) {}

    TNameCase Case;
    TPathCollation Collation;
};

namespace {

struct TDirectoryCloser
{
    void operator()(DIR* Directory) const { closedir(Directory); }
};
using TDirectory = std::unique_ptr<DIR, TDirectoryCloser>;

struct TIdentityHash
{
    size_t operator()(const std::pair<dev_t, ino_t>& Identity) const
    {
        return std::hash<ino_t>()(Identity.second) ^ std::hash<dev_t>()(Identity.first) << 1;
    }
};

// One walk of the tree, which hands every directory and every file that the mask takes to
// Found. It enters each directory once, however many links lead to it, so that doubled links
// or a link to "/" cost one walk of what they reach. The subdirectories of each directory are
// entered in the order of their paths, depth first, so that a directory reached by two paths
// is listed at the one that comes first in that order, whatever order the disk gives.
class TWalk
{
public:
    TWalk(TFileMask& Mask, TFoundPaths& Found, std::string Root, TDirectoryWatch* Watch,
          std::unordered_set<std::string>& DirectoryLinks)
        : FMask(Mask), FFound(Found), FRoot(std::move(Root)), FWatch(Watch),
          FDirectoryLinks(DirectoryLinks)
    {}

    // A loop rather than a recursion, so that only the length of a path bounds the depth.
    // False when the root cannot be listed other than by denied access.
    bool Run()
    {
        FPending.push_back(0);
        while (!FPending.empty()) {
            const uint32_t Directory = FPending.back();
            FPending.pop_back();
            if (const int Error = ListDirectory(Directory); Error != 0) {
                ++FSkipped;
                if (Directory == 0 && Error != EACCES && Error != EPERM)
                    return false;
            }
        }
        return true;
    }

    int Skipped() const { return FSkipped; }

private:
    enum class TEntryKind
    {
        File,
        Directory,
        Skipped, // a dangling link
    };

    // The directory with index Index. Its entries are read and it is closed before a
    // subdirectory is entered, so that a deep tree holds no descriptor per level. The error
    // that stopped its listing, or 0; what was listed until then stays. The identity comes
    // from the open directory, as a plain entry and a link may lead to the same one.
    int ListDirectory(uint32_t Index)
    {
        FPath.assign(FRoot).append(FFound.DirectoryPath(Index));
        const TDirectory Directory(opendir(FPath.c_str()));
        if (!Directory)
            return errno;
        struct stat Identity;
        if (fstat(dirfd(Directory.get()), &Identity) != 0)
            return errno;
        if (!FEntered.emplace(Identity.st_dev, Identity.st_ino).second)
            return 0;
        // Before the entries are read, so that whatever changes after the reading is told.
        if (FWatch != nullptr)
            FWatch->AddDirectory(QByteArray::fromStdString(FPath), Identity.st_dev);
        const size_t FirstChild = FPending.size();
        int Error = 0;
        for (;;) {
            errno = 0;
            const dirent* Entry = readdir(Directory.get());
            if (!Entry) {
                Error = errno;
                break;
            }
            const std::string_view Name(Entry->d_name);
            if (Name == "." || Name == "..")
                continue;
            const TEntryKind Kind = KindOf(*Entry);
            if (Kind == TEntryKind::Directory)
                FPending.push_back(FFound.AddDirectory(Index, Name));
            else if (Kind == TEntryKind::File && FMask.Matches(Name))
                FFound.AddFile(Index, Name);
        }
        // The first in order is taken from the back.
        std::sort(FPending.begin() + FirstChild, FPending.end(),
                  [&](uint32_t A, uint32_t B) { return FFound.DirectoryPrecedes(B, A); });
        return Error;
    }

    // Entry: one in the directory FPath holds.
    TEntryKind KindOf(const dirent& Entry)
    {
        if (Entry.d_type != DT_LNK && Entry.d_type != DT_UNKNOWN)
            return Entry.d_type == DT_DIR ? TEntryKind::Directory : TEntryKind::File;
        struct stat Target;
        const size_t PathLength = FPath.size();
        FPath.append(Entry.d_name);
        const bool Exists = stat(FPath.c_str(), &Target) == 0;
        FPath.resize(PathLength);
        if (!Exists)
            return TEntryKind::Skipped;
        if (!S_ISDIR(Target.st_mode))
            return TEntryKind::File;
        // Its removal shows to a watch as that of a file.
        if (Entry.d_type == DT_LNK)
            FDirectoryLinks.insert(FPath + Entry.d_name);
        return TEntryKind::Directory;
    }

    TFileMask& FMask;
    TFoundPaths& FFound;
    const std::string FRoot;
    // The directory being listed, with its final "/".
    std::string FPath;
    // The directories still to enter, the next one last.
    std::vector<uint32_t> FPending;
    std::unordered_set<std::pair<dev_t, ino_t>, TIdentityHash> FEntered;
    TDirectoryWatch* const FWatch;
    std::unordered_set<std::string>& FDirectoryLinks;
    int FSkipped = 0;
};

} // namespace

TFileSearch::TFileSearch() = default;

TFileSearch::TFileSearch(const QByteArray& IcuLocale) : FIcuLocale(IcuLocale) {}

TFileSearch::~TFileSearch() = default;

bool TFileSearch::Search(const QString& RootDirectory, const QString& FileMask,
                         TDirectoryWatch* Watch)
{
    FResult.clear();
    FSkippedDirectories = 0;
    FDirectoryLinks.clear();
    if (Watch != nullptr)
        Watch->Restart();
    if (!FLocale)
        FLocale = std::make_unique<TSearchLocale>(FIcuLocale);
    QString Root = RootDirectory.isEmpty() ? QStringLiteral("/") : RootDirectory;
    if (!Root.endsWith(u'/'))
        Root += u'/';
    FMask = std::make_unique<TFileMask>(FLocale->Case, FileMask);
    const std::string RootBytes = FileNameBytes(Root).toStdString();
    TFoundPaths Found(FLocale->Collation, RootBytes);
    TWalk Walk(*FMask, Found, RootBytes, Watch, FDirectoryLinks);
    const bool Listed = Walk.Run();
    FSkippedDirectories = Walk.Skipped();
    if (!Listed)
        return false;
    FResult = Found.SortedPaths(Root);
    return true;
}

bool TFileSearch::MaskTakes(std::string_view Name)
{
    if (!FMask)
        return true;
    try {
        return FMask->Matches(Name);
    } catch (const EProgramError&) {
        return true;
    }
}

} // namespace Quillary
