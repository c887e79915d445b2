#pragma once

// The file masks of the scan: which file names a mask text takes, both upper-cased in the
// user's locale before they are compared.

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct UCaseMap;

namespace Quillary {

// The locale's upper case of names and masks, in UTF-8. Its tables are built once, so that a
// scan keeps one for its whole life.
class TNameCase
{
public:
    // IcuLocale: an ICU locale name; empty for ICU's default.
    explicit TNameCase(const QByteArray& IcuLocale);
    ~TNameCase();
    TNameCase(const TNameCase&) = delete;
    TNameCase& operator=(const TNameCase&) = delete;

    void UpperCase(std::string_view Text, std::string& Upper) const;
    // Whether the upper case of Name ends in Suffix, when the ASCII at the end of Name tells;
    // none when a character that needs ICU comes first.
    std::optional<bool> UpperCaseEndsWith(std::string_view Name, std::string_view Suffix) const;

private:
    struct TCaseMapCloser
    {
        void operator()(UCaseMap* CaseMap) const;
    };

    void IcuUpperCase(std::string_view Text, std::string& Upper) const;

    std::unique_ptr<UCaseMap, TCaseMapCloser> FCaseMap;
    std::string FAsciiUpperCase[0x80];
};

class TFileMask
{
public:
    // FileMask: masks split at every ";", nothing trimmed, a final empty piece dropped, no
    // masks at all taking every name. In a mask "*" matches any run of characters, "?" one
    // character, anything else itself, over the whole name.
    TFileMask(const TNameCase& Case, const QString& FileMask);

    // Name: a file name's bytes. The masks are tried in order; raises EProgramError when the
    // name reaches an empty one.
    bool Matches(std::string_view Name);

private:
    struct TMask
    {
        bool Blank;
        std::string Upper;
        // The rest of a mask that is "*" followed by text without wildcards, which the end
        // of a name decides.
        std::optional<std::string> Suffix;
    };

    const TNameCase& FCase;
    std::vector<TMask> FMasks;
    // Kept to spare an allocation per name.
    std::string FUpperName;
};

} // namespace Quillary
