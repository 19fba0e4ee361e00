// What the upload dialog offers, without a window: the banks with their counts, the
// selection's label, which source is chosen at first and when Upload is allowed, the banks
// of a partition whose model maps its bank numbers, and the files of a bank.
#include <gtest/gtest.h>

#include "orsk/filemanager/bankrow.h"
#include "orsk/filemanager/partition.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/upload/bankfiles.h"
#include "orsk/upload/uploadchoice.h"

namespace {

using Orsk::FileManager::CPartition;
using Orsk::Product::SPartition;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;
using Orsk::Upload::CUploadChoice;
using Orsk::Upload::kAllBanks;

// A partition of banks "A" to "F" holding files at the given banks, locations counting up.
CPartition Live(const std::vector<int>& fileBanks, int bankCount = 6)
{
    CPartition partition;
    SPartitionInfo info;
    info.index = 2;
    info.name = "Program";
    info.bankCount = static_cast<uint32_t>(bankCount);
    for (int bank = 0; bank < bankCount; ++bank) {
        info.banks[bank].SetLabel(wxString(wxUniChar('A' + bank)));
        info.banks[bank].size = 16;
    }
    partition.SetInfo(info);
    int location = 0;
    for (int bank : fileBanks) {
        // Locations count up across the banks, not within each: Live({1, 0, 1, 2}) puts locations
        // 0 and 2 in bank 1, location 1 in bank 0 and location 3 in bank 2. The increment is done
        // before the name is made, so location 0 is called "P1".
        CFile file(SFileLocation{2, bank, location++});
        file.SetName(wxString::Format("P%d", location));
        EXPECT_EQ(partition.AddFile(file), CPartition::PARTITION_DONE);
    }
    return partition;
}

// Makes locations in the first bank without looking whether a partition has files there. That is
// enough here, as the selection's label follows their number: with Live({0, 1}), Selected(2) still
// gives "Selection (2 programs)".
std::vector<SFileLocation> Selected(size_t count)
{
    std::vector<SFileLocation> selection;
    for (size_t i = 0; i < count; ++i)
        selection.push_back(SFileLocation{2, 0, static_cast<int>(i)});
    return selection;
}

CUploadChoice Programs(Orsk::Upload::EUploadMode mode = Orsk::Upload::UPLOAD_TO_BUNDLE)
{
    return CUploadChoice(mode, "program", "sounds", mode == Orsk::Upload::UPLOAD_TO_BUNDLE ? "program bundle" : "program",
                         true);
}

TEST(UploadChoice, TitlesAndHeadersOfBothModes)
{
    // The title is the stem with its words capitalised, followed by " Upload". The used sounds
    // appear in the bundle header when dependencies are on; the files header does not mention them
    // even with the flag set.
    struct SCase {
        Orsk::Upload::EUploadMode mode;
        bool withDependencies;
        const char* title;
        const char* header;
    };
    const SCase cases[] = {
        {Orsk::Upload::UPLOAD_TO_FILES, true, "Program Upload",
         "This will upload one or more programs from the instrument.\n\nIf source is set to Bank, the programs will "
         "be put in a folder with the same name as the source bank."},
        {Orsk::Upload::UPLOAD_TO_BUNDLE, true, "Program Bundle Upload",
         "This will upload one or more programs and their used sounds to a Program Bundle."},
        {Orsk::Upload::UPLOAD_TO_BUNDLE, false, "Program Bundle Upload",
         "This will upload one or more programs to a Program Bundle."},
    };
    for (const SCase& c : cases) {
        const wxString stem = c.mode == Orsk::Upload::UPLOAD_TO_BUNDLE ? "program bundle" : "program";
        CUploadChoice choice(c.mode, "program", "sounds", stem, c.withDependencies);
        EXPECT_EQ(choice.GetTitle(), c.title);
        EXPECT_EQ(choice.GetTitle(), choice.GetTitleStem() + " Upload");
        EXPECT_EQ(choice.GetHeader(), c.header);
    }
}

TEST(UploadChoice, TheIconIsThePartitionsForFilesAndTheBundlesOtherwise)
{
    SPartition model(6, "Piano", "piano");
    EXPECT_EQ(Programs(Orsk::Upload::UPLOAD_TO_FILES).GetIcon(model), model.GetIcon());
    EXPECT_EQ(Programs(Orsk::Upload::UPLOAD_TO_BUNDLE).GetIcon(model), Orsk::FileManager::View::ICON_BUNDLE);
}

TEST(UploadChoice, EntriesCountTheFilesOfEachBankWithTheRightPlural)
{
    SPartition model(2, "Program", "program");
    // Two, no and one file in the three banks, so the labels cover the plural of zero as well as
    // the singular of one.
    const CPartition live = Live({0, 0, 2}, 3);
    CUploadChoice choice = Programs();
    choice.Setup(model, live, Selected(1), 2);
    ASSERT_EQ(choice.GetEntries().size(), 3u);
    EXPECT_EQ(choice.GetEntries()[0].label, "A (2 programs)");
    EXPECT_EQ(choice.GetEntries()[1].label, "B (0 programs)");
    EXPECT_EQ(choice.GetEntries()[2].label, "C (1 program)");
    EXPECT_EQ(choice.GetEntry(), 2) << "the bank the list shows";
    EXPECT_EQ(choice.GetSelectionLabel(), "Selection (1 program)");
}

TEST(UploadChoice, TheFirstSourceFollowsTheSelection)
{
    SPartition model(2, "Program", "program");
    const CPartition live = Live({0, 1});
    struct SCase {
        size_t selected;
        int currentBank;
        bool bankSource;
        int entry;
        const char* label;
    };
    // With nothing selected the bank is the source; otherwise the selection is, whichever bank is
    // shown. A current bank from 0 to 5 also sets the entry, while 6 and -2 lie outside the list
    // and fall back to entry 0.
    const SCase cases[] = {
        {0, 1, true, 1, "Selection (0 programs)"},
        {2, 0, false, 0, "Selection (2 programs)"},
        {1, 6, false, 0, "Selection (1 program)"},   // the bank count itself: no bank
        {1, -2, false, 0, "Selection (1 program)"},  // all banks shown
    };
    for (const SCase& c : cases) {
        CUploadChoice choice = Programs();
        choice.Setup(model, live, Selected(c.selected), c.currentBank);
        EXPECT_EQ(choice.IsBankSource(), c.bankSource) << c.selected;
        EXPECT_EQ(choice.IsSelectionAllowed(), c.selected != 0);
        EXPECT_EQ(choice.GetEntry(), c.entry) << c.currentBank;
        EXPECT_EQ(choice.GetSelectionLabel(), c.label);
    }
}

TEST(UploadChoice, UploadNeedsFilesInTheChosenSource)
{
    SPartition model(2, "Program", "program");
    const CPartition live = Live({0, 0});
    CUploadChoice choice = Programs();
    // The selection is the source at first, so Upload is allowed although the shown bank B is
    // empty. GetCount then follows the source: 0 files for bank B, and 2 once SetEntry(0) moves to
    // bank A.
    choice.Setup(model, live, Selected(1), 1);
    EXPECT_FALSE(choice.IsBankSource());
    EXPECT_TRUE(choice.CanUpload());
    choice.SetBankSource(true);
    EXPECT_EQ(choice.GetCount(), 0u) << "bank B is empty";
    EXPECT_FALSE(choice.CanUpload());
    choice.SetEntry(0);
    EXPECT_EQ(choice.GetCount(), 2u);
    EXPECT_TRUE(choice.CanUpload());
    choice.SetEntry(1);
    choice.SetBankSource(false);
    EXPECT_TRUE(choice.CanUpload()) << "back to the selection";
    // The list has six entries, so 17 is ignored and the entry chosen before it stays.
    choice.SetEntry(17);
    EXPECT_EQ(choice.GetEntry(), 1) << "no such entry";
}

TEST(UploadChoice, WithoutASelectionOnlyTheBankCanBeChosen)
{
    SPartition model(2, "Program", "program");
    const CPartition live = Live({});
    CUploadChoice choice = Programs();
    choice.Setup(model, live, {}, 0);
    // Refused, because nothing is selected: the source stays on the bank.
    choice.SetBankSource(false);
    EXPECT_TRUE(choice.IsBankSource());
    EXPECT_FALSE(choice.CanUpload()) << "an empty bank and no selection: only Cancel is left";
}

TEST(UploadChoice, AMappedPartitionShowsMappedBanksAndUploadsTheUnmappedOne)
{
    SPartition model(0, "Piano", "piano");
    // The table turns a place in the list into a bank number: place 0 shows bank 3 and place 3
    // shows bank 0. Labels and counts follow the bank, so files at banks 3, 3 and 0 give "D (2
    // pianos)" first and "A (1 piano)" fourth.
    model.SetLocationTable({3, 4, 5, 0, 1, 2});
    const CPartition live = Live({3, 3, 0});
    CUploadChoice choice(Orsk::Upload::UPLOAD_TO_FILES, "piano", wxString(), "piano", true);
    // The current bank passed here is a place in the list as well: 0 selects entry 0, for which
    // GetSelectedBank answers the mapped number 3.
    choice.Setup(model, live, {}, 0);
    EXPECT_EQ(choice.GetEntries()[0].bank, 3);
    EXPECT_EQ(choice.GetEntries()[0].label, "D (2 pianos)");
    EXPECT_EQ(choice.GetEntries()[3].label, "A (1 piano)");
    EXPECT_EQ(choice.GetSelectedBank(), 3);
    EXPECT_EQ(choice.GetCount(), 2u);
    choice.SetEntry(3);
    EXPECT_EQ(choice.GetSelectedBank(), 0);

    // Without a location table, a place in the list and its bank number are the same.
    SPartition plain(2, "Program", "program");
    CUploadChoice unmapped = Programs();
    unmapped.Setup(plain, live, {}, 4);
    EXPECT_EQ(unmapped.GetSelectedBank(), 4);
    EXPECT_EQ(unmapped.GetEntries()[4].bank, 4);
}

TEST(BankFiles, CollectsTheFilesOfOneBankOrAllInThePartitionsOrder)
{
    const CPartition live = Live({1, 0, 1, 2});
    struct SCase {
        int bank;
        std::vector<int> locations;
    };
    // For all banks the order is by bank, then by location: bank 0 holds location 1, bank 1 holds
    // 0 and 2, bank 2 holds 3. Bank 5 exists but is empty, and -1 is neither a bank nor kAllBanks,
    // so both find nothing.
    const SCase cases[] = {{0, {1}}, {1, {0, 2}}, {5, {}}, {kAllBanks, {1, 0, 2, 3}}, {-1, {}}};
    for (const SCase& c : cases) {
        // A location outside the partition stands in front to show that earlier content survives,
        // which is why the size is compared with one more than the expected count.
        std::vector<SFileLocation> found{SFileLocation{9, 9, 9}};
        Orsk::Upload::CollectBankFiles(live, c.bank, found);
        ASSERT_EQ(found.size(), c.locations.size() + 1) << c.bank;
        EXPECT_EQ(found[0], (SFileLocation{9, 9, 9})) << "appended, not replaced";
        for (size_t i = 0; i < c.locations.size(); ++i)
            EXPECT_EQ(found[i + 1].location, c.locations[i]) << c.bank;
        // Counting and collecting must agree for each bank number, kAllBanks and -1 included.
        EXPECT_EQ(Orsk::FileManager::CountFilesInBank(live, c.bank), c.locations.size()) << c.bank;
    }
}

} // namespace
