// The viewer's catalogue on a synthetic library: the scan beside find, the memory of the
// catalogue and its tree, and keystrokes with the tree shown as the main window shows it.

#include "bench/Measurements.h"
#include "bench/SyntheticLibrary.h"
#include "viewer/catalogue/SnippetCatalogue.h"
#include "viewer/catalogue/SnippetTreeModel.h"
#include "viewer/window/SnippetTreeDelegate.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <climits>
#include <cmath>
#include <fcntl.h>
#include <malloc.h>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Quillary;

namespace {

const QString FileMask = QStringLiteral("*.snippet");

// Runs find over Root as a user would, its list written to OutputPath, and returns the
// milliseconds it took. A spawn (vfork and exec) costs the same whatever this process holds.
double RunFind(const QString& Root, const char* OutputPath)
{
    const QByteArray RootName = QFile::encodeName(Root);
    char Find[] = "find", Iname[] = "-iname", Pattern[] = "*.snippet";
    char* Arguments[] = {Find, const_cast<char*>(RootName.constData()), Iname, Pattern, nullptr};
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 1, OutputPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QElapsedTimer Timer;
    Timer.start();
    pid_t Pid = 0;
    int Status = 0;
    if (posix_spawnp(&Pid, Find, &Actions, nullptr, Arguments, environ) != 0 ||
        waitpid(Pid, &Status, 0) != Pid || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
        qFatal("find failed");
    const double Time = Milliseconds(Timer);
    posix_spawn_file_actions_destroy(&Actions);
    return Time;
}

int CountLines(const QString& Path)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(Path));
    return int(File.readAll().count('\n'));
}

// A figure of /proc/self/status that it gives in kB, such as VmRSS, in MiB.
double StatusMegabytes(const QByteArray& Name)
{
    QFile Status(QStringLiteral("/proc/self/status"));
    if (Status.open(QIODevice::ReadOnly)) {
        for (QByteArray Line = Status.readLine(); !Line.isEmpty(); Line = Status.readLine()) {
            if (Line.startsWith(Name + ':'))
                return Line.mid(Name.size() + 1).trimmed().split(' ').first().toDouble() / 1024;
        }
    }
    qFatal("no %s in /proc/self/status", Name.constData());
}

// Makes VmHWM start again from the present VmRSS, so that it shows the peak of one step.
void ResetPeakResidentSize()
{
    QFile ClearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (!ClearRefs.open(QIODevice::WriteOnly) || ClearRefs.write("5") != 1)
        qFatal("cannot reset the peak resident size");
}

double HeapMegabytes()
{
    const struct mallinfo2 Info = mallinfo2();
    return (Info.uordblks + Info.hblkhd) / 1048576.0;
}

struct TKeystrokeTimes
{
    std::vector<double> Refresh; // narrowing, the tree model and the first snippet selected
    std::vector<double> View;    // expanding every node, laying the view out and painting it
    std::vector<double> Total;
    int FewestSnippets = INT_MAX;
    int MostSnippets = 0;
};

// Types the keystrokes Passes times; with a view, every node is expanded after each refresh
// and the pending events (layout, painting) are processed, as the main window would.
TKeystrokeTimes TypeKeystrokes(TSnippetCatalogue& Catalogue, const QString& Root, QTreeView* View,
                               int Passes)
{
    TKeystrokeTimes Times;
    const QList<TKeystroke> Keystrokes = TypedKeystrokes();
    for (int Pass = 0; Pass < Passes; ++Pass) {
        for (const TKeystroke& Keystroke : Keystrokes) {
            QElapsedTimer Timer;
            Timer.start();
            Catalogue.RefreshSnippetTree(Keystroke.Word1, Keystroke.Word2, Root);
            const double Refresh = Milliseconds(Timer);
            if (View) {
                View->expandAll();
                QApplication::processEvents();
            }
            Times.Total.push_back(Milliseconds(Timer));
            Times.Refresh.push_back(Refresh);
            Times.View.push_back(Times.Total.back() - Refresh);
            Times.FewestSnippets =
                std::min(Times.FewestSnippets, Catalogue.NarrowedSnippetList().Count());
            Times.MostSnippets =
                std::max(Times.MostSnippets, Catalogue.NarrowedSnippetList().Count());
        }
    }
    return Times;
}

std::optional<double> TargetAt(int SnippetCount,
                               std::initializer_list<std::pair<int, double>> Targets)
{
    for (const auto& [Count, Target] : Targets) {
        if (Count == SnippetCount)
            return Target;
    }
    return {};
}

// Four images of the main window's size, drawn with transparency as its own are.
QList<QIcon> ImageList()
{
    QList<QIcon> Images;
    for (const QColor Color : {Qt::darkYellow, Qt::yellow, Qt::darkBlue, Qt::blue}) {
        QPixmap Image(16, 16);
        Image.fill(Qt::transparent);
        QPainter Painter(&Image);
        Painter.setRenderHint(QPainter::Antialiasing);
        Painter.setBrush(Color);
        Painter.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 2, 2);
        Images.append(QIcon(Image));
    }
    return Images;
}

} // namespace

