#pragma once

// A window's actions with update handlers that decide their enabled state. The handlers run
// when the application goes idle (the event queue has drained: once, however many events came
// before) and before one of the window's menus opens, so that a shortcut or a menu never offers
// an action that cannot run. The list lives as long as its window, as the window's child.

#include <QList>
#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;

class TActionList : public QObject
{
    Q_OBJECT

public:
    using TUpdateHandler = std::function<void(QAction*)>;

    explicit TActionList(QObject* Parent);

    // The action becomes the list's child, so that it lives as long as the window.
    QAction* AddAction(const QString& Name, TUpdateHandler OnUpdate);
    // The menu's actions are brought up to date just before it shows.
    void WatchMenu(QMenu* Menu);
    // A top-level menu of MenuBar, watched.
    QMenu* AddMenu(QMenuBar* MenuBar, const QString& Name, const QString& Caption);
    // Runs every update handler now; an error ends that handler only.
    void UpdateActions();

private:
    struct TEntry
    {
        QAction* Action;
        TUpdateHandler OnUpdate;
    };
    QList<TEntry> FEntries;
};

// Runs Handler whenever Action is triggered, inside the error guard: an error ends the handler
// with its box before it could unwind through the toolkit's signal code.
void OnExecute(QAction* Action, std::function<void()> Handler);
