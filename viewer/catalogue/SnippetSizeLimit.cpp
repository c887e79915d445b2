/*
 * Weighs a file by its metadata alone, either returning silently or throwing a message ready to
 * show.
 */
#include "viewer/catalogue/SnippetSizeLimit.h"

#include "common/core/Errors.h"
#include "common/core/FileNameBytes.h"
#include "viewer/ViewerTexts.h"

#include <QFileInfo>
#include <sys/stat.h>

namespace Quillary {

void RequireSnippetFileSizeWithinLimit(const QString& Path)
{
    struct stat Status;
    // stat follows symbolic links, so a link counts with its target's size; exactly 67108864 bytes
    // still passes, one more throws.
    if (::stat(FileNameBytes(Path).constData(), &Status) != 0 ||
        Status.st_size <= MaxSnippetFileBytes)
        return;
    throw EProgramError(ViewerTexts::SnippetFileTooLarge.arg(
        ShownFileName(QFileInfo(Path).absoluteFilePath()), QString::number(Status.st_size),
        QString::number(MaxSnippetFileBytes)));
}

} // namespace Quillary
