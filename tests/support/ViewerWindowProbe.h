#pragma once

// Looks into the viewer's main window as its tests need: controls by their object names and the
// snippet tree's nodes by their titles.

#include "tests/support/Controls.h"
#include "viewer/window/FormMain.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTreeView>
#include <functional>

inline QTreeView* Tree(const Quillary::TMainForm& Form)
{
    return Control<QTreeView>(Form, "TreeViewSnippets");
}

inline QString SelectedTitle(const Quillary::TMainForm& Form)
{
    const QModelIndexList Selected = Tree(Form)->selectionModel()->selectedRows();
    return Selected.isEmpty() ? QString() : Selected.first().data().toString();
}

// Every node's text in display order, folders included.
inline QStringList TreeTitles(const Quillary::TMainForm& Form)
{
    QStringList Titles;
    const QAbstractItemModel* Model = Tree(Form)->model();
    const std::function<void(const QModelIndex&)> Visit = [&](const QModelIndex& Parent) {
        for (int Row = 0; Row < Model->rowCount(Parent); ++Row) {
            const QModelIndex Node = Model->index(Row, 0, Parent);
            Titles.append(Node.data().toString());
            Visit(Node);
        }
    };
    Visit({});
    return Titles;
}

inline QModelIndex NodeTitled(const Quillary::TMainForm& Form, const QString& Title)
{
    const QAbstractItemModel* Model = Tree(Form)->model();
    const QModelIndexList Found = Model->match(Model->index(0, 0), Qt::DisplayRole, Title, 1,
                                               Qt::MatchExactly | Qt::MatchRecursive);
    return Found.isEmpty() ? QModelIndex() : Found.first();
}

// Whether the rescan that a show starts after the window's first paint has ended: every
// refresh puts its count in the status bar, which the show empties.
inline bool WaitForRescan(const Quillary::TMainForm& Form)
{
    return QTest::qWaitFor(
        [&Form] { return !Control<QLabel>(Form, "LabelFound")->text().isEmpty(); });
}

// The main window shown and active, and freshly scanned.
inline bool ShowAndActivate(Quillary::TMainForm& Form)
{
    return ShowAndActivate(static_cast<QWidget&>(Form)) && WaitForRescan(Form);
}
