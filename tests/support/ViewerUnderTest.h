#pragma once

// The viewer as a newcomer starts it: a fresh copy of the built program (QUILLARY_EXE) beside an
// INI of its own, over a snippet library of its own. What it does inside is read from its log:
// each narrowing (the quillary.narrowing category) and what it tells of its hot key
// (quillary.hotkey).

#include "tests/support/ProgramUnderTest.h"
#include "tests/support/TestFiles.h"

#include <QList>
#include <QMap>
#include <QRegularExpression>

// The hot key the tests give the viewer, as the settings dialog writes it.
inline const QString ViewerHotKey = QStringLiteral("Ctrl+Alt+S");

// File name in the library, then its bytes.
using TSnippetFiles = QMap<QString, QByteArray>;

// One narrowing as the viewer logs it: its keyword boxes and the count that the status bar shows.
struct TNarrowing
{
    QString Word1;
    QString Word2;
    QString Found;
};

// A command's end as a shell sees it.
struct TCommandResult
{
    int ExitCode = -1; // -1 when it did not end by itself
    QString Output;
    QString Errors;
};

inline TCommandResult RunCommand(const QString& Program, const QStringList& Arguments,
                                 const QProcessEnvironment& Environment)
{
    QProcess Command;
    Command.setProcessEnvironment(Environment);
    Command.start(Program, Arguments);
    TCommandResult Result;
    if (!Command.waitForFinished(ProgramTimeout)) {
        Command.kill();
        Command.waitForFinished();
    } else if (Command.exitStatus() == QProcess::NormalExit)
        Result.ExitCode = Command.exitCode();
    Result.Output = QString::fromLocal8Bit(Command.readAllStandardOutput());
    Result.Errors = QString::fromLocal8Bit(Command.readAllStandardError());
    return Result;
}

class TViewerUnderTest : public TProgramUnderTest
{
public:
    explicit TViewerUnderTest(const TSnippetFiles& Snippets = {})
        : TProgramUnderTest(qEnvironmentVariable("QUILLARY_EXE"))
    {
        if (!QDir().mkpath(Library()))
            qFatal("cannot create %s", qPrintable(Library()));
        for (auto File = Snippets.cbegin(); File != Snippets.cend(); ++File)
            AddSnippet(File.key(), File.value());
        WriteIni();
        Environment().insert(QStringLiteral("QT_LOGGING_RULES"),
                             QStringLiteral("quillary.narrowing.info=true;quillary.hotkey=true"));
    }

    QString Library() const { return FilePath(QStringLiteral("library")); }
    QString SnippetPath(const QString& Name) const { return Library() + QLatin1Char('/') + Name; }
    // Name may lead through folders of the library, which must be there.
    void AddSnippet(const QString& Name, const QByteArray& Bytes)
    {
        WriteFileBytes(SnippetPath(Name), Bytes);
    }

    // A value of the INI's [Setting] section, where BaseDirectory names the library and
    // FileMask is *.snippet.
    void SetSetting(const QString& Key, const QString& Value)
    {
        FSettings.insert(Key, Value);
        WriteIni();
    }
    // Sections after the settings, such as a stored window placement.
    void AddIniText(const QString& Text)
    {
        FMoreIni += Text;
        WriteIni();
    }

    // The same copy run once more, as a key bound in the desktop's settings runs it.
    TCommandResult Run(const QStringList& Arguments) const
    {
        return RunCommand(Executable(), Arguments, Environment());
    }

    // Every narrowing logged so far, oldest first.
    QList<TNarrowing> Narrowings() const
    {
        // quillary.narrowing: keywords: "quok" "" found: 2500 件
        static const QRegularExpression Line(
            QStringLiteral("keywords: \"(.*)\" \"(.*)\" found: (.*)$"));
        QList<TNarrowing> Found;
        for (const QString& Text : LoggedLines()) {
            const QRegularExpressionMatch Match = Line.match(Text);
            if (Match.hasMatch())
                Found.append({Match.captured(1), Match.captured(2), Match.captured(3)});
        }
        return Found;
    }

    // The status bar's first notice about the hot key; empty until there is one.
    QString StatusBarNotice() const
    {
        static const QString Prefix = QStringLiteral("status bar: ");
        for (const QString& Text : LoggedLines()) {
            const qsizetype Start = Text.indexOf(Prefix);
            if (Start >= 0)
                return Text.mid(Start + Prefix.size());
        }
        return QString();
    }

private:
    // The lines logged in full: the last one may still be being written.
    QStringList LoggedLines() const
    {
        QStringList Lines = QString::fromUtf8(Log()).split(QLatin1Char('\n'));
        Lines.removeLast();
        return Lines;
    }

    void WriteIni() const
    {
        QString Text = QStringLiteral("[Setting]\n");
        for (auto Setting = FSettings.cbegin(); Setting != FSettings.cend(); ++Setting)
            Text += Setting.key() + QLatin1Char('=') + Setting.value() + QLatin1Char('\n');
        // Named after the program, whose name has no extension to replace.
        WriteFileBytes(Executable() + QStringLiteral(".ini"), (Text + FMoreIni).toUtf8());
    }

    QMap<QString, QString> FSettings = {{QStringLiteral("BaseDirectory"), Library()},
                                        {QStringLiteral("FileMask"), QStringLiteral("*.snippet")}};
    QString FMoreIni;
};
