// The placeholder engine and the incremental expansion: values "$0" give the template back;
// after each change of the values, the text shown by applying the incremental changes equals
// the whole expansion made afresh (CR LF as LF). Fields: template, then values boxes, one per
// keystroke; both split into lines as the expander reads them.

#include "common/core/Errors.h"
#include "common/core/TextFile.h"
#include "expander/engine/PlaceholderEngine.h"
#include "expander/engine/SnippetExpansion.h"
#include "fuzz/FuzzInput.h"

using namespace Fillora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    TFuzzInput Input(Data, Size);
    const QStringList TemplateLines = SplitLines(Input.Text());
    const QStringList Params = CollectParams(TemplateLines);
    const QString Template = LineForm(TemplateLines);

    try {
        FUZZ_CHECK(ExpandSnippet(Template, Params,
                                 QStringList(Params.size(), QStringLiteral("$0"))) == Template);
    } catch (const EProgramError&) {
        FUZZ_CHECK(false && "values that give each placeholder itself cannot fail");
    }

    TSnippetExpansion Expansion;
    Expansion.SetTemplate(Template, Params);
    QString Shown;
    while (!Input.AtEnd()) {
        const QStringList Values = SplitLines(Input.Text());
        try {
            const TTextChange Change = Expansion.SetValues(Values);
            FUZZ_CHECK(Change.Start >= 0 && Change.Length >= 0 &&
                       Change.Start + Change.Length <= Shown.size());
            Shown.replace(Change.Start, Change.Length, Change.Text);
        } catch (const EProgramError&) {
            Shown.clear();
            continue;
        }
        QString Whole;
        try {
            Whole = ExpandSnippet(Template, Params, Values);
        } catch (const EProgramError&) {
            // Each group alone fits, all of them together do not.
            continue;
        }
        FUZZ_CHECK(Shown == Whole.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    return 0;
}
