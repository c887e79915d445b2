#include "expander/engine/PlaceholderEngine.h"

#include "common/core/ClassRegex.h"
#include "common/core/CommonTexts.h"
#include "common/core/Errors.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <memory>

namespace Fillora {

namespace {

// Without Unicode properties PCRE2's \w is ASCII only, as names are. No group: the name is
// the match without "${" and "}", and a value read for this pattern is read as for any name's.
const QString PlaceholderPattern = QStringLiteral(R"(\$\{\w+\})");

// Template text in which filling placeholders can join the template's own "$", "{" and "}"
// into a new placeholder: "${${a}}" once ${a} is "b", or "$${a}{b}" once ${a} is empty.
const QString JoiningPattern =
    QStringLiteral(R"(\$(?:\$\{\w+\})+\{(?:\w|\$\{\w+\})*\}|\$\{\w*\$\{\w+\}(?:\w|\$\{\w+\})*\})");

struct TPlaceholder
{
    qsizetype Offset;
    qsizetype Length;
    qsizetype NameIndex; // in Params; -1 for a name that is not there
};

bool IsAsciiLetter(QChar Char)
{
    return (Char >= u'A' && Char <= u'Z') || (Char >= u'a' && Char <= u'z');
}

bool IsName(const QString& Text)
{
    return !Text.isEmpty() && std::all_of(Text.begin(), Text.end(), [](QChar Char) {
        return IsAsciiLetter(Char) || (Char >= u'0' && Char <= u'9') || Char == u'_';
    });
}

// ASCII case is spelt out letter by letter: caseless matching would fold Unicode case as well
// and take "${ſ}" for "${s}", or the Kelvin sign for "k".
QString NamePattern(const QString& Name)
{
    PROGRAM_ASSERT(IsName(Name));
    QString Pattern = QStringLiteral(R"(\$\{)");
    for (const QChar Char : Name) {
        if (IsAsciiLetter(Char))
            Pattern += QStringLiteral("[%1%2]").arg(Char.toUpper(), Char.toLower());
        else
            Pattern += Char;
    }
    return Pattern + QStringLiteral(R"(\})");
}

QStringView MatchedName(const TRegex& Finder)
{
    return QStringView(Finder.Subject())
        .sliced(Finder.MatchedOffset() + 2, Finder.MatchedLength() - 3);
}

// Names are ASCII, so lower case is one unit for one; Key keeps its buffer from call to call.
const QString& LowerName(QStringView Name, QString& Key)
{
    Key.resize(Name.size());
    std::transform(Name.begin(), Name.end(), Key.begin(), [](QChar Char) {
        return Char >= u'A' && Char <= u'Z' ? QChar(Char.unicode() + 32) : Char;
    });
    return Key;
}

QList<TPlaceholder> FindPlaceholders(TRegex& Finder, const QStringList& Params)
{
    QHash<QString, qsizetype> NameIndexes;
    QString Key;
    for (qsizetype Index = Params.size() - 1; Index >= 0; --Index)
        NameIndexes.insert(LowerName(Params[Index], Key), Index);
    QList<TPlaceholder> Placeholders;
    for (bool Found = Finder.Match(); Found; Found = Finder.MatchAgain())
        Placeholders.append({Finder.MatchedOffset(), Finder.MatchedLength(),
                             NameIndexes.value(LowerName(MatchedName(Finder), Key), -1)});
    return Placeholders;
}

bool MayJoinPlaceholders(const QString& Text)
{
    TRegex Regex;
    Regex.SetPattern(JoiningPattern);
    Regex.SetSubject(Text);
    return Regex.Match();
}

// Text that could become part of a placeholder once inserted.
bool MayFormPlaceholders(const QString& Text)
{
    return Text.contains(u'$') || Text.contains(u'{') || Text.contains(u'}');
}

// Whether a placeholder of a name that has a value in this copy (index below ValueCount) is
// left in Copy: filling name after name would have replaced it.
bool HoldsFilledName(TRegex& Finder, const QString& Copy, const QStringList& Params,
                     qsizetype ValueCount)
{
    Finder.SetSubject(Copy);
    const QList<TPlaceholder> Left = FindPlaceholders(Finder, Params);
    return std::any_of(Left.begin(), Left.end(), [ValueCount](const TPlaceholder& Placeholder) {
        return Placeholder.NameIndex >= 0 && Placeholder.NameIndex < ValueCount;
    });
}

// The copy as filling name after name would make it, in one pass, for values that insert the same
// text at every placeholder. A placeholder that such texts form with their surroundings stays in
// the copy, where HoldsFilledName finds it; any other is the same whatever the order of filling.
void AppendFilledCopy(QString& Result, QStringView Template,
                      const QList<TPlaceholder>& Placeholders, const QStringList& Texts)
{
    qsizetype Copied = 0;
    for (const TPlaceholder& Placeholder : Placeholders) {
        if (Placeholder.NameIndex < 0 || Placeholder.NameIndex >= Texts.size())
            continue;
        Result += Template.sliced(Copied, Placeholder.Offset - Copied);
        Result += Texts[Placeholder.NameIndex];
        Copied = Placeholder.Offset + Placeholder.Length;
    }
    Result += Template.sliced(Copied);
}

// The whole expansion is bounded like one replacement, so that many values, each within the
// limit, cannot multiply it.
void AppendWithinLimit(QString& Result, const QString& Copy)
{
    if (Copy.size() > MaxReplaceResultLength - Result.size())
        throw EProgramError(CommonTexts::ReplaceResultTooLarge.arg(MaxReplaceResultLength));
    Result += Copy;
}

} // namespace

QStringList CollectParams(const QStringList& TemplateLines)
{
    QStringList Params;
    QSet<QString> Known; // in lower case
    QString Key;
    TRegex Finder;
    Finder.SetPattern(PlaceholderPattern);
    for (const QString& Line : TemplateLines) {
        Finder.SetSubject(Line);
        for (bool Found = Finder.Match(); Found; Found = Finder.MatchAgain()) {
            const QString& Lower = LowerName(MatchedName(Finder), Key);
            if (!Known.contains(Lower)) {
                Known.insert(Lower);
                Params.append(MatchedName(Finder).toString());
            }
        }
    }
    return Params;
}

QString LineForm(const QStringList& Lines)
{
    QString Text;
    for (const QString& Line : Lines)
        Text += Line + CommonTexts::LineBreak;
    return Text;
}

QString ExpandSnippet(const QString& TemplateLineForm, const QStringList& Params,
                      const QStringList& Values)
{
    const qsizetype NameCount = Params.size();
    if (NameCount == 0)
        return TemplateLineForm;
    QString Result;
    if (Values.isEmpty())
        return Result;
    // One pattern per name for the whole expansion, compiled only where a copy needs it.
    const auto NameRegexes = std::make_unique<TRegex[]>(NameCount);
    for (qsizetype Index = 0; Index < NameCount; ++Index)
        NameRegexes[Index].SetPattern(NamePattern(Params[Index]));
    TRegex Finder;
    Finder.SetPattern(PlaceholderPattern);
    Finder.SetSubject(TemplateLineForm);
    const QList<TPlaceholder> Placeholders = FindPlaceholders(Finder, Params);
    const bool MayJoin = MayJoinPlaceholders(TemplateLineForm);

    const qsizetype CopyCount = (Values.size() + NameCount - 1) / NameCount;
    Result.reserve(std::min(TemplateLineForm.size() * CopyCount, MaxReplaceResultLength));
    QList<TReplacement> Replacements;
    QStringList Texts;
    TRegex Checker;
    Checker.SetPattern(PlaceholderPattern);
    for (qsizetype First = 0; First < Values.size(); First += NameCount) {
        const qsizetype Count = std::min(NameCount, Values.size() - First);
        Replacements.clear();
        Texts.clear();
        bool Constant = true;
        bool MayForm = MayJoin;
        for (qsizetype Index = 0; Index < Count; ++Index) {
            Replacements.append(Finder.ParseReplacement(Values[First + Index]));
            Constant = Constant && Replacements.last().IsConstant();
            if (Constant) {
                Texts.append(Replacements.last().ConstantText());
                MayForm = MayForm || MayFormPlaceholders(Texts.last());
            }
        }
        if (Constant) {
            QString Copy;
            AppendFilledCopy(Copy, TemplateLineForm, Placeholders, Texts);
            if (!MayForm || !HoldsFilledName(Checker, Copy, Params, Count)) {
                AppendWithinLimit(Result, Copy);
                continue;
            }
        }
        // Name after name, each placeholder replaced in the text as the earlier ones left it.
        QString Working = TemplateLineForm;
        for (qsizetype Index = 0; Index < Count; ++Index) {
            NameRegexes[Index].SetSubject(Working);
            Working = NameRegexes[Index].Replace(Replacements[Index]);
        }
        AppendWithinLimit(Result, Working);
    }
    return Result;
}

} // namespace Fillora
