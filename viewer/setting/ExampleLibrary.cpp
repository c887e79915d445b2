/*
 * Locates the example library and copies its tree into a snippet directory. The first entry that
 * fails ends the copy, and its reason travels up into the message for the caller after the target
 * has been cleared.
 */
#include "viewer/setting/ExampleLibrary.h"

#include "common/core/FileLocations.h"
#include "viewer/ViewerTexts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace Quillary {

namespace {

// Empty when every entry was copied, else the reason for the first that was not.
QString CopyTree(const QDir& Source, const QDir& Target)
{
    QDirIterator Entries(Source.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (Entries.hasNext()) {
        const QFileInfo Entry(Entries.next());
        // The path below Source is rebuilt below Target: with Source "/a/lib", the file
        // "/a/lib/x/y.snippet" lands in "x/y.snippet" under Target.
        const QString Copy = Target.filePath(Source.relativeFilePath(Entry.filePath()));
        if (Entry.isDir()) {
            if (!QDir().mkpath(Copy))
                return ViewerTexts::CannotCreateFolder.arg(Copy);
            continue;
        }
        QFile File(Entry.filePath());
        // QFile::copy does not overwrite, so a file already present under that name counts as a
        // failure.
        if (!File.copy(Copy))
            return File.errorString();
    }
    return QString();
}

} // namespace

QString ExampleLibraryDirectory(const QString& ExecutablePath)
{
    return ProgramDataFilePath(ExecutablePath, ViewerTexts::ExampleLibraryPath);
}

QString CopyExampleLibrary(const QString& Library, const QString& SnippetDirectory)
{
    if (!QFileInfo(Library).isDir())
        return QString();
    const QString Failure = CopyTree(QDir(Library), QDir(SnippetDirectory));
    if (Failure.isEmpty())
        return QString();
    // This deletes everything in the directory, not just the copied files, hence the rule that the
    // caller has only now created it.
    QDir(SnippetDirectory).removeRecursively();
    QDir().mkpath(SnippetDirectory);
    return ViewerTexts::ExamplesNotCopied.arg(SnippetDirectory, Failure);
}

} // namespace Quillary
