// The expander's window with a large input: the template of 300 lines with 20 names and the
// 10,000 values of the engine's figures (LargeTemplate.h). A change is one edit in the values
// box with all that it sets off: the change handler, the expansion, the result pane's update,
// and the layout and painting that follow.

#include "bench/LargeTemplate.h"
#include "bench/Measurements.h"
#include "common/core/TextFile.h"
#include "expander/engine/PlaceholderEngine.h"
#include "expander/window/FormMain.h"
#include "expander/window/PlainTextView.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <functional>
#include <vector>

using namespace Fillora;

namespace {

// Budget of one change, as the user feels it while typing.
constexpr double ChangeTarget = 50;

QPlainTextEdit* ValuesBox(const TMainForm& Form)
{
    return Form.findChild<QPlainTextEdit*>(QStringLiteral("MemoParams"));
}

TPlainTextView* ResultPane(const TMainForm& Form)
{
    return Form.findChild<TPlainTextView*>(QStringLiteral("RichEditAfter"));
}

void PressKey(QWidget* Target, int Key, const QString& Text)
{
    QKeyEvent Press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(Target, &Press);
    QKeyEvent Release(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(Target, &Release);
}

// The milliseconds from the change until the window has drawn it.
double TimeChange(const std::function<void()>& Change)
{
    QElapsedTimer Timer;
    Timer.start();
    Change();
    QApplication::processEvents();
    return Milliseconds(Timer);
}

// Keys pressed at the start of value lines spread over the box; the cursor is placed outside
// the measurement.
std::vector<double> TimeKeys(TMainForm& Form, int Key, const QString& Text)
{
    QPlainTextEdit* Box = ValuesBox(Form);
    std::vector<double> Times;
    for (int Line = 137; Line < 10'000; Line += 331) {
        Box->setTextCursor(QTextCursor(Box->document()->findBlockByNumber(Line)));
        Times.push_back(TimeChange([&] { PressKey(Box, Key, Text); }));
    }
    return Times;
}

// Key: which values, for the keys of their rows; Label: the row of the paste; Format: the values
// as LargeValues makes them; Target: the budget of a change.
void MeasureValues(TReport& Report, const QString& Template, const QString& Key,
                   const QString& Label, const QString& Format, double Target)
{
    TMainForm Form({Template});
    Form.show();
    QApplication::processEvents();
    const QString Values = LargeValues(Format).join(u'\n');
    Report.Add(Key + "_paste", Label, 0, TimeChange([&] { ValuesBox(Form)->setPlainText(Values); }),
               "ms");
    Report.Add(Key + "_result_lines", "  lines of the result", 0,
               ResultPane(Form)->Text().count(u'\n'));

    const std::vector<double> Typed = TimeKeys(Form, Qt::Key_X, QStringLiteral("x"));
    Report.Add(Key + "_keystroke_median",
               QStringLiteral("  character typed in a value, median of %1").arg(Typed.size()), 0,
               Median(Typed), "ms", Target);
    Report.Add(Key + "_keystroke_max", "  character typed in a value, slowest", 0,
               Percentile(Typed, 100), "ms");
    const std::vector<double> Entered = TimeKeys(Form, Qt::Key_Return, QStringLiteral("\r"));
    Report.Add(Key + "_enter_median", "  Enter: later groups shift, median", 0, Median(Entered),
               "ms", Target);
    const std::vector<double> Removed = TimeKeys(Form, Qt::Key_Backspace, QString());
    Report.Add(Key + "_backspace_median", "  Backspace: a value removed, median", 0,
               Median(Removed), "ms", Target);
    Report.Add(Key + "_repaint_median", "  repaint alone, nothing changed, median", 0,
               MedianMilliseconds(20,
                                  [&] {
                                      ResultPane(Form)->viewport()->update();
                                      ValuesBox(Form)->viewport()->update();
                                      QApplication::processEvents();
                                  }),
               "ms");
    // Last, since it closes the window.
    Report.Add(Key + "_copy", "  Copy: the result on the clipboard", 0, TimeChange([&] {
                   Form.findChild<QAction*>(QStringLiteral("ActionCopyText"))->trigger();
               }),
               "ms");
}

// A key in the template collects its names again and puts them back as the values.
void MeasureTemplateKeystroke(TReport& Report, const QString& Template)
{
    TMainForm Form({Template});
    Form.show();
    QApplication::processEvents();
    auto* Pane = Form.findChild<QTextEdit*>(QStringLiteral("RichEditBefore"));
    std::vector<double> Times;
    for (int Line = 5; Line < 300; Line += 29) {
        Pane->setTextCursor(QTextCursor(Pane->document()->findBlockByNumber(Line)));
        Times.push_back(TimeChange([&] { PressKey(Pane, Qt::Key_X, QStringLiteral("x")); }));
    }
    Report.Add("template_keystroke_median", "expander window: key in the template, median", 0,
               Median(Times), "ms", ChangeTarget);
}

} // namespace

void MeasureExpanderWindow(TReport& Report)
{
    QTemporaryDir Directory;
    const QString Template = Directory.filePath(QStringLiteral("large.snippet"));
    WriteUserFile(Template, LineForm(LargeTemplateLines()), TTextEncoding::Utf8);

    Report.Add("load_average", "machine: load average over 1 minute", 0, LoadAverage());
    MeasureValues(Report, Template, QStringLiteral("plain"),
                  QStringLiteral("expander window: 10,000 plain values pasted"),
                  QStringLiteral("値%1"), ChangeTarget);
    // A "$" in every value: each copy is checked for placeholders that the values formed.
    MeasureValues(Report, Template, QStringLiteral("dollar"),
                  QStringLiteral("expander window: 10,000 \"$$\" values pasted"),
                  QStringLiteral("US$$%1"), ChangeTarget);
    MeasureTemplateKeystroke(Report, Template);
}
