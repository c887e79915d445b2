#include "viewer/catalogue/SnippetTreeModel.h"

#include "common/core/Errors.h"
#include "common/core/FileNameBytes.h"
#include "common/core/UnitCommon.h"

#include <algorithm>
#include <cstring>

namespace Quillary {

namespace {

const QChar Delimiter = PathDelimiter();

// The directory part of a path, with its final delimiter. (QStringView::lastIndexOf runs a
// substring search even for one character.)
QStringView DirectoryPart(QStringView Path)
{
    const auto Last = std::find(Path.rbegin(), Path.rend(), Delimiter);
    return Path.first(Last.base() - Path.begin());
}

// Whether Path names a file right inside Directory (which ends in the delimiter). Runs for
// every record, where Qt's general comparisons cost a third of a build.
bool InDirectory(QStringView Path, QStringView Directory)
{
    return Path.size() >= Directory.size() &&
           std::memcmp(Path.data(), Directory.data(), Directory.size() * sizeof(QChar)) == 0 &&
           std::find(Path.begin() + Directory.size(), Path.end(), Delimiter) == Path.end();
}

// A folder level's path: one delimiter between the parent's path and the name.
QString FolderPath(const QString& ParentPath, const QString& Name)
{
    return ParentPath.endsWith(Delimiter) ? ParentPath + Name : ParentPath + Delimiter + Name;
}

} // namespace

std::unique_ptr<TSnippet> CreateFolderRecord(const QString& Name, const QString& FolderPath)
{
    auto Record = std::make_unique<TSnippet>();
    Record->SetKind(skFolder);
    Record->SetPath(FolderPath);
    Record->SetTitle(Name);
    return Record;
}

QString RelativeSnippetPath(const QString& Path, const QString& BaseDirectoryWithDelimiter)
{
    const QStringView Directory = DirectoryPart(Path);
    const QStringView Base = DirectoryPart(BaseDirectoryWithDelimiter);
    // Components are compared with their delimiters, which both directory parts end in.
    qsizetype PathStart = 0;
    qsizetype BaseStart = 0;
    while (PathStart < Directory.size() && BaseStart < Base.size()) {
        const qsizetype PathNext = Directory.indexOf(Delimiter, PathStart) + 1;
        const qsizetype BaseNext = Base.indexOf(Delimiter, BaseStart) + 1;
        if (Directory.sliced(PathStart, PathNext - PathStart) !=
            Base.sliced(BaseStart, BaseNext - BaseStart))
            break;
        PathStart = PathNext;
        BaseStart = BaseNext;
    }
    QString Result;
    for (qsizetype Count = Base.sliced(BaseStart).count(Delimiter); Count > 0; --Count)
        Result += QStringLiteral("..") + Delimiter;
    Result += QStringView(Path).sliced(PathStart);
    return Result;
}

TSnippetTreeModel::TSnippetTreeModel(QObject* Parent) : QAbstractItemModel(Parent)
{
    FNodes.push_back({nullptr, -1, 0, 0, 0, 0});
}

TSnippetTreeModel::~TSnippetTreeModel() = default;

void TSnippetTreeModel::BuildSnippetTree(const TSnippetList& Narrowed, const QString& BaseDirectory,
                                         const QStringList& FoundWords)
{
    beginResetModel();
    const qsizetype PreviousFolderCount = FFolders.size();
    ClearContent();
    FBaseDirectory = BaseDirectory;
    FFoundWords = FoundWords;
    // The vectors keep their capacity from one keystroke to the next.
    FNodes.reserve(Narrowed.Count() + 1);
    FChildren.reserve(Narrowed.Count());
    // A keystroke changes the folders little, and growing the hash would cost more.
    FFolderNodes.reserve(PreviousFolderCount);
    const QString BaseDirectoryWithDelimiter = IncludeTrailingPathDelimiter(BaseDirectory);
    TFolderCursor Cursor;
    // The records of one directory come one after another and go below one folder node.
    QStringView LastDirectory;
    int LastFolder = -1;
    const auto Records = Narrowed.begin();
    const int Count = Narrowed.Count();
    for (int I = 0; I < Count; ++I) {
        // Reading each record and then its path from memory is most of a build's time; asking
        // for them a few records ahead halves it.
        if (I + 16 < Count)
            __builtin_prefetch(Records[I + 16]);
        if (I + 8 < Count)
            __builtin_prefetch(Records[I + 8]->Path().constData());
        TSnippet* Record = Records[I];
        const QString& Path = Record->Path();
        if (LastFolder < 0 || !InDirectory(Path, LastDirectory)) {
            LastDirectory = DirectoryPart(Path);
            if (Path.startsWith(BaseDirectoryWithDelimiter)) {
                // The relative path is a part of the record's own path and costs nothing.
                LastFolder = FolderNodeOf(
                    QStringView(Path).sliced(BaseDirectoryWithDelimiter.size()), Cursor);
            } else {
                TFolderCursor Elsewhere;
                LastFolder =
                    FolderNodeOf(RelativeSnippetPath(Path, BaseDirectoryWithDelimiter), Elsewhere);
            }
        }
        AppendNode(LastFolder, Record, -1);
    }
    LayOutChildren();
    endResetModel();
}

void TSnippetTreeModel::Clear()
{
    beginResetModel();
    ClearContent();
    endResetModel();
}

void TSnippetTreeModel::AddSnippetNode(const QString& RelativePath, TSnippet* Record)
{
    beginResetModel();
    TFolderCursor Cursor;
    AppendNode(FolderNodeOf(RelativePath, Cursor), Record, -1);
    LayOutChildren();
    endResetModel();
}

QModelIndex TSnippetTreeModel::FirstSnippetIndex() const
{
    for (int Node = NextInDisplayOrder(0); Node != 0; Node = NextInDisplayOrder(Node)) {
        if (FNodes[Node].Folder < 0 && FNodes[Node].Record->IsSnippet())
            return IndexOfNode(Node);
    }
    return {};
}

QModelIndex TSnippetTreeModel::IndexOfSnippet(const TSnippet* Record) const
{
    // Only a click during a composition asks, once, so a walk is enough.
    for (int Node = 1; Node < int(FNodes.size()); ++Node) {
        if (FNodes[Node].Folder < 0 && FNodes[Node].Record == Record)
            return IndexOfNode(Node);
    }
    return {};
}

TSnippet* TSnippetTreeModel::Record(const QModelIndex& Index)
{
    if (!Index.isValid())
        return nullptr;
    PROGRAM_ASSERT(Index.model() == this && Index.internalId() < FNodes.size());
    const int Node = NodeOf(Index);
    return FNodes[Node].Folder < 0 ? FNodes[Node].Record : FolderRecord(Node);
}

QModelIndex TSnippetTreeModel::index(int Row, int Column, const QModelIndex& Parent) const
{
    const TNode& Node = FNodes[NodeOf(Parent)];
    if (Column != 0 || Row < 0 || Row >= Node.ChildCount)
        return {};
    return createIndex(Row, 0, quintptr(FChildren[Node.ChildBegin + Row]));
}

QModelIndex TSnippetTreeModel::parent(const QModelIndex& Child) const
{
    return Child.isValid() ? IndexOfNode(FNodes[NodeOf(Child)].Parent) : QModelIndex();
}

int TSnippetTreeModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.column() > 0 ? 0 : FNodes[NodeOf(Parent)].ChildCount;
}

int TSnippetTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool TSnippetTreeModel::hasChildren(const QModelIndex& Parent) const
{
    return rowCount(Parent) > 0;
}

QVariant TSnippetTreeModel::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid())
        return {};
    const TNode& Node = FNodes[NodeOf(Index)];
    switch (Role) {
    case Qt::DisplayRole:
        return Node.Folder < 0 ? Node.Record->Title() : ShownFileName(FFolders[Node.Folder].Name);
    case ImageIndexRole:
        return Node.Folder < 0 ? SnippetImageIndex : FolderImageIndex;
    case FoundRangesRole:
        return QVariant::fromValue(Node.Folder < 0 && !FFoundWords.isEmpty()
                                       ? FoundWordRanges(Node.Record->Title(), FFoundWords)
                                       : QList<TTextRange>());
    default:
        return {};
    }
}

Qt::ItemFlags TSnippetTreeModel::flags(const QModelIndex& Index) const
{
    if (!Index.isValid())
        return Qt::NoItemFlags;
    // Telling the view spares it asking every snippet node for children.
    const Qt::ItemFlags NodeFlags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return FNodes[NodeOf(Index)].Folder < 0 ? NodeFlags | Qt::ItemNeverHasChildren : NodeFlags;
}

void TSnippetTreeModel::ClearContent()
{
    // The keys view the names, so they go first.
    FFolderNodes.clear();
    FFolders.clear();
    FFoundWords.clear();
    FNodes.resize(1);
    FNodes[0].ChildCount = 0;
    FChildren.clear();
}

