/*
 * Checks what a selection of rows in the file list allows and which context menu it gets. The
 * fixture fills a file map, hands it to the model through Rebuild, and then asks CRowSelection or
 * CFileListMenu about row numbers. The answers depend on the files in those rows, on the feature
 * flags and setup of the model, on its queue mode, and on the dependency and usage counts of the
 * fake owner. After a change to the files a test has to call Rebuild; flags, queue mode and owner
 * counts take effect without it. The relink submenus are built from a bank layout alone and need
 * no model.
 */
#include <gtest/gtest.h>

#include "orsk/filemanager/view/filelistmodel/efilelistmenuid.h"
#include "orsk/filemanager/view/filelistmodel/filelistmenu.h"
#include "orsk/filemanager/view/filelistmodel/filelistmodel.h"
#include "orsk/filemanager/view/filelistmodel/rowselection.h"
#include "orsk/product/partition/sbanklayout.h"
#include "orsk/protocol/filetransfer/filemap.h"
#include "tests/orsk/filemanager/view/filelistmodel/fakelistowner.h"

using namespace Orsk::FileManager::View;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::CFileMap;
using Orsk::Protocol::FileTransfer::SFileLocation;

namespace {

// A list of two banks: files at 0:0 ("Pad"), 0:1 ("Bass"), 0:2 ("Quad", four locations:
// rows 0:3 to 0:5 continue it), and empty locations up to 0:7 in organize mode.
class FileListSelection : public testing::Test {
protected:
    FileListSelection()
    {
        m_features.modelFlag6 = true;
        m_model.SetFeatures(m_features);
        SFileListSetup setup;
        // Bank 0 with eight locations, so in the tests below the row number equals the location:
        // rows 0 to 7 are 0:0 to 0:7.
        setup.banks = {{0, 8}};
        setup.canDelete = true;
        setup.canRename = true;
        m_model.SetSetup(setup);
        Add(0, "Pad", 1, 2000);
        Add(1, "Bass", 1, 5000);
        Add(2, "Quad", 4, 70000);
        Rebuild();
    }

    // Only changes the map; the model does not show the file until Rebuild runs. The count is the
    // number of consecutive locations the file takes.
    void Add(int32_t location, const wxString& name, int32_t count, int32_t size)
    {
        auto file = std::make_unique<CFile>(SFileLocation(1, 0, location));
        file->SetName(name);
        file->SetLocationCount(count);
        file->SetSize(size);
        m_files.Insert(std::move(file));
    }
    void Rebuild() { m_model.Rebuild(m_files, true, false); }
    // Changes add up: each call starts from the flags left by the one before, so a later step of a
    // test must switch off what it no longer wants.
    void SetFeatures(const std::function<void(SPartitionFeatures&)>& change)
    {
        change(m_features);
        m_model.SetFeatures(m_features);
    }
    CRowSelection Selected(std::vector<long> rows) const { return CRowSelection(m_model, std::move(rows)); }
    // The labels of the menu's entries, "-" for a separator, "!" before a disabled one.
    std::vector<std::string> Menu(const std::vector<long>& selected, const std::vector<SMenuItem>& relink = {})
    {
        // Only the top level is listed. The entries inside a submenu do not appear, just the
        // submenu's own label.
        std::vector<std::string> labels;
        // The two words passed in become part of a label, as in "Relink programs using this
        // sound...".
        for (const SMenuItem& item : CFileListMenu::Build(m_model, selected, {"programs", "sound"}, relink))
            labels.push_back(item.separator ? "-" : (item.enabled ? "" : "!") + item.label.ToStdString());
        return labels;
    }

    // Must stay declared before m_model, which is constructed from it: members are initialized in
    // the order of their declaration.
    Sorvel::Test::CFakeListOwner m_owner;
    SPartitionFeatures m_features;
    CFileMap m_files;
    CFileListModel m_model{m_owner};
};

} // namespace

TEST_F(FileListSelection, AnyRowOfAFileOfFourLocationsSelectsTheWholeFile)
{
    // rows: 0:0 Pad, 0:1 Bass, 0:2 Quad, 0:3-0:5 its continuation rows, 0:6 and 0:7 empty
    struct SCase {
        std::vector<long> selected;
        std::vector<long> added;
    };
    // The expected rows are those still missing from the selection. Row 4 lies inside Quad, so 2,
    // 3 and 5 are added; with all four selected, or with only Pad and an empty row, nothing is.
    const std::vector<SCase> cases = {
        {{2}, {3, 4, 5}},
        {{4}, {2, 3, 5}},
        {{3, 5}, {2, 4}},
        {{2, 3, 4, 5}, {}},
        {{0, 6}, {}},
    };
    for (const SCase& c : cases) {
        // Sorted because the test does not depend on the order in which related rows are reported.
        std::vector<long> added = Selected(c.selected).RelatedRows();
        std::sort(added.begin(), added.end());
        EXPECT_EQ(added, c.added) << testing::PrintToString(c.selected);
    }
}

