#include "viewer/snippet/SnippetManagement.h"

#include "common/core/Errors.h"
#include "common/core/FileNameBytes.h"
#include "common/core/TextEncoding.h"
#include "common/core/UnitCommon.h"
#include "viewer/ViewerTexts.h"

#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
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

QString SnippetFilePath(const QString& Directory, const QString& Title, const QString& Ext)
{
    const QString Name = Title + Ext;
    if (Name.contains(u'/'))
        throw EProgramError(ViewerTexts::FileNameHoldsSlash);
    if (Name.contains(QChar(u'\0')))
        throw EProgramError(ViewerTexts::FileNameHoldsNul);
    if (Name.isEmpty())
        throw EProgramError(ViewerTexts::FileNameEmpty);
    // "." and ".." name a folder rather than a file in it, so the title alone is refused too.
    const auto IsDotName = [](const QString& Part) {
        return Part == QStringLiteral(".") || Part == QStringLiteral("..");
    };
    if (IsDotName(Title) || IsDotName(Name))
        throw EProgramError(ViewerTexts::FileNameIsDots);
    return IncludeTrailingPathDelimiter(Directory) + Name;
}

namespace {

// Empty when Native cannot be resolved.
QByteArray RealPath(const QByteArray& Native)
{
    char* Resolved = ::realpath(Native.constData(), nullptr);
    if (Resolved == nullptr)
        return {};
    QByteArray Path(Resolved);
    ::free(Resolved);
    return Path;
}

} // namespace

QString WriteTargetOutside(const QString& Path, const QString& BaseDirectory)
{
    const QByteArray Base = RealPath(FileNameBytes(BaseDirectory));
    const QByteArray Native = FileNameBytes(Path);
    QByteArray Target = RealPath(Native);
    // A new file, or a link to none, is created where its own name is.
    if (Target.isEmpty()) {
        const qsizetype Slash = Native.lastIndexOf('/');
        const QByteArray Directory = RealPath(Slash < 0 ? QByteArray(".") : Native.left(Slash + 1));
        if (!Directory.isEmpty())
            Target = Directory + (Directory.endsWith('/') ? "" : "/") + Native.mid(Slash + 1);
    }
    if (Base.isEmpty() || Target.isEmpty())
        return {};
    const QByteArray Prefix = Base.endsWith('/') ? Base : Base + '/';
    return Target.startsWith(Prefix) ? QString() : FileNameFromBytes(Target);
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
