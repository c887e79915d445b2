#pragma once

// The viewer's catalogue: every snippet record of the last scan, the records that match the
// keywords, and the tree that shows them. The main window owns one for its whole life and only
// calls these steps; nothing here needs a display.

#include "viewer/catalogue/ClassSnippet.h"
#include "viewer/catalogue/FileSearch.h"
#include "viewer/catalogue/KeywordNarrowing.h"

#include <QByteArray>
#include <QItemSelectionModel>
#include <QString>
#include <memory>

class TDirectoryWatch;

namespace Quillary {

class TSnippetTreeModel;

// What the status bar says after a narrowing that left Count snippets.
QString NarrowedCountText(qsizetype Count);

class TSnippetCatalogue
{
public:
    TSnippetCatalogue();
    ~TSnippetCatalogue();

    // Replaces the catalogue by the files below BaseDirectory that FileMask takes, in sorted
    // order. False when the search failed: the catalogue, the narrowed list and the tree then
    // stay as they were. Raises EProgramError "Search string cannot be blank" when a file
    // reaches an empty mask. On success the narrowed list and the tree are emptied at once, so
    // that nothing refers to a destroyed record; RefreshSnippetTree fills them again.
    // Folders below BaseDirectory that cannot be read are left out and counted. Watch, when
    // given, is restarted and watches every directory of the scan.
    bool ScanSnippetFiles(const QString& BaseDirectory, const QString& FileMask,
                          TDirectoryWatch* Watch = nullptr);
    // Whether a change that a watch tells of the entry at NativePath can change what the last
    // scan found: a directory, a link to one, or a file that the mask takes.
    bool ChangeMatters(const QByteArray& NativePath, bool IsDirectory);
    // The folders the last scan could not read, or not to their end.
    int UnreadableFolders() const { return FFileSearch.SkippedDirectories(); }
    void FillAllSnippetList(const QStringList& Paths);

    // Narrows by the texts of the two keyword boxes, rebuilds the tree under BaseDirectory and
    // selects its first snippet.
    void RefreshSnippetTree(const QString& Word1, const QString& Word2,
                            const QString& BaseDirectory);
    // The words it narrowed by.
    QStringList NarrowSnippets(const QString& Word1, const QString& Word2);
    // Empties the tree and the narrowed list until the next RefreshSnippetTree; the records stay.
    void ClearSnippetTree();
    void SelectFirstSnippet();
    // The record of the selected node, folder or snippet, or none.
    TSnippet* SelectedSnippet() const;
    // The record of the selected node's parent node; none at the top level or without one.
    TSnippet* ParentFolder() const;

    // Appends a record for Path unless one has that path already (compared exactly); true when
    // it did. The tree shows it from the next RefreshSnippetTree on.
    bool AddSnippet(const QString& Path);
    // Destroys the record. The narrowed list and the tree are emptied first, so that nothing
    // refers to it; RefreshSnippetTree fills them again.
    void RemoveSnippet(TSnippet* Record);

    const TSnippetList& AllSnippetList() const { return FAllSnippetList; }
    const TSnippetList& NarrowedSnippetList() const { return FNarrowedSnippetList; }
    TSnippetTreeModel& TreeModel() { return *FTreeModel; }
    QItemSelectionModel& SelectionModel() { return *FSelectionModel; }

private:
    void ForgetNarrowedSnippets();

    TFileSearch FFileSearch;
    TKeywordNarrowing FNarrowing;
    TSnippetList FAllSnippetList{TSnippetList::OwnsRecords};
    TSnippetList FNarrowedSnippetList{TSnippetList::ReferencesRecords};
    std::unique_ptr<TSnippetTreeModel> FTreeModel;
    std::unique_ptr<QItemSelectionModel> FSelectionModel;
};

} // namespace Quillary
