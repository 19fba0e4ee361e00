// Journeys of bundles between two instruments through the real window: the bundle made on
// the first through the upload dialog, dropped on the second and answered through the
// wizard in each of its modes. Each ends with the whole of the second instrument compared
// with what it must hold, down to what every program plays.
#include <algorithm>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/testing.h>

#include "orsk/filemanager/feature/bundledialog/bankselectionpage.h"
#include "orsk/filemanager/feature/bundledialog/dlgbundledownload.h"
#include "orsk/upload/dialog/dialogupload.h"
#include "sim/contentdependencies.h"
#include "sim/demo/democontent.h"
#include "sim/modelprofiles.h"
#include "sim/testcontent.h"
#include "tests/src/bundleprofile.h"
#include "tests/src/journeyfixture.h"
#include "tests/support/containerwriter.h"
#include "tests/support/expectchooser.h"
#include "tests/support/expectmessage.h"
#include "tests/support/instrumentsnapshot.h"

namespace {

using Orsk::Protocol::FileTransfer::SFileLocation;
using Sorvel::Test::BundleProfile;
using Sorvel::Test::kBundledFiles;
using Sorvel::Test::CAnswerUpload;
using Sorvel::Test::CExpectFile;
using Sorvel::Test::CExpectMessageStarting;
using Sorvel::Test::Journey;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;
using Sorvel::Test::SoundData;

constexpr int kBundlesLongMs = 60000;

// One file as the instrument holds it, its place within its bank left out (the free places
// a file takes are the instrument's choice): what it plays is named by the files its
// dependencies lead to on the same instrument.
struct SHeldFile {
    std::string partition;
    int bank = -1;
    uint32_t type = 0;
    uint32_t version = 0;
    uint32_t crc = 0;
    std::string plays;

    bool operator==(const SHeldFile&) const = default;
    std::string Text() const
    {
        std::ostringstream text;
        text << partition << "/" << bank << " type " << type << " v" << version << " crc " << crc << " plays ["
             << plays << "]";
        return text.str();
    }
};
using Whole = std::map<std::string, SHeldFile>;

Whole WholeOf(Sim::CVirtualUSBDevice& device)
{
    Whole whole;
    device.Access([&](Sim::CVirtualInstrument& instrument) {
        Sim::CInstrumentContent& content = instrument.Content();
        const auto nameAt = [&](int partition, int bank, int location) -> std::string {
            if (partition < 0 || partition >= content.PartitionCount())
                return "nothing at " + std::to_string(partition);
            for (const auto& [key, file] : content.Files(partition))
                if (key.bank == bank && key.location == location)
                    return content.Layout(partition).name + "/" + file.name;
            return content.Layout(partition).name + ": nothing at " + std::to_string(bank) + "/" +
                   std::to_string(location);
        };
        for (int index = 0; index < content.PartitionCount(); ++index)
            for (const auto& [key, file] : content.Files(index)) {
                SHeldFile held{content.Layout(index).name, key.bank, file.typeCode, file.fileVersion, file.Crc(), ""};
                for (const auto& dependency : file.dependencies)
                    held.plays += (held.plays.empty() ? "" : ", ") +
                                  nameAt(dependency.partition, dependency.bank, dependency.location);
                whole[file.name] = held;
            }
    });
    return whole;
}

// What differs between two instruments, one line a file.
std::string Differences(const Whole& expected, const Whole& actual)
{
    std::string text;
    for (const auto& [name, file] : expected)
        if (!actual.contains(name))
            text += "missing " + name + ": " + file.Text() + "\n";
        else if (!(actual.at(name) == file))
            text += "differs " + name + ": " + actual.at(name).Text() + ", must be " + file.Text() + "\n";
    for (const auto& [name, file] : actual)
        if (!expected.contains(name))
            text += "extra " + name + ": " + file.Text() + "\n";
    return text;
}


// The wizard: the bank chosen, the mode picked, Download pressed.
class CExpectBundlesWizard
    : public wxExpectModalBase<Orsk::FileManager::Feature::BundleDialog::CDlgBundleDownload, CExpectBundlesWizard> {
public:
    CExpectBundlesWizard(int bank, bool replace, const char* screenshot)
        : m_bank(bank), m_replace(replace), m_screenshot(screenshot)
    {
    }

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
        const int id = m_replace ? Page::ID_REPLACE : Page::ID_ADD;
        auto* mode = static_cast<wxRadioButton*>(dialog->FindWindow(id));
        mode->SetValue(true);
        wxCommandEvent radio(wxEVT_RADIOBUTTON, id);
        radio.SetEventObject(mode);
        mode->GetEventHandler()->ProcessEvent(radio);
        EXPECT_EQ(dialog->IsReplaceMode(), m_replace);
        EXPECT_EQ(dialog->GetSelectedBank(), m_bank);
        EXPECT_FALSE(Sorvel::Test::SaveScreenshot(dialog, m_screenshot).empty());
        dialog->Hide();
        return wxID_OK;
    }

private:
    int m_bank;
    bool m_replace;
    const char* m_screenshot;
};

