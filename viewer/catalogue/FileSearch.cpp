#include "viewer/catalogue/FileSearch.h"

#include "common/core/FileNameBytes.h"
#include "viewer/catalogue/FileMask.h"
#include "viewer/catalogue/FoundPaths.h"
#include "viewer/catalogue/PathCollation.h"

#include <cerrno>
#include <dirent.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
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

// One walk of the tree, which hands every directory and every file that the mask takes to
// Found.
class TWalk
{
public:
    TWalk(TFileMask& Mask, TFoundPaths& Found, std::string Root)
        : FMask(Mask), FFound(Found), FPath(std::move(Root))
    {}

    bool Run() { return ListDirectory(0); }

private:
    enum class TEntryKind
    {
        File,
        Directory,
        Skipped, // a dangling link, or one to a directory already being listed
    };

    // The directory with index Index, whose path FPath holds with its final "/", and all below.
    // Its entries are read and it is closed before a subdirectory is entered, so that a deep
    // tree holds no descriptor per level and only the length of a path bounds the depth.
    bool ListDirectory(uint32_t Index)
    {
        const size_t PathLength = FPath.size();
        // The subdirectories' names, each ended by a NUL.
        std::string Subdirectories;
        {
            const TDirectory Directory(opendir(FPath.c_str()));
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
                const std::optional<TEntryKind> Kind = KindOf(*Entry);
                if (!Kind)
                    return false;
                if (*Kind == TEntryKind::Directory)
                    Subdirectories.append(Name).push_back('\0');
                else if (*Kind == TEntryKind::File && FMask.Matches(Name))
                    FFound.AddFile(Index, Name);
            }
        }
        for (size_t Start = 0; Start < Subdirectories.size();) {
            const std::string_view Name(Subdirectories.data() + Start);
            Start += Name.size() + 1;
            const uint32_t Child = FFound.AddDirectory(Index, Name);
            FPath.append(Name).push_back('/');
            const bool Listed = ListDirectory(Child);
            FPath.resize(PathLength);
            if (!Listed)
                return false;
        }
        FWalkPath.pop_back();
        return true;
    }

    // Entry: one in the directory FPath holds. None when a directory being listed cannot tell
    // what it is.
    std::optional<TEntryKind> KindOf(const dirent& Entry)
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
        // A directory already being listed is not entered again, so a link loop ends.
        const std::optional<bool> Entered = OnWalkPath(Target);
        if (!Entered)
            return std::nullopt;
        return *Entered ? TEntryKind::Skipped : TEntryKind::Directory;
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

    TFileMask& FMask;
    TFoundPaths& FFound;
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
    TFileMask Mask(FLocale->Case, FileMask);
    const std::string RootBytes = FileNameBytes(Root).toStdString();
    TFoundPaths Found(FLocale->Collation, RootBytes);
    if (!TWalk(Mask, Found, RootBytes).Run())
        return false;
    FResult = Found.SortedPaths(Root);
    return true;
}

} // namespace Quillary
