/*
 * Checks which library banks are offered for a bank of an instrument, and which library banks are
 * related to one another. The free functions that append keys from fixed lists are compared with
 * tables written out here. The model classes are then compared with those same functions, so the
 * last test only shows that a model uses the right list, and relies on the earlier tests for the
 * contents. Most calls go through Ask, which hands over a list that already holds an entry and
 * separates the old entry from the appended ones.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "orsk/product/bank/librarybanklists.h"
#include "orsk/product/dremo/dremo2.h"
#include "orsk/product/lunder/lunder.h"
#include "orsk/product/lunder/lunder2.h"
#include "orsk/product/lunder/lunder3.h"
#include "orsk/product/lunder/lunder4.h"
#include "orsk/product/lunder/lunder5.h"
#include "orsk/product/lunder/lunder6.h"
#include "orsk/product/ostra/ostra2.h"
#include "orsk/product/varro/quin.h"

using namespace Orsk::Product;

namespace {

// The piano lists are answered under the kind "other"; there is no separate piano kind in use
// here.
constexpr CProductBase::ELibraryKind kPiano = CProductBase::LIBRARY_KIND_OTHER;
constexpr CProductBase::ELibraryKind kSamples = CProductBase::LIBRARY_KIND_SAMPLE_LIBRARY;
// Kinds no view asks for.
constexpr auto kUnknownKind = static_cast<CProductBase::ELibraryKind>(2);
// A negative kind has to be refused like one that is too large, so both ends of the range are
// covered.
constexpr auto kNegativeKind = static_cast<CProductBase::ELibraryKind>(-1);
constexpr int kAnswered = CProductBase::LIBRARY_BANKS_ANSWERED;
constexpr int kNoBanks = CProductBase::LIBRARY_BANKS_NONE;

// A key holds the subcategory in the upper half and the category in the lower 16 bits: Key(12, 2)
// is 2 * 65536 + 12 = 131084. With subcategory 0 the key equals the category.
constexpr int Key(int category, int subCategory)
{
    return subCategory << 16 | category;
}

// A code has the two halves the other way round: Code(12, 2) is 12 * 65536 + 2 = 786434. The
// functions for related banks take a code but append keys, so the two must not be exchanged.
constexpr int Code(int category, int subCategory)
{
    return category << 16 | subCategory;
}

// The keys appended behind what the list held, and the result.
struct SAnswer {
    int result;
    std::vector<int> appended;

    bool operator==(const SAnswer&) const = default;
};

// Lets a failed comparison print the result and the keys in readable form.
std::ostream& operator<<(std::ostream& out, const SAnswer& answer)
{
    out << answer.result << ":";
    for (int key : answer.appended) {
        out << " " << key;
    }
    return out;
}

// Runs one query on a list that already holds 99, then returns the result with whatever follows
// that entry. It suits functions that append; one that clears the list fails the check on the
// first entry.
template <class TAsk>
SAnswer Ask(TAsk ask)
{
    std::vector<int> keys = {99};
    const int result = ask(keys);
    EXPECT_EQ(keys.front(), 99) << "the list is appended to, never cleared";
    return {result, std::vector<int>(keys.begin() + 1, keys.end())};
}

TEST(LibraryBankLists, PianoListsOfEachInstrumentBank)
{
    struct SCase {
        EPianoLibraryLists lists;
        std::vector<std::vector<int>> banks; // of instrument banks from 0
    } const cases[] = {
        {PIANO_LISTS_LUNDER, {{5, 16, 8, 0}, {6}, {3, 2, 14, 15}, {1}, {4}, {7}}},
        {PIANO_LISTS_FENNIK5, {{5, 1, 16, 8, 0}, {6}, {3, 2}, {14, 15}, {4}, {7}}},
        {PIANO_LISTS_FENNIK6, {{5, 1}, {6}, {3, 2}, {4, 7}, {14}, {15, 16, 8, 0}}},
        {PIANO_LISTS_OSTRA2, {{5, 1}, {6}, {3, 2}, {4, 7}, {14, 15}, {16, 8, 0}}},
        {PIANO_LISTS_BRALLO,
         {{3, 2, 14, 15, 16, 8, 0}, {3, 2, 14, 15, 16, 8, 0}, {4, 7}, {5}, {6}, {1}}},
        {PIANO_LISTS_FENNIK3, {{5, 1, 16, 8, 0}, {6}, {3, 2, 14, 15}, {3, 2, 14, 15}, {4, 7}}},
        {PIANO_LISTS_FENNIK4, {{5, 1, 16, 8, 0}, {6}, {3, 2}, {14, 15}, {4, 7}}},
    };
    for (const SCase& c : cases) {
        // The range runs past both ends of the lists. A bank without a list is still answered,
        // with the single key -1; for the lists with five banks that starts at bank 5, for those
        // with six at bank 6.
        for (int bank = -1; bank <= 7; ++bank) {
            SCOPED_TRACE(testing::Message() << "lists " << c.lists << " bank " << bank);
            const bool listed = bank >= 0 && static_cast<size_t>(bank) < c.banks.size();
            const SAnswer expected{kAnswered, listed ? c.banks[static_cast<size_t>(bank)] : std::vector<int>{-1}};
            EXPECT_EQ(Ask([&](auto& keys) { return AppendLibraryBanks(c.lists, kPiano, bank, keys); }),
                      expected);
        }
    }
    // Having no lists at all is a different answer from an unlisted bank: the result says so and
    // nothing is appended, not even -1.
    EXPECT_EQ(Ask([](auto& keys) { return AppendLibraryBanks(PIANO_LISTS_NONE, kPiano, 0, keys); }),
              (SAnswer{kNoBanks, {}}));
}

// Sample banks 0 to 25 give one key each, and outside that range there is no answer and no -1,
// unlike for pianos. The outer loop shows that the choice of piano lists has no influence, even
// when there are none.
TEST(LibraryBankLists, SampleLibraryAndOtherKinds)
{
    struct SCase {
        CProductBase::ELibraryKind kind;
        int bank;
        SAnswer answer;
    } const cases[] = {
        {kSamples, 0, {kAnswered, {Key(3, 0)}}},
        {kSamples, 2, {kAnswered, {Key(12, 2)}}},
        {kSamples, 12, {kAnswered, {Key(7, 1)}}},
        {kSamples, 25, {kAnswered, {Key(0, 0)}}},
        {kSamples, 26, {kNoBanks, {}}},
        {kSamples, -1, {kNoBanks, {}}},
        {kUnknownKind, 0, {kNoBanks, {}}},
        {kNegativeKind, 0, {kNoBanks, {}}},
    };
    for (EPianoLibraryLists lists : {PIANO_LISTS_NONE, PIANO_LISTS_LUNDER, PIANO_LISTS_OSTRA2}) {
        for (const SCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "lists " << lists << " kind " << c.kind << " bank " << c.bank);
            EXPECT_EQ(Ask([&](auto& keys) { return AppendLibraryBanks(lists, c.kind, c.bank, keys); }),
                      c.answer);
        }
    }
}

// A brass or wind code yields only its partner, with the subcategory kept: (12, 2) gives (18, 2)
// and the reverse. A synth bass code yields its whole group, itself included, in the same order
// whichever member was asked for.
TEST(LibraryBankLists, RelatedBanks)
{
    struct SCase {
        int code;
        std::vector<int> brassWind, synthBass;
    } const cases[] = {
        {Code(12, 1), {Key(18, 1)}, {}},
        {Code(18, 1), {Key(12, 1)}, {}},
        {Code(12, 2), {Key(18, 2)}, {}},
        {Code(18, 2), {Key(12, 2)}, {}},
        {Code(12, 3), {}, {}},
        {Code(10, 0), {}, {Key(10, 4), Key(10, 0), Key(10, 7)}},
        {Code(10, 4), {}, {Key(10, 4), Key(10, 0), Key(10, 7)}},
        {Code(10, 7), {}, {Key(10, 4), Key(10, 0), Key(10, 7)}},
        {Code(10, 3), {}, {Key(1, 0), Key(10, 3)}},
        {Code(1, 0), {}, {Key(1, 0), Key(10, 3)}},
        {Code(10, 1), {}, {}},
        {Key(10, 4), {}, {}}, // a key in the other form is no code
        {-1, {}, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        std::vector<int> keys = {99};
        AppendBrassWindPairs(c.code, keys);
        EXPECT_EQ(std::vector<int>(keys.begin() + 1, keys.end()), c.brassWind);
        keys = {99};
        AppendSynthBassGroups(c.code, keys);
        EXPECT_EQ(std::vector<int>(keys.begin() + 1, keys.end()), c.synthBass);
    }
}

// Each model answers from its lists; the related banks of the Lunder 3 are both groups,
// Brass and Wind first.
TEST(LibraryBankLists, EachModelAnswersFromItsLists)
{
    struct SCase {
        std::shared_ptr<CProductBase> model;
        EPianoLibraryLists lists;
        std::vector<int> related; // of the codes (18, 2) and (10, 3), in that order
    } const cases[] = {
        {std::make_shared<CLunder>(SCaps{32, 148, 1, 6, 0}), PIANO_LISTS_LUNDER, {}},
        {std::make_shared<CLunder2>(SCaps{34, 120, 240, 7, 0}), PIANO_LISTS_FENNIK5, {}},
        {std::make_shared<CLunder3>(SCaps{40, 123, 1, 8, 0}), PIANO_LISTS_FENNIK5,
         {Key(12, 2), Key(1, 0), Key(10, 3)}},
        {std::make_shared<CLunder4>(SCaps{42, 250, 300, 8, 0}), PIANO_LISTS_FENNIK6, {Key(12, 2)}},
        {std::make_shared<CLunder5>(SCaps{45, 100, 1, 10, 0}), PIANO_LISTS_OSTRA2, {}},
        {std::make_shared<CLunder6>(SCaps{57, 100, 1, 10, 0}), PIANO_LISTS_OSTRA2, {}},
        {std::make_shared<COstra2>(SCaps{56, 100, 1, 10, 0}), PIANO_LISTS_OSTRA2, {}},
        {std::make_shared<CDremo2>(SCaps{44, 100, 1, 8, 0}), PIANO_LISTS_NONE, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.model->GetName());
        for (CProductBase::ELibraryKind kind : {kPiano, kSamples, kUnknownKind}) {
            // Banks 0, 3 and 5 together tell the four piano lists used here apart, 6 lies behind
            // the last piano bank, and 25 and 26 are the two sides of the end of the sample banks.
            for (int bank : {0, 3, 5, 6, 25, 26}) {
                EXPECT_EQ(Ask([&](auto& keys) { return c.model->GetLibraryBanks(kind, bank, keys); }),
                          Ask([&](auto& keys) { return AppendLibraryBanks(c.lists, kind, bank, keys); }))
                    << "kind " << kind << " bank " << bank;
            }
        }
        // Both calls fill the same list, so the second must append to what the first left. For the
        // Lunder 3, (18, 2) adds the key of (12, 2), and (10, 3) then adds those of (1, 0) and
        // (10, 3).
        std::vector<int> related;
        c.model->GetRelatedLibraryBanks(Code(18, 2), related);
        c.model->GetRelatedLibraryBanks(Code(10, 3), related);
        EXPECT_EQ(related, c.related);
    }

    // The Varro A1 keeps the base: the list is cleared and holds -1.
    const CQuin quin({37, 134, 1, 8, 0});
    // Ask cannot be used here, since it expects the first entry to survive.
    std::vector<int> keys = {99};
    EXPECT_EQ(quin.GetLibraryBanks(kPiano, 0, keys), kAnswered);
    EXPECT_EQ(keys, std::vector<int>{-1});
}

} // namespace
