// The window's keys and mouse: what reaches the keyword boxes, the tree and the preview before
// they handle it themselves.

#include "common/ui/GuardedApplication.h"
#include "viewer/catalogue/SnippetTreeModel.h"
#include "viewer/window/FormMain.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeView>

namespace Quillary {

bool TMainForm::eventFilter(QObject* Watched, QEvent* Event)
{
    bool Handled = false;
    // A handler that fails has shown its error; the key goes no further.
    if (!RunGuarded([&] { Handled = PreviewEvent(Watched, Event); }))
        return true;
    return Handled || QMainWindow::eventFilter(Watched, Event);
}

bool TMainForm::PreviewEvent(QObject* Watched, QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::ShortcutOverride:
        // The search box's access key is also the File menu's: the box wins, every time.
        if (IsSearchAccessKey(static_cast<QKeyEvent*>(Event))) {
            Event->accept();
            return true;
        }
        return false;
    case QEvent::KeyPress:
        return PreviewKey(Watched, static_cast<QKeyEvent*>(Event));
    case QEvent::ContextMenu:
        return (Watched == TreeViewSnippets || Watched == TreeViewSnippets->viewport()) &&
               TreeViewSnippetsContextPopup(static_cast<QContextMenuEvent*>(Event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return Watched == TreeViewSnippets->viewport() &&
               PreviewTreeMouse(static_cast<QMouseEvent*>(Event));
    default:
        return false;
    }
}

bool TMainForm::PreviewKey(QObject* Watched, QKeyEvent* Event)
{
    if (IsSearchAccessKey(Event)) {
        ComboBoxWord1->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return FormKeyDown(Event) || (IsKeywordBox(Watched) && ComboBoxWord1KeyDown(Event)) ||
           ((IsKeywordBox(Watched) || Watched == TreeViewSnippets) && ComboBoxWord1KeyPress(Event));
}

bool TMainForm::PreviewTreeMouse(QMouseEvent* Event)
{
    const QModelIndex Node = TreeViewSnippets->indexAt(Event->position().toPoint());
    if (Event->type() == QEvent::MouseButtonPress) {
        const TSnippet* Record = FCatalogue.TreeModel().Record(Node);
        FCycle.MousePressed(Record != nullptr && Record->IsSnippet() ? Record->Path() : QString());
    } else if (FCycle.MouseDoubleClicked()) {
        return true;
    }
    // The selection lasts until another node is chosen: the view would drop it on a click on
    // blank space and toggle it off on Ctrl+click.
    return !Node.isValid() || ((Event->modifiers() & Qt::ControlModifier) &&
                               TreeViewSnippets->selectionModel()->isSelected(Node));
}

bool TMainForm::IsSearchAccessKey(const QKeyEvent* Event) const
{
    return QKeySequence(Event->keyCombination()) == QKeySequence::mnemonic(Label1->text());
}

bool TMainForm::IsKeywordBox(QObject* Object) const
{
    return Object == ComboBoxWord1 || Object == ComboBoxWord2 ||
           Object == ComboBoxWord2->lineEdit();
}

bool TMainForm::FormKeyDown(QKeyEvent* Event)
{
    if (Event->key() != Qt::Key_Escape)
        return false;
    if (ComboBoxWord1->text().isEmpty() && focusWidget() == ComboBoxWord1)
        ToggleMinimize();
    else
        ClearKeyword();
    return true;
}

bool TMainForm::ComboBoxWord1KeyDown(QKeyEvent* Event)
{
    switch (Event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // The tree moves its selection as for its own keys; the box keeps the focus and caret.
        QKeyEvent Press(QEvent::KeyPress, Event->key(), Qt::NoModifier);
        QCoreApplication::sendEvent(TreeViewSnippets, &Press);
        QKeyEvent Release(QEvent::KeyRelease, Event->key(), Qt::NoModifier);
        QCoreApplication::sendEvent(TreeViewSnippets, &Release);
        return true;
    }
    default:
        return false;
    }
}

bool TMainForm::ComboBoxWord1KeyPress(QKeyEvent* Event)
{
    if (Event->key() != Qt::Key_Return && Event->key() != Qt::Key_Enter)
        return false;
    UseSelectedSnippet();
    return true;
}

void TMainForm::TreeViewSnippetsDblClick()
{
    UseSelectedSnippet();
}

bool TMainForm::TreeViewSnippetsContextPopup(QContextMenuEvent* Event)
{
    // From the keyboard there is no node under a mouse, so no menu either.
    if (Event->reason() != QContextMenuEvent::Mouse)
        return true;
    const QModelIndex Node =
        TreeViewSnippets->indexAt(TreeViewSnippets->viewport()->mapFromGlobal(Event->globalPos()));
    if (!Node.isValid())
        return true;
    TreeViewSnippets->selectionModel()->setCurrentIndex(Node, QItemSelectionModel::ClearAndSelect);
    PopupMenuMain->popup(Event->globalPos());
    return true;
}

} // namespace Quillary
