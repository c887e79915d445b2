#pragma once

// The version block that the build compiles into each executable (product name, version,
// copyright, the author's e-mail address and home page). Keys are found whatever their case.

#include <QList>
#include <QPair>
#include <QString>

using TVersionEntries = QList<QPair<QString, QString>>;

class TVersionInfo
{
public:
    explicit TVersionInfo(TVersionEntries Entries = {});

    // The value of Key, or the empty text when the block has no such key.
    QString Value(const QString& Key) const;

    // The block of the running executable; empty when it carries none.
    static TVersionInfo OfExecutable();

private:
    TVersionEntries FEntries;
};

// The generated source of each executable defines one of these at namespace scope.
struct TVersionBlockRegistration
{
    explicit TVersionBlockRegistration(TVersionEntries Entries);
};
