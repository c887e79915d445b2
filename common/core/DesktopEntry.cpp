/*
 * Builds text for a desktop entry in two independent passes over the characters. An Exec argument
 * takes the quoting first and the value escapes after it, so the backslashes that quoting adds are
 * doubled in turn.
 */
#include "common/core/DesktopEntry.h"

#include <algorithm>

namespace {

bool IsReservedInExec(QChar Char)
{
    return QStringView(u" \t\n\"'\\><~|&;$*?#()`").contains(Char);
}

} // namespace

QString DesktopEntryExecArgument(const QString& Argument)
{
    // An empty argument is quoted too, since otherwise it would leave nothing on the command line.
    const bool Quoted =
        Argument.isEmpty() || std::any_of(Argument.begin(), Argument.end(), IsReservedInExec);
    QString Result;
    // For example, a b$5% becomes "a b\$5%%", while 5% alone becomes 5%% without quotes.
    for (const QChar Char : Argument) {
        if (Char == u'%')
            Result += u'%';
        else if (Quoted && QStringView(u"\"`$\\").contains(Char))
            Result += u'\\';
        Result += Char;
    }
    return Quoted ? u'"' + Result + u'"' : Result;
}

QString DesktopEntryEscapeValue(const QString& Value)
{
    QString Result;
    for (const QChar Char : Value) {
        switch (Char.unicode()) {
        case u'\\':
            Result += QStringLiteral("\\\\");
            break;
        case u'\n':
            Result += QStringLiteral("\\n");
            break;
        case u'\t':
            Result += QStringLiteral("\\t");
            break;
        case u'\r':
            Result += QStringLiteral("\\r");
            break;
        default:
            Result += Char;
        }
    }
    return Result;
}
