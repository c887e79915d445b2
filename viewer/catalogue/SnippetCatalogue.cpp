#include "viewer/catalogue/SnippetCatalogue.h"

#include "viewer/ViewerTexts.h"
#include "viewer/catalogue/SnippetTreeModel.h"

#include <string>
#include <sys/stat.h>

namespace Quillary {

QString NarrowedCountText(qsizetype Count)
{
    return Count == 0 ? ViewerTexts::NoSnippetFound : ViewerTexts::SnippetsFoundFormat.arg(Count);
}

TSnippetCatalogue::TSnippetCatalogue()
    : FTreeModel(std::make_unique<TSnippetTreeModel>()),
      FSelectionModel(std::make_unique<QItemSelectionModel>(FTreeModel.get()))
{}

// The view and the selection refer to the model, and the model to the records: they go first.
TSnippetCatalogue::~TSnippetCatalogue()
{
    FSelectionModel.reset();
    FTreeModel.reset();
}

bool TSnippetCatalogue::ScanSnippetFiles(const QString& BaseDirectory, const QString& FileMask,
                                         TDirectoryWatch* Watch)
{
    if (!FFileSearch.Search(BaseDirectory, FileMask, Watch))
        return false;
    FillAllSnippetList(FFileSearch.TakeResult());
    return true;
}

bool TSnippetCatalogue::ChangeMatters(const QByteArray& NativePath, bool IsDirectory)
{
    if (IsDirectory)
        return true;
    const std::string Path = NativePath.toStdString();
    if (FFileSearch.MaskTakes(std::string_view(Path).substr(Path.rfind('/') + 1)) ||
        FFileSearch.WasDirectoryLink(Path))
        return true;
    // A link to a directory, made since the scan.
    struct stat Target;
    return ::stat(Path.c_str(), &Target) == 0 && S_ISDIR(Target.st_mode);
}

void TSnippetCatalogue::FillAllSnippetList(const QStringList& Paths)
{
    ForgetNarrowedSnippets();
    FAllSnippetList.Clear();
    for (const QString& Path : Paths) {
        auto Record = std::make_unique<TSnippet>();
        // A copy made now lies next to its record, in the order in which every keystroke's
        // tree build reads them; the search's own strings lie in the order of the walk.
        Record->SetPath(QString(Path.constData(), Path.size()));
        FAllSnippetList.Add(std::move(Record));
    }
}

void TSnippetCatalogue::RefreshSnippetTree(const QString& Word1, const QString& Word2,
                                           const QString& BaseDirectory)
{
    const QStringList WordList = NarrowSnippets(Word1, Word2);
    FTreeModel->BuildSnippetTree(FNarrowedSnippetList, BaseDirectory, WordList);
    SelectFirstSnippet();
}

QStringList TSnippetCatalogue::NarrowSnippets(const QString& Word1, const QString& Word2)
{
    QStringList WordList = BuildWordList(Word1, Word2);
    FNarrowing.Narrow(FAllSnippetList, WordList, FNarrowedSnippetList);
    return WordList;
}

void TSnippetCatalogue::ClearSnippetTree()
{
    FTreeModel->Clear();
    FNarrowedSnippetList.Clear();
}

void TSnippetCatalogue::SelectFirstSnippet()
{
    const QModelIndex First = FTreeModel->FirstSnippetIndex();
    if (First.isValid())
        FSelectionModel->setCurrentIndex(First, QItemSelectionModel::ClearAndSelect);
    else
        FSelectionModel->clear();
}

TSnippet* TSnippetCatalogue::SelectedSnippet() const
{
    const QModelIndex Current = FSelectionModel->currentIndex();
    return FSelectionModel->isSelected(Current) ? FTreeModel->Record(Current) : nullptr;
}

TSnippet* TSnippetCatalogue::ParentFolder() const
{
    return SelectedSnippet() == nullptr
               ? nullptr
               : FTreeModel->Record(FSelectionModel->currentIndex().parent());
}

bool TSnippetCatalogue::AddSnippet(const QString& Path)
{
    if (FAllSnippetList.Find(Path) != nullptr)
        return false;
    auto Record = std::make_unique<TSnippet>();
    Record->SetPath(Path);
    FAllSnippetList.Add(std::move(Record));
    FNarrowing.Invalidate();
    return true;
}

void TSnippetCatalogue::RemoveSnippet(TSnippet* Record)
{
    ForgetNarrowedSnippets();
    FAllSnippetList.Remove(Record);
}

void TSnippetCatalogue::ForgetNarrowedSnippets()
{
    // Whatever refers to the records goes before they do, so that nothing can reach a
    // destroyed one until the next refresh.
    FTreeModel->Clear();
    FNarrowedSnippetList.Clear();
    FNarrowing.Invalidate();
}

} // namespace Quillary
