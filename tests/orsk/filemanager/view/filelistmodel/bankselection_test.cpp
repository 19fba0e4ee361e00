/*
 * Checks the choice of one row among a partition's banks or, for a single bank with library
 * categories, among those categories. SetBanks comes first and decides which of the two applies; a
 * later SetBanks keeps the chosen row only if the new rows allow it. The row after the last bank
 * or category stands for all of them. From the chosen row follow the category filter and the
 * answer whether a file is shown, and the entries of a reordered bank choice are translated to
 * banks and back.
 */
#include <gtest/gtest.h>

#include "orsk/filemanager/view/filelistmodel/bankselection.h"

using Orsk::FileManager::View::CBankSelection;

namespace {

// The category number sits in the upper 16 bits and the sub-category in the lower 16, so these are
// categories 1 and 2 without a sub-category.
constexpr int32_t kStrings = 1 << 16;
constexpr int32_t kBrass = 2 << 16;

} // namespace

TEST(BankSelection, BanksOutOfRangeShowEveryBank)
{
    CBankSelection selection;
    selection.SetBanks(3, {});
    EXPECT_EQ(selection.GetRow(), 3) << "a new partition starts at every bank";
    // -2 is the value for every bank, distinct from a real index.
    EXPECT_EQ(selection.GetCurrentBank(), -2);
    struct SCase {
        int bank;
        int row;
        bool all;
    };
    // With three banks, 0 to 2 are valid and row 3 means every bank. Banks 3 and 4 and the
    // negative ones all fall back to row 3.
    const SCase cases[] = {{1, 1, false}, {0, 0, false}, {3, 3, true}, {4, 3, true}, {-1, 3, true}, {-2, 3, true}};
    for (const SCase& c : cases) {
        selection.SelectBank(c.bank);
        EXPECT_EQ(selection.GetRow(), c.row) << c.bank;
        EXPECT_EQ(selection.IsAllBanksShown(), c.all) << c.bank;
        // No case selects bank 2, so it is visible exactly when every bank is shown.
        EXPECT_EQ(selection.ShowsBank(2), c.all) << c.bank;
        EXPECT_EQ(selection.Shows(c.row, 0, {}, false), true) << c.bank;
    }

    selection.SelectBank(2);
    selection.SetBanks(2, {});
    EXPECT_EQ(selection.GetRow(), 2) << "a bank the partition no longer has: every bank";
    selection.SetBanks(1, {});
    EXPECT_EQ(selection.GetRow(), 0) << "one bank: that bank";
    EXPECT_FALSE(selection.SelectCategoryRow(0)) << "no categories to choose";
}

TEST(BankSelection, TheLibraryCategoriesOfASingleBankPartitionFilterItsFiles)
{
    CBankSelection selection;
    selection.SetBanks(3, {kStrings, kBrass});
    EXPECT_FALSE(selection.HasCategories()) << "categories only for a single-bank partition";

    selection.SetBanks(1, {kStrings, kBrass});
    ASSERT_TRUE(selection.HasCategories());
    // Rows 0 and 1 are the two categories, row 2 is all of them.
    EXPECT_EQ(selection.GetRow(), 2) << "categories that appear start at the row for every category";
    EXPECT_EQ(selection.ChosenOrAll(), std::vector<int32_t>{-1});
    EXPECT_TRUE(selection.Shows(0, kBrass, selection.CategoryFilter({}), false)) << "nothing chosen: every file";

    ASSERT_TRUE(selection.SelectCategoryRow(0));
    EXPECT_FALSE(selection.IsAllBanksShown());
    EXPECT_EQ(selection.ChosenOrAll(), std::vector<int32_t>{kStrings});
    // The model shows a sub-category beside strings: key 0x0003'0001 is category 1,
    // sub-category 3, which files carry as 0x0001'0003.
    const CBankSelection::RelatedBanks related = [](int32_t category, std::vector<int>& keys) {
        // Keys are added only for strings, so the filter grows from one entry to two only because
        // kStrings is chosen.
        if (category == kStrings)
            keys.push_back(0x00030001);
    };
    const std::vector<int32_t> filter = selection.CategoryFilter(related);
    EXPECT_EQ(filter, (std::vector<int32_t>{kStrings, 0x00010003}));
    EXPECT_EQ(selection.CategoryFilter({}), std::vector<int32_t>{kStrings}) << "no model: the chosen alone";

    struct SCase {
        int32_t category;
        bool organize;
        bool shown;
    };
    // Once strings is chosen, brass is hidden, but files with category 0 or -1 stay visible. In
    // organize mode the filter does not apply, so even brass is shown.
    const SCase cases[] = {
        {kStrings, false, true}, {0x00010003, false, true}, {kBrass, false, false},
        {0, false, true},        {-1, false, true},         {kBrass, true, true},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(selection.Shows(0, c.category, filter, c.organize), c.shown) << std::hex << c.category;

    selection.SetBanks(1, {kStrings, kBrass});
    EXPECT_EQ(selection.GetRow(), 0) << "the same categories again keep the chosen one";
    selection.SelectCategoryRow(1);
    // Row 1 was brass and is now the row for every category, because only strings is left. The row
    // number is kept, not its meaning.
    selection.SetBanks(1, {kStrings});
    EXPECT_EQ(selection.GetRow(), 1) << "a row the new categories still have is kept";
}

TEST(BankSelection, ChoiceEntriesFollowTheOrderOfTheBanks)
{
    CBankSelection selection;
    selection.SetBanks(3, {});
    const std::vector<int> order = {2, 0, 1};
    struct SCase {
        int entry;
        int bank;
    };
    // Entry 0 shows bank order[0], which is 2. Entry 3 lies past the order and means every bank,
    // so it maps to 3 in both directions.
    const SCase cases[] = {{0, 2}, {1, 0}, {2, 1}, {3, 3}};
    for (const SCase& c : cases) {
        EXPECT_EQ(selection.EntryToBank(c.entry, order), c.bank) << c.entry;
        EXPECT_EQ(selection.BankToEntry(c.bank, order), c.entry) << c.bank;
    }

    CBankSelection categories;
    categories.SetBanks(1, {kStrings});
    // With categories the entries equal the rows: 0 is strings and 1 is every category, although
    // the order names just one bank.
    EXPECT_EQ(categories.EntryToBank(0, {0}), 0);
    EXPECT_EQ(categories.BankToEntry(1, {0}), 1);
}
