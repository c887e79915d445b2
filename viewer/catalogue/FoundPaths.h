#pragma once

// The files a search has found, and their order. The path below the root and the key of each
// directory, and the name and key of each file, are kept once, text and key side by side; a
// file's path and key are those of its directory followed by its own.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Quillary {

class TPathCollation;

class TFoundPaths
{
public:
    // The root directory is 0. Root: its path's bytes, ending in "/".
    TFoundPaths(TPathCollation& Collation, std::string Root);
    TFoundPaths(const TFoundPaths&) = delete;
    TFoundPaths& operator=(const TFoundPaths&) = delete;

    // Name: the bytes of a directory's or file's name in the directory Parent.
    uint32_t AddDirectory(uint32_t Parent, std::string_view Name);
    void AddFile(uint32_t Directory, std::string_view Name);
    // Its path below the root, ending in "/"; empty for the root.
    std::string_view DirectoryPath(uint32_t Directory) const
    {
        return FDirectories[Directory].Text();
    }
    // Whether directory A comes before directory B, both in one directory, in the order of
    // the paths.
    bool DirectoryPrecedes(uint32_t A, uint32_t B) const;

    // Each file's path as Root and the path below it, in the collation's order, the exact
    // bytes breaking ties. Root: the root's path as text, ending in "/".
    QStringList SortedPaths(const QString& Root) const;

private:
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

    // Text kept in large blocks that never move, so that keeping more copies nothing again.
    class TArena
    {
    public:
        std::string_view Keep(std::string_view Text);

    private:
        std::vector<std::unique_ptr<char[]>> FBlocks;
        char* FFree = nullptr;
        size_t FLeft = 0;
    };

    std::vector<TDirectoryOrder> DirectoryOrders() const;
    int CompareKeys(const TFile& A, const TFile& B) const;
    void FullPath(const TFile& File, std::string& Path) const;
    void MakePaths(const QString& Root, std::vector<QString>& Paths) const;
    TEntry KeepEntry(size_t TextLength);

    TPathCollation& FCollation;
    const std::string FRoot;
    std::vector<TEntry> FDirectories;
    std::vector<TFile> FFiles;
    TArena FArena;
    // The entry being made, kept to spare an allocation each time.
    std::string FEntry;
};

} // namespace Quillary
