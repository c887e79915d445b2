#pragma once

// The order of paths in a locale's collation, ignoring case: sort keys that compare byte by byte
// as the collator does, and the collator itself for paths whose keys agree. Paths are UTF-8.

#include <QByteArray>
#include <memory>
#include <string>
#include <string_view>

struct UCollator;

namespace Quillary {

class TPrimaryWeights;

class TPathCollation
{
public:
    // IcuLocale: an ICU locale name; empty for ICU's default. The C and POSIX locales get the
    // root collation, as theirs orders by code point with upper case first.
    explicit TPathCollation(const QByteArray& IcuLocale);
    ~TPathCollation();
    TPathCollation(const TPathCollation&) = delete;
    TPathCollation& operator=(const TPathCollation&) = delete;

    // Whether a path's key is the keys of its components and "/" joined, so that a directory's
    // key serves all its files. Such keys hold the primary weights only, which the collator
    // compares first; without them, each path gets ICU's own sort key.
    bool ComposableKeys() const { return FPrimaryWeights != nullptr; }
    // Only with composable keys.
    void AppendComponentKey(std::string_view Component, std::string& Key);
    void AppendPathKey(std::string_view Path, std::string& Key) const;

    // The collator's order of two paths: negative, zero or positive.
    int Compare(std::string_view PathA, std::string_view PathB) const;

private:
    struct TCollatorCloser
    {
        void operator()(UCollator* Collator) const;
    };

    std::unique_ptr<UCollator, TCollatorCloser> FCollator;
    // The weights of every character met so far.
    std::unique_ptr<TPrimaryWeights> FPrimaryWeights;
};

} // namespace Quillary
