/*
 * Turns a model's tables into library-bank keys, either for an instrument bank or for a key that
 * belongs to a group. Both functions append to the caller's vector, so earlier entries stay and
 * duplicates are not filtered out.
 */
#include "orsk/product/librarybanks.h"

#include <algorithm>

#include "orsk/product/productbase.h"
#include "orsk/product/samplelibrarybanks.h"
#include "orsk/product/srelatedlibrarybanks.h"

namespace Orsk::Product {

int AnswerLibraryBanks(int kind, int bank, std::vector<int>& keys,
                       std::span<const std::vector<int>> pianoBanks)
{
    const bool known = bank >= 0;
    switch (kind) {
    case CProductBase::LIBRARY_KIND_SAMPLE_LIBRARY:
        // Testing for a negative bank first keeps -1 from being used as an index; here it appends
        // nothing.
        if (!known || static_cast<unsigned>(bank) >= kSampleLibraryBankCount) {
            return CProductBase::LIBRARY_BANKS_NONE;
        }
        keys.push_back(ToLibraryBankKey(GetSampleLibraryBankTable()[static_cast<size_t>(bank)]));
        return CProductBase::LIBRARY_BANKS_ANSWERED;
    case CProductBase::LIBRARY_KIND_OTHER:
        if (known && static_cast<size_t>(bank) < pianoBanks.size()) {
            const std::vector<int>& banks = pianoBanks[static_cast<size_t>(bank)];
            keys.insert(keys.end(), banks.begin(), banks.end());
        } else {
            // The -1 counts as an answer. An empty row is different: it appends nothing but is
            // reported as answered too.
            keys.push_back(-1);
        }
        return CProductBase::LIBRARY_BANKS_ANSWERED;
    default:
        return CProductBase::LIBRARY_BANKS_NONE;
    }
}

void AppendRelatedLibraryBanks(std::span<const SRelatedLibraryBanks> groups, int key,
                               std::vector<int>& keys)
{
    const uint32_t entry = static_cast<uint32_t>(key);
    for (const SRelatedLibraryBanks& group : groups) {
        if (std::find(group.members.begin(), group.members.end(), entry) != group.members.end()) {
            for (uint32_t related : group.related) {
                keys.push_back(ToLibraryBankKey(related));
            }
            // Only the first matching group counts, so a key that is a member of two groups never
            // reaches the second.
            return;
        }
    }
}

} // namespace Orsk::Product
