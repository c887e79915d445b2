#include "expander/engine/SnippetExpansion.h"

#include "expander/engine/PlaceholderEngine.h"

#include <algorithm>

namespace Fillora {

namespace {

// A call of the engine reads the whole template before it fills a copy: a few groups per call
// share that cost, while a keystroke in one value still expands no more than these.
constexpr qsizetype GroupsPerCall = 8;

qsizetype GroupCount(qsizetype ValueCount, qsizetype GroupSize)
{
    return (ValueCount + GroupSize - 1) / GroupSize;
}

// The groups [First, OldEnd) of the old values give way to the groups [First, NewEnd) of the
// new ones; the groups before and after are the same in both.
struct TGroupChange
{
    qsizetype First;
    qsizetype OldEnd;
    qsizetype NewEnd;
};

TGroupChange ChangedGroups(const QStringList& Old, const QStringList& New, qsizetype GroupSize)
{
    const qsizetype Shorter = std::min(Old.size(), New.size());
    qsizetype Prefix = 0;
    while (Prefix < Shorter && Old[Prefix] == New[Prefix])
        ++Prefix;
    qsizetype Suffix = 0;
    while (Suffix < Shorter - Prefix &&
           Old[Old.size() - 1 - Suffix] == New[New.size() - 1 - Suffix])
        ++Suffix;
    // The common end keeps its groups only where they still line up.
    if ((New.size() - Old.size()) % GroupSize != 0)
        Suffix = 0;
    return {Prefix / GroupSize, GroupCount(Old.size() - Suffix, GroupSize),
            GroupCount(New.size() - Suffix, GroupSize)};
}

} // namespace

void TSnippetExpansion::SetTemplate(const QString& TemplateLineForm, const QStringList& Params)
{
    FTemplate = TemplateLineForm;
    FParams = Params;
    FTemplateChanged = true;
}

TTextChange TSnippetExpansion::SetValues(const QStringList& Values)
{
    const qsizetype N = FParams.size();
    if (!FTemplateChanged && (N == 0 || Values == FValues))
        return {};

    // Chunks [FirstChunk, EndChunk) give way to the groups [FirstGroup, NewEndGroup).
    TTextChange Change;
    qsizetype FirstChunk = 0;
    qsizetype EndChunk = 0;
    qsizetype FirstGroup = 0;
    qsizetype NewEndGroup = N == 0 ? 0 : GroupCount(Values.size(), N);
    if (FTemplateChanged) {
        for (; EndChunk < FChunks.size(); ++EndChunk)
            Change.Length += FChunks[EndChunk].Length;
    } else {
        const TGroupChange Groups = ChangedGroups(FValues, Values, N);
        qsizetype Group = 0;
        for (; FirstChunk < FChunks.size() && Group + FChunks[FirstChunk].Groups <= Groups.First;
             ++FirstChunk) {
            Group += FChunks[FirstChunk].Groups;
            Change.Start += FChunks[FirstChunk].Length;
        }
        FirstGroup = Group;
        for (EndChunk = FirstChunk; Group < Groups.OldEnd; ++EndChunk) {
            Group += FChunks[EndChunk].Groups;
            Change.Length += FChunks[EndChunk].Length;
        }
        NewEndGroup = Group + Groups.NewEnd - Groups.OldEnd;
    }

    QList<TChunk> NewChunks;
    if (N == 0) {
        Change.Text = FTemplate;
        NewChunks.append({0, Change.Text.size()});
    }
    try {
        for (qsizetype Group = FirstGroup; Group < NewEndGroup; Group += GroupsPerCall) {
            const qsizetype Groups = std::min(GroupsPerCall, NewEndGroup - Group);
            const QString Text =
                ExpandSnippet(FTemplate, FParams, Values.mid(Group * N, Groups * N));
            NewChunks.append({Groups, Text.size()});
            Change.Text += Text;
        }
    } catch (...) {
        // The caller shows nothing now; the next values are shown anew in full.
        FChunks.clear();
        FValues.clear();
        FTemplateChanged = true;
        throw;
    }
    FChunks = FChunks.mid(0, FirstChunk) + NewChunks + FChunks.mid(EndChunk);
    FValues = Values;
    FTemplateChanged = false;
    return Change;
}

} // namespace Fillora