int TSnippetTreeModel::FolderNodeOf(QStringView RelativePath, TFolderCursor& Cursor)
{
    const QStringView Directory = DirectoryPart(RelativePath);
    const qsizetype Common = std::mismatch(Directory.begin(), Directory.end(),
                                           Cursor.Directory.begin(), Cursor.Directory.end())
                                 .first -
                             Directory.begin();
    while (!Cursor.Levels.empty() && Cursor.Levels.back().End > Common)
        Cursor.Levels.pop_back();
    qsizetype Start = Cursor.Levels.empty() ? 0 : Cursor.Levels.back().End;
    int Node = Cursor.Levels.empty() ? 0 : Cursor.Levels.back().Node;
    while (Start < Directory.size()) {
        const qsizetype End = Directory.indexOf(Delimiter, Start) + 1;
        Node = FolderChild(Node, Directory.sliced(Start, End - Start - 1));
        Cursor.Levels.push_back({End, Node});
        Start = End;
    }
    Cursor.Directory = Directory;
    return Node;
}

int TSnippetTreeModel::FolderChild(int Parent, QStringView Name)
{
    // Only folder nodes are keys, so a snippet titled like a folder never takes its snippets.
    const auto Found = FFolderNodes.constFind({Parent, Name});
    if (Found != FFolderNodes.cend())
        return *Found;
    FFolders.push_back({Name.toString(), nullptr});
    const int Node = AppendNode(Parent, nullptr, int(FFolders.size() - 1));
    FFolderNodes.insert({Parent, FFolders.back().Name}, Node);
    return Node;
}

int TSnippetTreeModel::AppendNode(int Parent, TSnippet* Record, int Folder)
{
    const int Row = FNodes[Parent].ChildCount++;
    FNodes.push_back({Record, Folder, Parent, Row, 0, 0});
    return int(FNodes.size() - 1);
}

void TSnippetTreeModel::LayOutChildren()
{
    int Begin = 0;
    for (TNode& Node : FNodes) {
        Node.ChildBegin = Begin;
        Begin += Node.ChildCount;
    }
    FChildren.resize(FNodes.size() - 1);
    for (int Node = 1; Node < int(FNodes.size()); ++Node)
        FChildren[FNodes[FNodes[Node].Parent].ChildBegin + FNodes[Node].Row] = Node;
}

TSnippet* TSnippetTreeModel::FolderRecord(int Node)
{
    TFolder& Folder = FFolders[FNodes[Node].Folder];
    if (!Folder.Record) {
        const int Parent = FNodes[Node].Parent;
        const QString& ParentPath = Parent == 0 ? FBaseDirectory : FolderRecord(Parent)->Path();
        Folder.Record = CreateFolderRecord(Folder.Name, FolderPath(ParentPath, Folder.Name));
    }
    return Folder.Record.get();
}

int TSnippetTreeModel::NextInDisplayOrder(int Node) const
{
    if (FNodes[Node].ChildCount > 0)
        return FChildren[FNodes[Node].ChildBegin];
    // The next sibling of the node or of its nearest ancestor that has one; 0 after the last.
    for (; Node != 0; Node = FNodes[Node].Parent) {
        const TNode& Parent = FNodes[FNodes[Node].Parent];
        const int NextRow = FNodes[Node].Row + 1;
        if (NextRow < Parent.ChildCount)
            return FChildren[Parent.ChildBegin + NextRow];
    }
    return 0;
}

QModelIndex TSnippetTreeModel::IndexOfNode(int Node) const
{
    return Node == 0 ? QModelIndex() : createIndex(FNodes[Node].Row, 0, quintptr(Node));
}

int TSnippetTreeModel::NodeOf(const QModelIndex& Index) const
{
    return Index.isValid() ? int(Index.internalId()) : 0;
}

} // namespace Quillary