TEST_F(FileListSelection, WhatTheSelectionAllows)
{
    m_owner.missing["Bass"] = 2;
    m_owner.users["Pad"] = 1;
    // Pad's 2000 bytes round up to 2048 and Quad's 70000 to 70656, which is 69 blocks of 1024.
    // Rows 2, 3 and 4 are all Quad, so its size is added once.
    EXPECT_EQ(Selected({0, 2, 3, 4, 6}).StorageSize(), 2048u + 70656u) << "files once, empty rows nothing";
    EXPECT_FALSE(Selected({6, 7}).CanDelete());
    // An empty row beside a file does not prevent deleting; a selection without a file does.
    EXPECT_TRUE(Selected({6, 1}).CanDelete());
    EXPECT_FALSE(Selected({}).CanDelete());

    // The 2 missing come from Bass alone. Row 6 is empty and adds neither a file nor a count.
    const CRowSelection::SSummary summary = Selected({0, 1, 6}).Summarize();
    EXPECT_FALSE(summary.noFile);
    EXPECT_EQ(summary.missing, 2);
    EXPECT_FALSE(summary.oneFile);
    EXPECT_TRUE(Selected({0}).Summarize().oneFile);
    EXPECT_TRUE(Selected({6}).Summarize().noFile);

    EXPECT_FALSE(Selected({0}).CanRelink()) << "no dependencies in this partition";
    SetFeatures([](SPartitionFeatures& f) { f.localDependencies = true; });
    // Relinking needs local dependencies, exactly one file and at least one user of it. Pad has
    // one user and passes, Bass has none, and the two together are too many.
    EXPECT_TRUE(Selected({0}).CanRelink());
    EXPECT_FALSE(Selected({1}).CanRelink()) << "nothing uses it";
    EXPECT_FALSE(Selected({0, 1}).CanRelink());
    EXPECT_TRUE(Selected({1}).CanReplace());
    EXPECT_FALSE(Selected({6}).CanReplace());
    // The queue view switches off both actions for the same rows that allowed them a moment ago.
    m_model.SetQueueMode(true);
    EXPECT_FALSE(Selected({0}).CanRelink());
    EXPECT_FALSE(Selected({1}).CanReplace());
}

TEST_F(FileListSelection, StorageSizesAddUpBeyondFourGibibytes)
{
    for (int32_t location = 3; location < 8; ++location)
        m_files.Erase(SFileLocation(1, 0, location));
    // Quad has to go first, because it covers locations 2 to 5, where the large files are placed
    // next.
    m_files.Erase(SFileLocation(1, 0, 2));
    // The size is a multiple of 1024, so rounding adds nothing, and it still fits the signed
    // 32-bit parameter. Four of them make 8589918208 bytes, which a 32-bit sum could not hold.
    for (int32_t location = 2; location < 6; ++location)
        Add(location, "Huge", 1, 0x7FFFF000);
    Rebuild();
    EXPECT_EQ(Selected({2, 3, 4, 5}).StorageSize(), 4ull * 0x7FFFF000ull);
}

TEST_F(FileListSelection, AutoSelectMovesFromTheSelection)
{
    // Moving forward starts from the last selected row, 3, and gives 4; moving back starts from
    // the first, 1, and gives 0. At either end, or with nothing selected, there is no target and
    // the result is -1.
    EXPECT_EQ(Selected({1, 3}).AutoSelectTarget(true), 4);
    EXPECT_EQ(Selected({1, 3}).AutoSelectTarget(false), 0);
    EXPECT_EQ(Selected({0}).AutoSelectTarget(false), -1);
    EXPECT_EQ(Selected({7}).AutoSelectTarget(true), -1) << "the last row";
    EXPECT_EQ(Selected({}).AutoSelectTarget(true), -1);
}

