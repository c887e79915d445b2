#pragma once

// Byte-exact fixture files; a fixture that cannot be made ends the test run at once.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <array>
#include <csignal>
#include <fcntl.h>
#include <linux/capability.h>
#include <optional>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

inline QString WriteFileBytes(const QString& Path, const QByteArray& Bytes)
{
    QFile File(Path);
    if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size())
        qFatal("cannot create %s", qPrintable(Path));
    return Path;
}

inline QByteArray ReadFileBytes(const QString& Path)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(Path));
    return File.readAll();
}

inline QByteArray Utf16LE(const QString& Text)
{
    return QByteArray(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
}

inline QByteArray Utf16BE(const QString& Text)
{
    QByteArray Bytes = Utf16LE(Text);
    for (qsizetype Index = 0; Index + 1 < Bytes.size(); Index += 2)
        std::swap(Bytes[Index], Bytes[Index + 1]);
    return Bytes;
}

// A file under a name given as bytes, which need not be UTF-8 and which QFile would change.
inline void WriteFileUnderBytes(const QByteArray& Path, const QByteArray& Bytes)
{
    const int Descriptor = ::open(Path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (Descriptor < 0 || ::write(Descriptor, Bytes.constData(), Bytes.size()) != Bytes.size())
        qFatal("cannot create %s", Path.constData());
    ::close(Descriptor);
}

inline QByteArray ReadFileUnderBytes(const QByteArray& Path)
{
    QFile File;
    const int Descriptor = ::open(Path.constData(), O_RDONLY | O_CLOEXEC);
    if (Descriptor < 0 || !File.open(Descriptor, QIODevice::ReadOnly, QFile::AutoCloseHandle))
        qFatal("cannot read %s", Path.constData());
    return File.readAll();
}

// Lowers the largest file that this process may write, so that a write fails part-way as on a
// full disk; without SIGXFSZ ignored the process would be killed instead.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t Bytes)
    {
        getrlimit(RLIMIT_FSIZE, &FOldLimit);
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit Limit = FOldLimit;
        Limit.rlim_cur = Bytes;
        setrlimit(RLIMIT_FSIZE, &Limit);
    }
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &FOldLimit);
        std::signal(SIGXFSZ, FOldHandler);
    }

private:
    rlimit FOldLimit;
    void (*FOldHandler)(int);
};

// Lays down the effective capabilities while it lives, so that root meets the permission
// bits as any owner does and a denied write is tested as root too; the permitted ones stay,
// to take them up again. For the calling thread only.
class TWithoutPrivileges
{
public:
    TWithoutPrivileges()
    {
        if (geteuid() != 0)
            return;
        FSaved.emplace();
        if (syscall(SYS_capget, &FHeader, FSaved->data()) != 0) {
            FSaved.reset();
            return;
        }
        std::array<__user_cap_data_struct, 2> None = *FSaved;
        for (__user_cap_data_struct& Data : None)
            Data.effective = 0;
        if (syscall(SYS_capset, &FHeader, None.data()) != 0)
            FSaved.reset();
    }
    ~TWithoutPrivileges()
    {
        if (FSaved)
            syscall(SYS_capset, &FHeader, FSaved->data());
    }
    bool Holds() const { return geteuid() != 0 || FSaved; }

private:
    __user_cap_header_struct FHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    std::optional<std::array<__user_cap_data_struct, 2>> FSaved;
};
