/*
 * Builds icons from picture files compiled in as Qt resources. A path under :/icons resolves only
 * after registration, so both public functions register first.
 */
#include "common/ui/ProgramIcons.h"

#include "common/core/Errors.h"

#include <QString>
#include <iterator>

// Outside any namespace, as the resource's registration function is declared there.
static void RegisterProgramIcons()
{
    Q_INIT_RESOURCE(ProgramIcons);
}

namespace {

void EnsureRegistered()
{
    // A static's initializer runs once, even with several threads; the comma expression gives the
    // void call a value to store.
    static const bool Registered = (RegisterProgramIcons(), true);
    Q_UNUSED(Registered);
}

// The order is the index callers pass to ImageListIcon.
const char* const ImageListFiles[] = {
    ":/icons/folder-16.png",
    ":/icons/folder-open-16.png",
    ":/icons/snippet-16.png",
    ":/icons/snippet-selected-16.png",
};

// Each size is part of a file name: 16 gives :/icons/quillary-16.png for the viewer.
const int ProgramIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

} // namespace

QIcon ProgramIcon(TProgramKind Program)
{
    EnsureRegistered();
    const QString Name =
        Program == TProgramKind::Viewer ? QStringLiteral("quillary") : QStringLiteral("fillora");
    QIcon Icon;
    for (int Size : ProgramIconSizes)
        Icon.addFile(QStringLiteral(":/icons/%1-%2.png").arg(Name).arg(Size), QSize(Size, Size));
    return Icon;
}

QIcon ImageListIcon(int Index)
{
    PROGRAM_ASSERT(Index >= 0 && Index < int(std::size(ImageListFiles)));
    EnsureRegistered();
    return QIcon(QString::fromLatin1(ImageListFiles[Index]));
}
