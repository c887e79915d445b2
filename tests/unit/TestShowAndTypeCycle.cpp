// The viewer window's order of events, fed as the window would and read back as the work the
// cycle asked for.

#include "viewer/cycle/ShowAndTypeCycle.h"

#include <QQueue>
#include <QTest>
#include <utility>

using namespace Quillary;

namespace {

using TTurn = TShowAndTypeCycle::TTurn;

// Records what the cycle asks for; its tree and selection answer as the real view does.
class TFakeWindow : public TShowAndTypeCycle::TWindow
{
public:
    // The cycle is handed its window before Turns, Log and Selected are constructed, so its
    // constructor must not call back into this object.
    TShowAndTypeCycle Cycle{*this};
    // Stands in for the event loop: a turn waits here until a script's "turns" step, so other
    // events can come between the request and its turn.
    QQueue<TTurn> Turns;
    QStringList Log;
    bool Shown = false;
    bool ModalOpen = false;
    // A directory watch has kept the catalogue as the disk is.
    bool Current = false;
    QString Selected;

    void QueueTurn(TTurn Turn) override
    {
        Turns.enqueue(Turn);
        Log << (Turn == TTurn::Rescan ? "queue rescan" : "queue click");
    }
    bool IsShown() const override { return Shown; }
    bool IsModalOpen() const override { return ModalOpen; }
    // Calls back into the cycle while Shown() is still running. The rows expect "clear" with no
    // "refresh" after it, so this echo must not count as typing.
    void ClearView() override
    {
        Log << "clear";
        // Emptying the keyword box raises its change.
        Cycle.KeywordsChanged(false);
    }
    bool IsCatalogueCurrent() override { return Current; }
    void ScanSnippetFiles() override { Log << "scan"; }
    // Reports a selection even when "first" was selected already, so each refresh is followed by
    // one "preview" in the expected logs.
    void RefreshSnippetTree() override
    {
        Log << "refresh";
        // The view selects the first match.
        Selected = "first";
        Cycle.SelectionChanged();
    }
    void PreviewSelection() override { Log << "preview"; }
    // Logs the request in either case, but calls back only when the path differs. After a refresh,
    // "select b" therefore brings a preview and "select first" brings none.
    void SelectSnippet(const QString& Path) override
    {
        Log << "select " + Path;
        // The view tells only a change.
        if (std::exchange(Selected, Path) != Path)
            Cycle.SelectionChanged();
    }
    QString SelectedSnippetPath() const override { return Selected; }
    void UseSnippet(const QString& Path) override { Log << "use " + Path; }

    // Turns one word of a script into the calls the window would make. The flags the cycle can
    // query are set here, so their order relative to the call matters.
    void Feed(const QString& Event)
    {
        if (Event == "show") {
            // Shown is still false during this call, so whatever the cycle asks or clears in it
            // meets a window that is not yet shown.
            Cycle.Shown();
            Shown = true;
        } else if (Event == "hide") {
            Shown = false;
        } else if (Event == "paint") {
            Cycle.Painted();
        } else if (Event == "turns") {
            // Runs until the queue is empty, including turns queued by a turn. A rescan that
            // queued itself again under an open dialog would keep this loop from ending.
            while (!Turns.isEmpty())
                Cycle.Turn(Turns.dequeue());
        } else if (Event == "dialog") {
            ModalOpen = true;
        } else if (Event == "dialog closed") {
            ModalOpen = false;
        } else if (Event == "F5") {
            Cycle.Rescan();
        } else if (Event == "key") {
            Cycle.KeywordsChanged(false);
        } else if (Event == "commit in a click") {
            Cycle.KeywordsChanged(true);
        } else if (Event.startsWith("press ")) {
            // The path is what follows the six characters of "press "; nothing after them means a
            // press on no snippet.
            Cycle.MousePressed(Event.mid(6));
        } else if (Event == "double click") {
            if (!Cycle.MouseDoubleClicked())
                Log << "double click to the view";
        } else if (Event == "selection") {
            // Reports a change without touching Selected, unlike "pick", which sets the path first
            // so that a later rescan can restore it.
            Cycle.SelectionChanged();
        } else if (Event.startsWith("pick ")) {
            Selected = Event.mid(5);
            Cycle.SelectionChanged();
        } else if (Event == "watched") {
            Current = true;
        } else if (Event == "disk changed") {
            // Cleared before the call, so the cycle already gets the new answer if it asks during
            // the notice.
            Current = false;
            Cycle.CatalogueOutdated();
        } else if (Event == "records changed") {
            Cycle.CatalogueChanged();
        } else {
            QFAIL(qPrintable("unknown event " + Event));
        }
    }
};

// Splits at a comma followed by a blank, so no step may contain that pair. "press , turns" gives
// "press " with its trailing blank, which Feed needs to recognise the prefix.
QStringList Steps(const char* Text)
{
    return QString::fromUtf8(Text).split(", ", Qt::SkipEmptyParts);
}

} // namespace

class TestShowAndTypeCycle : public QObject
{
    Q_OBJECT

private slots:
    void EventsGiveTheWorkInOrder_data();
    void EventsGiveTheWorkInOrder();
};

