#include "common/core/TextFile.h"

#include "common/core/CommonTexts.h"
#include "common/core/FileNameBytes.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TUnicodeForm
{
    TTextEncoding Encoding;
    QByteArrayView Mark;
    QString EncodingName;
};

// Tested in this order; a UTF-32LE file thus reads as UTF-16LE that ends at once, in a NUL.
const TUnicodeForm UnicodeForms[] = {
    {TTextEncoding::Utf16LE, QByteArrayView("\xFF\xFE"), QStringLiteral("UTF-16LE")},
    {TTextEncoding::Utf16BE, QByteArrayView("\xFE\xFF"), QStringLiteral("UTF-16BE")},
    {TTextEncoding::Utf8, QByteArrayView("\xEF\xBB\xBF"), QStringLiteral("UTF-8")},
};

const TUnicodeForm& UnicodeForm(TTextEncoding Encoding)
{
    for (const TUnicodeForm& Form : UnicodeForms) {
        if (Form.Encoding == Encoding)
            return Form;
    }
    RaiseAssertionFailure(__FILE__, __LINE__);
}

QString ShownAbsolutePath(const QString& FileName)
{
    return ShownFileName(QFileInfo(FileName).absoluteFilePath());
}

[[noreturn]] void RaiseCannotOpen(const QString& FileName, int Error)
{
    throw EProgramError(
        CommonTexts::CannotOpenFile.arg(ShownAbsolutePath(FileName), SystemErrorText(Error)));
}

class TDescriptor
{
public:
    explicit TDescriptor(int Descriptor) : FDescriptor(Descriptor) {}
    ~TDescriptor() { ::close(FDescriptor); }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int Get() const { return FDescriptor; }

private:
    int FDescriptor;
};

} // namespace

