/*
 * Checks the ordering of rows in a file list: by column, in both directions, and with the optional
 * tables and modes that change a column's meaning. CRows owns the rows and lends them to an
 * SItemSorter, whose Sort arranges the pointers it was given. Less compares two rows in ascending
 * sense whatever the direction, and leaves equal keys equivalent; Sort applies the direction and
 * settles ties by location. Several tests sort first and then hold neighbouring rows against Less,
 * so the two must agree. A new setting shows in the order after the next Sort, and a new bank
 * table also needs ResetBankOrder before it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "orsk/codec/scategory.h"
#include "orsk/filemanager/view/filelistmodel/citem.h"
#include "orsk/filemanager/view/filelistmodel/efilelistcolumn.h"
#include "orsk/filemanager/view/filelistmodel/irowstatussource.h"
#include "orsk/filemanager/view/filelistmodel/sitemsorter.h"

using namespace Orsk::FileManager::View;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SFileLocation;

namespace {

// Rows owned by the test, handed to a sorter as a list hands them; their status texts come
// from the list given, when there is one.
class CRows {
public:
    // The list may be null and isn't owned. Rows get the pointer, so a list has to be declared
    // before the CRows that uses it.
    explicit CRows(IRowStatusSource* list = nullptr) : m_list(list) {}

    // The reference stays good while more rows are added, because the vector holds pointers and
    // the rows themselves don't move.
    CItem& Add(int32_t bank, int32_t location, const wxString& name = "x")
    {
        CFile file(SFileLocation(0, bank, location));
        file.SetName(name);
        m_rows.push_back(std::make_unique<CItem>(file, &m_sorter, m_list));
        return *m_rows.back();
    }
    // A row made from a location alone, without a file behind it.
    CItem& AddEmpty(int32_t bank, int32_t location)
    {
        m_rows.push_back(std::make_unique<CItem>(SFileLocation(0, bank, location), &m_sorter, m_list));
        return *m_rows.back();
    }
    // Call it after the last Add: the sorter works on the pointers handed over here and doesn't
    // learn of rows added later.
    SItemSorter& Sorter()
    {
        std::vector<CItem*> pointers;
        for (const auto& row : m_rows)
            pointers.push_back(row.get());
        m_sorter.SetRows(pointers);
        return m_sorter;
    }
    // "bank:location" of each row in the sorter's order.
    std::vector<std::string> Order()
    {
        // Reads through the sorter, not m_rows, which keeps the order of insertion.
        std::vector<std::string> order;
        for (size_t i = 0; i < m_sorter.RowCount(); ++i)
            order.push_back(std::to_string(m_sorter.Row(static_cast<uint32_t>(i))->GetBank()) + ":" +
                            std::to_string(m_sorter.Row(static_cast<uint32_t>(i))->GetLocation()));
        return order;
    }

private:
    IRowStatusSource* m_list;
    // Declared before the rows, so it is destroyed after them and their pointers to it hold until
    // they are gone.
    SItemSorter m_sorter;
    std::vector<std::unique_ptr<CItem>> m_rows;
};

// A list whose status text of a row is the row's name.
class CNamesAsStatus : public IRowStatusSource {
public:
    // Lets a test choose the status text through the name it gives the row.
    wxString GetStatusText(const CItem& row) override { return row.GetName(); }
};

} // namespace

// Every kind must be a strict weak ordering, or std::sort may run past the rows. Checked
// on every triple of random rows whose keys collide often.
TEST(ItemSorter, EveryKindIsAStrictWeakOrdering)
{
    // A fixed seed keeps the rows the same from run to run.
    std::mt19937 random(11);
    CRows rows;
    // Pairs that differ in case alone, names with and without an underscore, and an empty one.
    const wxString names[] = {"Grand", "grand", "Soft_Pad", "soft_pad", "A_b", "", "Zither_A"};
    for (int i = 0; i < 24; ++i) {
        const bool empty = random() % 6 == 0;
        // Banks run from -1 to 2 and locations from 0 to 4. That is 20 places for 24 rows, so some
        // rows share a place and even the location key has ties.
        CItem& row = empty ? rows.AddEmpty(static_cast<int32_t>(random() % 4) - 1, static_cast<int32_t>(random() % 5))
                           : rows.Add(static_cast<int32_t>(random() % 4) - 1, static_cast<int32_t>(random() % 5),
                                      names[random() % std::size(names)]);
        if (empty)
            continue;
        // Few values for each field, negative ones among them: versions -1 to 1, sizes -1, 999 and
        // 1999, and three days. With wide ranges ties would be rare and the checks on equivalence
        // would test little.
        row.SetVersion(static_cast<int32_t>(random() % 3) - 1);
        row.SetCategory(random() % 4 == 0 ? -1 : Orsk::Codec::MakeCategoryCode(random() % 21, random() % 9));
        row.SetSize(static_cast<int32_t>(random() % 3) * 1000 - 1);
        row.SetTime(wxDateTime(static_cast<time_t>(random() % 3) * 86400));
        row.SetFileStatus(static_cast<int32_t>(random() % 3));
        row.SetTransferFlag(static_cast<int32_t>(random() % 5));
    }
    SItemSorter& sorter = rows.Sorter();
    // With this table in force banks 0, 1 and 2 rank as 3, 1 and 4, so bank 1 comes before bank 0.
    const int table[] = {3, 1, 4, 1, 5, 9};
    // COLUMN_COUNT is the end of the range and no column itself.
    for (int kind = 0; kind < COLUMN_COUNT; ++kind) {
        for (const bool byOrder : {false, true}) {
            sorter.SetLocationMap(byOrder ? table : nullptr, byOrder ? 6 : 0);
            sorter.SetCategoryByDisplayOrder(byOrder);
            sorter.SetStatusByTransfer(byOrder);
            for (int descending = 0; descending < 2; ++descending) {
                SCOPED_TRACE(testing::Message() << "kind " << kind << " descending " << descending << " table " << byOrder);
                sorter.SetSort(kind, descending);
                // Takes up the table set above; without this call the previous bank order would
                // still be in force.
                sorter.ResetBankOrder();
                const size_t n = sorter.RowCount();
                // Works on positions, which stay put during the triple loop because comparing
                // moves no row.
                const auto less = [&](size_t a, size_t b) {
                    return sorter.Less(*sorter.Row(static_cast<uint32_t>(a)), *sorter.Row(static_cast<uint32_t>(b)));
                };
                // Neither row comes before the other. This has to carry over from row to row as
                // well, or groups of equal rows would have no definite place.
                const auto equivalent = [&](size_t a, size_t b) { return !less(a, b) && !less(b, a); };
                for (size_t a = 0; a < n; ++a) {
                    ASSERT_FALSE(less(a, a));
                    for (size_t b = 0; b < n; ++b) {
                        ASSERT_FALSE(less(a, b) && less(b, a));
                        for (size_t c = 0; c < n; ++c) {
                            if (less(a, b) && less(b, c)) {
                                ASSERT_TRUE(less(a, c));
                            }
                            if (equivalent(a, b) && equivalent(b, c)) {
                                ASSERT_TRUE(equivalent(a, c));
                            }
                        }
                    }
                }
                // Sorting comes after the checks of Less, so a broken comparison ends the test
                // before it reaches the sort.
                sorter.Sort();
                for (size_t i = 1; i < n; ++i) {
                    // Less knows no direction, so for a descending sort the arguments change
                    // places. Equal neighbours pass both ways.
                    const bool wrongWay = descending == 0 ? less(i, i - 1) : less(i - 1, i);
                    ASSERT_FALSE(wrongWay) << "rows " << i - 1 << " and " << i;
                }
            }
        }
    }
}

// The sort by name or info folds each name once and compares the folded texts: whatever
// their letters (beyond 16 bits, the highest 16-bit one, upper case, a long shared start,
// none), the rows end in the order the comparison of two rows gives.
TEST(ItemSorter, NamesSortAsTwoRowsCompareWhateverTheirLetters)
{
    CRows rows;
    // Several names share their first four letters or more, so a comparison that looks at the
    // start of a text has to go on to the rest. Others put a letter beyond 16 bits against U+FFFF,
    // where comparing 16-bit units and comparing whole characters give different orders.
    const wxString names[] = {"abcd1",          "abcd0",          "ABCD2",          "abc",
                              "ab",             "",               L"x\U0001F600b",  L"x\U0001F600a",
                              L"x\uFFFEz",      L"x\uFFFFa",      L"x\uFFFF",       L"\U0001F601",
                              "abcd_Z",         "zz_a",           "abcdefgh_b",     "abcdefgh_a"};
    for (size_t i = 0; i < std::size(names); ++i)
        rows.Add(0, static_cast<int32_t>(i), names[i]);
    SItemSorter& sorter = rows.Sorter();
    // The info key is the part of the name after the underscore, so "zz_a" and "abcdefgh_a" tie
    // here though their names differ.
    for (const int kind : {COLUMN_NAME, COLUMN_INFO})
        for (int descending = 0; descending < 2; ++descending) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " descending " << descending);
            sorter.SetSort(kind, descending);
            sorter.Sort();
            for (uint32_t i = 1; i < sorter.RowCount(); ++i) {
                const CItem& before = *sorter.Row(i - 1);
                const CItem& after = *sorter.Row(i);
                // Checks just that no pair is the wrong way round, since equal keys may stand in
                // either order for Less.
                EXPECT_FALSE(descending == 0 ? sorter.Less(after, before) : sorter.Less(before, after))
                    << before.GetName().utf8_string() << " before " << after.GetName().utf8_string();
            }
        }
}

TEST(ItemSorter, ClickingAColumnFlipsOrKeepsTheDirection)
{
    SItemSorter sorter;
    // The direction over the four clicks runs 0, 1, 1, 0: a second click on the same column flips
    // it, and a new column takes over the direction in force.
    sorter.ClickColumn(COLUMN_NAME);
    EXPECT_EQ(sorter.GetKind(), COLUMN_NAME);
    EXPECT_EQ(sorter.GetDescending(), 0);
    sorter.ClickColumn(COLUMN_NAME);
    EXPECT_EQ(sorter.GetDescending(), 1);
    sorter.ClickColumn(COLUMN_SIZE);
    EXPECT_EQ(sorter.GetKind(), COLUMN_SIZE);
    EXPECT_EQ(sorter.GetDescending(), 1);
    sorter.ClickColumn(COLUMN_SIZE);
    EXPECT_EQ(sorter.GetDescending(), 0);
}

TEST(ItemSorter, EqualKeysStayInAscendingLocationOrderBothWays)
{
    CRows rows;
    // The three pads are equal once case is ignored, and they are added out of location order, so
    // the order of insertion can't produce the expected result by chance.
    rows.Add(1, 2, "Pad");
    rows.Add(0, 5, "pad");
    rows.Add(0, 1, "Bass");
    rows.Add(1, 0, "PAD");
    SItemSorter& sorter = rows.Sorter();
    sorter.SetSort(COLUMN_NAME, 0);
    sorter.Sort();
    EXPECT_EQ(rows.Order(), (std::vector<std::string>{"0:1", "0:5", "1:0", "1:2"}));
    sorter.SetSort(COLUMN_NAME, 1);
    sorter.Sort();
    // Not the ascending order reversed, which would put 1:2 before 0:5: the direction turns the
    // names round but not the locations within equal names.
    EXPECT_EQ(rows.Order(), (std::vector<std::string>{"0:5", "1:0", "1:2", "0:1"}));
}

// The status column orders by the file's status, then by the text the row's list shows for
// it (whatever its case), then by the transfer flag; the cached text keys of Sort and the
// comparison of Less agree.
TEST(ItemSorter, StatusOrderFollowsTheTextsOfTheRowsList)
{
    CNamesAsStatus list;
    CRows rows(&list);
    // The first text in the alphabet but the highest file status, so it ends last: the status
    // outranks the text.
    rows.Add(0, 0, "alpha").SetFileStatus(1);
    rows.Add(0, 1, "zulu");
    // The three "mid" rows tie on status and text. The transfer flag decides, giving 0:2 with no
    // flag set, 0:4 with 1 and 0:3 with 2.
    rows.Add(0, 2, "Mid");
    rows.Add(0, 3, "mid").SetTransferFlag(2);
    rows.Add(0, 4, "MID").SetTransferFlag(1);
    SItemSorter& sorter = rows.Sorter();
    const std::vector<std::string> ascending{"0:2", "0:4", "0:3", "0:1", "0:0"};
    for (int descending = 0; descending < 2; ++descending) {
        SCOPED_TRACE(testing::Message() << "descending " << descending);
        sorter.SetSort(COLUMN_STATUS, descending);
        sorter.Sort();
        // No two rows have the same keys, so here descending is the exact reverse.
        EXPECT_EQ(rows.Order(), descending == 0 ? ascending : std::vector<std::string>(ascending.rbegin(), ascending.rend()));
        for (uint32_t i = 1; i < sorter.RowCount(); ++i) {
            const bool wrongWay = descending == 0 ? sorter.Less(*sorter.Row(i), *sorter.Row(i - 1))
                                                  : sorter.Less(*sorter.Row(i - 1), *sorter.Row(i));
            EXPECT_FALSE(wrongWay) << "rows " << i - 1 << " and " << i;
        }
    }
}

TEST(ItemSorter, LocationOrderPutsNoBankLastAndFollowsTheBankOrder)
{
    CRows rows;
    // Bank -1 stands for no bank. It is the smallest number yet has to come last, with or without
    // a bank table.
    rows.Add(-1, 0);
    rows.Add(7, 0);
    rows.Add(0, 3);
    rows.Add(2, 0);
    rows.Add(1, 1);
    rows.Add(0, 1);
    SItemSorter& sorter = rows.Sorter();
    sorter.SetSort(COLUMN_LOCATION, 0);
    sorter.Sort();
    EXPECT_EQ(rows.Order(), (std::vector<std::string>{"0:1", "0:3", "1:1", "2:0", "7:0", "-1:0"}));

    // Banks 0 to 5 sort as their table entries, bank 7 as itself.
    const int table[] = {9, 2, 1, 3, 4, 5};
    // Setting the table alone changes nothing; the sort below still gives the plain order until
    // ResetBankOrder is called.
    sorter.SetLocationMap(table, 6);
    const std::vector<std::string> plain = rows.Order();
    sorter.Sort();
    EXPECT_EQ(rows.Order(), plain) << "not in force before it is taken up";
    sorter.ResetBankOrder();
    sorter.Sort();
    // Bank 2 ranks as 1, bank 1 as 2, bank 7 as itself and bank 0 as 9, which puts bank 7 ahead of
    // bank 0.
    EXPECT_EQ(rows.Order(), (std::vector<std::string>{"2:0", "1:1", "7:0", "0:1", "0:3", "-1:0"}));

    // A short table replaces only its first entries.
    const int two[] = {4, 0};
    sorter.SetLocationMap(two, 2);
    sorter.ResetBankOrder();
    EXPECT_EQ(sorter.GetBankOrderEntry(0), 4);
    EXPECT_EQ(sorter.GetBankOrderEntry(1), 0);
    // Entry 2 is still the 1 of the longer table, not 2: what a short table doesn't cover stays as
    // it was before, and isn't set back to the bank's own number.
    EXPECT_EQ(sorter.GetBankOrderEntry(2), 1);
}

TEST(ItemSorter, KeysOfTheOtherColumns)
{
    CRows rows;
    CItem& empty = rows.AddEmpty(0, 0);
    CItem& old = rows.Add(0, 1, "Strings_Warm");
    CItem& recent = rows.Add(0, 2, "Organ_Bright");
    old.SetTime(wxDateTime(static_cast<time_t>(1000)));
    recent.SetTime(wxDateTime(static_cast<time_t>(5000)));
    old.SetVersion(-5);
    recent.SetVersion(3);
    old.SetSize(2000);
    recent.SetSize(100);
    old.SetTransferFlag(CFile::TRANSFER_QUEUED);
    recent.SetTransferFlag(CFile::TRANSFER_DOWNLOADING);
    (void)empty;
    SItemSorter& sorter = rows.Sorter();

    // Each call sorts the order left by the one before it. The results don't depend on that, since
    // ties go by location.
    const auto sorted = [&](int kind) {
        sorter.SetSort(kind, 0);
        sorter.Sort();
        return rows.Order();
    };
    EXPECT_EQ(sorted(COLUMN_DATE), (std::vector<std::string>{"0:0", "0:1", "0:2"})) << "an empty location is time 0";
    EXPECT_EQ(sorted(COLUMN_INFO), (std::vector<std::string>{"0:0", "0:2", "0:1"})) << "Bright before Warm";
    // The empty row falls between version -5 and version 3, so it doesn't simply come first as it
    // does by date, info and size.
    EXPECT_EQ(sorted(COLUMN_VERSION), (std::vector<std::string>{"0:1", "0:0", "0:2"}));
    EXPECT_EQ(sorted(COLUMN_SIZE), (std::vector<std::string>{"0:0", "0:2", "0:1"}));
    // This column runs against the others: even in ascending sense the larger flag leads.
    EXPECT_EQ(sorted(COLUMN_TRANSFER).front(), "0:2") << "the larger transfer flag first";

    const std::vector<std::string> before = rows.Order();
    EXPECT_EQ(sorted(COLUMN_COUNT), before) << "an unknown kind leaves the order";
    // Holds because the unknown kind moved nothing, so the positions in the sorter still match the
    // order saved before.
    EXPECT_EQ(before[sorter.IndexOf(&old)], "0:1");
    // Has the same location as the empty row but is another object. IndexOf looks for the row
    // itself and answers UINT32_MAX when it isn't in the sorter.
    CItem stranger(SFileLocation(0, 0, 0), &sorter, nullptr);
    EXPECT_EQ(sorter.IndexOf(&stranger), UINT32_MAX);
}

TEST(ItemSorter, CategoriesByCodeOrByDisplayOrder)
{
    using Orsk::Codec::MakeCategoryCode;
    CRows rows;
    rows.Add(0, 0).SetCategory(MakeCategoryCode(0, 0));  // Undefined: last of the display order
    rows.Add(0, 1).SetCategory(-1);
    rows.Add(0, 2).SetCategory(MakeCategoryCode(1, 0));
    SItemSorter& sorter = rows.Sorter();
    sorter.SetSort(COLUMN_CATEGORY, 0);
    sorter.Sort();
    EXPECT_EQ(rows.Order(), (std::vector<std::string>{"0:1", "0:0", "0:2"})) << "by code, -1 first";
    // Changes the meaning of the category key but moves no row, so the order stands until Sort
    // runs again.
    sorter.SetCategoryByDisplayOrder(true);
    sorter.Sort();
    EXPECT_EQ(rows.Order().back(), "0:0") << "Undefined ends the display order";
}
