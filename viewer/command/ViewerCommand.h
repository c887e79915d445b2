#pragma once

// What the viewer is asked to do on its command line, and the line protocol by which a second
// process passes such a request on to the running viewer (Quillary --toggle from a key the
// desktop binds).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace Quillary {

enum class TViewerCommand
{
    Start,   // no option: start as ever
    Toggle,  // --toggle: what the hot key does
    Show,    // --show: the hot key's showing half only
    Quit,    // --quit: "Exit"
    Help,    // --help, -h
    Version, // --version
};

struct TViewerOptions
{
    TViewerCommand Command = TViewerCommand::Start;
    // Why the command line was refused; empty when it was understood.
    QString Error;
};

// Arguments without the program's name. --help and --version win over everything else, as
// users expect of them; two different requests to the running viewer are refused.
TViewerOptions ParseViewerOptions(const QStringList& Arguments);

// The usage text of --help, and of a refused command line.
QString ViewerUsage(const QString& ProgramName);

// Whether the command is passed on to a running viewer.
bool IsViewerRequest(TViewerCommand Command);

// One request line ("toggle\n"); only the commands for which IsViewerRequest holds.
QByteArray ViewerRequestLine(TViewerCommand Command);
// A request line without its "\n"; nothing for anything else.
std::optional<TViewerCommand> ParseViewerRequest(const QByteArray& Line);
// What the viewer answers once it has carried out a request.
QByteArray ViewerReplyLine();

} // namespace Quillary
