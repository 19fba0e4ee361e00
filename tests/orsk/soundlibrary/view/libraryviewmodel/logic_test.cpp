// What the sound-library views decide without a display: the listed items and their order,
// the plan of a transfer, the commands offered, and the models of the selector.
#include <gtest/gtest.h>

#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/soundlibrary/view/libraryviewmodel/commandstate.h"
#include "orsk/soundlibrary/view/libraryviewmodel/instrumentchoice.h"
#include "orsk/soundlibrary/view/libraryviewmodel/soundlibrarylist.h"
#include "orsk/soundlibrary/view/libraryviewmodel/transferplan.h"
#include "tests/orsk/soundlibrary/view/libraryviewmodel/viewlist.h"

using namespace Orsk::SoundLibrary;
using namespace Orsk::SoundLibrary::View;
using namespace Sorvel::Test;
using Orsk::Protocol::FileTransfer::SFileLocation;

namespace {

// Fixture that lists the pianos of the document from ViewList(). Build() fills m_list and hands
// back the names in list order, so one comparison checks both which items are listed and how they
// are ordered. The list stays in m_list, and the tests then address its rows by index, so those
// indexes refer to the latest Build().
class SoundLibraryList : public testing::Test {
protected:
    std::vector<std::string> Build(const std::vector<SBankCategory>& banks, const wxString& search,
                                   const CSoundLibraryList::OnInstrument& onInstrument = {})
    {
        // The type is fixed to "piano", so the samples of the same document, such as "Violins",
        // stay out of every expected list here.
        m_list.Build(m_fixture.Library(), kViewProduct, "piano", banks, search, onInstrument);
        std::vector<std::string> names;
        for (std::size_t i = 0; i < m_list.Size(); ++i)
            names.push_back(m_list.Item(i).m_name.ToStdString());
        return names;
    }

