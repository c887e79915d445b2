#pragma once

// The window-free rules behind creating, editing and deleting snippets from the tree: where a
// new snippet goes and which title it is offered, and removing a snippet's file. Failures are
// raised as EProgramError with the message the user sees.

#include "viewer/catalogue/ClassSnippet.h"

#include <QString>

namespace Quillary {

struct TNewSnippetPlace
{
    QString Directory;
    QString Title;
};

// "[" + the folder's title + "] ": the title offered for a new snippet in that folder.
QString FolderTitlePrefix(const TSnippet& Folder);

// Where a snippet created from the selected node goes: into a folder with that folder's
// prefix, or next to a snippet with the prefix of its parent folder (none at the top level). A
// parent that is not a folder is an internal inconsistency and raises.
TNewSnippetPlace NewSnippetPlace(const TSnippet& Selected, const TSnippet* ParentFolder);

// The file a snippet titled Title is written to in Directory. The title is a file name of that
// folder: a "/" or a NUL in it, or a name of "." or ".." (or none), would put the file elsewhere
// or nowhere, and raises EProgramError naming the problem.
QString SnippetFilePath(const QString& Directory, const QString& Title, const QString& Ext);

// Where a write to Path lands, every link resolved, when that is not under BaseDirectory (also
// resolved): a link in a shared library may point at any file of the user's. Empty when it lies
// under it, and when either cannot be resolved, as then there is nothing to show.
QString WriteTargetOutside(const QString& Path, const QString& BaseDirectory);

// Removes the snippet's file; a file that is already gone counts as removed. Raises
// EProgramError "ファイル "%1" を削除できません。%2" with the system's reason otherwise.
void DeleteSnippetFile(const QString& Path);

} // namespace Quillary
