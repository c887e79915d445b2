#pragma once

// A regular expression over PCRE2 for the placeholder test and the placeholder engine. The
// subject is matched as UTF-8, but every offset and length given out counts UTF-16 units of the
// QString subject, so callers never see the UTF-8 form. The pattern is compiled on the first
// match after it or its options change.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;

// A replacement text read once for one pattern, whose groups decide what "$12" or "${name}"
// stands for, so that replacing many matches does not read it again for each. Made by
// TRegex::ParseReplacement; reading a replacement text never fails.
class TReplacement
{
public:
    // True when every match gets the same text: no group and no part of the subject is used.
    bool IsConstant() const;
    // The text that a constant replacement inserts.
    QString ConstantText() const;

private:
    friend class TRegex;
    enum class TSource
    {
        Text,
        Group,
        LastGroup, // the highest-numbered group that took part in the match
        Subject,
        Before,
        After,
    };
    enum class TCaseChange
    {
        None,
        Upper,
        Lower,
        FirstUpper,
        WordsUpper,
    };
    struct TPart
    {
        TSource Source;
        QString Text;
        int Group = 0;
        TCaseChange Case = TCaseChange::None;
    };

    void AddText(QStringView Text);
    void AddPart(TSource Source, int Group = 0, TCaseChange Case = TCaseChange::None);

    QList<TPart> FParts;
};

// Far beyond any text a person pastes, and still far below what the memory holds.
inline constexpr qsizetype MaxReplaceResultLength = qsizetype(1) << 24;

class TRegex
{
public:
    TRegex() = default;
    ~TRegex();
    TRegex(const TRegex&) = delete;
    TRegex& operator=(const TRegex&) = delete;

    void SetPattern(const QString& Pattern);
    void SetCaseless(bool Caseless);
    const QString& Subject() const { return FSubject; }
    void SetSubject(const QString& Subject);

    // Match searches from the start of the subject; MatchAgain from the end of the last match, and
    // gives false once a search failed. EProgramError is raised for a pattern that does not compile
    // and for a search that PCRE2 gives up (its match limit).
    bool Match();
    bool MatchAgain();

    // Capturing groups of the pattern; valid once Match has run.
    int GroupCount() const;
    // The rest is valid while the last Match or MatchAgain succeeded. Group 0 is the whole match;
    // a group that took no part in it gives the empty text.
    QString Group(int Index) const;
    qsizetype MatchedOffset() const;
    qsizetype MatchedLength() const;

    // Reads a replacement text for this pattern; compiles it as Match does. In the text, "$$",
    // "\$" and "\\" give the character; "$N", "\N", "${N}", "$&", "\&" give a group (0 the
    // whole match; a second digit only where that two-digit group exists; a group that does not
    // exist gives nothing); "${name}" a named group, or stays as written where there is none;
    // "\g<name>" a named group or nothing; "$+" and "\+" the highest-numbered group that took
    // part; "$_" the whole subject, "$`" or "\`" the part in front of the match, "$'" or "\'" the
    // part behind it; "\U", "\L", "\F", "\I" (or lower case) before a group number give the
    // group in upper case, lower case, lower case with the first character in upper case, or lower
    // case with each word's first letter in upper case. Anything else stands for itself.
    TReplacement ParseReplacement(const QString& Replacement);
    // Replaces every match in the subject and makes the result the subject, which it returns.
    // The search starts at the beginning and goes on behind each inserted text, so no inserted
    // text is searched. The subject parts of the replacement are taken from the text at that
    // moment: the matches in front already replaced, this one not yet. Matches are found in the
    // subject as it was, so a lookbehind sees the text in front of a replacement, not the
    // replacement. Replacement is one this regex read, or one read by a pattern with the same
    // groups. Raises EProgramError as Match does.
    // Raises EProgramError once the result grows beyond MaxLength characters.
    QString Replace(const TReplacement& Replacement, qsizetype MaxLength = MaxReplaceResultLength);
    QString Replace(const QString& Replacement, qsizetype MaxLength = MaxReplaceResultLength);

private:
    qsizetype ParseSequence(QStringView Text, qsizetype Index, TReplacement& Parsed) const;
    qsizetype ParseGroupNumber(QStringView Text, qsizetype Index, TReplacement::TCaseChange Case,
                               TReplacement& Parsed) const;
    qsizetype ParseBracedGroup(QStringView Text, qsizetype Index, TReplacement& Parsed) const;
    qsizetype ParseGroupReference(QStringView Text, qsizetype Index, TReplacement& Parsed) const;
    int NamedGroup(QStringView Name) const;
    void AppendReplacement(QString& Result, const TReplacement& Replacement,
                           qsizetype MaxLength) const;
    void Compile();
    void ReleaseCode();
    bool Search(qsizetype ByteOffset, quint32 Options);
    qsizetype Utf16Offset(qsizetype ByteOffset) const;

    QString FPattern;
    bool FCaseless = false;
    QString FSubject;
    QByteArray FSubjectUtf8;
    pcre2_real_code_8* FCode = nullptr;
    pcre2_real_match_data_8* FMatchData = nullptr;
    int FGroupCount = 0;
    bool FMatched = false;
    int FLastGroup = 0;
    // The last converted offset in both forms, so that walking all matches converts in one pass.
    mutable qsizetype FCursorByte = 0;
    mutable qsizetype FCursorUtf16 = 0;
};