    CLibraryFixture m_fixture{ViewList(), std::nullopt};
    CSoundLibraryList m_list;
};

using Names = std::vector<std::string>;

TEST_F(SoundLibraryList, ListsTheBanksItemsThatMatchTheSearch)
{
    // With every bank selected and no search text the items come in document order: the bank
    // "Grand" with its two, then "Electric".
    EXPECT_EQ(Build({AllBanks()}, ""), (Names{"Grand Piano", "Upright", "Six Sizes"}));
    // The search ignores case and looks at the item's own name: "Upright" drops out although its
    // library is called "Pianos".
    EXPECT_EQ(Build({AllBanks()}, "PIANO"), (Names{"Grand Piano"}));
    EXPECT_EQ(Build({AllBanks()}, "nothing"), Names{});
    // The order follows the selected banks, not the document: "Electric" is asked for first, so
    // "Six Sizes" leads. The letter "i" occurs in all three names, so the search removes nothing
    // here.
    EXPECT_EQ(Build({{"Electric", 2, 0}, {"Grand", 1, 0}}, "i"), (Names{"Six Sizes", "Grand Piano", "Upright"}));
    // An item of two selected banks is listed twice.
    EXPECT_EQ(Build({{"Electric", 2, 0}, AllBanks()}, "six"), (Names{"Six Sizes", "Six Sizes"}));
    // A category that no bank of the document carries gives an empty list.
    EXPECT_EQ(Build({{"None", 9, 9}}, ""), Names{});
}

// The callback is asked about file URLs, and a match preselects that file of the item. "Grand
// Piano" has two files, L at index 0 and S at index 1, so a match on Grand_S.upno selects 1.
// "Upright" has no match and stays at file 0.
TEST_F(SoundLibraryList, SelectsTheFileTheInstrumentHolds)
{
    Build({{"Grand", 1, 0}}, "", [](const wxString& url) { return url.EndsWith("Grand_S.upno"); });
    ASSERT_EQ(m_list.Size(), 2u);
    EXPECT_EQ(m_list.Item(0).m_selectedFile, 1);
    EXPECT_TRUE(m_list.SelectedFile(0)->m_url.EndsWith("Grand_S.upno"));
    EXPECT_EQ(m_list.Item(1).m_selectedFile, 0);
    // "Upright" has one file, so index 1 is out of range and SelectFile() reports false.
    EXPECT_FALSE(m_list.SelectFile(1, 1));
    // A choice by hand overrides the preselection: item 0 goes back to the L file although the
    // callback named S.
    EXPECT_TRUE(m_list.SelectFile(0, 0));
    EXPECT_TRUE(m_list.SelectedFile(0)->m_url.EndsWith("Grand_L.upno"));
}

// Compare() takes two row indexes and gives exactly -1, 0 or 1. The marks, version and status it
// compares come from the looks set below, while name and sizes come from the listed items, so a
// row needs its look before those first columns can tell it apart.
TEST_F(SoundLibraryList, ComparesEachColumnAndTurnsRoundWhenDescending)
{
    Build({{"Grand", 1, 0}}, "");  // Grand Piano (2 MB, 5.2), Upright (2 kB, 5.0)
    SRowLook cachedDone;
    cachedDone.cacheMark = true;
    cachedDone.status = "Download Done";
    cachedDone.version = "5.2*";
    m_list.SetLook(0, cachedDone);
    SRowLook onInstrument;
    onInstrument.instrumentMark = true;
    onInstrument.version = "5.0";
    m_list.SetLook(1, onInstrument);
    const struct {
        EListColumn column;
        int order;  // of item 0 against item 1, ascending
    } cases[] = {
        {COLUMN_CACHE, 1}, {COLUMN_INSTRUMENT, -1}, {COLUMN_NAME, -1}, {COLUMN_VERSION, 1},
        {COLUMN_SIZE_DESCRIPTION, 1}, {COLUMN_SIZE, 1}, {COLUMN_STATUS, 1},
    };
    // A marked row counts as greater than an unmarked one: row 0 has the cache mark, giving 1, and
    // row 1 the instrument mark, giving -1. The size description compares "L" with the empty text
    // of "Upright", giving 1.
    for (const auto& c : cases) {
        EXPECT_EQ(m_list.Compare(0, 1, c.column, true), c.order) << c.column;
        EXPECT_EQ(m_list.Compare(0, 1, c.column, false), -c.order) << c.column;
        // A row must equal itself in every column, since a sort needs a consistent order.
        EXPECT_EQ(m_list.Compare(1, 1, c.column, true), 0) << c.column;
    }
    // A row not shown yet sorts as empty, and forgetting the looks empties every row.
    m_list.ClearLooks();
    EXPECT_EQ(m_list.Compare(0, 1, COLUMN_STATUS, true), 0);
}

TEST(SortOrder, ANewColumnSortsAscendingTheSameOneTurnsRound)
{
    SSortOrder order;
    order.Click(0);  // the first click on "Cache", the initial column, sorts descending
    EXPECT_FALSE(order.ascending);
    order.Click(2);
    EXPECT_TRUE(order.ascending);
    order.Click(2);
    EXPECT_FALSE(order.ascending);
    // Column 2 was left descending; the new column starts ascending again and does not inherit
    // that direction.
    order.Click(5);
    EXPECT_EQ(order.column, 5);
    EXPECT_TRUE(order.ascending);
}

TEST(SortOrder, HeaderMarksReplaceEachOther)
{
    const wxString up = WithSortMark("Name", true);
    EXPECT_EQ(up, wxString::FromUTF8("Name\u25B4"));
    // The input already ends in the upward mark. It has to be taken off first, or the header would
    // collect a further mark with every click.
    const wxString down = WithSortMark(up, false);
    EXPECT_EQ(down, wxString::FromUTF8("Name\u25BE"));
    bool removed = false;
    EXPECT_EQ(WithoutSortMark(down, &removed), "Name");
    EXPECT_TRUE(removed);
    // The flag is still true from the call before, so this also shows that it is written when
    // there was nothing to remove.
    EXPECT_EQ(WithoutSortMark("", &removed), "");
    EXPECT_FALSE(removed);
}

// Each refused row breaks a single condition and meets the others, so the message can be traced to
// that condition. For instance, the rows with 10 free bytes need 0, which keeps the space check
// out of their result.
TEST(TransferPlan, RefusesInTheOrderOfItsChecks)
{
    // A location counts as occupied when it also appears among the request's files. Selecting
    // empty1 together with full, with full in both lists, is therefore a mixed target.
    const SFileLocation empty1{3, 0, 1}, full{3, 0, 0};
    const auto request = [](std::size_t items, bool page, int state, std::vector<SFileLocation> files,
                            std::vector<SFileLocation> all, std::uint64_t free, std::uint64_t needed) {
        STransferRequest r;
        r.items = items;
        r.hasPage = page;
        r.partitionState = state;
        r.files = std::move(files);
        r.locations = std::move(all);
        r.freeBytes = free;
        r.neededBytes = needed;
        return r;
    };
    // The 64-bit type matters for the products below: 4097 MB cut to 32 bits would read as 1 MB
    // and seem to fit into 4095 MB. Space that matches the need exactly, 150 MB of 150 MB, is
    // enough.
    const std::uint64_t MB = 1048576;
    const struct {
        STransferRequest request;
        std::optional<EPanelMessage> refusal;
    } cases[] = {
        {request(0, true, 0, {}, {}, 10, 0), MESSAGE_SELECT_TO_TRANSFER},
        {request(1, false, 0, {}, {}, 10, 0), MESSAGE_NO_INSTRUMENT},
        {request(1, true, 1, {}, {}, 10, 0), MESSAGE_TRANSFER_BUSY},
        {request(1, true, 4, {}, {}, 10, 0), std::nullopt},
        {request(1, true, 0, {full}, {empty1, full}, 10, 0), MESSAGE_MIXED_TARGETS},
        {request(1, true, 0, {}, {}, 100 * MB, 150 * MB), MESSAGE_NO_SPACE},
        {request(1, true, 0, {}, {}, 150 * MB, 150 * MB), std::nullopt},
        // Sizes beyond 32 bits are compared as they are.
        {request(1, true, 0, {}, {}, 5000 * MB, 4097 * MB), std::nullopt},
        {request(1, true, 0, {}, {}, 4095 * MB, 4097 * MB), MESSAGE_NO_SPACE},
    };
    // The pointer difference is the row's index, printed when a check fails because the rows have
    // no names.
    for (const auto& c : cases)
        EXPECT_EQ(PlanTransfer(c.request).refusal, c.refusal) << &c - cases;
    // A refusal for space also carries both amounts in whole megabytes for the message, and leaves
    // the targets empty.
    const STransferPlan space = PlanTransfer(request(1, true, 0, {}, {}, 100 * MB, 150 * MB));
    EXPECT_EQ(space.freeMB, 100);
    EXPECT_EQ(space.neededMB, 150);
    EXPECT_TRUE(space.targets.empty());
}

TEST(TransferPlan, TargetsAreTheEmptyLocationsThenTheLibrarysChoice)
{
    // The location with -1 in all three places leaves the choice of the place to the library.
    const SFileLocation empty1{3, 0, 1}, empty2{3, 0, 2}, full{3, 0, 0}, anywhere{-1, -1, -1};
    STransferRequest r;
    r.items = 3;
    r.hasPage = true;
    r.locations = {empty1, empty2};
    // Three items but two empty locations: these come first in the order given, and the third item
    // is filled up with the free choice.
    EXPECT_EQ(PlanTransfer(r).targets, (std::vector<SFileLocation>{empty1, empty2, anywhere}));
    // Occupied locations are not targets.
    r.files = {full};
    r.locations = {full};
    EXPECT_EQ(PlanTransfer(r).targets, (std::vector<SFileLocation>{anywhere, anywhere, anywhere}));
    // More empty locations than items: all are kept, the first ones are used.
    r.items = 1;
    // Both lists change together, so the request no longer speaks of an occupied location.
    r.files.clear();
    r.locations = {empty2, empty1};
    // The targets keep the order of the request, empty2 before empty1; they are not sorted. With
    // one item, empty2 is the one used.
    EXPECT_EQ(PlanTransfer(r).targets, (std::vector<SFileLocation>{empty2, empty1}));
}

// A substitution replaces one file by one item, so two items or no file are refused with the same
// message. States 1 and 2 count as busy, while 0 and 4 let it go ahead, just as they do for a
// transfer.
TEST(TransferPlan, SubstituteNeedsOneOfEachAndAnIdlePartition)
{
    const struct {
        std::size_t items;
        bool page;
        std::size_t files;
        int state;
        std::optional<EPanelMessage> refusal;
    } cases[] = {
        {1, true, 1, 0, std::nullopt},       {1, false, 1, 0, MESSAGE_NO_INSTRUMENT},
        {2, true, 1, 0, MESSAGE_SELECT_TO_SUBSTITUTE}, {1, true, 0, 0, MESSAGE_SELECT_TO_SUBSTITUTE},
        {1, true, 1, 1, MESSAGE_SUBSTITUTE_BUSY},      {1, true, 1, 2, MESSAGE_SUBSTITUTE_BUSY},
        {1, true, 1, 4, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckSubstitute(c.items, c.page, c.files, c.state), c.refusal) << &c - cases;
}

// Without a connection, caching and the size menu remain, as neither needs the instrument. Two
// rows rule out substituting but not transferring. In the last row the item is already on the
// instrument: both buttons stay on while the menu's transfer and substitute items are off. One
// file is no choice of size, so the size menu is off there too.
TEST(CommandState, OffersWhatTheSelectionAllows)
{
    const auto facts = [](std::size_t rows, bool connected, bool cached, bool onInstrument, std::size_t pageFiles,
                          std::size_t files) {
        SSelectionFacts f;
        f.selectedRows = rows;
        f.connected = connected;
        f.allCached = cached;
        f.allOnInstrument = onInstrument;
        f.pageFiles = pageFiles;
        f.filesOfSelectedItem = files;
        return f;
    };
    const struct {
        SSelectionFacts facts;
        SCommandState state;  // transfer, substitute buttons; cache, transfer, substitute items; sizes
    } cases[] = {
        {facts(0, true, true, true, 1, 0), {false, false, false, false, false, false}},
        {facts(1, true, false, false, 1, 2), {true, true, true, true, true, true}},
        {facts(1, false, false, false, 1, 2), {false, false, true, false, false, true}},
        {facts(2, true, true, false, 1, 0), {true, false, false, true, false, false}},
        {facts(1, true, true, true, 2, 1), {true, true, false, false, false, false}},
    };
    for (const auto& c : cases) {
        // The fields are compared one by one so that a failure names both the command and the row.
        const SCommandState s = SCommandState::For(c.facts);
        const int row = static_cast<int>(&c - cases);
        EXPECT_EQ(s.transferButton, c.state.transferButton) << row;
        EXPECT_EQ(s.substituteButton, c.state.substituteButton) << row;
        EXPECT_EQ(s.cacheItem, c.state.cacheItem) << row;
        EXPECT_EQ(s.transferItem, c.state.transferItem) << row;
        EXPECT_EQ(s.substituteItem, c.state.substituteItem) << row;
        EXPECT_EQ(s.sizeMenu, c.state.sizeMenu) << row;
    }
}

// A null library and an empty one differ: null lists the known models without looking for sounds,
// while a library without a list offers none. Comparing neighbours is enough to prove the sorting,
// and equal names are allowed.
TEST(InstrumentChoice, OffersTheKnownModelsWithSoundsSortedByName)
{
    const auto all = BuildInstrumentList(nullptr);
    ASSERT_FALSE(all.empty());
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_LE(all[i - 1].name.compare(all[i].name), 0);
    CLibraryFixture fixture{ViewList(), std::nullopt};
    const auto withSounds = BuildInstrumentList(&fixture.Library());
    // The document names device 45 alone, so one model is left.
    ASSERT_EQ(withSounds.size(), 1u);
    EXPECT_EQ(withSounds[0].productId, kViewProduct);
    CLibraryFixture empty{std::nullopt, std::nullopt};
    EXPECT_TRUE(BuildInstrumentList(&empty.Library()).empty());
}

} // namespace