class BundleJourneys : public Journey {
protected:
    // The bundle of A's two programs, made through Bundle Upload; A is unplugged after.
    wxString UploadFromA(Whole& onA)
    {
        auto first = Connect(BundleProfile(true));
        CPartitionPage& programs = ShowPartition("Program");
        const Placed placed = FilesOn(*first, "Program");
        programs.SelectLocations(
            {SFileLocation(programs.GetPartitionIndex(), placed.at("Grand Hall").bank, placed.at("Grand Hall").location),
             SFileLocation(programs.GetPartitionIndex(), placed.at("Strings Pad").bank,
                           placed.at("Strings Pad").location)});
        PumpPending();
        const wxString folder = m_scratch.Path("bundles");
        EXPECT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        const wxString bundle = folder + "/Two Programs." +
                                Orsk::Product::GetProduct()->GetPartition("Program").GetBundleExtension();
        wxTEST_DIALOG(Send("ID_MENUITEM_BUNDLE_UPLOAD"), CAnswerUpload("journey-bundles-upload-dialog"), CExpectFile(bundle));
        EXPECT_TRUE(PumpUntil([&] { return Status(0) == "Bundle uploaded successfully."; }, kBundlesLongMs))
            << Status(0).ToStdString();
        EXPECT_TRUE(Idle(20000));
        Step("uploaded");
        onA = WholeOf(*first);
        m_session.Unplug(*first);
        m_session.Rescan();
        EXPECT_TRUE(PumpUntil([&] { return Status(4) == "Not connected"; }, 10000));
        return bundle;
    }
};

} // namespace

// Up from A, down into B in both of the wizard's modes: B ends holding what it held, less
// the replaced bank, with the bundle's programs in the chosen bank, the sample beside the
// others of its category, and each program playing the sounds it played on A.
TEST_F(BundleJourneys, BundleUpFromAAndDownIntoBInBothModes)
{
    struct SCase {
        const char* name;
        bool replace;
        int bank;
    };
    m_journey = "bundles";
    Open();
    Whole onA;
    const wxString bundle = UploadFromA(onA);
    for (const SCase& c : {SCase{"add", false, 1}, SCase{"replace", true, 0}}) {
        SCOPED_TRACE(c.name);
        auto second = Connect(BundleProfile(false));
        const Whole before = WholeOf(*second);
        CPartitionPage& programs = ShowPartition("Program");
        Step((std::string(c.name) + "-connected").c_str());

        const std::string screenshot = std::string("journey-bundles-wizard-") + c.name;
        const auto dropAndAwait = [&] {
            DropFiles(programs, wxArrayString(1, &bundle));
            EXPECT_TRUE(PumpUntil([&] { return Status(0) == "Bundle downloaded successfully."; }, kBundlesLongMs))
                << Status(0).ToStdString();
        };
        if (c.replace) {
            wxTEST_DIALOG(dropAndAwait(), CExpectBundlesWizard(c.bank, true, screenshot.c_str()),
                          CExpectMessageStarting("The entire contents of", "Program Bundle Download", wxID_YES));
        } else {
            wxTEST_DIALOG(dropAndAwait(), CExpectBundlesWizard(c.bank, false, screenshot.c_str()));
        }
        ASSERT_TRUE(Idle());
        Step((std::string(c.name) + "-downloaded").c_str());

        Whole expected = before;
        if (c.replace)
            std::erase_if(expected, [&](const auto& entry) {
                return entry.second.partition == "Program" && entry.second.bank == c.bank;
            });
        Whole actual = WholeOf(*second);
        for (const char* name : kBundledFiles) {
            SHeldFile file = onA.at(name);
            if (file.partition == "Program")
                file.bank = c.bank;
            // The virtual instrument does not read the version of a sound it receives from
            // the sound's data yet; the bytes (CRC) are compared all the same.
            if (file.partition != "Program" && actual.contains(name))
                file.version = actual.at(name).version;
            expected[name] = file;
        }
        // A program B kept plays what it played before, unless what it played was replaced.
        EXPECT_EQ(Differences(expected, actual), "");
        EXPECT_TRUE(PumpUntil([&] { return Listed(programs).count("Grand Hall") && Listed(programs).count("Strings Pad"); }));

        m_session.Unplug(*second);
        m_session.Rescan();
        ASSERT_TRUE(PumpUntil([&] { return Status(4) == "Not connected"; }, 10000));
    }
}

