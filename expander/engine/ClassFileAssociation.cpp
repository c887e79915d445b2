/*
 * Registers a file name extension with the desktop by writing, checking and removing files under
 * the user's XDG directories. Add writes the MIME package, then the desktop entry, then the
 * default in mimeapps.list, and last has the desktop's databases rebuilt; Delete takes back the
 * package and the default. Find reads the package and the desktop entry and compares them with
 * what the current properties would give. Paths and the MIME type are derived anew from the
 * properties on each call, so the reference name and program path must be set beforehand and be
 * the same for Find and Delete as they were for Add.
 */
#include "expander/engine/ClassFileAssociation.h"

#include "common/core/DesktopEntry.h"
#include "common/core/Errors.h"
#include "common/core/FileLocations.h"
#include "common/core/TextFile.h"
#include "common/core/UnitCommon.h"
#include "expander/ExpanderTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>
#include <optional>

namespace Fillora {

namespace {

// The database programs take about 100 ms; a hung one must not hold the window for good.
constexpr int NoticeTimeout = 30000;

bool IsPlainName(QStringView Name)
{
    // The emptiness test is needed because all_of holds for an empty range. A slash or space is
    // refused, so a name cannot add a directory level to a path made from it.
    return !Name.isEmpty() && std::all_of(Name.begin(), Name.end(), [](QChar Char) {
        return (Char >= u'a' && Char <= u'z') || (Char >= u'A' && Char <= u'Z') ||
               (Char >= u'0' && Char <= u'9') || Char == u'.' || Char == u'+' || Char == u'-' ||
               Char == u'_';
    });
}

// A file that cannot be read counts as absent, as a key that cannot be opened does.
std::optional<QByteArray> TryLoadFileBytes(const QString& Path)
{
    try {
        return LoadFileBytes(Path);
    } catch (const EProgramError&) {
        return std::nullopt;
    }
}

bool DeclaresGlob(const QByteArray& Package, const QString& Glob)
{
    QXmlStreamReader Reader(Package);
    // Malformed XML ends the loop too, as the reader counts as at its end after an error; a glob
    // met before the error still counts.
    while (!Reader.atEnd()) {
        if (Reader.readNext() == QXmlStreamReader::StartElement &&
            Reader.name() == ExpanderTexts::GlobElement &&
            Reader.attributes()
                    .value(ExpanderTexts::PatternAttribute)
                    .compare(Glob, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The raw Exec value of the [Desktop Entry] group; empty when there is none.
QString DesktopEntryExec(const QString& Entry)
{
    bool InGroup = false;
    for (const QString& Line : Entry.split(u'\n')) {
        const QString Trimmed = Line.trimmed();
        if (Trimmed.startsWith(u'[')) {
            // Each header decides anew, so an Exec line in a later group, such as one for a
            // desktop action, is passed over.
            InGroup = Trimmed == ExpanderTexts::DesktopEntryGroup;
            continue;
        }
        const qsizetype Equals = Trimmed.indexOf(u'=');
        if (InGroup && Equals > 0 && Trimmed.first(Equals).trimmed() == ExpanderTexts::ExecKey)
            return Trimmed.sliced(Equals + 1).trimmed();
    }
    return QString();
}

// The list with Type's default set to DesktopId, or gone when DesktopId is empty; every other
// line stays as it was.
QString WithDefaultApplication(const QString& List, const QString& Type, const QString& DesktopId)
{
    QStringList Lines = List.split(u'\n');
    const QString Entry = Type + u'=' + DesktopId;
    // With no DesktopId there is nothing to place, so the work counts as done from the start:
    // every line for Type is removed and none is added.
    bool Done = DesktopId.isEmpty();
    bool InGroup = false;
    qsizetype GroupHeader = -1;
    for (qsizetype Index = 0; Index < Lines.size();) {
        const QString Line = Lines[Index].trimmed();
        if (Line.startsWith(u'[')) {
            InGroup = Line == ExpanderTexts::DefaultApplicationsGroup;
            if (InGroup && GroupHeader < 0)
                GroupHeader = Index;
        } else if (InGroup && Line.contains(u'=') &&
                   Line.section(u'=', 0, 0).trimmed().compare(Type, Qt::CaseInsensitive) == 0) {
            // Only the first line for Type is kept and rewritten. With id "c", the lines "t=a" and
            // "t=b" become the single line "t=c". After a removal the next line has moved to
            // Index, so Index must not advance.
            if (Done) {
                Lines.removeAt(Index);
                continue;
            }
            Lines[Index] = Entry;
            Done = true;
        }
        ++Index;
    }
    if (Done)
        return Lines.join(u'\n');
    if (GroupHeader >= 0) {
        Lines.insert(GroupHeader + 1, Entry);
    } else {
        // The group goes last, and the file ends with a line end.
        if (!Lines.last().isEmpty())
            Lines.append(QString());
        // Both inserts go before the empty last element, which gives the final line end when
        // joined. An empty list splits into one empty string and so becomes the header, the entry
        // and a line end.
        Lines.insert(Lines.size() - 1, ExpanderTexts::DefaultApplicationsGroup);
        Lines.insert(Lines.size() - 1, Entry);
    }
    return Lines.join(u'\n');
}

// UTF-8 without a byte-order mark, as the desktop's formats are.
void WriteAssociationFile(const QString& Path, const QString& Text)
{
    const EProgramError Failure(ExpanderTexts::AssociationValueFailed.arg(Path));
    if (!QDir().mkpath(QFileInfo(Path).path()))
        throw Failure;
    try {
        WriteUserFile(Path, Text, TTextEncoding::Legacy, ExpanderTexts::Utf8Encoding);
    } catch (const EFileCreateError&) {
        throw Failure;
    }
}

// The desktop's databases follow the files only when rebuilt. Nothing tells whether the
// rebuild worked, as the shell's notice tells nothing either.
void RunIfInstalled(const QString& Program, const QString& Directory)
{
    const QString Path = QStandardPaths::findExecutable(Program);
    if (Path.isEmpty())
        return;
    QProcess Process;
    Process.start(Path, {Directory});
    // This blocks the caller, for up to the timeout on each program. After the kill, the second
    // wait lets the process end before QProcess is destroyed.
    if (!Process.waitForFinished(NoticeTimeout)) {
        Process.kill();
        Process.waitForFinished();
    }
}

} // namespace

TAssociationDirectories TAssociationDirectories::User()
{
    return {XdgBaseDirectory("XDG_DATA_HOME", QStringLiteral(".local/share")),
            XdgBaseDirectory("XDG_CONFIG_HOME", QStringLiteral(".config"))};
}

TFileAssociation::TFileAssociation(TAssociationDirectories Directories)
    : FDirectories(std::move(Directories))
{}

bool TFileAssociation::Add(const QString& Ext)
{
    if (!OpenPackageDirectory())
        return false;
    // The three values are filled in by one arg call, so a "%1" inside the description is not
    // taken for a place marker. Description and glob are escaped because they land in XML text and
    // in an attribute.
    WriteAssociationFile(PackagePath(Ext), ExpanderTexts::MimePackageTemplate.arg(
                                               MimeType(), FRefDescription.toHtmlEscaped(),
                                               (u'*' + Ext).toHtmlEscaped()));
    WriteAssociationFile(DesktopEntryPath(),
                         ExpanderTexts::DesktopEntryTemplate.arg(
                             DesktopEntryEscapeValue(TitleFromPath(FAppPath)), OpenCommand(),
                             DesktopEntryEscapeValue(IconName()), MimeType()));
    // Set after the desktop entry is written, so that the list does not name an entry that failed
    // to be written.
    SetDefaultApplication(DesktopEntryId());
    RunIfInstalled(ExpanderTexts::UpdateMimeDatabase,
                   FDirectories.DataHome + ExpanderTexts::MimeDirectory);
    RunIfInstalled(ExpanderTexts::UpdateDesktopDatabase,
                   FDirectories.DataHome + ExpanderTexts::ApplicationsDirectory);
    return true;
}

bool TFileAssociation::Delete(const QString& Ext)
{
    if (!OpenPackageDirectory())
        return false;
    // Whether the removal worked is not examined: Find tells.
    QFile::remove(PackagePath(Ext));
    SetDefaultApplication(QString());
    RunIfInstalled(ExpanderTexts::UpdateMimeDatabase,
                   FDirectories.DataHome + ExpanderTexts::MimeDirectory);
    return true;
}

// The default in mimeapps.list is not looked at, so another program chosen as default does not
// change the answer. A missing or unreadable file gives false.
bool TFileAssociation::Find(const QString& Ext) const
{
    const std::optional<QByteArray> Package = TryLoadFileBytes(PackagePath(Ext));
    if (!Package || !DeclaresGlob(*Package, u'*' + Ext))
        return false;
    const std::optional<QByteArray> Entry = TryLoadFileBytes(DesktopEntryPath());
    // QByteArray::toLower changes the ASCII letters only.
    return Entry && DesktopEntryExec(QString::fromUtf8(*Entry)).toUtf8().toLower() ==
                        OpenCommand().toUtf8().toLower();
}

QString TFileAssociation::LowerRefName() const
{
    PROGRAM_ASSERT(IsPlainName(FRefName));
    return FRefName.toLower();
}

// The type depends on the reference name alone, so extensions registered under the same name share
// one type, one desktop entry and one default.
QString TFileAssociation::MimeType() const
{
    return ExpanderTexts::MimeTypePrefix + LowerRefName();
}

QString TFileAssociation::PackageDirectory() const
{
    return FDirectories.DataHome + ExpanderTexts::MimePackagesDirectory;
}

QString TFileAssociation::PackagePath(const QString& Ext) const
{
    // The dot is checked before it is sliced off. Lower case makes ".Snippet" and ".snippet" share
    // the file file-extension-snippet.xml, which fits the case-blind glob comparison in
    // DeclaresGlob.
    PROGRAM_ASSERT(Ext.startsWith(u'.') && IsPlainName(QStringView(Ext).sliced(1)));
    return PackageDirectory() + ExpanderTexts::MimePackageFormat.arg(Ext.sliced(1).toLower());
}

QString TFileAssociation::IconName() const
{
    const QString Beside = ChangeFileExtension(FAppPath, ExpanderTexts::IconFileExtension);
    return QFileInfo::exists(Beside) ? Beside : ExpanderTexts::InstalledIconName;
}

QString TFileAssociation::DesktopEntryId() const
{
    return LowerRefName() + ExpanderTexts::DesktopEntryExtension;
}

QString TFileAssociation::DesktopEntryPath() const
{
    return FDirectories.DataHome + ExpanderTexts::ApplicationsDirectory + u'/' + DesktopEntryId();
}

QString TFileAssociation::MimeAppsListPath() const
{
    return FDirectories.ConfigHome + ExpanderTexts::MimeAppsListFileName;
}

QString TFileAssociation::OpenCommand() const
{
    // Escaping has two layers: each argument is first quoted for the Exec syntax, then the joined
    // line is escaped as a desktop entry value. An option text of -a "b c" gives the two arguments
    // -a and b c; an empty one adds none.
    QStringList Arguments{DesktopEntryExecArgument(FAppPath)};
    for (const QString& Option : QProcess::splitCommand(FAppOption))
        Arguments.append(DesktopEntryExecArgument(Option));
    // Added without the argument quoting, since the desktop must recognise it as the field code it
    // replaces with the file.
    Arguments.append(ExpanderTexts::FileArgumentCode);
    return DesktopEntryEscapeValue(Arguments.join(u' '));
}

bool TFileAssociation::OpenPackageDirectory() const
{
    const QString Directory = PackageDirectory();
    // mkpath also succeeds when the directory is already there, so writability is tested
    // separately.
    return QDir().mkpath(Directory) && QFileInfo(Directory).isWritable();
}

void TFileAssociation::SetDefaultApplication(const QString& DesktopId) const
{
    const QString Path = MimeAppsListPath();
    // A missing list counts as empty, but one that exists and cannot be read raises an error here,
    // before anything could overwrite the user's other defaults.
    const QString List =
        QFileInfo::exists(Path) ? QString::fromUtf8(LoadFileBytes(Path)) : QString();
    const QString Changed = WithDefaultApplication(List, MimeType(), DesktopId);
    // An unchanged list is not written, so removing a default that was never set does not create
    // the file.
    if (Changed != List)
        WriteAssociationFile(Path, Changed);
}

} // namespace Fillora
