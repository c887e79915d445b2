/*
 * A line edit whose end button and Alt+Down share one path: the key triggers the button's action,
 * and that action's guarded connection runs BrowseForFolder. The dialog is a stored function
 * called at each browse, so a replacement counts from the next one.
 */
#include "common/ui/DirectoryBox.h"

#include "common/core/CommonTexts.h"
#include "common/ui/GuardedConnection.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QStyle>

TDirectoryBox::TDirectoryBox(QWidget* Parent)
    : QLineEdit(Parent),
      FBrowseAction(addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), TrailingPosition)),
      FFolderDialog([](QWidget* DialogParent, const QString& StartDirectory) {
          return QFileDialog::getExistingDirectory(DialogParent, CommonTexts::SelectFolderCaption,
                                                   StartDirectory);
      })
{
    FBrowseAction->setObjectName(QStringLiteral("BrowseAction"));
    FBrowseAction->setToolTip(CommonTexts::SelectFolderCaption);
    // The button takes no focus, so the keyboard reaches the dialog this way.
    auto* BrowseKey = new QAction(this);
    BrowseKey->setShortcut(Qt::ALT | Qt::Key_Down);
    // Limited to the focused box, so that several such boxes in one window do not compete for the
    // key.
    BrowseKey->setShortcutContext(Qt::WidgetShortcut);
    addAction(BrowseKey);
    connect(BrowseKey, &QAction::triggered, FBrowseAction, &QAction::trigger);
    ConnectGuarded(FBrowseAction, &QAction::triggered, this, &TDirectoryBox::BrowseForFolder);
}

void TDirectoryBox::SetFolderDialog(TFolderDialog FolderDialog)
{
    FFolderDialog = std::move(FolderDialog);
}

void TDirectoryBox::BrowseForFolder()
{
    const QString Chosen = FFolderDialog(this, text());
    // Going on with an empty text would erase what is typed, because inserting replaces the
    // selection.
    if (Chosen.isEmpty())
        return;
    // Typed over, so that the user can take it back with Ctrl+Z.
    selectAll();
    // setText would clear the undo history; insert adds to it.
    insert(QDir::toNativeSeparators(Chosen));
}
