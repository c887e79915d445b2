/*
 * Splits and joins paths as plain text, without looking at the disk, and derives titles and file
 * locations from them. Two backward scans, one for the last delimiter and one for the extension's
 * dot, carry the rules. The public functions cut the string at the index these return, where -1
 * means nothing was found.
 */
#include "common/core/UnitCommon.h"

#include "common/core/CommonTexts.h"

#include <QCoreApplication>

namespace {

bool IsDelimiter(QChar Char, TPathStyle Style)
{
    if (Style == TPathStyle::Windows)
        return Char == u'\\' || Char == u':';
    return Char == u'/';
}

// Index of the last path delimiter (or drive colon), -1 when there is none.
qsizetype LastDelimiter(const QString& Path, TPathStyle Style)
{
    for (qsizetype I = Path.size() - 1; I >= 0; --I) {
        if (IsDelimiter(Path[I], Style))
            return I;
    }
    return -1;
}

// Index of the extension's dot, -1 when a delimiter comes after the last dot or there is none.
qsizetype ExtensionDot(const QString& Path, TPathStyle Style)
{
    for (qsizetype I = Path.size() - 1; I >= 0; --I) {
        if (Path[I] == u'.')
            return I;
        if (IsDelimiter(Path[I], Style))
            return -1;
    }
    return -1;
}

} // namespace

QString GetLineBreak()
{
    return CommonTexts::LineBreak;
}

QString TitleFromPath(const QString& Path, TPathStyle Style)
{
    // Only the last extension goes: "/docs/my.note.txt" gives "my.note".
    return ChangeFileExtension(ExtractFinalComponent(Path, Style), QString(), Style);
}

QString DefaultApplicationTitle(const QString& ExecutablePath, TPathStyle Style)
{
    // Cut at the first dot, unlike a title: "/opt/MyApp.1.bin" gives "MyApp", then "Myapp".
    const QString Name =
        ExtractFinalComponent(ExecutablePath, Style).section(QLatin1Char('.'), 0, 0);
    return Name.left(1) + Name.mid(1).toLower();
}

QString GetMailToUrl(const QString& Address)
{
    return CommonTexts::MailToScheme + Address;
}

QString ExecutablePath()
{
    // Qt needs the application object to exist before this call.
    return QCoreApplication::applicationFilePath();
}

QChar PathDelimiter(TPathStyle Style)
{
    return Style == TPathStyle::Windows ? u'\\' : u'/';
}

QString ExtractFinalComponent(const QString& Path, TPathStyle Style)
{
    // Without a delimiter, -1 + 1 = 0 keeps the whole path; a path ending in one gives the empty
    // text.
    return Path.mid(LastDelimiter(Path, Style) + 1);
}

QString ChangeFileExtension(const QString& Path, const QString& Extension, TPathStyle Style)
{
    const qsizetype Dot = ExtensionDot(Path, Style);
    // Extension brings its own dot; an empty one just strips the old.
    return (Dot < 0 ? Path : Path.left(Dot)) + Extension;
}

QString ExtractDirectory(const QString& Path, TPathStyle Style)
{
    const qsizetype Last = LastDelimiter(Path, Style);
    // A delimiter that ends a directory name goes; one right after a drive or the root stays.
    if (Last >= 1 && Path[Last] == PathDelimiter(Style) && !IsDelimiter(Path[Last - 1], Style))
        return Path.left(Last);
    // "C:\a.txt" gives "C:\", "C:a.txt" gives "C:", and a bare name gives the empty text.
    return Path.left(Last + 1);
}

QString ExtractExtension(const QString& Path, TPathStyle Style)
{
    const qsizetype Dot = ExtensionDot(Path, Style);
    return Dot < 0 ? QString() : Path.mid(Dot);
}

QString IncludeTrailingPathDelimiter(const QString& Path, TPathStyle Style)
{
    const QChar Delimiter = PathDelimiter(Style);
    return Path.endsWith(Delimiter) ? Path : Path + Delimiter;
}

QString WordListFilePathOf(const QString& ExecutablePath, TPathStyle Style)
{
    // The directory usually comes back without its final delimiter, so one is added before the
    // name.
    return IncludeTrailingPathDelimiter(ExtractDirectory(ExecutablePath, Style), Style) +
           CommonTexts::WordListFileName;
}
