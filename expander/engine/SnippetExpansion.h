#pragma once

// The expansion as the result pane shows it while the user types values. A template of a few
// hundred lines with ten thousand values expands to megabytes; expanding all of it and handing
// it to the pane again on every keystroke would freeze the typing. The copies of a template do
// not depend on each other (each is what ExpandSnippet makes of its group of values alone), so
// a change of the values expands again only the groups around those that changed, and reports
// only the part of the shown text that changed. The shown text is the result text with every
// CR LF as LF, as a text box holds its lines. Lives as long as its window.

#include <QList>
#include <QString>
#include <QStringList>

namespace Fillora {

// Length characters at Start are replaced by Text.
struct TTextChange
{
    qsizetype Start = 0;
    qsizetype Length = 0;
    QString Text;
};

class TSnippetExpansion
{
public:
    // The template in line form and its names; the next SetValues shows all of it anew.
    void SetTemplate(const QString& TemplateLineForm, const QStringList& Params);
    // The change from the shown text of the last values to that of Values (lines of the values
    // box, without line breaks). Raises the engine's error when the values cannot be expanded;
    // the shown text is then to be emptied, and the next call shows all of it anew.
    TTextChange SetValues(const QStringList& Values);

private:
    // Consecutive groups expanded by one call of the engine, and the length of their text.
    struct TChunk
    {
        qsizetype Groups;
        qsizetype Length;
    };

    QString FTemplate;
    QStringList FParams;
    QStringList FValues;
    // The shown text in order; one chunk of no groups, the template, where it has no names.
    QList<TChunk> FChunks;
    bool FTemplateChanged = true;
};

} // namespace Fillora
