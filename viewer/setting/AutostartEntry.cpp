#include "viewer/setting/AutostartEntry.h"

#include "common/core/CommonTexts.h"
#include "common/core/DesktopEntry.h"
#include "common/core/Errors.h"
#include "common/core/FileLocations.h"
#include "common/core/TextEncoding.h"
#include "common/core/TextFile.h"
#include "viewer/ViewerTexts.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <unistd.h>

namespace Quillary {

namespace {

// The value of a "Key=value" line of the [Desktop Entry] group, spaces around "=" allowed.
QString EntryValue(const QString& Text, QStringView Key)
{
    bool InMainGroup = false;
    for (QStringView Line : QStringView(Text).split(u'\n')) {
        Line = Line.trimmed();
        if (Line.startsWith(u'[')) {
            InMainGroup = Line == u"[Desktop Entry]";
            continue;
        }
        const qsizetype Equals = Line.indexOf(u'=');
        if (InMainGroup && Equals > 0 && Line.left(Equals).trimmed() == Key)
            return Line.mid(Equals + 1).trimmed().toString();
    }
    return {};
}

} // namespace

QString AutostartEntryPath()
{
    return XdgBaseDirectory("XDG_CONFIG_HOME", QStringLiteral(".config")) + u'/' +
           ViewerTexts::AutostartDirectory + u'/' + ViewerTexts::AutostartEntryFileName;
}

QByteArray AutostartEntryText(const QString& ExecutablePath)
{
    PROGRAM_ASSERT(!ExecutablePath.isEmpty());
    return ViewerTexts::AutostartEntryFormat
        .arg(DesktopEntryEscapeValue(DesktopEntryExecArgument(ExecutablePath)))
        .toUtf8();
}

bool IsStartAtLogin(const QString& EntryPath)
{
    QFile File(EntryPath);
    if (!QFileInfo(EntryPath).isFile())
        return false;
    // An entry that cannot be read is still there: the box shows it, and clearing the box
    // removes it.
    if (!File.open(QIODevice::ReadOnly))
        return true;
    const QString Text = QString::fromUtf8(File.readAll());
    return EntryValue(Text, u"Hidden") != u"true" &&
           EntryValue(Text, u"X-GNOME-Autostart-enabled") != u"false";
}

void SetStartAtLogin(const QString& EntryPath, bool Enabled, const QString& ExecutablePath)
{
    if (!Enabled) {
        // unlink, not QFile::remove: the system's reason, and never a directory.
        if (::unlink(QFile::encodeName(EntryPath).constData()) == 0 || errno == ENOENT)
            return;
        const int Error = errno;
        throw EProgramError(ViewerTexts::CannotDeleteFile.arg(EntryPath, SystemErrorText(Error)));
    }
    CreateMissingPrivateDirectories(QFileInfo(EntryPath).path());
    try {
        // Desktop entries are UTF-8 without a byte-order mark, whatever the locale.
        WriteUserFile(EntryPath, QString::fromUtf8(AutostartEntryText(ExecutablePath)),
                      TTextEncoding::Legacy, QStringLiteral("UTF-8"));
    } catch (const EFileCreateError&) {
        throw EProgramError(CommonTexts::CannotWriteFile.arg(EntryPath));
    }
}

} // namespace Quillary
