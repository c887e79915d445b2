// The expander's placeholder engine on the large template, without its window.

#include "bench/LargeTemplate.h"
#include "bench/Measurements.h"
#include "expander/engine/PlaceholderEngine.h"

using namespace Fillora;

// The expander's work on every change of the values: a template of 300 lines with 20 names and
// 10,000 values, 500 copies.
void MeasureExpansion(TReport& Report)
{
    const QStringList Lines = LargeTemplateLines();
    const QString Template = LineForm(Lines);
    QStringList Params;
    Report.Add("expand_collect_params", "expander: collect names of 300 lines", 0,
               MedianMilliseconds(20, [&] { Params = CollectParams(Lines); }), "ms");
    const QStringList Values = LargeValues(QStringLiteral("値%1"));
    const QStringList DollarValues = LargeValues(QStringLiteral("US$$%1"));
    Report.Add("expand_snippet", "expander: expand 10,000 values, median", 0,
               MedianMilliseconds(7, [&] { ExpandSnippet(Template, Params, Values); }), "ms", 50);
    // A "$" in every value: each copy is checked for placeholders that the values formed.
    Report.Add("expand_snippet_dollar", "  values with \"$$\", median", 0,
               MedianMilliseconds(3, [&] { ExpandSnippet(Template, Params, DollarValues); }), "ms",
               50);
    // One call per copy, as a window that expands only the copies that changed does.
    const auto ByCopy = [&] {
        for (qsizetype First = 0; First < Values.size(); First += Params.size())
            ExpandSnippet(Template, Params, Values.mid(First, Params.size()));
    };
    Report.Add("expand_snippet_by_copy", "  one call per copy, all 500, median", 0,
               MedianMilliseconds(7, ByCopy), "ms");
}