void MeasureCatalogue(TReport& Report, int N)
{
    QTemporaryDir Directory;
    const QString Root = Directory.filePath(QStringLiteral("snippet"));
    QElapsedTimer Timer;
    Timer.start();
    QDir().mkdir(Root);
    const TSyntheticLibrary Library = GenerateSyntheticLibrary(Root, N);
    Report.Add("generate", "library: generated in", N, Milliseconds(Timer), "ms");
    // A tree written moments ago is still being written back, which slows find more than the
    // scan; both are measured on a settled tree, as a user's library is.
    ::sync();
    Report.Add("directories", QStringLiteral("  directories, %1 levels").arg(Library.MaxDepth), N,
               Library.DirectoryCount);
    Report.Add("other_files", "  files with other extensions", N, Library.OtherFileCount);

    // The first scan warms the cache and is the one whose memory counts: the catalogue and
    // its tree with every snippet in it, the view's own data left out.
    malloc_trim(0);
    TSnippetCatalogue Catalogue;
    ResetPeakResidentSize();
    const double ResidentBefore = StatusMegabytes("VmRSS");
    const double HeapBefore = HeapMegabytes();
    if (!Catalogue.ScanSnippetFiles(Root, FileMask))
        qFatal("scan failed");
    Catalogue.RefreshSnippetTree(QString(), QString(), Root);
    Report.Add("memory_peak_rss", "memory: peak RSS growth (VmHWM)", N,
               StatusMegabytes("VmHWM") - ResidentBefore, "MiB");
    Report.Add("memory_heap", "memory: heap growth, after (mallinfo2)", N,
               HeapMegabytes() - HeapBefore, "MiB");

    const QString FindList = Directory.filePath(QStringLiteral("find.txt"));
    RunFind(Root, QFile::encodeName(FindList).constData());
    Report.Add("scan_find_count_difference", "files found by only one of scan, find", N,
               std::abs(CountLines(FindList) - Catalogue.AllSnippetList().Count()), "", 0);

    // Each scan by a new catalogue, as at start-up; alternated with find, so that a change
    // in the machine's load falls on both alike.
    std::vector<double> ScanTimes;
    std::vector<double> FindTimes;
    for (int I = 0; I < 7; ++I) {
        FindTimes.push_back(RunFind(Root, "/dev/null"));
        TSnippetCatalogue Fresh;
        Timer.start();
        const bool Found = Fresh.ScanSnippetFiles(Root, FileMask);
        ScanTimes.push_back(Milliseconds(Timer));
        if (!Found)
            qFatal("scan failed");
    }
    Report.Add("scan", "scan: search + sort + records, median", N, Median(ScanTimes), "ms");
    Report.Add("find", "scan: find -iname '*.snippet', median", N, Median(FindTimes), "ms");
    Report.Add("scan_find_ratio", "scan: scan / find", N, Median(ScanTimes) / Median(FindTimes), "",
               TargetAt(N, {{10'000, 0.8}, {100'000, 0.8}, {1'000'000, 0.8}}));

    Report.Add("load_average", "machine: load average over 1 minute", N, LoadAverage());
    const int Passes = std::clamp(50'000 / N, 2, 10);
    const TKeystrokeTimes Alone = TypeKeystrokes(Catalogue, Root, nullptr, Passes);

    QTreeView View;
    View.setModel(&Catalogue.TreeModel());
    View.setSelectionModel(&Catalogue.SelectionModel());
    TSnippetTreeDelegate Delegate(ImageList());
    View.setItemDelegate(&Delegate);
    View.setUniformRowHeights(true);
    View.setRootIsDecorated(false);
    View.setIndentation(19);
    View.setIconSize(QSize(16, 16));
    View.setHeaderHidden(true);
    View.resize(345, 474);
    View.show();
    View.expandAll();
    QApplication::processEvents();
    const TKeystrokeTimes Shown = TypeKeystrokes(Catalogue, Root, &View, Passes);

    Report.Add("keystroke_median",
               QStringLiteral("keystroke: median of %1").arg(Shown.Total.size()), N,
               Median(Shown.Total), "ms", TargetAt(N, {{10'000, 2}, {100'000, 16}}));
    Report.Add("keystroke_p95", "keystroke: 95th percentile", N, Percentile(Shown.Total, 95), "ms");
    Report.Add("keystroke_refresh_median", "  refresh (narrow, tree, select), median", N,
               Median(Shown.Refresh), "ms");
    Report.Add("keystroke_view_median", "  view (expand all, layout, paint), median", N,
               Median(Shown.View), "ms");
    Report.Add("keystroke_view_p95", "  view, 95th percentile", N, Percentile(Shown.View, 95),
               "ms");
    // The least any keystroke pays: the visible rows painted again, nothing else changed.
    const double Repaint = MedianMilliseconds(100, [&] {
        View.viewport()->update();
        QApplication::processEvents();
    });
    Report.Add("repaint_median", "  repaint alone, nothing changed, median", N, Repaint, "ms");
    Report.Add("keystroke_without_view_median", "  refresh with no view attached, median", N,
               Median(Alone.Refresh), "ms");
    Report.Add("narrowed_fewest", "  narrowed snippets, fewest", N, Shown.FewestSnippets);
    Report.Add("narrowed_most", "  narrowed snippets, most", N, Shown.MostSnippets);
}
