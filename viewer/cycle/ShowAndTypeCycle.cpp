#include "viewer/cycle/ShowAndTypeCycle.h"

#include <QScopedValueRollback>

namespace Quillary {

void TShowAndTypeCycle::Shown()
{
    // Pending first: clearing the boxes raises their change, which must not narrow the old
    // catalogue.
    FRescanPending = true;
    FRescanKeepsSelection = false;
    FWindow.ClearView();
}

void TShowAndTypeCycle::Painted()
{
    // The keys that arrive during the rescan wait in the queue and reach the box in order
    // afterwards.
    if (FRescanPending && !FRescanQueued) {
        FRescanQueued = true;
        FWindow.QueueTurn(TTurn::Rescan);
    }
}

void TShowAndTypeCycle::Turn(TTurn Turn)
{
    switch (Turn) {
    case TTurn::Rescan:
        FRescanQueued = false;
        // Hidden again before its turn: the next show rescans. Under a dialog: the window's
        // next paint or activation asks again.
        if (FRescanPending && FWindow.IsShown() && !FWindow.IsModalOpen())
            RescanIfOutdated();
        break;
    case TTurn::NarrowAfterClick:
        FNarrowingAfterClick = false;
        // The rescan narrows by the boxes anyway.
        if (FRescanPending)
            break;
        Refresh();
        if (!FClickedSnippetPath.isEmpty())
            FWindow.SelectSnippet(FClickedSnippetPath);
        break;
    }
}

void TShowAndTypeCycle::Rescan()
{
    FRescanPending = false;
    FWindow.ScanSnippetFiles();
    Refresh();
}

void TShowAndTypeCycle::RescanIfOutdated()
{
    const QString Kept = FRescanKeepsSelection ? FWindow.SelectedSnippetPath() : QString();
    FRescanKeepsSelection = false;
    if (FWindow.IsCatalogueCurrent()) {
        FRescanPending = false;
        Refresh();
    } else {
        Rescan();
    }
    if (!Kept.isEmpty())
        FWindow.SelectSnippet(Kept);
}

void TShowAndTypeCycle::CatalogueChanged()
{
    Refresh();
}

void TShowAndTypeCycle::CatalogueOutdated()
{
    // Hidden, the next show finds it outdated; after a show, its own rescan comes anyway.
    if (!FWindow.IsShown() || FRescanPending)
        return;
    FRescanPending = true;
    FRescanKeepsSelection = true;
    if (!FRescanQueued) {
        FRescanQueued = true;
        FWindow.QueueTurn(TTurn::Rescan);
    }
}

void TShowAndTypeCycle::KeywordsChanged(bool MouseButtonDown)
{
    // An input method commits its composition when a click takes the focus from the box, before
    // the press reaches the tree: the press chooses from the tree the user saw, then it narrows.
    if (MouseButtonDown) {
        if (!FNarrowingAfterClick) {
            FNarrowingAfterClick = true;
            FWindow.QueueTurn(TTurn::NarrowAfterClick);
        }
        return;
    }
    FClickedSnippetPath.clear();
    if (!FRescanPending)
        Refresh();
}

void TShowAndTypeCycle::MousePressed(const QString& SnippetPath)
{
    FClickedSnippetPath = FNarrowingAfterClick ? SnippetPath : QString();
}

bool TShowAndTypeCycle::MouseDoubleClicked()
{
    if (FClickedSnippetPath.isEmpty())
        return false;
    // The narrowing has moved the snippet clicked, or removed it: it was asked for all the same.
    FWindow.UseSnippet(FClickedSnippetPath);
    return true;
}

void TShowAndTypeCycle::SelectionChanged()
{
    if (!FRefreshing)
        FWindow.PreviewSelection();
}

void TShowAndTypeCycle::Refresh()
{
    {
        const QScopedValueRollback Refreshing(FRefreshing, true);
        FWindow.RefreshSnippetTree();
    }
    FWindow.PreviewSelection();
}

} // namespace Quillary
