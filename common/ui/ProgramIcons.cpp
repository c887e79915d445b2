#include "ProgramIcons.h"

#include "Errors.h"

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
    static const bool Registered = (RegisterProgramIcons(), true);
    Q_UNUSED(Registered);
}

const char* const ImageListFiles[] = {
    ":/icons/folder-16.png",
    ":/icons/folder-open-16.png",
    ":/icons/snippet-16.png",
    ":/icons/snippet-selected-16.png",
};

const char* const ProgramIconFiles[] = {
    ":/icons/snippet-16.png",
    ":/icons/snippet-32.png",
    ":/icons/snippet-48.png",
    ":/icons/snippet-64.png",
};

} // namespace

QIcon ProgramIcon()
{
    EnsureRegistered();
    QIcon Icon;
    for (const char* File : ProgramIconFiles)
        Icon.addFile(QString::fromLatin1(File));
    return Icon;
}

QIcon ImageListIcon(int Index)
{
    PROGRAM_ASSERT(Index >= 0 && Index < int(std::size(ImageListFiles)));
    EnsureRegistered();
    return QIcon(QString::fromLatin1(ImageListFiles[Index]));
}
