/*
 * Answers which sound-library banks belong to an instrument bank, and which banks are related to a
 * given one. AppendLibraryBanks picks its source by library kind: the shared sample bank table, or
 * piano lists that FindPianoLists selects or the caller supplies. The related-bank functions both
 * search a constant group table through AppendGroups. Results are added to the caller's vector,
 * whose earlier contents stay.
 */
#include "orsk/product/bank/librarybanklists.h"

#include <algorithm>
#include <span>

#include "orsk/product/bank/samplelibrarybanks.h"
#include "orsk/product/productbase.h"

namespace Orsk::Product {

namespace {

// In these tables the position is the instrument's bank and the inner list holds its library keys.
// A plain 5 is category 5 with sub-category 0, as the high 16 bits are zero.
const std::vector<int> kLunder[] = {{5, 16, 8, 0}, {6}, {3, 2, 14, 15}, {1}, {4}, {7}};
const std::vector<int> kFennik5[] = {{5, 1, 16, 8, 0}, {6}, {3, 2}, {14, 15}, {4}, {7}};
const std::vector<int> kFennik6[] = {{5, 1}, {6}, {3, 2}, {4, 7}, {14}, {15, 16, 8, 0}};
const std::vector<int> kOstra2[] = {{5, 1}, {6}, {3, 2}, {4, 7}, {14, 15}, {16, 8, 0}};
// Banks 0 and 1 deliberately hold equal lists, since the position alone selects the bank; dropping
// one would shift the banks after it.
const std::vector<int> kBrallo[] = {
    {3, 2, 14, 15, 16, 8, 0}, {3, 2, 14, 15, 16, 8, 0}, {4, 7}, {5}, {6}, {1},
};
const std::vector<int> kFennik3[] = {{5, 1, 16, 8, 0}, {6}, {3, 2, 14, 15}, {3, 2, 14, 15}, {4, 7}};
const std::vector<int> kFennik4[] = {{5, 1, 16, 8, 0}, {6}, {3, 2}, {14, 15}, {4, 7}};

std::span<const std::vector<int>> FindPianoLists(EPianoLibraryLists lists)
{
    switch (lists) {
    case PIANO_LISTS_LUNDER:
        return kLunder;
    case PIANO_LISTS_FENNIK5:
        return kFennik5;
    case PIANO_LISTS_FENNIK6:
        return kFennik6;
    case PIANO_LISTS_OSTRA2:
        return kOstra2;
    case PIANO_LISTS_BRALLO:
        return kBrallo;
    case PIANO_LISTS_FENNIK3:
        return kFennik3;
    case PIANO_LISTS_FENNIK4:
        return kFennik4;
    case PIANO_LISTS_NONE:
        break;
    }
    // The empty span makes AppendLibraryBanks answer LIBRARY_BANKS_NONE for other partitions.
    return {};
}

struct SPair {
    int category;
    int subCategory;

    // Code is the form searched for and Key the form handed out. For {18, 1} Code gives 1179649
    // and Key gives 65554.
    constexpr int Code() const { return category << 16 | subCategory; }
    constexpr int Key() const { return subCategory << 16 | category; }
};

// When the code is one of a group's members, the group's keys are appended in their order.
struct SGroup {
    std::vector<SPair> members;
    std::vector<SPair> appended;
};

// Each group appends just the counterpart, not the bank asked about, so both directions need their
// own entry.
const SGroup kBrassWind[] = {
    {{{12, 1}}, {{18, 1}}},
    {{{18, 1}}, {{12, 1}}},
    {{{12, 2}}, {{18, 2}}},
    {{{18, 2}}, {{12, 2}}},
};

// Here the appended keys include the bank asked about, and their order is fixed whichever member
// matched.
const SGroup kSynthBass[] = {
    {{{10, 0}, {10, 4}, {10, 7}}, {{10, 4}, {10, 0}, {10, 7}}},
    {{{10, 3}, {1, 0}}, {{1, 0}, {10, 3}}},
};

void AppendGroups(std::span<const SGroup> groups, int code, std::vector<int>& keys)
{
    for (const SGroup& group : groups) {
        // One match appends the whole group once; a code in no group leaves keys untouched.
        if (std::any_of(group.members.begin(), group.members.end(),
                        [code](const SPair& member) { return member.Code() == code; })) {
            for (const SPair& pair : group.appended) {
                keys.push_back(pair.Key());
            }
        }
    }
}

} // namespace

CProductBase::ELibraryBanksResult AppendLibraryBanks(EPianoLibraryLists lists, CProductBase::ELibraryKind kind,
                                                     int bank, std::vector<int>& keys)
{
    return AppendLibraryBanks(FindPianoLists(lists), kind, bank, keys);
}

CProductBase::ELibraryBanksResult AppendLibraryBanks(std::span<const std::vector<int>> pianoLists,
                                                     CProductBase::ELibraryKind kind, int bank,
                                                     std::vector<int>& keys)
{
    switch (kind) {
    case CProductBase::LIBRARY_KIND_SAMPLE_LIBRARY:
        // The negative test comes first because the cast would turn -1 into a huge number.
        if (bank < 0 || static_cast<unsigned>(bank) >= kSampleLibraryBankCount) {
            return CProductBase::LIBRARY_BANKS_NONE;
        }
        // Bank 2 has the entry 786434 (category 12, sub-category 2), which becomes the key 131084.
        keys.push_back(ToLibraryBankKey(GetSampleLibraryBankTable()[static_cast<size_t>(bank)]));
        return CProductBase::LIBRARY_BANKS_ANSWERED;
    case CProductBase::LIBRARY_KIND_OTHER:
        // Must precede the range test, or a model without lists would get -1 instead of no answer.
        if (pianoLists.empty()) {
            return CProductBase::LIBRARY_BANKS_NONE;
        }
        if (bank >= 0 && static_cast<size_t>(bank) < pianoLists.size()) {
            const std::vector<int>& banks = pianoLists[static_cast<size_t>(bank)];
            keys.insert(keys.end(), banks.begin(), banks.end());
        } else {
            // A negative bank lands here too. With the six lists of kLunder, bank 6 yields -1 and
            // still counts as answered.
            keys.push_back(-1);
        }
        return CProductBase::LIBRARY_BANKS_ANSWERED;
    default:
        return CProductBase::LIBRARY_BANKS_NONE;
    }
}

void AppendBrassWindPairs(int code, std::vector<int>& keys)
{
    AppendGroups(kBrassWind, code, keys);
}

void AppendSynthBassGroups(int code, std::vector<int>& keys)
{
    AppendGroups(kSynthBass, code, keys);
}

} // namespace Orsk::Product
