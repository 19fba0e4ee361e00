// The journeys of names a user gives: "#", "_", "/", ":", spaces, non-ASCII letters, the
// longest name the partition takes, "." and "..", names that clean to one file name and
// files of one name. Every file goes through backup and restore, and through an upload to
// the computer and back, into a second, empty instrument, which then holds exactly what the
// first held.
#include <algorithm>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/testing.h>

#include <wx/choice.h>
#include <wx/radiobut.h>

#include "orsk/filemanager/feature/bundledialog/bankselectionpage.h"
#include "orsk/filemanager/feature/bundledialog/dlgbundledownload.h"
#include "orsk/filemanager/feature/dialogs/backup/dlgbackupcontents.h"
#include "orsk/upload/dialog/dialogupload.h"
#include "sim/contentdependencies.h"
#include "sim/testcontent.h"
#include "tests/src/journeyfixture.h"
#include "tests/support/expectchooser.h"
#include "tests/support/containerwriter.h"
#include "tests/support/expectmessage.h"
#include "tests/support/testprofile.h"

namespace {

using Orsk::Protocol::FileTransfer::SFileLocation;
using Sorvel::Test::CAnswerUpload;
using Sorvel::Test::CExpectFile;
using Sorvel::Test::CExpectFolder;
using Sorvel::Test::Journey;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;

// Long enough for a whole backup or restore of the virtual instrument.
constexpr int kRestoreMs = 60000;

// The program names, as the instrument keeps them (one byte a letter). The partition takes
// names of at most 16 letters and each name once; "Str/Pad" and "Str_Pad" clean to one file
// name on the computer, and so do "." and "..". The accented name is one the instrument
// shows, so it goes back and forth without a warning.
const char* const kProgramNames[] = {"C#m Jazz", "Str/Pad", "Str_Pad", ".", "..", "Cr\xE8me br\xFBl\xE9" "e",
                                     "Key: A#2 Pad_01", "Sixteen letters!"};
// The presets' partition takes a name more than once here; "Twin#1" is a user's name that
// looks like the computer's copy suffix.
const char* const kPresetNames[] = {"Twin", "Twin#1", "Twin", ".hidden"};

class CConfirmNamesContents : public wxExpectModalBase<Orsk::FileManager::Feature::CDlgBackupContents, CConfirmNamesContents> {
protected:
    int OnInvoked(Orsk::FileManager::Feature::CDlgBackupContents*) const override { return wxID_OK; }
};



// The model's demo with the programs and presets renamed; with filled false the second
// instrument, of the same model, whose program and preset partitions are empty. The sound
// partitions stay empty: where a sound goes is read from the sound itself by the model,
// which test data cannot imitate.
Sim::SInstrumentProfile NamesProfile(bool filled)
{
    Sim::SInstrumentProfile profile = Sorvel::Test::ProfileWithTestContent("brallo4");
    Sim::SPartitionProfile* programs = nullptr;
    for (Sim::SPartitionProfile& partition : profile.partitions) {
        if (partition.name == "Piano" || partition.name == "Samp Lib")
            partition.content.clear();
        if (partition.name == "Program")
            programs = &partition;
    }
    if (!programs)
        return profile;
    for (size_t i = 0; i < programs->content.size() && i < std::size(kProgramNames); ++i)
        programs->content[i].file.name = kProgramNames[i];
    Sim::NameDependenciesInData(*programs);
    for (Sim::SPartitionProfile& partition : profile.partitions)
        if (partition.name == "Synth Preset") {
            partition.flags[Sim::SPartitionProfile::FLAG_DUPLICATE_NAMES] = true;
            for (int i = 0; i < static_cast<int>(std::size(kPresetNames)); ++i) {
                Sim::SPlacedFile preset = programs->content.at(static_cast<size_t>(i));
                preset.file.name = kPresetNames[i];
                preset.file.dependencies.clear();
                preset.file.data.push_back(static_cast<uint8_t>('a' + i));
                preset.file.size = static_cast<uint32_t>(preset.file.data.size());
                preset.key = {0, i};
                partition.content.push_back(preset);
            }
        }
    Sorvel::Test::TakeTheModelsKinds(profile);
    if (!filled)
        for (Sim::SPartitionProfile& partition : profile.partitions)
            if (partition.name == "Program" || partition.name == "Synth Preset")
                partition.content.clear();
    return profile;
}

// The bundle download wizard: the bank chosen, the bundle added to it, Download pressed.
class CExpectNamesWizard
    : public wxExpectModalBase<Orsk::FileManager::Feature::BundleDialog::CDlgBundleDownload, CExpectNamesWizard> {
protected:
    int OnInvoked(Orsk::FileManager::Feature::BundleDialog::CDlgBundleDownload* dialog) const override
    {
        using Page = Orsk::FileManager::Feature::BundleDialog::CBankSelectionPage;
        auto* bank = static_cast<wxChoice*>(dialog->FindWindow(Page::ID_BANK));
        bank->SetSelection(1);
        wxCommandEvent chosen(wxEVT_CHOICE, Page::ID_BANK);
        chosen.SetEventObject(bank);
        chosen.SetInt(1);
        bank->GetEventHandler()->ProcessEvent(chosen);
        auto* add = static_cast<wxRadioButton*>(dialog->FindWindow(Page::ID_ADD));
        add->SetValue(true);
        wxCommandEvent radio(wxEVT_RADIOBUTTON, Page::ID_ADD);
        radio.SetEventObject(add);
        add->GetEventHandler()->ProcessEvent(radio);
        EXPECT_FALSE(Sorvel::Test::SaveScreenshot(dialog, "journey-names-bundle-wizard").empty());
        dialog->Hide();
        return wxID_OK;
    }
};

// The model's demo with sounds the program can read, and programs of the given names that
// name their sounds in their data, all playing the demo's first sample; every file of the
// kind and version the model takes. Without the programs for the second instrument.
Sim::SInstrumentProfile BundleNamesProfile(bool withPrograms)
{
    Sim::SInstrumentProfile profile = Sorvel::Test::ProfileWithTestContent("brallo4");
    const auto model = Orsk::Product::CreateProductForId(profile.productId);
    const int32_t samples = Sorvel::Test::PartitionIndex(profile, "Samp Lib");
    uint32_t seed = 0;
    for (Sim::SPartitionProfile& partition : profile.partitions) {
        if (partition.name == "Piano")
            partition.content.clear();
        if (partition.name == "Samp Lib")
            for (Sim::SPlacedFile& placed : partition.content) {
                // A sample lies in the bank of its category, where the model puts it.
                ++placed.key.bank;
                placed.file.category = placed.key.bank << 16;
                placed.file.data = Sorvel::Test::SoundData(placed.file.size, ++seed);
                placed.file.size = static_cast<uint32_t>(placed.file.data.size());
            }
        if (partition.name == "Program") {
            partition.content.resize(withPrograms ? std::size(kProgramNames) : 0);
            for (size_t i = 0; i < partition.content.size(); ++i) {
                Sim::SStoredFile& file = partition.content[i].file;
                file.name = kProgramNames[i];
                file.dependencies.clear();
                file.dependencies.emplace_back(samples, 1, 0);
                file.data.push_back(static_cast<uint8_t>(i));
                file.data = Sim::WithDependencies(file.data, file.dependencies);
                file.size = static_cast<uint32_t>(file.data.size());
            }
        }
        const Orsk::Product::CFileSpecList& specs = model->GetPartition(partition.name).GetKinds().GetPrimarySpecs();
        if (specs.Size() > 0)
            for (Sim::SPlacedFile& placed : partition.content) {
                placed.file.typeCode = static_cast<uint32_t>(specs.At(0).GetType().ToInt());
                placed.file.fileVersion = static_cast<uint32_t>(std::max(specs.At(0).GetMinVersion(), 0));
            }
    }
    return profile;
}

// The lines of one instrument's description that the other lacks, for the failure message.
std::string NameDifferences(const std::set<std::string>& expected, const std::set<std::string>& actual)
{
    std::string text;
    for (const std::string& line : expected)
        if (!actual.count(line))
            text += "\n  missing: " + line;
    for (const std::string& line : actual)
        if (!expected.count(line))
            text += "\n  extra:   " + line;
    return text;
}

class NamesJourney : public Journey {
protected:
    // The lines of the description that belong to one partition.
    static std::set<std::string> Only(const std::set<std::string>& described, const std::string& partition)
    {
        std::set<std::string> lines;
        for (const std::string& line : described)
            if (line.rfind(partition + "/", 0) == 0)
                lines.insert(line);
        return lines;
    }
    // The first instrument unplugged, the second, empty one in its place.
    std::shared_ptr<Sim::CVirtualUSBDevice> SwapInstruments(Sim::CVirtualUSBDevice& first)
    {
        m_session.Unplug(first);
        m_session.Rescan();
        EXPECT_TRUE(PumpUntil([&] { return Status(4) == "Not connected"; }, 10000));
        auto second = Connect(NamesProfile(false));
        EXPECT_TRUE(FilesOn(*second, "Program").empty());
        return second;
    }
};

TEST_F(NamesJourney, BackupAndRestoreIntoAnEmptyInstrumentKeepEveryName)
{
    m_journey = "names-backup";
    Open();
    auto first = Connect(NamesProfile(true));
    const std::set<std::string> original = Described(*first);
    ASSERT_EQ(FilesOn(*first, "Program").size(), std::size(kProgramNames));
    Step("connected");

    const wxString archive = BackUpFromMenu("Names");
    ASSERT_FALSE(archive.empty());
    Step("backed-up");

    auto second = SwapInstruments(*first);
    Step("empty-instrument");
    wxTEST_DIALOG(
        {
            Send("ID_MENUITEM_RESTORE");
            ASSERT_TRUE(PumpUntil([&] { return Status(0) == "Restore completed successfully."; }, kRestoreMs))
                << Status(0).ToStdString();
        },
        // The names are the instrument's own: none is questioned on the way back.
        CExpectFile(archive), CConfirmNamesContents());
    ASSERT_TRUE(Idle());
    const std::set<std::string> restored = Described(*second);
    EXPECT_EQ(restored, original) << NameDifferences(original, restored);
    Step("restored");
}

// Every program and preset uploaded into one folder, then dropped from there on the second
// instrument's lists: each comes back with its own name and bytes.
TEST_F(NamesJourney, UploadAndDownloadKeepEveryName)
{
    m_journey = "names-upload";
    Open();
    auto first = Connect(NamesProfile(true));
    const std::set<std::string> original = Described(*first);
    const wxString folder = m_scratch.Path("uploads");
    for (const char* partition : {"Program", "Synth Preset"})
        ASSERT_TRUE(wxFileName::Mkdir(folder + "/" + partition, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));

    for (const char* partition : {"Program", "Synth Preset"}) {
        CPartitionPage& page = ShowPartition(partition);
        std::vector<SFileLocation> all;
        for (const auto& [name, key] : FilesOn(*first, partition))
            all.emplace_back(page.GetPartitionIndex(), key.bank, key.location);
        // FilesOn keeps one place a name; the presets' twins are picked from the instrument.
        if (std::string(partition) == "Synth Preset")
            for (int i = 0; i < static_cast<int>(std::size(kPresetNames)); ++i)
                all.emplace_back(page.GetPartitionIndex(), 0, i);
        page.SelectLocations(all);
        PumpPending();
        wxTEST_DIALOG(Send("ID_MENUITEM_SOUND_UPLOAD"), CAnswerUpload("journey-names-upload-dialog"),
                      CExpectFolder("Please select the folder where the uploaded files will be placed.",
                                    folder + "/" + partition));
        ASSERT_TRUE(Idle(20000));
    }
    wxArrayString programFiles;
    wxArrayString presetFiles;
    wxDir::GetAllFiles(folder + "/Program", &programFiles, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    wxDir::GetAllFiles(folder + "/Synth Preset", &presetFiles, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_EQ(programFiles.size(), std::size(kProgramNames)) << testing::PrintToString(programFiles);
    EXPECT_EQ(presetFiles.size(), std::size(kPresetNames)) << testing::PrintToString(presetFiles);
    Step("uploaded");

    auto second = SwapInstruments(*first);
    CPartitionPage& programPage = ShowPartition("Program");
    // The programs' sounds are on neither instrument: nothing to restore after the drop.
    wxTEST_DIALOG(
        {
            DropFiles(programPage, programFiles);
            ASSERT_TRUE(Idle(kRestoreMs)) << Status(0).ToStdString();
        },
        Sorvel::Test::CExpectMessage("The dropped files have missing dependencies. Do you want to try to restore them?",
                                     "Restore missing files", wxID_NO));
    DropFiles(ShowPartition("Synth Preset"), presetFiles);
    ASSERT_TRUE(Idle(kRestoreMs)) << Status(0).ToStdString();
    Step("downloaded");
    // The places follow the computer's order of the files; names, kinds and bytes are the
    // instrument's own.
    const auto withoutPlaces = [](const std::set<std::string>& described) {
        std::multiset<std::string> lines;
        for (const std::string& line : described) {
            const size_t space = line.find(' ');
            lines.insert(line.substr(0, line.find('/')) + line.substr(space));
        }
        return lines;
    };
    const std::set<std::string> downloaded = Described(*second);
    const auto expected = withoutPlaces(Only(original, "Program"));
    EXPECT_EQ(withoutPlaces(Only(downloaded, "Program")), expected) << NameDifferences(Only(original, "Program"),
                                                                                   Only(downloaded, "Program"));
    EXPECT_EQ(withoutPlaces(Only(downloaded, "Synth Preset")), withoutPlaces(Only(original, "Synth Preset")))
        << NameDifferences(Only(original, "Synth Preset"), Only(downloaded, "Synth Preset"));
}

// Every program of the names goes into one bundle from the first instrument and from there
// into the second, each with its own name and the sample it plays.
TEST_F(NamesJourney, BundleUpAndDownKeepsEveryName)
{
    m_journey = "names-bundle";
    Open();
    auto first = Connect(BundleNamesProfile(true));
    CPartitionPage* programs = &ShowPartition("Program");
    std::vector<SFileLocation> all;
    for (const auto& [name, key] : FilesOn(*first, "Program"))
        all.emplace_back(programs->GetPartitionIndex(), key.bank, key.location);
    ASSERT_EQ(all.size(), std::size(kProgramNames));
    programs->SelectLocations(all);
    PumpPending();
    const std::set<std::string> original = Only(Described(*first), "Program");

    const wxString folder = m_scratch.Path("bundles");
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const wxString bundle =
        folder + "/Names." + Orsk::Product::GetProduct()->GetPartition("Program").GetBundleExtension();
    wxTEST_DIALOG(Send("ID_MENUITEM_BUNDLE_UPLOAD"), CAnswerUpload("journey-names-upload-dialog"), CExpectFile(bundle));
    ASSERT_TRUE(PumpUntil([&] { return wxFileName::FileExists(bundle); }, 20000)) << Status(0).ToStdString();
    ASSERT_TRUE(Idle(20000));
    EXPECT_EQ(Status(0), "Bundle uploaded successfully.");
    Step("uploaded");

    m_session.Unplug(*first);
    m_session.Rescan();
    ASSERT_TRUE(PumpUntil([&] { return Status(4) == "Not connected"; }, 10000));
    auto second = Connect(BundleNamesProfile(false));
    programs = &ShowPartition("Program");
    wxTEST_DIALOG(
        {
            DropFiles(*programs, wxArrayString(1, &bundle));
            ASSERT_TRUE(PumpUntil([&] { return Status(0) == "Bundle downloaded successfully."; }, kRestoreMs))
                << Status(0).ToStdString();
        },
        CExpectNamesWizard());
    ASSERT_TRUE(Idle());
    Step("downloaded");
    // The programs went into the second bank, and play the sample the second instrument
    // holds where the first held it.
    const auto names = [](const std::set<std::string>& described) {
        std::multiset<std::string> lines;
        for (const std::string& line : described)
            lines.insert(line.substr(line.find(' ')));
        return lines;
    };
    const std::set<std::string> downloaded = Only(Described(*second), "Program");
    EXPECT_EQ(names(downloaded), names(original)) << NameDifferences(original, downloaded);
}

} // namespace
