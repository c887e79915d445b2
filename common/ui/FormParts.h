#pragma once

// The pieces both programs' windows and dialogs are built from, so that each kind of piece is
// built one way everywhere.

#include <QString>

class QAction;
class QLabel;
class QPushButton;
class QSplitter;
class QWidget;

// A label whose access key moves the focus to Buddy.
QLabel* CreateLabel(const QString& Name, const QString& Caption, QWidget* Buddy);
// A borderless pane: its label in a band of 24 pixels at the top, Control filling the rest and
// following the pane's size.
QWidget* CreateLabeledPane(const QString& Name, QLabel* Label, QWidget* Control);
// "Splitter1" between two panes, 4 pixels thick; the first pane keeps the size the user gave it
// and the second takes what the window adds.
QSplitter* CreatePaneSplitter(QWidget* First, QWidget* Second);
// The button shows its action's caption, is enabled while the action is, and runs it.
void BindButtonToAction(QPushButton* Button, QAction* Action);
QPushButton* CreateActionButton(const QString& Name, QAction* Action);
