#pragma once

// The records of the viewer's catalogue: one per snippet file found under the base directory,
// or one per folder level of the snippet tree, and ordered lists of them that own them or not.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace Quillary {

enum TSnippetKind : quint8
{
    skSnippet = 0,
    skFolder = 1,
};

class TSnippet
{
public:
    TSnippet();
    ~TSnippet();
    TSnippet(const TSnippet&) = delete;
    TSnippet& operator=(const TSnippet&) = delete;

    // Records alive in the process, so that tests and the benchmark see that none outlives
    // its owner.
    static int LiveCount();

    // Every byte of the file's name, as FileNameBytes.h keeps it; pass it only to the file
    // operations that take such a path.
    const QString& Path() const { return FPath; }
    // Also sets the title from the path's file name less its extension.
    void SetPath(const QString& Value);
    // What is shown: a byte of the name that is not UTF-8 shows as U+FFFD.
    const QString& Title() const { return FTitle; }
    void SetTitle(const QString& Value);
    TSnippetKind Kind() const { return FKind; }
    void SetKind(TSnippetKind Value) { FKind = Value; }

    // Read from the file on every access, so that an edit made elsewhere shows at once.
    // Raises EProgramError when the file cannot be read or is beyond MaxSnippetFileBytes.
    QString Text() const;

    bool IsSnippet() const { return FKind == skSnippet; }
    bool IsFolder() const { return FKind == skFolder; }

    // A snippet whose title holds every word; the words are lower-cased as the title is.
    bool Match(const QStringList& WordList) const;
    // The title with A-Z lower-cased, kept beside it so that narrowing on every keystroke
    // does not lower-case every title again.
    const QString& LowerTitle() const { return FLowerTitle; }

private:
    QString FPath;
    QString FTitle;
    TSnippetKind FKind = skSnippet;
    QString FLowerTitle;
};

// A list that owns its records destroys them when they are removed, when it is cleared and
// when it is destroyed; a list that does not own them never touches them.
class TSnippetList
{
public:
    enum TOwnership
    {
        OwnsRecords,
        ReferencesRecords,
    };

    explicit TSnippetList(TOwnership Ownership);
    ~TSnippetList();
    TSnippetList(const TSnippetList&) = delete;
    TSnippetList& operator=(const TSnippetList&) = delete;

    bool IsOwner() const { return FOwnsRecords; }
    int Count() const { return int(FItems.size()); }
    // An index out of range raises.
    TSnippet* Items(int Index) const;

    // Only for a list that owns its records.
    TSnippet* Add(std::unique_ptr<TSnippet> Record);
    // Only for a list that does not own its records.
    void Add(TSnippet* Record);
    // The first occurrence; destroyed when the list owns it.
    void Remove(TSnippet* Record);
    void Clear();

    // The first record whose path is exactly Path (case and all), or none.
    TSnippet* Find(const QString& Path) const;

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    const bool FOwnsRecords;
    std::vector<TSnippet*> FItems;
};

} // namespace Quillary
