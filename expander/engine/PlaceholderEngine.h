#pragma once

// The placeholder engine of the expander, without any window: the names of a template's
// placeholders, and the template filled in with values. A placeholder is "${name}", a name being
// ASCII letters, digits and underscores, compared without regard to ASCII case. A value is a
// replacement text of the regex unit (ClassRegex.h), so "$$" gives "$" and "$0" the placeholder
// itself. Nothing here keeps state between calls, and nothing fails on any input; only Params
// that are not names raise EProgramError, as a broken invariant.

#include <QString>
#include <QStringList>

namespace Fillora {

// The names of the template's placeholders, in order of first occurrence, each as first written.
QStringList CollectParams(const QStringList& TemplateLines);
// Every line followed by CR LF, the last one too; empty for no lines.
QString LineForm(const QStringList& Lines);
// The filled-in copies of TemplateLineForm, one per group of Params.size() values.
// Within a copy the names are filled in the order of Params, each in one pass from the start that
// goes on behind every inserted value: a value may bring a placeholder of a later name, which the
// later value fills, while a placeholder of its own or an earlier name stays. The copy of an
// incomplete last group keeps the placeholders that got no value as written. No names give the
// template alone; names and no values give the empty text.
QString ExpandSnippet(const QString& TemplateLineForm, const QStringList& Params,
                      const QStringList& Values);

} // namespace Fillora