namespace {

using Sorvel::Test::WhatFilesPlay;

bool IsAscii(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The bundle journey of a model's demo: the programs of the first program bank, bundled on A,
// dropped into that bank of an empty B. Programs whose names, or whose sounds' names, hold
// letters beyond ASCII are left out here (the download asks about each of them; the names
// journey answers that), and so are names the bank's partition holds twice and programs that
// miss a sound on A (the upload asks about them; the missing-sounds journeys answer that).
class ModelBundleJourney : public Journey, public ::testing::WithParamInterface<const char*> {};

TEST_P(ModelBundleJourney, BankBundledOnADownloadedIntoAnEmptyBPlaysTheSameSounds)
{
    const std::string model = GetParam();
    m_journey = GetParam();
    Open();
    Sim::SInstrumentProfile demo = Sim::GetModelProfile(model);
    Sim::AddDemoContent(demo, model);
    auto first = Connect(demo);
    const wxString extension = Orsk::Product::GetProduct()->GetPartition("Program").GetBundleExtension();
    ASSERT_FALSE(extension.empty()) << "the model makes no bundles";

    const auto playedOnA = WhatFilesPlay(*first, "Program");
    std::multimap<std::string, std::string> expected;
    std::vector<SFileLocation> chosen;
    CPartitionPage& programs = ShowPartition("Program");
    for (const auto& [name, key] : FilesOn(*first, "Program")) {
        const auto [from, to] = playedOnA.equal_range(name);
        if (key.bank != 0 || std::next(from) != to || !IsAscii(name) || !IsAscii(from->second) ||
            from->second.find("| nothing") != std::string::npos)
            continue;
        chosen.emplace_back(programs.GetPartitionIndex(), key.bank, key.location);
        expected.emplace(name, from->second);
    }
    ASSERT_FALSE(chosen.empty());
    programs.SelectLocations(chosen);
    PumpPending();
    const wxString folder = m_scratch.Path("bundles");
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const wxString bundle = folder + "/Bank A." + extension;
    const std::string uploadShot = "journey-" + model + "-bundle-upload-dialog";
    wxTEST_DIALOG(Send("ID_MENUITEM_BUNDLE_UPLOAD"), CAnswerUpload(uploadShot.c_str()), CExpectFile(bundle));
    ASSERT_TRUE(PumpUntil([&] { return Status(0) == "Bundle uploaded successfully."; }, kBundlesLongMs))
        << Status(0).ToStdString();
    ASSERT_TRUE(Idle(20000));
    Step("bundle-uploaded");
    m_session.Unplug(*first);
    m_session.Rescan();
    ASSERT_TRUE(PumpUntil([&] { return Status(4) == "Not connected"; }, 10000));

    auto second = Connect(Sim::GetModelProfile(model));
    CPartitionPage& target = ShowPartition("Program");
    const std::string wizardShot = "journey-" + model + "-bundle-wizard";
    wxTEST_DIALOG(
        {
            DropFiles(target, wxArrayString(1, &bundle));
            EXPECT_TRUE(PumpUntil([&] { return Status(0) == "Bundle downloaded successfully."; }, kBundlesLongMs))
                << Status(0).ToStdString();
        },
        CExpectBundlesWizard(0, false, wizardShot.c_str()));
    ASSERT_TRUE(Idle());
    Step("bundle-downloaded");

    const auto playedOnB = WhatFilesPlay(*second, "Program");
    std::string differences;
    for (const auto& [name, plays] : expected)
        if (const auto found = playedOnB.find(name); found == playedOnB.end())
            differences += "missing \"" + name + "\", which plays" + plays + "\n";
        else if (found->second != plays)
            differences += "\"" + name + "\" plays" + found->second + "\n  must play" + plays + "\n";
    for (const auto& [name, plays] : playedOnB)
        if (!expected.contains(name))
            differences += "extra \"" + name + "\"\n";
    EXPECT_EQ(differences, "");
    for (const auto& [name, key] : FilesOn(*second, "Program"))
        EXPECT_EQ(key.bank, 0) << name;
}

// Every model key that makes bundles; each runs in a process of its own. Of the restore
// journeys' keys, these have no bundle kind on their program partition: dremo,
// dremo-old-samples, brallo, brallo-preupnov5, brallo-prev400, brallo-ex, brallo-ex-preupnov5,
// brallo2-ftv6, fennik3, fennik3-preupnov5, fennik3hp, merk2, merk2d, lunder.
INSTANTIATE_TEST_SUITE_P(Models, ModelBundleJourney,
                         ::testing::Values("varro4-ftv7", "varro4-ftv8", "varro-a1", "ostra", "ostra2", "ostra2-73",
                                           "brallo2", "brallo3", "brallo4", "fennik4d", "fennik4-sw", "fennik5",
                                           "fennik5-ftv8", "fennik6", "lunder2", "lunder2-early", "lunder3",
                                           "lunder3-early", "lunder4", "lunder4-early", "lunder5", "lunder6",
                                           "dremo2", "dremo2-24-banks", "dremo2-unsorted", "tolva3"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
