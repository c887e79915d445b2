#include "AutostartEntry.h"

#include "Errors.h"
#include "FileLocations.h"
#include "TextEncoding.h"
#include "TextFile.h"
#include "ViewerTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {

// The characters that make the desktop's Exec parser need quotes around an argument.
bool IsReservedInExec(QChar Character)
{
    return Character.isSpace() || QStringView(u"\"'\\><~|&;$*?#`()").contains(Character);
}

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

QString DesktopEntryExecArgument(const QString& Argument)
{
    QString Quoted = Argument;
    if (Argument.isEmpty() || std::any_of(Argument.begin(), Argument.end(), IsReservedInExec)) {
        Quoted.clear();
        for (const QChar Character : Argument) {
            if (QStringView(u"\"`$\\").contains(Character))
                Quoted += u'\\';
            Quoted += Character;
        }
        Quoted = u'"' + Quoted + u'"';
    }
    // A literal percent sign would start a field code.
    Quoted.replace(u'%', QStringLiteral("%%"));
    // The string escapes of the file come on top of the quoting: a quoted backslash is four.
    QString Escaped;
    for (const QChar Character : Quoted) {
        switch (Character.unicode()) {
        case u'\\':
            Escaped += QStringLiteral("\\\\");
            break;
        case u'\n':
            Escaped += QStringLiteral("\\n");
            break;
        case u'\t':
            Escaped += QStringLiteral("\\t");
            break;
        case u'\r':
            Escaped += QStringLiteral("\\r");
            break;
        default:
            Escaped += Character;
        }
    }
    return Escaped;
}

QByteArray AutostartEntryText(const QString& ExecutablePath)
{
    PROGRAM_ASSERT(!ExecutablePath.isEmpty());
    return ViewerTexts::AutostartEntryFormat.arg(DesktopEntryExecArgument(ExecutablePath)).toUtf8();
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
    QDir().mkpath(QFileInfo(EntryPath).path());
    try {
        // Desktop entries are UTF-8 without a byte-order mark, whatever the locale.
        WriteUserFile(EntryPath, QString::fromUtf8(AutostartEntryText(ExecutablePath)),
                      TTextEncoding::Legacy, QStringLiteral("UTF-8"));
    } catch (const EFileCreateError&) {
        throw EProgramError(ViewerTexts::CannotWriteFile.arg(EntryPath));
    }
}
