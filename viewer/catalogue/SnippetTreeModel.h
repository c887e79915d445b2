#pragma once

// The snippet tree: the narrowed snippets under folder nodes that mirror their directories
// below the base directory, as a model that a tree view shows directly. It is rebuilt from
// nothing on every keystroke, so the nodes live in one vector and every query is a look-up;
// the folder records belong to the content of one build and die with it.

#include "viewer/catalogue/ClassSnippet.h"
#include "viewer/catalogue/TitleMatch.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

namespace Quillary {

// A new record of one folder level: Kind skFolder, Path then Title (writing Path sets a title
// that Title then overrides).
std::unique_ptr<TSnippet> CreateFolderRecord(const QString& Name, const QString& FolderPath);

// Path relative to the directory BaseDirectoryWithDelimiter (which ends in the delimiter):
// the leading directory components equal in both (compared exactly) are dropped, each one
// left over in the base gives "..". For a path below the base it is what follows the base.
QString RelativeSnippetPath(const QString& Path, const QString& BaseDirectoryWithDelimiter);

class TSnippetTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum TRole
    {
        // int: the node's image in the viewer's image list
        ImageIndexRole = Qt::UserRole,
        // QList<TTextRange>: where the words of the build lie in a snippet node's title; empty
        // for a folder node, whose name was not searched. Found when a view asks, so that only
        // the rows painted pay for it.
        FoundRangesRole,
    };
    enum TImageIndex
    {
        FolderImageIndex = 0,
        SnippetImageIndex = 2,
    };

    explicit TSnippetTreeModel(QObject* Parent = nullptr);
    ~TSnippetTreeModel() override;

    // Replaces the content by the records of Narrowed, each under the folder nodes of its
    // path relative to BaseDirectory, in their order; destroys the folder records it replaces.
    // FoundWords: the words that narrowed them, for FoundRangesRole.
    void BuildSnippetTree(const TSnippetList& Narrowed, const QString& BaseDirectory,
                          const QStringList& FoundWords = {});
    // An empty tree, so that nothing refers to records about to be destroyed.
    void Clear();
    // Finds or creates the folder nodes of RelativePath's directories below the base directory
    // of the last build, and appends a snippet node for Record as the last child of the
    // innermost one. Views are reset, since the children are laid out again.
    void AddSnippetNode(const QString& RelativePath, TSnippet* Record);

    // The first node in display order (each node before its children) that holds a snippet
    // record; invalid when there is none.
    QModelIndex FirstSnippetIndex() const;
    // The node of a snippet record; invalid when the tree does not show it.
    QModelIndex IndexOfSnippet(const TSnippet* Record) const;
    // The node's record, folder or snippet; none for an invalid index. A folder's record is
    // made when it is first asked for, since most folders of a keystroke's tree never are.
    TSnippet* Record(const QModelIndex& Index);

    QModelIndex index(int Row, int Column, const QModelIndex& Parent = {}) const override;
    QModelIndex parent(const QModelIndex& Child) const override;
    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    bool hasChildren(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;

private:
    // Node 0 is the invisible root; a node's number is its model index's internal id.
    struct TNode
    {
        // A snippet node's record; none for a folder node.
        TSnippet* Record;
        // A folder node's entry in FFolders; -1 for a snippet node.
        int Folder;
        int Parent;
        int Row;
        int ChildCount;
        // Where its children start in FChildren, once laid out.
        int ChildBegin;
    };
    struct TFolder
    {
        QString Name;
        std::unique_ptr<TSnippet> Record;
    };
    // A folder node by its parent node and its name, which views the name in FFolders.
    struct TFolderKey
    {
        int Parent;
        QStringView Name;
        friend bool operator==(const TFolderKey&, const TFolderKey&) = default;
        friend size_t qHash(const TFolderKey& Key, size_t Seed)
        {
            return qHashMulti(Seed, Key.Parent, Key.Name);
        }
    };
    // The folder nodes of the last directory looked up, by level, so that a directory next to
    // the last one looks up only the levels where they part.
    struct TFolderCursor
    {
        struct TLevel
        {
            // Where the level's name ends in Directory, after its delimiter.
            qsizetype End;
            int Node;
        };
        QStringView Directory;
        std::vector<TLevel> Levels;
    };

    void ClearContent();
    // The innermost folder node of RelativePath's directories, found or created. The text
    // that Cursor views must live until the cursor's next use.
    int FolderNodeOf(QStringView RelativePath, TFolderCursor& Cursor);
    int FolderChild(int Parent, QStringView Name);
    int AppendNode(int Parent, TSnippet* Record, int Folder);
    void LayOutChildren();
    TSnippet* FolderRecord(int Node);
    // The node after Node in display order; 0 after the last.
    int NextInDisplayOrder(int Node) const;
    QModelIndex IndexOfNode(int Node) const;
    int NodeOf(const QModelIndex& Index) const;

    QString FBaseDirectory;
    QStringList FFoundWords;
    std::vector<TNode> FNodes;
    std::vector<int> FChildren;
    std::vector<TFolder> FFolders;
    QHash<TFolderKey, int> FFolderNodes;
};

} // namespace Quillary