void TestShowAndTypeCycle::EventsGiveTheWorkInOrder_data()
{
    QTest::addColumn<QStringList>("Events");
    QTest::addColumn<QStringList>("Work");

    QTest::newRow("the hot key, then keys during the rescan: one scan narrows by them all")
        << Steps("show, key, paint, key, paint, key, turns")
        << Steps("clear, queue rescan, scan, refresh, preview");
    QTest::newRow("keys after the rescan narrow one by one")
        << Steps("show, paint, turns, key, key")
        << Steps("clear, queue rescan, scan, refresh, preview, refresh, preview, refresh, preview");
    // The first rescan's turn finds the window hidden and is dropped without a scan; the second
    // show clears and queues anew.
    QTest::newRow("hidden before the rescan's turn: the next show scans")
        << Steps("show, paint, hide, turns, show, paint, turns")
        << Steps("clear, queue rescan, clear, queue rescan, scan, refresh, preview");
    // Each paint queues a rescan again after the dialog made the previous turn lapse: three
    // requests, one scan.
    QTest::newRow("a dialog open at the rescan's turn: it waits for the next paint")
        << Steps("show, paint, dialog, turns, paint, turns, dialog closed, paint, turns")
        << Steps("clear, queue rescan, queue rescan, queue rescan, scan, refresh, preview");
    QTest::newRow("F5 before the first paint scans at once, and the paint adds nothing")
        << Steps("show, F5, paint, turns") << Steps("clear, scan, refresh, preview");
    // Two commits share one click turn. The press names "a" before the tree narrows; the turn then
    // refreshes, which selects "first", and moves the selection to "a", giving two previews. The
    // double click uses "a" although the tree has changed.
    QTest::newRow("a click that commits a composition chooses from the tree seen, then narrows")
        << Steps("show, paint, turns, commit in a click, commit in a click, press a, turns, "
                 "double click")
        << Steps("clear, queue rescan, scan, refresh, preview, queue click, refresh, preview, "
                 "select a, preview, use a");
    QTest::newRow("a press on no snippet during a commit chooses nothing")
        << Steps("show, paint, turns, commit in a click, press , turns, double click")
        << Steps("clear, queue rescan, scan, refresh, preview, queue click, refresh, preview, "
                 "double click to the view");
    // The click turn runs but logs no work, since the rescan still to come will refresh with the
    // same words.
    QTest::newRow("a commit in a click before the rescan leaves the narrowing to the rescan")
        << Steps("show, commit in a click, press a, turns, paint, turns")
        << Steps("clear, queue click, queue rescan, scan, refresh, preview");
    QTest::newRow("a plain click chooses nothing for the double click")
        << Steps("show, paint, turns, press a, double click")
        << Steps("clear, queue rescan, scan, refresh, preview, double click to the view");
    QTest::newRow("a key after the click forgets the snippet it chose")
        << Steps("show, paint, turns, commit in a click, press a, turns, key, double click")
        << Steps("clear, queue rescan, scan, refresh, preview, queue click, refresh, preview, "
                 "select a, preview, refresh, preview, double click to the view");
    QTest::newRow("a selection of the user's own previews; changed records narrow again")
        << Steps("show, paint, turns, selection, records changed")
        << Steps("clear, queue rescan, scan, refresh, preview, preview, refresh, preview");
    // Even a current catalogue goes through the rescan's turn, which then skips only the scan; the
    // key before the paint adds no refresh of its own.
    QTest::newRow("a watched catalogue is narrowed on the hot key, not scanned")
        << Steps("watched, show, key, paint, turns, key")
        << Steps("clear, queue rescan, refresh, preview, refresh, preview");
    // The key typed while the rescan is queued adds no refresh. The refresh after the scan selects
    // "first", so "select b" is needed to bring the user's choice back.
    QTest::newRow("a change on the disk under the user's eyes rescans, keeping the selection")
        << Steps("watched, show, paint, turns, pick b, disk changed, key, turns")
        << Steps("clear, queue rescan, refresh, preview, preview, queue rescan, scan, refresh, "
                 "preview, select b, preview");
    QTest::newRow("a change while hidden is scanned by the next show")
        << Steps("watched, show, paint, turns, hide, disk changed, show, paint, turns")
        << Steps("clear, queue rescan, refresh, preview, clear, queue rescan, scan, refresh, "
                 "preview");
    // The refresh has already selected "first", the path to be kept, so restoring it is logged but
    // brings no second preview.
    QTest::newRow("a change under a dialog waits for it to close")
        << Steps("watched, show, paint, turns, dialog, disk changed, turns, dialog closed, paint, "
                 "turns")
        << Steps("clear, queue rescan, refresh, preview, queue rescan, queue rescan, scan, "
                 "refresh, preview, select first");
    // The first change comes before the paint that queues the rescan, the second while it is
    // queued; one scan covers both.
    QTest::newRow("changes after a show's own rescan is asked for add none")
        << Steps("show, disk changed, paint, disk changed, turns")
        << Steps("clear, queue rescan, scan, refresh, preview");
}

void TestShowAndTypeCycle::EventsGiveTheWorkInOrder()
{
    QFETCH(QStringList, Events);
    QFETCH(QStringList, Work);
    // Each row gets a new window and cycle, so no turn, flag or selection carries over from the
    // row before.
    TFakeWindow Window;
    for (const QString& Event : Events)
        Window.Feed(Event);
    QCOMPARE(Window.Log, Work);
}

QTEST_GUILESS_MAIN(TestShowAndTypeCycle)
#include "TestShowAndTypeCycle.moc"
