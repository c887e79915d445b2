#pragma once

// The processes of the desktop tests, read from /proc as the system sees them.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>

// The processes that run Executable, as the system names their programs.
inline QList<qint64> ProcessesRunning(const QString& Executable)
{
    QList<qint64> Found;
    const QString Wanted = QFileInfo(Executable).canonicalFilePath();
    for (const QString& Name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool Numeric = false;
        const qint64 Pid = Name.toLongLong(&Numeric);
        if (Numeric && QFile::symLinkTarget("/proc/" + Name + "/exe") == Wanted)
            Found.append(Pid);
    }
    return Found;
}

inline QStringList CommandLine(qint64 Pid)
{
    QFile File("/proc/" + QString::number(Pid) + "/cmdline");
    if (!File.open(QIODevice::ReadOnly))
        return {};
    QStringList Arguments;
    for (const QByteArray& Argument : File.readAll().split('\0'))
        Arguments.append(QFile::decodeName(Argument));
    // The list ends with a NUL, which leaves an empty last piece.
    Arguments.removeLast();
    return Arguments;
}

// Gone, or a zombie: an orphan is not reaped in this session.
inline bool Ended(qint64 Pid)
{
    QFile Stat("/proc/" + QString::number(Pid) + "/stat");
    if (!Stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray Line = Stat.readAll();
    return Line.mid(Line.lastIndexOf(')') + 1).trimmed().startsWith('Z');
}
