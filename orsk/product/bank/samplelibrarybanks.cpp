#include "orsk/product/bank/samplelibrarybanks.h"

#include <array>
#include <span>

namespace Orsk::Product {

namespace {

constexpr int kAny = -1;

struct SBank {
    int category;
    int tableSubCategory;   // as the table lists it
    int acceptSubCategory;  // the sub-categories the bank takes; kAny for all
};

// The sound categories are those of the sample codec.
constexpr std::array<SBank, kSampleLibraryBankCount> kBanks = {{
    {3, 0, kAny},  // Accordion/Harm
    {1, 0, kAny},  // Bass
    {12, 2, 2},    // Brass
    {12, 1, 1},    // Brass
    {11, 0, kAny}, // Choir
    {2, 0, kAny},  // Drums
    {4, 0, kAny},  // Effects
    {5, 0, kAny},  // Guitar/Plucked
    {16, 0, kAny}, // Mellotron
    {14, 0, kAny}, // Misc
    {13, 0, kAny}, // Orchestral
    {6, 0, kAny},  // Organ
    {7, 1, kAny},  // Percussion: listed as tuned, takes all
    {8, 0, kAny},  // Piano
    {17, 0, kAny}, // Rhythmic
    {9, 3, 3},     // Strings
    {9, 2, 2},     // Strings
    {9, 1, 1},     // Strings
    {10, 3, 3},    // Synth
    {10, 4, 4},    // Synth
    {10, 7, 7},    // Synth
    {10, 1, 1},    // Synth
    {18, 2, 2},    // Wind
    {18, 1, 1},    // Wind
    {15, 0, kAny}, // User
    {0, 0, kAny},  // Undefined
}};

constexpr std::array<uint32_t, kSampleLibraryBankCount> MakeTable()
{
    std::array<uint32_t, kSampleLibraryBankCount> table{};
    for (size_t i = 0; i < kBanks.size(); ++i) {
        table[i] = static_cast<uint32_t>(kBanks[i].category) << 16 |
                   static_cast<uint32_t>(kBanks[i].tableSubCategory);
    }
    return table;
}

constexpr std::array<uint32_t, kSampleLibraryBankCount> kTable = MakeTable();

// The banks of an instrument without Wind banks: the others in the same order.
constexpr size_t kFirstWindBank = 22;
constexpr size_t kWindBankCount = 2;

constexpr std::array<SBank, kSampleLibraryBankCount - kWindBankCount> MakeBanksWithoutWind()
{
    std::array<SBank, kSampleLibraryBankCount - kWindBankCount> banks{};
    for (size_t i = 0, out = 0; i < kBanks.size(); ++i) {
        if (i < kFirstWindBank || i >= kFirstWindBank + kWindBankCount) {
            banks[out++] = kBanks[i];
        }
    }
    return banks;
}

constexpr auto kBanksWithoutWind = MakeBanksWithoutWind();
static_assert(kBanksWithoutWind[kFirstWindBank].category == 15 && kBanksWithoutWind.back().category == 0);

bool FindBank(std::span<const SBank> banks, int category, int subCategory, unsigned& bank)
{
    for (unsigned i = 0; i < banks.size(); ++i) {
        const SBank& entry = banks[i];
        if (entry.category == category &&
            (entry.acceptSubCategory == kAny || entry.acceptSubCategory == subCategory ||
             subCategory == kAny)) {
            bank = i;
            return true;
        }
    }
    return false;
}

} // namespace

std::span<const uint32_t, kSampleLibraryBankCount> GetSampleLibraryBankTable()
{
    return kTable;
}

unsigned FindSampleLibraryBank(int category, int subCategory, ESampleLibraryBanks banks)
{
    const std::span<const SBank> table =
        banks == SAMPLE_BANKS_24 ? std::span<const SBank>(kBanksWithoutWind) : std::span<const SBank>(kBanks);
    unsigned bank = 0;
    if (!FindBank(table, category, subCategory, bank)) {
        FindBank(table, 0, kAny, bank);
    }
    return bank;
}

} // namespace Orsk::Product
