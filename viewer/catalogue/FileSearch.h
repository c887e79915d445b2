#pragma once

// The recursive file search behind the snippet scan: every file below a root directory whose
// name matches one of the file masks, as full paths in the user's collation order. It reads
// directory entries only, never file contents, and runs in full on every scan; the catalogue
// keeps one for its whole life so that the locale's tables are built once.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

class TDirectoryWatch;

namespace Quillary {

class TFileMask;
struct TSearchLocale;

class TFileSearch
{
public:
    // Masks are upper-cased and paths collated in the user's locale (ICU's default).
    TFileSearch();
    // The same in the ICU locale given, so that tests do not depend on the environment.
    explicit TFileSearch(const QByteArray& IcuLocale);
    ~TFileSearch();
    TFileSearch(const TFileSearch&) = delete;
    TFileSearch& operator=(const TFileSearch&) = delete;

    // Fills Result with the files below RootDirectory (an empty one means "/") that FileMask
    // takes: masks split at every ";", nothing trimmed, a final empty piece dropped, no masks
    // at all taking every file. Each path is RootDirectory as given, "/" unless it ends in
    // one, and the path below it. Sorted ignoring case by the locale's collation, paths that
    // differ only in case in a fixed order. Directory links are followed, and a directory reached
    // by several paths is listed once, below the first of them in that order.
    // A directory below the root that cannot be listed (gone, denied, too long a path...) is
    // skipped, and as much of it as was read kept. False when the root cannot be listed other
    // than by denied access; Result then holds nothing of use. Raises EProgramError when a
    // file reaches an empty mask. Watch, when given, is restarted and watches every directory
    // from before it is listed.
    bool Search(const QString& RootDirectory, const QString& FileMask,
                TDirectoryWatch* Watch = nullptr);
    const QStringList& Result() const { return FResult; }
    // The result, leaving none behind: the catalogue copies every path into its records.
    QStringList TakeResult() { return std::exchange(FResult, {}); }
    // The directories the last search could not list, or not to their end.
    int SkippedDirectories() const { return FSkippedDirectories; }
    // Whether the last search's mask takes a file of that name; true for a name that reaches an
    // empty mask, which fails a search.
    bool MaskTakes(std::string_view Name);
    // Whether the last search followed a link to a directory at NativePath.
    bool WasDirectoryLink(const std::string& NativePath) const
    {
        return FDirectoryLinks.count(NativePath) != 0;
    }

private:
    QByteArray FIcuLocale;
    // Built on the first search and kept, with the weights of every character met so far.
    std::unique_ptr<TSearchLocale> FLocale;
    std::unique_ptr<TFileMask> FMask;
    std::unordered_set<std::string> FDirectoryLinks;
    QStringList FResult;
    int FSkippedDirectories = 0;
};

} // namespace Quillary
