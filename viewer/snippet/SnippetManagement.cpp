#include "viewer/snippet/SnippetManagement.h"

#include "common/core/Errors.h"
#include "common/core/FileNameBytes.h"
#include "common/core/TextEncoding.h"
#include "common/core/UnitCommon.h"
#include "viewer/ViewerTexts.h"

#include <QFileInfo>
#include <cerrno>
#include <unistd.h>

namespace Quillary {

QString FolderTitlePrefix(const TSnippet& Folder)
{
    return ViewerTexts::FolderPrefixFormat.arg(Folder.Title());
}

TNewSnippetPlace NewSnippetPlace(const TSnippet& Selected, const TSnippet* ParentFolder)
{
    if (Selected.IsFolder())
        return {Selected.Path(), FolderTitlePrefix(Selected)};
    PROGRAM_ASSERT(ParentFolder == nullptr || ParentFolder->IsFolder());
    return {ExtractDirectory(Selected.Path()),
            ParentFolder == nullptr ? QString() : FolderTitlePrefix(*ParentFolder)};
}

void DeleteSnippetFile(const QString& Path)
{
    // unlink rather than QFile::remove, whose texts for some failures are Qt's own rather than
    // the system's; and it never removes a directory.
    if (::unlink(FileNameBytes(Path).constData()) == 0 || errno == ENOENT)
        return;
    const int Error = errno;
    throw EProgramError(ViewerTexts::CannotDeleteFile.arg(
        ShownFileName(QFileInfo(Path).absoluteFilePath()), SystemErrorText(Error)));
}

} // namespace Quillary
