#pragma once

// A regular expression over PCRE2 for the placeholder test and the placeholder engine. The
// subject is matched as UTF-8, but every offset and length given out counts UTF-16 units of the
// QString subject, so callers never see the UTF-8 form. The pattern is compiled on the first
// match after it or its options change.

#include <QByteArray>
#include <QString>

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;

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

private:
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
    // The last converted offset in both forms, so that walking all matches converts in one pass.
    mutable qsizetype FCursorByte = 0;
    mutable qsizetype FCursorUtf16 = 0;
};
