#include "TextFile.h"

#include "CommonTexts.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

[[noreturn]] void RaiseCannotOpen(const QString& FileName, int Error)
{
    throw EProgramError(CommonTexts::CannotOpenFile.arg(QFileInfo(FileName).absoluteFilePath(),
                                                        SystemErrorText(Error)));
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
// rather than the system's.
QByteArray LoadFileBytes(const QString& FileName)
{
    // Non-blocking, so that opening a pipe returns at once; a regular file reads as ever.
    const int Opened =
        ::open(QFile::encodeName(FileName).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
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

    QByteArray Bytes;
    Bytes.reserve(Status.st_size);
    char Buffer[65536];
    for (;;) {
        const ssize_t Count = ::read(Descriptor.Get(), Buffer, sizeof Buffer);
        if (Count == 0)
            return Bytes;
        if (Count < 0 && errno != EINTR)
            RaiseCannotOpen(FileName, errno);
        if (Count > 0)
            Bytes.append(Buffer, Count);
    }
}

TDecodedText DecodeFileBytes(QByteArrayView Bytes, const QString& LegacyEncoding)
{
    TDecodedText Result;
    QString EncodingName = LegacyEncoding;
    for (const TUnicodeForm& Form : UnicodeForms) {
        if (Bytes.startsWith(Form.Mark)) {
            Result.Encoding = Form.Encoding;
            EncodingName = Form.EncodingName;
            Bytes = Bytes.sliced(Form.Mark.size());
            break;
        }
    }
    Result.Text = DecodeText(Bytes, EncodingName);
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

// QFileDevice reports a failure only for a write that wrote nothing: what a short write left
// over is written again, so that the failure and its reason show.
bool WriteAll(QSaveFile& File, QByteArrayView Bytes)
{
    while (!Bytes.isEmpty()) {
        const qint64 Count = File.write(Bytes.data(), Bytes.size());
        if (Count <= 0)
            return false;
        Bytes = Bytes.sliced(Count);
    }
    return true;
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
    if (!QFileInfo(FileName).isFile())
        return CommonTexts::LineBreak;
    try {
        return LineBreakToKeep(ReadTextFile(FileName, LegacyEncoding).Text);
    } catch (const EProgramError&) {
        return CommonTexts::LineBreak;
    }
}

TDecodedText ReadTextFile(const QString& FileName, const QString& LegacyEncoding)
{
    return DecodeFileBytes(LoadFileBytes(FileName), LegacyEncoding);
}

QString ReadSnippetText(const QString& FileName, const QString& LegacyEncoding)
{
    QString Text;
    for (const QString& Line : ReadTextLines(FileName, LegacyEncoding))
        Text += Line + CommonTexts::LineBreak;
    return Text;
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

void WriteUserFileBytes(const QString& FileName, QByteArrayView Bytes)
{
    const QFileInfo Target(FileName);
    const QString AbsolutePath = Target.absoluteFilePath();
    // QSaveFile refuses these two with texts of its own rather than the system's.
    if (Target.isDir())
        throw EFileCreateError(AbsolutePath, SystemErrorText(EISDIR));
    if (Target.exists() && ::access(QFile::encodeName(FileName).constData(), W_OK) != 0)
        throw EFileCreateError(AbsolutePath, SystemErrorText(errno));
    QSaveFile File(FileName);
    // A directory that allows no temporary file would otherwise make a writable file
    // unwritable; such a write is no longer atomic.
    File.setDirectWriteFallback(true);
    // Unbuffered, so that a failure shows in the write that meets it, with the system's reason.
    if (!File.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EFileCreateError(AbsolutePath, File.errorString());
    const bool Written = WriteAll(File, Bytes);
    const QString WriteFailure = File.errorString();
    // Also after a failed write: a QSaveFile that writes in place and is destroyed uncommitted
    // tries to remove the file.
    if (!File.commit() || !Written)
        throw EFileCreateError(AbsolutePath, Written ? File.errorString() : WriteFailure);
}
