// The journey of a bundle: uploaded from one instrument through the upload dialog, and
// dropped on a second instrument of the same model through the download wizard.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/testing.h>

#include "orsk/filemanager/util/autodelete/autodeletepage.h"
#include "orsk/filemanager/feature/bundledialog/bankselectionpage.h"
#include "orsk/filemanager/feature/bundledialog/dlgbundledownload.h"
#include "orsk/upload/dialog/dialogupload.h"
#include "sim/contentdependencies.h"
#include "tests/src/bundleprofile.h"
#include "tests/src/journeyfixture.h"
#include "tests/support/clickcontrol.h"
#include "tests/support/containerwriter.h"
#include "tests/support/expectchooser.h"
#include "tests/support/expectmessage.h"
#include "tests/support/instrumentsnapshot.h"

namespace {

using Orsk::Protocol::FileTransfer::SFileLocation;
using Sorvel::Test::BundleProfile;
using Sorvel::Test::CAnswerUpload;
using Sorvel::Test::CExpectFile;
using Sorvel::Test::Journey;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;
using Sorvel::Test::SoundData;

// Long enough for a whole bundle download into the virtual instrument.
constexpr int kBundleLongMs = 60000;


// The bundle download wizard: the bank chosen, the bundle added to it, Download pressed.
class CExpectWizard
    : public wxExpectModalBase<Orsk::FileManager::Feature::BundleDialog::CDlgBundleDownload, CExpectWizard> {
public:
    explicit CExpectWizard(int bank) : m_bank(bank) {}

protected:
    int OnInvoked(Orsk::FileManager::Feature::BundleDialog::CDlgBundleDownload* dialog) const override
    {
        using Page = Orsk::FileManager::Feature::BundleDialog::CBankSelectionPage;
        auto* bank = static_cast<wxChoice*>(dialog->FindWindow(Page::ID_BANK));
        bank->SetSelection(m_bank);
        wxCommandEvent chosen(wxEVT_CHOICE, Page::ID_BANK);
        chosen.SetEventObject(bank);
        chosen.SetInt(m_bank);
        bank->GetEventHandler()->ProcessEvent(chosen);
        Sorvel::Test::ClickControl(*dialog, Page::ID_ADD);
        EXPECT_FALSE(dialog->IsReplaceMode());
        EXPECT_EQ(dialog->GetSelectedBank(), m_bank);
        EXPECT_FALSE(Sorvel::Test::SaveScreenshot(dialog, "journey-bundle-wizard").empty());
        dialog->Hide();
        return wxID_OK;
    }

private:
    int m_bank;
};

// The wizard over an instrument without room: the bank chosen, Next, the automatic removal
// of the suggested sounds chosen on the second page, Download.
class CExpectWizardMakingRoom
    : public wxExpectModalBase<Orsk::FileManager::Feature::BundleDialog::CDlgBundleDownload, CExpectWizardMakingRoom> {
protected:
    int OnInvoked(Orsk::FileManager::Feature::BundleDialog::CDlgBundleDownload* dialog) const override
    {
        using Dialog = Orsk::FileManager::Feature::BundleDialog::CDlgBundleDownload;
        Sorvel::Test::ClickControl(*dialog, Dialog::ID_NEXT_BUTTON);
        EXPECT_EQ(dialog->GetCurrentPage(), 1) << "the second page asks for room";
        Sorvel::Test::ClickControl(*dialog, Orsk::FileManager::Util::CAutoDeletePage::ID_OPTION_AUTOMATIC);
        EXPECT_FALSE(dialog->IsDownloadOnly());
        EXPECT_FALSE(Sorvel::Test::SaveScreenshot(dialog, "journey-bundle-full-wizard").empty());
        dialog->Hide();
        return wxID_OK;
    }
};

// What each program of the instrument plays: the names of the files its entries lead to,
// "nothing" where an entry leads nowhere.
std::map<std::string, std::string> WhatEachProgramPlays(Sim::CVirtualUSBDevice& device)
{
    std::map<std::string, std::string> plays;
    device.Access([&](Sim::CVirtualInstrument& instrument) {
        Sim::CInstrumentContent& content = instrument.Content();
        for (int32_t index = 0; index < content.PartitionCount(); ++index)
            for (const auto& [key, file] : content.Files(index)) {
                std::string sounds;
                for (const auto& dependency : file.dependencies) {
                    const Sim::SStoredFile* sound =
                        content.IsPartition(dependency.partition)
                            ? content.Find(dependency.partition, {dependency.bank, dependency.location})
                            : nullptr;
                    sounds += (sounds.empty() ? "" : ", ") + (sound ? sound->name : std::string("nothing"));
                }
                if (!file.dependencies.empty())
                    plays[file.name] = sounds;
            }
    });
    return plays;
}

// The whole instrument after a bundle went in: every file it held before, but those the run
// was to remove, is at its place and plays what it played, and beyond them it holds the
// bundle's files only.
void ExpectWholeInstrument(const std::map<std::string, Sorvel::Test::SPlayedFile>& before,
                           const std::map<std::string, Sorvel::Test::SPlayedFile>& after,
                           const std::set<std::string>& removed, const std::set<std::string>& bundled)
{
    for (const auto& [place, file] : before) {
        if (removed.count(file.name))
            continue;
        const auto now = after.find(place);
        ASSERT_NE(now, after.end()) << file.name << " is gone from " << place;
        EXPECT_EQ(now->second, file) << place;
    }
    std::set<std::string> came;
    for (const auto& [place, file] : after)
        if (const auto was = before.find(place); was == before.end() || was->second != file)
            came.insert(file.name);
    EXPECT_EQ(came, bundled);
}

// What the files of that name play, from WhatPlacesPlay.
std::vector<std::string> SoundsOf(const std::map<std::string, Sorvel::Test::SPlayedFile>& places, const std::string& name)
{
    for (const auto& [place, file] : places)
        if (file.name == name)
            return file.sounds;
    ADD_FAILURE() << "no " << name;
    return {};
}

// Two programs go from one instrument into a bundle on the computer, and from there into a
// second instrument of the same model, with the sample they play.
TEST_F(Journey, BundleFromOneInstrumentIntoAnother)
{
    m_journey = "bundle";
    Open();
    auto first = Connect(BundleProfile(true));
    CPartitionPage* programs = &ShowPartition("Program");
    const Placed onFirst = FilesOn(*first, "Program");
    programs->SelectLocations({SFileLocation(programs->GetPartitionIndex(), onFirst.at("Grand Hall").bank,
                                             onFirst.at("Grand Hall").location),
                               SFileLocation(programs->GetPartitionIndex(), onFirst.at("Strings Pad").bank,
                                             onFirst.at("Strings Pad").location)});
    PumpPending();
    Step("selected");

    // Bundle Upload from the menu: the upload dialog, then where the bundle goes.
    const wxString folder = m_scratch.Path("bundles");
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const wxString bundle = folder + "/Two Programs." +
                            Orsk::Product::GetProduct()->GetPartition("Program").GetBundleExtension();
    wxTEST_DIALOG(Send("ID_MENUITEM_BUNDLE_UPLOAD"), CAnswerUpload("journey-bundle-upload-dialog"), CExpectFile(bundle));
    ASSERT_TRUE(PumpUntil([&] { return wxFileName::FileExists(bundle); }, 20000)) << Status(0).ToStdString();
    ASSERT_TRUE(Idle(20000));
    EXPECT_EQ(Status(0), "Bundle uploaded successfully.");
    Step("uploaded");

    // The second instrument takes the first one's place.
    m_session.Unplug(*first);
    m_session.Rescan();
    ASSERT_TRUE(PumpUntil([&] { return Status(4) == "Not connected"; }, 10000));
    auto second = Connect(BundleProfile(false));
    ASSERT_EQ(FilesOn(*second, "Program").count("Grand Hall"), 0u);
    const auto wholeBefore = Sorvel::Test::WhatPlacesPlay(*second);
    programs = &ShowPartition("Program");
    Step("second-connected");

    // The bundle dropped on the program list: the wizard asks where, then everything goes in.
    wxTEST_DIALOG(
        {
            DropFiles(*programs, wxArrayString(1, &bundle));
            ASSERT_TRUE(PumpUntil([&] { return Status(0) == "Bundle downloaded successfully."; }, kBundleLongMs))
                << Status(0).ToStdString();
        },
        CExpectWizard(1));
    ASSERT_TRUE(Idle());
    const Placed onSecond = FilesOn(*second, "Program");
    ASSERT_EQ(onSecond.count("Grand Hall"), 1u);
    ASSERT_EQ(onSecond.count("Strings Pad"), 1u);
    EXPECT_EQ(onSecond.at("Grand Hall").bank, 1);
    EXPECT_EQ(onSecond.at("Strings Pad").bank, 1);
    EXPECT_EQ(FilesOn(*second, "Samp Lib").count("Warm Strings"), 1u);
    // The programs play the same sounds as on the first instrument.
    std::set<std::string> firstDependencies;
    std::set<std::string> secondDependencies;
    const auto dependencies = [&](Sim::CVirtualUSBDevice& device, std::set<std::string>& out) {
        const int index = PartitionOf(device, "Program");
        device.Access([&](Sim::CVirtualInstrument& instrument) {
            for (const auto& [key, file] : instrument.Content().Files(index))
                if (file.name == "Grand Hall" || file.name == "Strings Pad")
                    for (const auto& dependency : file.dependencies)
                        out.insert(file.name + " " + std::to_string(dependency.partition) + "/" +
                                   std::to_string(dependency.bank) + "/" + std::to_string(dependency.location));
        });
    };
    dependencies(*first, firstDependencies);
    dependencies(*second, secondDependencies);
    EXPECT_EQ(secondDependencies, firstDependencies);
    const Sim::SFileKey sample = FilesOn(*second, "Samp Lib").at("Warm Strings");
    EXPECT_TRUE(secondDependencies.count("Strings Pad " + std::to_string(PartitionOf(*second, "Samp Lib")) + "/" +
                                         std::to_string(sample.bank) + "/" + std::to_string(sample.location)))
        << "the program plays the sample where it went: " << sample.bank << "/" << sample.location << " " << testing::PrintToString(secondDependencies);
    EXPECT_TRUE(PumpUntil([&] { return Listed(*programs).count("Grand Hall") && Listed(*programs).count("Strings Pad"); }));
    const auto wholeAfter = Sorvel::Test::WhatPlacesPlay(*second);
    ExpectWholeInstrument(wholeBefore, wholeAfter, {}, {"Grand Hall", "Strings Pad", "Warm Strings"});
    const auto onFirstPlays = Sorvel::Test::WhatPlacesPlay(*first);
    for (const char* program : {"Grand Hall", "Strings Pad"})
        EXPECT_EQ(SoundsOf(wholeAfter, program), SoundsOf(onFirstPlays, program)) << program;
    Step("downloaded");
    EXPECT_EQ(Frame().GetTransferProgress().GetProgressBar()->GetValue(), 0) << "no part-full bar once the download has ended";
}

// The bundle dropped on an instrument whose sample library is full: the wizard's second page
// removes the suggested sounds, the user confirms, and only sounds no program plays go; every
// program that stays plays what it played, and the bundle's programs play their own sounds.
TEST_F(Journey, ABundleOntoAFullInstrumentRemovesOnlyWhatNoProgramPlays)
{
    m_journey = "bundle-full";
    Open();
    auto first = Connect(BundleProfile(true));
    CPartitionPage* programs = &ShowPartition("Program");
    const Placed onFirst = FilesOn(*first, "Program");
    programs->SelectLocations({SFileLocation(programs->GetPartitionIndex(), onFirst.at("Strings Pad").bank,
                                             onFirst.at("Strings Pad").location)});
    PumpPending();
    const wxString folder = m_scratch.Path("bundles");
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const wxString bundle = folder + "/Pad." + Orsk::Product::GetProduct()->GetPartition("Program").GetBundleExtension();
    wxTEST_DIALOG(Send("ID_MENUITEM_BUNDLE_UPLOAD"), CAnswerUpload("journey-bundle-full-upload"), CExpectFile(bundle));
    ASSERT_TRUE(PumpUntil([&] { return wxFileName::FileExists(bundle); }, 20000)) << Status(0).ToStdString();
    ASSERT_TRUE(Idle(20000));
    const std::string padPlays = WhatEachProgramPlays(*first).at("Strings Pad");
    m_session.Unplug(*first);
    m_session.Rescan();
    ASSERT_TRUE(PumpUntil([&] { return Status(4) == "Not connected"; }, 10000));

    // The second instrument's sample library holds a sample no program plays, beside the
    // ones its programs play, and has no free block left.
    Sim::SInstrumentProfile full = BundleProfile(false);
    for (Sim::SPartitionProfile& partition : full.partitions) {
        if (partition.name != "Samp Lib")
            continue;
        ASSERT_FALSE(partition.content.empty());
        Sim::SPlacedFile unused = partition.content.front();
        unused.file.name = "Old Unused";
        for (const Sim::SPlacedFile& placed : partition.content)
            if (placed.key.bank == unused.key.bank)
                unused.key.location = std::max(unused.key.location, placed.key.location + 1);
        partition.content.push_back(unused);
        uint32_t used = partition.reservedBlocks;
        for (const Sim::SPlacedFile& placed : partition.content)
            used += partition.BlocksFor(placed.file.size);
        partition.blockCount = used;
    }
    auto second = Connect(full);
    const auto wholeBefore = Sorvel::Test::WhatPlacesPlay(*second);
    const std::map<std::string, std::string> before = WhatEachProgramPlays(*second);
    std::set<std::string> played;
    for (const auto& [program, sounds] : before)
        for (wxString sound : wxSplit(sounds, ','))
            played.insert(sound.Trim(false).ToStdString());
    const Placed samplesBefore = FilesOn(*second, "Samp Lib");
    programs = &ShowPartition("Program");
    Step("full");

    wxTEST_DIALOG(
        {
            DropFiles(*programs, wxArrayString(1, &bundle));
            ASSERT_TRUE(PumpUntil([&] { return Status(0).StartsWith("Bundle download"); }, kBundleLongMs))
                << Status(0).ToStdString();
        },
        CExpectWizardMakingRoom(),
        Sorvel::Test::CExpectMessageStarting("1 sample/piano will be deleted", "Program Bundle Download", wxID_YES));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Status(0), "Bundle downloaded successfully.");
    Step("downloaded");

    const Placed samplesAfter = FilesOn(*second, "Samp Lib");
    EXPECT_EQ(samplesAfter.count("Warm Strings"), 1u);
    size_t removed = 0;
    for (const auto& [name, place] : samplesBefore)
        if (!samplesAfter.count(name)) {
            ++removed;
            EXPECT_FALSE(played.count(name)) << name << " was played and is gone";
        }
    EXPECT_EQ(removed, 1u);
    EXPECT_EQ(samplesAfter.count("Old Unused"), 0u) << "the sample no program plays goes";
    const std::map<std::string, std::string> after = WhatEachProgramPlays(*second);
    for (const auto& [program, sounds] : before)
        EXPECT_EQ(after.count(program) ? after.at(program) : "gone", sounds) << program;
    ASSERT_EQ(after.count("Strings Pad"), 1u);
    EXPECT_EQ(after.at("Strings Pad"), padPlays);
    ExpectWholeInstrument(wholeBefore, Sorvel::Test::WhatPlacesPlay(*second), {"Old Unused"},
                          {"Strings Pad", "Warm Strings"});
}

} // namespace
