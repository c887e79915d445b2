/*
 * Keeps one block per process, which a registration object replaces and OfExecutable copies, so
 * registration must come first.
 */
#include "common/core/VersionInfo.h"

namespace {

TVersionEntries& ExecutableBlock()
{
    // Built on first use, so registrations during static initialization find it ready.
    static TVersionEntries Block;
    return Block;
}

} // namespace

TVersionInfo::TVersionInfo(TVersionEntries Entries) : FEntries(std::move(Entries)) {}

QString TVersionInfo::Value(const QString& Key) const
{
    for (const auto& [Name, Value] : FEntries) {
        if (Name.compare(Key, Qt::CaseInsensitive) == 0)
            return Value;
    }
    return QString();
}

TVersionInfo TVersionInfo::OfExecutable()
{
    return TVersionInfo(ExecutableBlock());
}

TVersionBlockRegistration::TVersionBlockRegistration(TVersionEntries Entries)
{
    ExecutableBlock() = std::move(Entries);
}
