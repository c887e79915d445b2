#pragma once

// The order of events in the viewer's window between the hot key and a settled tree, as one
// unit: the window comes up at once with empty boxes and scans only once it is painted, so
// that it is seen and takes keys at once; keys typed meanwhile only fill the boxes, and the
// rescan narrows by what they hold by then. A catalogue that a directory watch has kept current
// needs no rescan: it is only narrowed; a change on the disk while the window is shown rescans
// at once, keeping the selection. A click that makes an input method commit its
// composition chooses from the tree the user saw, and only then narrows. The window feeds the
// events in and carries out what the cycle asks of it; the cycle lives as long as the window.

#include <QString>

namespace Quillary {

class TShowAndTypeCycle
{
public:
    // The work that the cycle hands back to a later turn of the event loop.
    enum class TTurn
    {
        Rescan,
        NarrowAfterClick,
    };

    // What the cycle asks of the window.
    class TWindow
    {
    public:
        virtual ~TWindow() = default;
        // Call Turn(Turn) once the events that are waiting now have been handled.
        virtual void QueueTurn(TTurn Turn) = 0;
        virtual bool IsShown() const = 0;
        // A dialog or box of the window waits for an answer; it may hold records of the
        // catalogue, so nothing replaces them meanwhile.
        virtual bool IsModalOpen() const = 0;
        // Empties the tree, the preview and the boxes; nothing stale is shown or used.
        virtual void ClearView() = 0;
        // The catalogue still holds what the disk does.
        virtual bool IsCatalogueCurrent() = 0;
        virtual void ScanSnippetFiles() = 0;
        // Narrows the tree by the boxes; it selects its first snippet itself.
        virtual void RefreshSnippetTree() = 0;
        virtual void PreviewSelection() = 0;
        virtual void SelectSnippet(const QString& Path) = 0;
        // Empty when no snippet is selected.
        virtual QString SelectedSnippetPath() const = 0;
        virtual void UseSnippet(const QString& Path) = 0;
    };

    explicit TShowAndTypeCycle(TWindow& Window) : FWindow(Window) {}

    // The window is about to come up.
    void Shown();
    // The window has been drawn, or activated once a dialog over it closed.
    void Painted();
    void Turn(TTurn Turn);
    // F5, or a change that needs the whole directory read again.
    void Rescan();
    // The catalogue's records changed in memory (a snippet created, renamed or deleted).
    void CatalogueChanged();
    // The disk no longer holds what the catalogue does.
    void CatalogueOutdated();
    // A keyword box's text changed; during a mouse press it is an input method's commit.
    void KeywordsChanged(bool MouseButtonDown);
    // The snippet under a press in the tree (empty when none), and a double click after it.
    void MousePressed(const QString& SnippetPath);
    // True when the double click used the snippet that its press chose.
    bool MouseDoubleClicked();
    void SelectionChanged();

    bool IsRescanPending() const { return FRescanPending; }

private:
    void RescanIfOutdated();
    void Refresh();

    TWindow& FWindow;
    // From a show until its rescan has run; the turn is asked for once.
    bool FRescanPending = false;
    bool FRescanQueued = false;
    // The pending rescan follows changes on the disk under the user's eyes, not a show.
    bool FRescanKeepsSelection = false;
    // A refresh selects its first snippet itself; the preview follows once, afterwards.
    bool FRefreshing = false;
    bool FNarrowingAfterClick = false;
    // By path: a rescan meanwhile replaces the records.
    QString FClickedSnippetPath;
};

} // namespace Quillary
