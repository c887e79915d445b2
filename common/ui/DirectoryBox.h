#pragma once

// A text box for a directory path, with a button at its end (or Alt+Down) that picks the
// directory in the desktop's folder dialog, starting from what is typed. The text is taken as
// typed: nothing is checked and nothing is reported; cancelling the dialog leaves the text.

#include <QLineEdit>
#include <functional>

class QAction;

class TDirectoryBox : public QLineEdit
{
    Q_OBJECT

public:
    // Returns the chosen directory, or the empty text when the user cancels.
    using TFolderDialog = std::function<QString(QWidget* Parent, const QString& StartDirectory)>;

    explicit TDirectoryBox(QWidget* Parent = nullptr);

    // Replaces the desktop's dialog (tests).
    void SetFolderDialog(TFolderDialog FolderDialog);
    // The button, as an action of the box.
    QAction* BrowseAction() const { return FBrowseAction; }

private:
    void BrowseForFolder();

    QAction* FBrowseAction;
    TFolderDialog FFolderDialog;
};