// The expected lists are compared whole, so a new, moved or missing separator fails as well as a
// wrong entry or state. The steps build on one another: flags and counts set early still apply
// further down.
TEST_F(FileListSelection, ContextMenuEntriesAndTheirStates)
{
    // Right-click below the rows: nothing selected.
    EXPECT_EQ(Menu({}), (std::vector<std::string>{"-", "!Upload...", "Download...", "!Restore", "-", "!Rename...", "-",
                                                  "!Delete"}));
    // Enabled ones disabled and the other way round once a file is selected.
    EXPECT_EQ(Menu({0}), (std::vector<std::string>{"-", "Upload...", "!Download...", "!Restore", "-", "Rename...", "-",
                                                   "Delete"}));

    m_owner.missing["Bass"] = 1;
    SetFeatures([](SPartitionFeatures& f) {
        f.protocolAbove3 = true;
        f.localDependencies = true;
        f.descriptionFlag1 = true;
        f.soundTransfers = false;
    });
    m_owner.users["Pad"] = 2;
    // Two selected files disable the entries that work on a single one, Substitute and Relink,
    // while Rename, Duplicate and Delete stay enabled. Upload and Download are gone with
    // soundTransfers switched off.
    EXPECT_EQ(Menu({0, 1}), (std::vector<std::string>{"Select In Instrument", "-", "Restore", "-", "!Substitute...",
                                                      "!Relink programs using this sound...", "Rename...", "Duplicate",
                                                      "-", "Delete"}));
    // Entry 5 is the relink entry of the list above. Pad alone is one file with two users, so it
    // is now enabled.
    EXPECT_EQ(Menu({0})[5], "Relink programs using this sound...");

    // With dependency lists: the relink submenus, only for a selected file; no upload to a
    // bundle where the model makes none of this partition's items.
    SetFeatures([](SPartitionFeatures& f) {
        f.localDependencies = false;
        f.hasDependencies = true;
    });
    // A submenu built by hand. The id -1 belongs to the submenu's own line, which carries no
    // command; the command sits in the entry inside.
    const std::vector<SMenuItem> relink = {{-1, "Relink Piano", true, false, {SMenuItem::Command(25000, "Grand", true)}}};
    EXPECT_EQ(Menu({1}, relink), (std::vector<std::string>{"Select In Instrument", "-", "Restore", "-", "Relink Piano",
                                                           "Rename...", "Duplicate", "-", "Delete"}));
    SetFeatures([](SPartitionFeatures& f) { f.bundles = true; });
    EXPECT_EQ(Menu({1}, relink), (std::vector<std::string>{"Select In Instrument", "-", "Upload To Bundle...",
                                                           "Restore", "-", "Relink Piano", "Rename...", "Duplicate", "-",
                                                           "Delete"}));
    // Row 6 has no file, so the relink submenu is left out, and Restore and Rename are present but
    // disabled.
    EXPECT_EQ(Menu({6}, relink)[3], "!Restore");
    EXPECT_EQ(Menu({6}, relink)[4], "-") << "the separator before Rename stands alone";
    EXPECT_EQ(Menu({6}, relink)[5], "!Rename...");
}

TEST_F(FileListSelection, ContextMenuOfTheDownloadQueue)
{
    // Find is used without a check because the fixture has put files at both places. The flags are
    // set on the files in the map, and Rebuild then passes them to the model.
    m_files.Find(SFileLocation(1, 0, 0))->SetTransferFlag(CFile::TRANSFER_QUEUED);
    m_files.Find(SFileLocation(1, 0, 1))->SetTransferFlag(CFile::TRANSFER_DOWNLOADING);
    Rebuild();
    m_model.SetQueueMode(true);
    EXPECT_EQ(Menu({0}), std::vector<std::string>{"Delete From Download Queue"});
    EXPECT_EQ(Menu({0, 1}), std::vector<std::string>{"!Delete From Download Queue"}) << "a mix of queued and running";
    EXPECT_FALSE(Selected({0, 1}).CanDelete());
    // Quad carries no transfer flag, so even in queue mode it gets the ordinary Delete.
    EXPECT_EQ(Menu({2}), std::vector<std::string>{"Delete"});
    // An empty setup no longer permits deleting, which was the only entry left in queue mode, so
    // the menu becomes empty.
    m_model.SetSetup({});
    EXPECT_TRUE(Menu({2}).empty());
}

TEST(RelinkMenus, OneSubmenuPerKindWithItsSlots)
{
    Orsk::Product::SBankLayout labelled;
    // Slots are numbered in the order of these calls, across the kinds: Piano A is 0, Samp Lib A
    // is 1 and Piano B is 2.
    labelled.AddEntry("Piano", "A", {});
    labelled.AddEntry("Samp Lib", "A", {});
    labelled.AddEntry("Piano", "B", {});
    labelled.hasLabels = true;
    const auto text = [](int slot) { return wxString::Format("dep %d", slot); };
    const std::vector<SMenuItem> menus = CFileListMenu::BuildRelinkMenus(labelled, text);
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0].label, "Relink Piano");
    ASSERT_EQ(menus[0].submenu.size(), 2u);
    EXPECT_EQ(menus[0].submenu[0].label, "A:  dep 0");
    EXPECT_EQ(menus[0].submenu[0].id, MENU_RELINK_DEPENDENCY);
    EXPECT_EQ(menus[0].submenu[1].label, "B:  dep 2");
    // The id carries the slot number of the whole layout, not the position in the submenu: Piano B
    // is the second entry but slot 2, so its id is the base plus 2.
    EXPECT_EQ(menus[0].submenu[1].id, MENU_RELINK_DEPENDENCY + 2);
    ASSERT_EQ(menus[1].submenu.size(), 1u);
    EXPECT_EQ(menus[1].submenu[0].id, MENU_RELINK_DEPENDENCY + 1);

    // Without labels the slots of a kind could not be told apart in the menu, so Piano offers slot
    // 0 only, and its text has no "A:" in front.
    labelled.hasLabels = false;
    const std::vector<SMenuItem> plain = CFileListMenu::BuildRelinkMenus(labelled, text);
    ASSERT_EQ(plain[0].submenu.size(), 1u) << "the kind's first slot alone";
    EXPECT_EQ(plain[0].submenu[0].label, "dep 0");
}
