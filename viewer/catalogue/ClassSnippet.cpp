/*
 * Keeps a catalogue record's title in step with its path, and holds records in lists that either
 * own them or only refer to them. Setting a path derives the title, and setting the title derives
 * the lower-cased copy that matching reads. File text is not kept in the record but read again at
 * each request. The ownership chosen at construction decides which Add a list accepts and whether
 * removing or clearing destroys records.
 */
#include "viewer/catalogue/ClassSnippet.h"

#include "common/core/Errors.h"
#include "common/core/FileNameBytes.h"
#include "common/core/TextFile.h"
#include "common/core/UnitCommon.h"
#include "viewer/catalogue/SnippetSizeLimit.h"
#include "viewer/catalogue/TitleMatch.h"

#include <algorithm>

namespace Quillary {

namespace {

// Records are made and destroyed on the user-interface thread only.
int GLiveCount = 0;

} // namespace

TSnippet::TSnippet()
{
    ++GLiveCount;
}

TSnippet::~TSnippet()
{
    --GLiveCount;
}

int TSnippet::LiveCount()
{
    return GLiveCount;
}

// Replaces any title set before, so a caller that wants a different title calls SetTitle after
// this.
void TSnippet::SetPath(const QString& Value)
{
    FPath = Value;
    SetTitle(TitleFromPath(Value));
}

void TSnippet::SetTitle(const QString& Value)
{
    // Both forms come from Value itself, so the lower-cased one is not made from the shown text,
    // where bytes that are not UTF-8 have been replaced.
    FTitle = ShownFileName(Value);
    FLowerTitle = AsciiLowerCase(Value);
}

QString TSnippet::Text() const
{
    // Checked before the read, so that a file over the limit raises instead of being loaded.
    RequireSnippetFileSizeWithinLimit(FPath);
    return ReadSnippetText(FPath);
}

bool TSnippet::Match(const QStringList& WordList) const
{
    // A folder never matches, whatever its title. The view borrows the UTF-16 buffer of
    // FLowerTitle, so no title is copied per match.
    return IsSnippet() && TitleHoldsEveryWord(std::u16string_view(reinterpret_cast<const char16_t*>(
                                                                      FLowerTitle.utf16()),
                                                                  FLowerTitle.size()),
                                              WordList);
}

TSnippetList::TSnippetList(TOwnership Ownership) : FOwnsRecords(Ownership == OwnsRecords) {}

TSnippetList::~TSnippetList()
{
    Clear();
}

TSnippet* TSnippetList::Items(int Index) const
{
    PROGRAM_ASSERT(Index >= 0 && Index < Count());
    return FItems[Index];
}

TSnippet* TSnippetList::Add(std::unique_ptr<TSnippet> Record)
{
    PROGRAM_ASSERT(FOwnsRecords && Record);
    // The list takes the record only once it holds it, so that a failed append leaks nothing.
    FItems.push_back(Record.get());
    return Record.release();
}

void TSnippetList::Add(TSnippet* Record)
{
    PROGRAM_ASSERT(!FOwnsRecords && Record);
    FItems.push_back(Record);
}

void TSnippetList::Remove(TSnippet* Record)
{
    // Compares pointers only. A record that is not in the list is left alone, even by an owning
    // list; after a removal from an owning list the caller's pointer is dangling.
    const auto Found = std::find(FItems.begin(), FItems.end(), Record);
    if (Found == FItems.end())
        return;
    FItems.erase(Found);
    if (FOwnsRecords)
        delete Record;
}

void TSnippetList::Clear()
{
    // Emptied first, so that the list never holds a destroyed record.
    std::vector<TSnippet*> Items;
    Items.swap(FItems);
    if (FOwnsRecords) {
        for (TSnippet* Record : Items)
            delete Record;
    }
}

TSnippet* TSnippetList::Find(const QString& Path) const
{
    const auto Found = std::find_if(FItems.begin(), FItems.end(), [&Path](const TSnippet* Record) {
        return Record->Path() == Path;
    });
    return Found == FItems.end() ? nullptr : *Found;
}

} // namespace Quillary
