/*
 * Builds labels, labelled panes, a splitter and action-driven buttons. Each Create function
 * returns a raw pointer to a widget without a parent, so it belongs to the caller until a layout
 * or parent takes it.
 */
#include "common/ui/FormParts.h"

#include "common/ui/GuardedConnection.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

constexpr int PaneLabelHeight = 24;
constexpr int SplitterThickness = 4;

} // namespace

QLabel* CreateLabel(const QString& Name, const QString& Caption, QWidget* Buddy)
{
    auto* Label = new QLabel(Caption);
    Label->setObjectName(Name);
    Label->setBuddy(Buddy);
    return Label;
}

QWidget* CreateLabeledPane(const QString& Name, QLabel* Label, QWidget* Control)
{
    auto* Pane = new QWidget;
    Pane->setObjectName(Name);
    // Installed on Pane, the layout makes Pane the parent of both widgets added below, so they are
    // destroyed with it.
    auto* Layout = new QVBoxLayout(Pane);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Label->setFixedHeight(PaneLabelHeight);
    Label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Layout->addWidget(Label);
    Layout->addWidget(Control, 1);
    return Pane;
}

QSplitter* CreatePaneSplitter(QWidget* First, QWidget* Second)
{
    auto* Splitter = new QSplitter;
    Splitter->setObjectName(QStringLiteral("Splitter1"));
    Splitter->setChildrenCollapsible(false);
    Splitter->setHandleWidth(SplitterThickness);
    Splitter->addWidget(First);
    Splitter->addWidget(Second);
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    return Splitter;
}

void BindButtonToAction(QPushButton* Button, QAction* Action)
{
    const auto Follow = [Button, Action] {
        Button->setText(Action->text());
        Button->setEnabled(Action->isEnabled());
    };
    // The changed signal reports later changes only, so the first caption and enabled state are
    // copied here.
    Follow();
    // Button is the context object: once it is destroyed, the action no longer calls Follow with a
    // dangling pointer.
    ConnectGuarded(Action, &QAction::changed, Button, Follow);
    QObject::connect(Button, &QPushButton::clicked, Action, &QAction::trigger);
}

QPushButton* CreateActionButton(const QString& Name, QAction* Action)
{
    auto* Button = new QPushButton;
    Button->setObjectName(Name);
    BindButtonToAction(Button, Action);
    return Button;
}
