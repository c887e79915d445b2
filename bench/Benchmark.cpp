// Measures the start-up and per-use costs of both programs on synthetic data: the viewer's
// settings, snippet texts, and catalogue (scan, one keystroke with its tree shown, memory) for
// each library size on the command line, 10,000 and 100,000 snippets when none is given; the
// expander's placeholder engine and its window on a large template.
// Prints a table for people, then one JSON line for machines.

#include "bench/Measurements.h"
#include "common/ui/GuardedApplication.h"

#include <QFile>
#include <QTemporaryDir>
#include <clocale>

namespace {

QList<int> SnippetCounts(const QStringList& Arguments)
{
    QList<int> Counts;
    for (const QString& Argument : Arguments.mid(1)) {
        bool Valid = false;
        Counts.append(Argument.toInt(&Valid));
        if (!Valid || Counts.last() < 1)
            qFatal("usage: Benchmark [SNIPPET-COUNT...]");
    }
    return Counts.isEmpty() ? QList<int>{10'000, 100'000} : Counts;
}

} // namespace

int main(int Argc, char** Argv)
{
    // The windows need a platform, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TGuardedApplication Application(Argc, Argv);
    std::setlocale(LC_ALL, "");
    // The expander's window keeps its placement as the program does: in directories of our own,
    // every run starts from the same window and leaves nothing in the user's.
    const QTemporaryDir Home;
    for (const char* Variable : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"})
        qputenv(Variable, QFile::encodeName(Home.path()));

    TReport Report(QStringLiteral("Quillary"));
    MeasureSettingsAndTexts(Report);
    MeasureExpansion(Report);
    for (const int Count : SnippetCounts(Application.arguments()))
        MeasureCatalogue(Report, Count);
    // After the catalogues: memory that the window freed, taken again by a catalogue, would be
    // missing from its figures.
    MeasureExpanderWindow(Report);
    Report.Print();
    return 0;
}
