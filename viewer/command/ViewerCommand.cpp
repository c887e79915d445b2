/*
 * Turns command-line words into one command with an optional error, and translates the commands
 * meant for a running viewer to and from protocol lines. One table ties each such command to its
 * option and its request word, so parsing, sending and receiving all follow the same rows. Nothing
 * is kept between calls.
 */
#include "viewer/command/ViewerCommand.h"

#include "viewer/ViewerTexts.h"

namespace Quillary {

namespace {

struct TRequestName
{
    TViewerCommand Command;
    const char* Option;
    const char* Request;
};

// A command counts as a request to a running viewer exactly when it has a row here; Start, Help
// and Version have none, so looking them up gives null.
constexpr TRequestName RequestNames[] = {
    {TViewerCommand::Toggle, "--toggle", "toggle"},
    {TViewerCommand::Show, "--show", "show"},
    {TViewerCommand::Quit, "--quit", "quit"},
};

const TRequestName* RequestNameOf(TViewerCommand Command)
{
    for (const TRequestName& Name : RequestNames) {
        if (Name.Command == Command)
            return &Name;
    }
    return nullptr;
}

} // namespace

TViewerOptions ParseViewerOptions(const QStringList& Arguments)
{
    TViewerOptions Options;
    bool Help = false;
    bool Version = false;
    // The loop goes on after an error so that a later --help or --version still wins: "--bogus
    // --help" gives Help with no error.
    for (const QString& Argument : Arguments) {
        if (Argument == QLatin1String("--help") || Argument == QLatin1String("-h")) {
            Help = true;
            continue;
        }
        if (Argument == QLatin1String("--version")) {
            Version = true;
            continue;
        }
        const TRequestName* Found = nullptr;
        for (const TRequestName& Name : RequestNames) {
            if (Argument == QLatin1String(Name.Option))
                Found = &Name;
        }
        if (Found == nullptr) {
            if (Options.Error.isEmpty())
                Options.Error = Argument.startsWith(QLatin1Char('-'))
                                    ? ViewerTexts::UnknownOption.arg(Argument)
                                    : ViewerTexts::UnexpectedArgument.arg(Argument);
            continue;
        }
        // Start doubles as "nothing chosen yet": "--show --show" passes, while "--show --quit" is
        // a conflict.
        if (Options.Command != TViewerCommand::Start && Options.Command != Found->Command &&
            Options.Error.isEmpty())
            Options.Error = ViewerTexts::ConflictingOptions;
        Options.Command = Found->Command;
    }
    if (Help)
        return {TViewerCommand::Help, QString()};
    if (Version)
        return {TViewerCommand::Version, QString()};
    // A refused line never carries a request: "--quit --bogus" ends as Start with the error set.
    if (!Options.Error.isEmpty())
        Options.Command = TViewerCommand::Start;
    return Options;
}

QString ViewerUsage(const QString& ProgramName)
{
    return ViewerTexts::UsageFormat.arg(ProgramName);
}

bool IsViewerRequest(TViewerCommand Command)
{
    return RequestNameOf(Command) != nullptr;
}

QByteArray ViewerRequestLine(TViewerCommand Command)
{
    const TRequestName* Name = RequestNameOf(Command);
    return Name == nullptr ? QByteArray() : QByteArray(Name->Request) + '\n';
}

std::optional<TViewerCommand> ParseViewerRequest(const QByteArray& Line)
{
    for (const TRequestName& Name : RequestNames) {
        // The match is exact, case and length included: "toggle" is found, "Toggle" or "toggle\n"
        // is not, so the line break has to be cut off beforehand.
        if (Line == Name.Request)
            return Name.Command;
    }
    return std::nullopt;
}

QByteArray ViewerReplyLine()
{
    return QByteArrayLiteral("ok\n");
}

} // namespace Quillary
