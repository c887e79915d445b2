/*
 * Pairs actions with their update handlers and runs them all from one place. The dispatcher's idle
 * signal and a watched menu's aboutToShow both lead to UpdateActions, which walks the entries in
 * the order they were added.
 */
#include "common/ui/ActionList.h"

#include "common/ui/GuardedApplication.h"
#include "common/ui/GuardedConnection.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QMenu>
#include <QMenuBar>

TActionList::TActionList(QObject* Parent) : QObject(Parent)
{
    // aboutToBlock is the moment the loop has nothing left to do: no timer, no polling.
    QAbstractEventDispatcher* Dispatcher = QAbstractEventDispatcher::instance(thread());
    // Without a dispatcher in this thread there is no idle signal, and only watched menus and
    // direct calls run the handlers.
    if (Dispatcher != nullptr)
        ConnectGuarded(Dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                       &TActionList::UpdateActions);
}

QAction* TActionList::AddAction(const QString& Name, TUpdateHandler OnUpdate)
{
    auto* Action = new QAction(this);
    Action->setObjectName(Name);
    FEntries.append({Action, std::move(OnUpdate)});
    return Action;
}

void TActionList::WatchMenu(QMenu* Menu)
{
    ConnectGuarded(Menu, &QMenu::aboutToShow, this, &TActionList::UpdateActions);
}

QMenu* TActionList::AddMenu(QMenuBar* MenuBar, const QString& Name, const QString& Caption)
{
    QMenu* Menu = MenuBar->addMenu(Caption);
    Menu->setObjectName(Name);
    WatchMenu(Menu);
    return Menu;
}

void TActionList::UpdateActions()
{
    // A handler must not call AddAction: growing the list may move the entry that is running.
    for (const TEntry& Entry : std::as_const(FEntries))
        RunGuarded([&Entry] { Entry.OnUpdate(Entry.Action); });
}

void OnExecute(QAction* Action, std::function<void()> Handler)
{
    ConnectGuarded(Action, &QAction::triggered, Action, std::move(Handler));
}
