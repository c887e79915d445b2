#pragma once

// Reading and writing the text files that the user owns: snippet files, the keyword history
// and the INI files. A file with a byte-order mark is read in that Unicode form; any other
// file is read in the legacy encoding (TextEncoding.h). Every write replaces the file
// atomically, so that a crash or a full disk leaves the old file or the new one.

#include "common/core/Errors.h"
#include "common/core/TextEncoding.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

enum class TTextEncoding
{
    Legacy,  // no byte-order mark
    Utf16LE, // the Unicode forms carry their byte-order mark
    Utf16BE,
    Utf8,
};

struct TDecodedText
{
    QString Text;
    TTextEncoding Encoding = TTextEncoding::Legacy;
    // What a text without a mark was read in (DetectLegacyEncoding), so that it is written back
    // in the same; the form's own for a Unicode form.
    QString CharacterSet;
    // Some bytes could not be read and stand as U+FFFD: writing the text back would lose them.
    bool Lossy = false;
};

// Raised by WriteUserFile; its message names the file, and the parts stay at hand for a
// caller that reports the failure in its own words.
class EFileCreateError : public EProgramError
{
public:
    EFileCreateError(QString AbsolutePath, QString Reason);
    const QString& AbsolutePath() const { return FAbsolutePath; }
    const QString& Reason() const { return FReason; }

private:
    QString FAbsolutePath;
    QString FReason;
};

// A line with the line end that closed it: "\r\n", "\r", "\n", or "" for a last line
// without one.
struct TTextLine
{
    QString Content;
    QString LineEnd;
};

// Line ends are CR LF, a lone CR and a lone LF; a CR before CR LF ends a line of its own. A
// line end at the very end adds no empty line.
QList<TTextLine> SplitLinesKeepingEnds(QStringView Text);
// The lines of SplitLinesKeepingEnds without their ends.
QStringList SplitLines(QStringView Text);
// Every line end becomes the platform's; nothing is added at the end.
QString WithPlatformLineBreaks(QStringView Text);
// The line break to write a text back with: the first line end it holds, so that a file keeps
// its own (CR LF stays CR LF); the platform's when it has none.
QString LineBreakToKeep(QStringView Text);
// LineBreakToKeep of a file's text; the platform's when the file is missing or unreadable.
QString FileLineBreakToKeep(const QString& FileName,
                            const QString& LegacyEncoding = LegacyEncodingName());

// The readers raise EProgramError "ファイル %s は開けません。 %s " when the file cannot be
// read (a directory included). The text ends before the first NUL.

// The file's bytes as stored, or its first MaxBytes when MaxBytes is not negative. Anything but
// a regular file cannot be read: a pipe or a device would block the window or never end.
QByteArray LoadFileBytes(const QString& FileName, qsizetype MaxBytes = -1);
// How a text without a byte-order mark is read.
enum class TLegacyReading
{
    Detected,       // in what DetectLegacyEncoding finds: the user's older files come in many
    DetectedInPart, // the same, for bytes that a bound has cut
    AsGiven,        // in the legacy encoding given, for a file whose lines are rewritten one by
                    // one, and for the part of a file whose encoding is known
};

// The text of a file's bytes and the encoding it was found in.
TDecodedText DecodeFileBytes(QByteArrayView Bytes,
                             const QString& LegacyEncoding = LegacyEncodingName(),
                             TLegacyReading Reading = TLegacyReading::Detected);
// The bytes WriteUserFile writes; Encoding becomes the one used.
QByteArray EncodeFileBytes(QStringView Text, TTextEncoding& Encoding,
                           const QString& LegacyEncoding = LegacyEncodingName());

// The bytes to write a text back in that was read in Encoding and CharacterSet: the same, unless
// they would not read back as Text, the encoding being detected anew; then UTF-8 with its mark.
QByteArray EncodeFileBytesAsRead(QStringView Text, TTextEncoding Encoding,
                                 const QString& CharacterSet,
                                 const QString& LegacyEncoding = LegacyEncodingName());

// The text as stored, with the encoding it was found in, so that it can be written back so.
TDecodedText ReadTextFile(const QString& FileName,
                          const QString& LegacyEncoding = LegacyEncodingName(),
                          TLegacyReading Reading = TLegacyReading::Detected);
// A snippet's text: the platform's line break after every line, the last one too.
QString SnippetText(QStringView Text);
// SnippetText of the file's text.
QString ReadSnippetText(const QString& FileName,
                        const QString& LegacyEncoding = LegacyEncodingName());
// The keyword history: SplitLines of the content.
QStringList ReadTextLines(const QString& FileName,
                          const QString& LegacyEncoding = LegacyEncodingName());

// The settings and the history may be the first files in their XDG directories: the missing
// directories are made private to the user, as the XDG base directories are. A failure shows in
// the write that follows.
void CreateMissingPrivateDirectories(const QString& Directory);

// Writes Text in Encoding, with its byte-order mark for a Unicode form. Where the legacy
// encoding cannot hold every character, the file is written as UTF-8 with its mark instead, so
// that no character is lost. Returns the encoding written. Raises EFileCreateError
// "ファイル "%s" を作成できません。%s"; the old file then stays as it was. Where the directory
// allows no new file, the old one is overwritten in place once the disk has made room for the
// new text; it is then no longer safe from a crash. The temporary files that killed writes of the
// same file left behind are removed.
TTextEncoding WriteUserFile(const QString& FileName, QStringView Text,
                            TTextEncoding Encoding = TTextEncoding::Legacy,
                            const QString& LegacyEncoding = LegacyEncodingName());
// The bytes as they are, replacing the file in the same way as WriteUserFile.
void WriteUserFileBytes(const QString& FileName, QByteArrayView Bytes);