// POSIX calls rather than QFile, whose texts for some failures (a directory) are its own
// rather than the system's, and which cannot name every file.
QByteArray LoadFileBytes(const QString& FileName, qsizetype MaxBytes)
{
    // Non-blocking, so that opening a pipe returns at once; a regular file reads as ever.
    const int Opened =
        ::open(FileNameBytes(FileName).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (Opened < 0)
        RaiseCannotOpen(FileName, errno);
    const TDescriptor Descriptor(Opened);

    struct stat Status;
    if (::fstat(Descriptor.Get(), &Status) != 0)
        RaiseCannotOpen(FileName, errno);
    if (S_ISDIR(Status.st_mode))
        RaiseCannotOpen(FileName, EISDIR);
    if (!S_ISREG(Status.st_mode))
        RaiseCannotOpen(FileName, EINVAL);

    const qsizetype Limit = MaxBytes < 0 ? std::numeric_limits<qsizetype>::max() : MaxBytes;
    QByteArray Bytes;
    Bytes.reserve(std::min<qsizetype>(Status.st_size, Limit));
    char Buffer[65536];
    for (;;) {
        const ssize_t Count = ::read(Descriptor.Get(), Buffer,
                                     std::min<qsizetype>(sizeof Buffer, Limit - Bytes.size()));
        if (Count == 0)
            return Bytes;
        if (Count < 0 && errno != EINTR)
            RaiseCannotOpen(FileName, errno);
        if (Count > 0)
            Bytes.append(Buffer, Count);
    }
}

TDecodedText DecodeFileBytes(QByteArrayView Bytes, const QString& LegacyEncoding,
                             TLegacyReading Reading)
{
    TDecodedText Result;
    for (const TUnicodeForm& Form : UnicodeForms) {
        if (Bytes.startsWith(Form.Mark)) {
            Result.Encoding = Form.Encoding;
            Result.CharacterSet = Form.EncodingName;
            Bytes = Bytes.sliced(Form.Mark.size());
            break;
        }
    }
    if (Result.Encoding == TTextEncoding::Legacy) {
        // The text ends at the first NUL: what follows is neither read nor written back, so it
        // has no say in the encoding. No legacy encoding has a NUL byte within a character.
        if (const qsizetype Nul = Bytes.indexOf('\0'); Nul >= 0)
            Bytes = Bytes.first(Nul);
        Result.CharacterSet = LegacyEncoding;
    }
    qsizetype Undecodable = 0;
    Result.Text = DecodeText(Bytes, Result.CharacterSet, &Undecodable);
    // Most files read whole in the locale's set: only the others are read once more.
    if (Result.Encoding == TTextEncoding::Legacy && Reading != TLegacyReading::AsGiven &&
        Undecodable > 0) {
        Result.CharacterSet = DetectLegacyEncoding(
            Bytes, LegacyEncoding,
            Reading == TLegacyReading::Detected ? TBytesEnd::Whole : TBytesEnd::Cut);
        if (Result.CharacterSet != LegacyEncoding)
            Result.Text = DecodeText(Bytes, Result.CharacterSet, &Undecodable);
    }
    Result.Lossy = Undecodable > 0;
    const qsizetype Nul = Result.Text.indexOf(QChar(0));
    if (Nul >= 0)
        Result.Text.truncate(Nul);
    return Result;
}

namespace {

// Lone surrogates are the one thing that a Unicode form cannot hold. They come only from
// broken input; a replacement character keeps the rest of the text.
QString WithoutLoneSurrogates(QStringView Text)
{
    QString Result = Text.toString();
    for (qsizetype Index = 0; Index < Result.size(); ++Index) {
        if (Result[Index].isHighSurrogate() && Index + 1 < Result.size() &&
            Result[Index + 1].isLowSurrogate())
            ++Index;
        else if (Result[Index].isSurrogate())
            Result[Index] = QChar::ReplacementCharacter;
    }
    return Result;
}

QByteArray EncodeWithMark(QStringView Text, TTextEncoding Encoding)
{
    const TUnicodeForm& Form = UnicodeForm(Encoding);
    const std::optional<QByteArray> Bytes =
        EncodeText(WithoutLoneSurrogates(Text), Form.EncodingName);
    PROGRAM_ASSERT(Bytes.has_value());
    return Form.Mark.toByteArray() + *Bytes;
}

} // namespace

QByteArray EncodeFileBytes(QStringView Text, TTextEncoding& Encoding, const QString& LegacyEncoding)
{
    if (Encoding == TTextEncoding::Legacy) {
        if (std::optional<QByteArray> LegacyBytes = EncodeText(Text, LegacyEncoding))
            return *std::move(LegacyBytes);
        Encoding = TTextEncoding::Utf8;
    }
    return EncodeWithMark(Text, Encoding);
}

QByteArray EncodeFileBytesAsRead(QStringView Text, TTextEncoding Encoding,
                                 const QString& CharacterSet, const QString& LegacyEncoding)
{
    // Shift_JIS writes some characters of Windows' extensions otherwise than it may read them,
    // and bytes that change may read in the locale's own character set.
    const QByteArray Bytes = EncodeFileBytes(Text, Encoding, CharacterSet);
    if (DecodeFileBytes(Bytes, LegacyEncoding).Text == Text)
        return Bytes;
    Encoding = TTextEncoding::Utf8;
    return EncodeFileBytes(Text, Encoding, CharacterSet);
}

EFileCreateError::EFileCreateError(QString AbsolutePath, QString Reason)
    : EProgramError(CommonTexts::CannotCreateFile.arg(AbsolutePath, Reason)),
      FAbsolutePath(std::move(AbsolutePath)), FReason(std::move(Reason))
{}

QList<TTextLine> SplitLinesKeepingEnds(QStringView Text)
{
    QList<TTextLine> Lines;
    qsizetype Start = 0;
    for (qsizetype Index = 0; Index < Text.size(); ++Index) {
        const QChar Char = Text[Index];
        if (Char != u'\r' && Char != u'\n')
            continue;
        const qsizetype EndLength =
            Char == u'\r' && Index + 1 < Text.size() && Text[Index + 1] == u'\n' ? 2 : 1;
        Lines.append({Text.sliced(Start, Index - Start).toString(),
                      Text.sliced(Index, EndLength).toString()});
        Index += EndLength - 1;
        Start = Index + 1;
    }
    if (Start < Text.size())
        Lines.append({Text.sliced(Start).toString(), QString()});
    return Lines;
}

QStringList SplitLines(QStringView Text)
{
    QStringList Lines;
    for (TTextLine& Line : SplitLinesKeepingEnds(Text))
        Lines.append(std::move(Line.Content));
    return Lines;
}

void CreateMissingPrivateDirectories(const QString& Directory)
{
    const QFileInfo Info(Directory);
    if (Info.isDir())
        return;
    if (Info.path() != Directory)
        CreateMissingPrivateDirectories(Info.path());
    ::mkdir(QFile::encodeName(Directory).constData(), 0700);
}

QString WithPlatformLineBreaks(QStringView Text)
{
    QString Result;
    for (const TTextLine& Line : SplitLinesKeepingEnds(Text))
        Result += Line.LineEnd.isEmpty() ? Line.Content : Line.Content + CommonTexts::LineBreak;
    return Result;
}

QString LineBreakToKeep(QStringView Text)
{
    for (qsizetype Index = 0; Index < Text.size(); ++Index) {
        if (Text[Index] == u'\n')
            return QStringLiteral("\n");
        if (Text[Index] == u'\r')
            return Index + 1 < Text.size() && Text[Index + 1] == u'\n' ? QStringLiteral("\r\n")
                                                                       : QStringLiteral("\r");
    }
    return CommonTexts::LineBreak;
}

QString FileLineBreakToKeep(const QString& FileName, const QString& LegacyEncoding)
{
    try {
        return LineBreakToKeep(ReadTextFile(FileName, LegacyEncoding).Text);
    } catch (const EProgramError&) {
        return CommonTexts::LineBreak;
    }
}

TDecodedText ReadTextFile(const QString& FileName, const QString& LegacyEncoding,
                          TLegacyReading Reading)
{
    return DecodeFileBytes(LoadFileBytes(FileName), LegacyEncoding, Reading);
}

QString SnippetText(QStringView Text)
{
    QString Result;
    for (const QString& Line : SplitLines(Text))
        Result += Line + CommonTexts::LineBreak;
    return Result;
}

QString ReadSnippetText(const QString& FileName, const QString& LegacyEncoding)
{
    return SnippetText(ReadTextFile(FileName, LegacyEncoding).Text);
}

QStringList ReadTextLines(const QString& FileName, const QString& LegacyEncoding)
{
    return SplitLines(ReadTextFile(FileName, LegacyEncoding).Text);
}

TTextEncoding WriteUserFile(const QString& FileName, QStringView Text, TTextEncoding Encoding,
                            const QString& LegacyEncoding)
{
    WriteUserFileBytes(FileName, EncodeFileBytes(Text, Encoding, LegacyEncoding));
    return Encoding;
}

namespace {

// Writes every byte at Offset on, again after a short write, so that a failure and its reason
// show; errno then tells the reason.
bool WriteAllAt(int Descriptor, QByteArrayView Bytes, off_t Offset)
{
    while (!Bytes.isEmpty()) {
        const ssize_t Count = ::pwrite(Descriptor, Bytes.data(), Bytes.size(), Offset);
        if (Count < 0 && errno == EINTR)
            continue;
        if (Count <= 0)
            return false;
        Bytes = Bytes.sliced(Count);
        Offset += Count;
    }
    return true;
}

// The file that a write through Native replaces: a link is followed, as the link is kept.
QByteArray WriteTarget(const QByteArray& Native)
{
    struct stat Status;
    if (::lstat(Native.constData(), &Status) != 0 || !S_ISLNK(Status.st_mode))
        return Native;
    char* Resolved = ::realpath(Native.constData(), nullptr);
    if (Resolved == nullptr)
        return Native;
    QByteArray Target(Resolved);
    ::free(Resolved);
    return Target;
}

// Target's directory, with its slash; empty for the current one.
QByteArray DirectoryOf(const QByteArray& Target)
{
    return Target.left(Target.lastIndexOf('/') + 1);
}

QByteArray NameOf(const QByteArray& Target)
{
    return Target.mid(Target.lastIndexOf('/') + 1);
}

// The mark at the end keeps a file of the user's, such as ".a.snippet.bak", from ever being
// taken for one of ours.
const QByteArray TemporaryMark = QByteArrayLiteral(".partial");

QByteArray TemporarySuffix(quint32 Number)
{
    return QByteArray::number(Number, 36) + TemporaryMark;
}

// Whether Entry is a name CreateTemporaryFile gives for a file named Name. Its tail must be
// exactly what TemporarySuffix gives for some number.
bool IsTemporaryNameOf(const QByteArray& Entry, const QByteArray& Name)
{
    const QByteArray Prefix = '.' + Name + '.';
    if (!Entry.startsWith(Prefix) || !Entry.endsWith(TemporaryMark))
        return false;
    const QByteArray Digits =
        Entry.sliced(Prefix.size(), Entry.size() - Prefix.size() - TemporaryMark.size());
    bool Number = false;
    const qulonglong Value = Digits.toULongLong(&Number, 36);
    return Number && Value <= std::numeric_limits<quint32>::max() &&
           TemporarySuffix(quint32(Value)) == Digits + TemporaryMark;
}

// A save that was killed leaves its temporary file behind, as large as the file it was to
// become. A writer touches its temporary with every write and renames it as soon as it is
// synced, so one untouched for a minute has lost its writer; younger ones may be another
// instance's save in progress and stay.
void RemoveStaleTemporaryFiles(const QByteArray& Target)
{
    const QByteArray Directory = DirectoryOf(Target);
    const QByteArray Name = NameOf(Target);
    DIR* const Listing = ::opendir(Directory.isEmpty() ? "." : Directory.constData());
    if (Listing == nullptr)
        return;
    const time_t Stale = ::time(nullptr) - 60;
    while (const dirent* Entry = ::readdir(Listing)) {
        const QByteArray EntryName(Entry->d_name);
        if (!IsTemporaryNameOf(EntryName, Name))
            continue;
        const QByteArray Path = Directory + EntryName;
        struct stat Status;
        if (::lstat(Path.constData(), &Status) == 0 && S_ISREG(Status.st_mode) &&
            Status.st_mtime < Stale)
            ::unlink(Path.constData());
    }
    ::closedir(Listing);
}

// Without it a crash soon after the rename may bring back the old file.
void SyncDirectoryOf(const QByteArray& Target)
{
    const QByteArray Directory = DirectoryOf(Target);
    const int Opened = ::open(Directory.isEmpty() ? "." : Directory.constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Opened < 0)
        return;
    const TDescriptor Descriptor(Opened);
    // The new file is in place already; a file system that cannot sync a directory does not
    // undo that, so the write does not fail for it.
    [[maybe_unused]] const int Synced = ::fsync(Descriptor.Get());
}

// A temporary file beside Target, with a name that no other file has; errno tells why not.
int CreateTemporaryFile(const QByteArray& Target, QByteArray& TemporaryName)
{
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        TemporaryName = DirectoryOf(Target) + '.' + NameOf(Target) + '.' +
                        TemporarySuffix(QRandomGenerator::global()->generate());
        // Created with the mode a new file gets, so that the user's umask applies.
        const int Descriptor =
            ::open(TemporaryName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (Descriptor >= 0 || errno != EEXIST)
            return Descriptor;
    }
    return -1;
}

// Where the directory allows no new file the old one is overwritten. A full disk must not
// leave it half new: the space is reserved first, and a refusal leaves the old text whole.
void OverwriteInPlace(const QByteArray& Target, QByteArrayView Bytes, const QString& AbsolutePath)
{
    const int Opened = ::open(Target.constData(), O_WRONLY | O_CLOEXEC);
    if (Opened < 0)
        throw EFileCreateError(AbsolutePath, SystemErrorText(errno));
    const TDescriptor Descriptor(Opened);
    struct stat Old;
    if (::fstat(Descriptor.Get(), &Old) != 0)
        throw EFileCreateError(AbsolutePath, SystemErrorText(errno));
    if (!Bytes.isEmpty()) {
        if (const int Error = ::posix_fallocate(Descriptor.Get(), 0, Bytes.size())) {
            // A reservation that failed part-way may have grown the file.
            [[maybe_unused]] const int Restored = ::ftruncate(Descriptor.Get(), Old.st_size);
            throw EFileCreateError(AbsolutePath, SystemErrorText(Error));
        }
    }
    if (!WriteAllAt(Descriptor.Get(), Bytes, 0) ||
        ::ftruncate(Descriptor.Get(), Bytes.size()) != 0 || ::fsync(Descriptor.Get()) != 0)
        throw EFileCreateError(AbsolutePath, SystemErrorText(errno));
}

} // namespace

// Written beside the old file and renamed over it, as no other way leaves the old file or the
// new one whole after a crash.
void WriteUserFileBytes(const QString& FileName, QByteArrayView Bytes)
{
    const QString AbsolutePath = ShownAbsolutePath(FileName);
    const QByteArray Native = FileNameBytes(FileName);
    struct stat Old;
    const bool Exists = ::stat(Native.constData(), &Old) == 0;
    if (Exists && S_ISDIR(Old.st_mode))
        throw EFileCreateError(AbsolutePath, SystemErrorText(EISDIR));
    // A file that the user may not change is not replaced either.
    if (Exists && ::access(Native.constData(), W_OK) != 0)
        throw EFileCreateError(AbsolutePath, SystemErrorText(errno));
    const QByteArray Target = WriteTarget(Native);
    RemoveStaleTemporaryFiles(Target);
    QByteArray TemporaryName;
    const int Created = CreateTemporaryFile(Target, TemporaryName);
    if (Created < 0) {
        const int Error = errno;
        if (Exists && (Error == EACCES || Error == EPERM))
            return OverwriteInPlace(Target, Bytes, AbsolutePath);
        throw EFileCreateError(AbsolutePath, SystemErrorText(Error));
    }
    int Error = 0;
    {
        const TDescriptor Descriptor(Created);
        // The new file keeps the old one's permissions.
        if ((Exists && ::fchmod(Descriptor.Get(), Old.st_mode & 0777) != 0) ||
            !WriteAllAt(Descriptor.Get(), Bytes, 0) || ::fsync(Descriptor.Get()) != 0)
            Error = errno;
    }
    if (Error == 0 && ::rename(TemporaryName.constData(), Target.constData()) == 0)
        return SyncDirectoryOf(Target);
    if (Error == 0)
        Error = errno;
    ::unlink(TemporaryName.constData());
    throw EFileCreateError(AbsolutePath, SystemErrorText(Error));
}
