// Bundles uploaded from one virtual instrument and dropped on another of the same model,
// through the real session on the virtual USB bus: what the second instrument holds
// afterwards, in which order the files arrived, and the runs that must change nothing.
#include <algorithm>
#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/filename.h>

#include "orsk/filemanager/feature/bundle/bundle.h"
#include "orsk/filemanager/feature/bundledialog/fit/bankfitcheck.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/util/soundtransfer/restore.h"
#include "orsk/filestream/metadata.h"
#include "orsk/filestream/stypecode.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/sbundlesettings.h"
#include "orsk/product/spartition.h"
#include "orsk/protocolmanager/featurehandler/featurehandler.h"
#include "orsk/protocolmanager/manager.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/zip/ziparchive.h"
#include "sim/contentdependencies.h"
#include "sim/fileserver.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"
#include "tavik/protocol/filetransfer/status.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "sim/virtualusbbackend.h"
#include "tests/orsk/filemanager/feature/backupsession.h"
#include "tests/orsk/filemanager/feature/noprogress.h"
#include "tests/orsk/filemanager/feature/replyfault.h"
#include "tests/orsk/filemanager/feature/wrongstep.h"
#include "tests/orsk/soundlibrary/libraryfixture.h"
#include "tests/support/containerwriter.h"
#include "tests/support/eventpump.h"
#include "tests/support/instrumentsnapshot.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/server/libraryserver.h"

using namespace Sorvel::Test;
using Orsk::FileManager::Feature::CBundle;
using Orsk::FileManager::Feature::IBundleWizard;
using Orsk::Protocol::FileTransfer::SFileLocation;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// The instrument's record of one file: where it is and the places its list of dependencies
// names.
struct SHeld {
    int bank = -1;
    int location = -1;
    std::vector<std::string> dependencies;  // "partition/bank/location"
};

void WithoutTheBundle(Sim::SInstrumentProfile& profile)
{
    for (Sim::SPartitionProfile& partition : profile.partitions)
        std::erase_if(partition.content, [](const Sim::SPlacedFile& placed) {
            return placed.file.name == "Grand Hall" || placed.file.name == "Strings Pad" ||
                   placed.file.name == "Warm Strings";
        });
}

class BundleDownloadTest : public testing::Test, public CBackupSession {
protected:
    // The files of a partition of the connected instrument by name, as it holds them; whole:
    // only those written to their end.
    std::map<std::string, SHeld> Held(const std::string& partition, bool whole = false)
    {
        const int index = Partition(partition);
        std::map<std::string, SHeld> files;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            for (const auto& [key, file] : instrument.Content().Files(index)) {
                if (whole && !file.IsComplete())
                    continue;
                SHeld held{key.bank, key.location, {}};
                for (const auto& dependency : file.dependencies)
                    held.dependencies.push_back(std::to_string(dependency.partition) + "/" +
                                                std::to_string(dependency.bank) + "/" +
                                                std::to_string(dependency.location));
                files[file.name] = held;
            }
        });
        return files;
    }

    std::string Place(const std::string& partition, const std::string& name)
    {
        const SFileLocation where = Where(partition, name);
        return std::to_string(where.partition) + "/" + std::to_string(where.bank) + "/" + std::to_string(where.location);
    }

    // A bundle of the two demo programs of instrument A (the model's demo content, changed
    // by adjust), uploaded from bank 0.
    wxString UploadFromA(const Adjust& adjust = {}, const std::string& model = "brallo4")
    {
        Start(model, [&](Sim::SInstrumentProfile& profile) {
            ProgramsNameTheirSounds(profile);
            if (adjust)
                adjust(profile);
        });
        Orsk::FileSystem::MakeDir(m_scratch.Path("bundles"));
        const wxString path = m_scratch.Path(
            "bundles/Two." + Orsk::Product::GetProduct()->GetPartition("Program").GetBundleExtension());
        const CBundle::EUploadResult started = m_manager->GetFeatureHandler().UploadBundle(
            {Where("Program", "Grand Hall"), Where("Program", "Strings Pad")}, Orsk::FileManager::CLocalFile::Create(path),
            0);
        EXPECT_EQ(started, CBundle::UPLOAD_STARTED);
        EXPECT_TRUE(AwaitBundleIdle());
        EXPECT_EQ(Status(), "Bundle uploaded successfully.");
        return path;
    }

    // Instrument B: the same model with its demo content changed by adjust.
    void SwitchToB(const Adjust& adjust = {}, const std::string& model = "brallo4")
    {
        Switch(Profile(model, [&](Sim::SInstrumentProfile& profile) {
            ProgramsNameTheirSounds(profile);
            if (adjust)
                adjust(profile);
        }));
        m_window.m_errors.clear();
        m_window.m_statusHistory.clear();
    }

    // The wizard answers Download with this bank and mode.
    void Answer(int bank, bool replace, bool downloadOnly = false)
    {
        m_bundleWizard.m_script = [=](const IBundleWizard::SRequest&) {
            IBundleWizard::SAnswer answer;
            answer.result = IBundleWizard::WIZARD_DOWNLOAD;
            answer.bank = bank;
            answer.replace = replace;
            answer.downloadOnly = downloadOnly;
            return answer;
        };
    }

    // Drops the bundle on the program partition's bank, as the user does, and waits until
    // the feature and the session are idle; the last status text.
    std::string Drop(const wxString& path, int bank = -1)
    {
        Orsk::FileManager::CLocalFileCollection files;
        files.Add(Orsk::FileManager::CLocalFile::Create(path));
        const Orsk::FileManager::SDownloadTarget target(SFileLocation{Partition("Program"), bank, -1});
        EXPECT_EQ(Commands().DownloadFiles(target, files, Orsk::FileManager::ICommand::REPLACE_ASK),
                  Orsk::FileManager::ICommand::RESULT_SUCCESS);
        EXPECT_TRUE(AwaitBundleIdle());
        return Status();
    }

    bool AwaitBundleIdle()
    {
        return PumpUntil([&] { return Bundle().GetState() == CBundle::STATE_IDLE && Commands().IsReady(); }, 60000);
    }

    std::string Status()
    {
        return m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField].ToStdString();
    }

    // The bundle unpacked, changed and packed again under another name.
    using Change = std::function<void(const wxString& folder, std::string& meta)>;
    wxString Repack(const wxString& bundle, const std::string& name, const Change& change)
    {
        const wxString folder = m_scratch.Path("repack-" + name);
        SNoProgress progress;
        EXPECT_EQ(Orsk::Zip::CZipArchive(bundle, &progress).Extract(folder), Orsk::Zip::CZipArchive::Result_Done);
        std::string meta = ReadFile(folder + "/meta.xml");
        change(folder, meta);
        m_scratch.Write("repack-" + name + "/meta.xml", meta);
        Orsk::FileManager::CLocalFileCollection files;
        files.AddPath(folder, 0);
        wxArrayString paths;
        for (auto it = files.begin(); it != files.end(); ++it)
            paths.push_back((*it)->GetFullPath());
        paths.Sort();
        const wxString repacked = m_scratch.Path("bundles/" + name + "." + wxFileName(bundle).GetExt());
        EXPECT_EQ(Orsk::Zip::CZipArchive(repacked, &progress).Create(paths, folder), Orsk::Zip::CZipArchive::Result_Done);
        return repacked;
    }

    // The path below folder of the unpacked file of that name (without extension).
    static wxString Unpacked(const wxString& folder, const wxString& name)
    {
        wxArrayString paths;
        wxArrayString folders;
        Orsk::FileSystem::ListDir(folder, paths, folders);
        for (const wxString& path : paths)
            if (wxFileName(path).GetName() == name)
                return path;
        ADD_FAILURE() << "no unpacked " << name;
        return {};
    }

    // Writes the program at from again as to, recording another place.
    static void Rewrite(const wxString& from, const wxString& to, int bank, int location)
    {
        const Orsk::FileManager::CLocalFilePtr file = Orsk::FileManager::CLocalFile::Create(from);
        const Orsk::FileStream::CMetaData* meta = file->GetMetaData();
        ASSERT_NE(meta, nullptr);
        SContainerFile container;
        container.type = meta->GetType().ToString().ToStdString();
        container.version = meta->GetVersion();
        container.bank = bank;
        container.location = location;
        container.payload = ReadPayload(from);
        file->CloseStream();
        WriteContainer(to, container);
    }

    // The relative name of an unpacked file, as meta.xml names it.
    static std::string MetaName(const wxString& folder, const wxString& path)
    {
        wxFileName relative(path);
        relative.MakeRelativeTo(folder);
        return relative.GetFullPath(wxPATH_UNIX).ToStdString();
    }

    // B without the bundle, its sample library full and holding a sample no program uses.
    void SwitchToFullB()
    {
        SwitchToB([](Sim::SInstrumentProfile& profile) {
            WithoutTheBundle(profile);
            for (Sim::SPartitionProfile& partition : profile.partitions) {
                if (partition.name != "Samp Lib")
                    continue;
                Sim::SPlacedFile spare = partition.content.back();
                spare.file.name = "Spare Pad";
                spare.key = {1, 5};
                partition.content.push_back(spare);
                uint32_t used = 0;
                for (const Sim::SPlacedFile& placed : partition.content)
                    used += partition.BlocksFor(placed.file.size);
                partition.blockCount = used + partition.reservedBlocks;
            }
        });
        // The library tells the partition of a sound by its extension.
        Orsk::SoundLibrary::CSoundLibrary::GetInstance()->SetManager(&m_manager->GetLibraryLink());
    }

    // The wizard checks the bank's fit as its first page does, which fills the list of sounds
    // to remove, and answers Download into bank 1; suggested gets how many it listed.
    void AnswerWithRemovals(bool replace, size_t* suggested = nullptr)
    {
        m_bundleWizard.m_script = [=](const IBundleWizard::SRequest& request) {
            using Orsk::FileManager::Feature::BundleDialog::CBankFitCheck;
            const CBankFitCheck check(CBankFitCheck::SetupOf(request));
            check.PrepareSuggestions();
            wxString error;
            const auto fit = check.Check(1, replace, error);
            EXPECT_TRUE(fit.Ok()) << fit.text << ": " << error;
            if (suggested != nullptr)
                *suggested = request.restore->GetSuggestedFiles().GetCount();
            IBundleWizard::SAnswer answer;
            answer.result = IBundleWizard::WIZARD_DOWNLOAD;
            answer.bank = 1;
            answer.replace = replace;
            return answer;
        };
    }

    // The names of the files whose downloads started, in order.
    std::vector<std::string> Arrivals() const
    {
        std::vector<std::string> names;
        for (const wxString& text : m_window.m_statusHistory)
            for (const char* name : {"Grand Hall", "Strings Pad", "Concert Grand", "Warm Strings", "Choir Copy",
                                     "Placeless Copy"})
                if (text.StartsWith("Download") && text.Contains(name) &&
                    (names.empty() || names.back() != name))
                    names.push_back(name);
        return names;
    }
};

} // namespace

// --- Into another instrument ------------------------------------------------------------------

TEST_F(BundleDownloadTest, BundleFromAGoesIntoBInAddAndReplaceMode)
{
    struct SCase {
        const char* name;
        bool replace;
        int bank;
    };
    const wxString bundle = UploadFromA();
    const auto playedOnA = WhatFilesPlay(*m_device, "Program");
    for (const SCase& c : {SCase{"add", false, 1}, SCase{"replace", true, 0}}) {
        SCOPED_TRACE(c.name);
        // B lacks the bundle's programs and its sample; it holds the piano already (where a
        // piano goes is read from the piano itself, which test data cannot imitate) and
        // other programs.
        SwitchToB(WithoutTheBundle);
        const std::map<std::string, SHeld> before = Held("Program");
        if (c.replace)
            m_prompt.ExpectMessage("Program Bundle Download", Orsk::Prompt::ANSWER_YES);
        Answer(c.bank, c.replace);
        m_window.m_featurePercents.clear();
        EXPECT_EQ(Drop(bundle, c.bank), "Bundle downloaded successfully.");
        EXPECT_THAT(m_window.m_errors, IsEmpty());
        ASSERT_FALSE(m_window.m_featurePercents.empty());
        EXPECT_NEAR(m_window.m_featurePercents.back(), 100, 1e-9) << "the run's end is reported as done";
        if (c.replace) {
            ASSERT_FALSE(m_prompt.GetMessages().empty());
            EXPECT_THAT(m_prompt.GetMessages().back().text.ToStdString(),
                        testing::MatchesRegex("The entire contents of .+ will be replaced\\.\n\nDo you wish to continue\\?"));
            EXPECT_TRUE(m_prompt.GetMessages().back().noDefault) << "Enter keeps the bank";
        }
        ASSERT_EQ(m_bundleWizard.m_requests.size(), 1u);
        EXPECT_EQ(m_bundleWizard.m_requests[0].replaceByDefault, true) << "the bundle came from bank 0";
        m_bundleWizard.m_requests.clear();

        const std::map<std::string, SHeld> after = Held("Program");
        ASSERT_TRUE(after.contains("Grand Hall"));
        ASSERT_TRUE(after.contains("Strings Pad"));
        EXPECT_EQ(after.at("Grand Hall").bank, c.bank);
        EXPECT_EQ(after.at("Strings Pad").bank, c.bank);
        ASSERT_TRUE(Held("Samp Lib").contains("Warm Strings"));
        // The sample did not get the place it had on A (B holds other samples there): the
        // program names where it went, and each program plays on B what it played on A.
        EXPECT_EQ(after.at("Strings Pad").dependencies, std::vector<std::string>{Place("Samp Lib", "Warm Strings")});
        const auto playedOnB = WhatFilesPlay(*m_device, "Program");
        for (const char* program : {"Grand Hall", "Strings Pad"})
            EXPECT_EQ(playedOnB.find(program)->second, playedOnA.find(program)->second) << program;
        // The sound is written first, so that no program names a sound not yet there.
        const std::vector<std::string> order = Arrivals();
        ASSERT_EQ(order.size(), 3u);
        EXPECT_EQ(order[0], "Warm Strings");
        for (const auto& [name, held] : before) {
            const bool replaced = c.replace && held.bank == c.bank;
            EXPECT_EQ(after.contains(name), !replaced) << name;
        }
    }
}

// "Replace the Bank" with a bundle whose programs the instrument holds in another bank, under
// names no second program of the partition may have: the programs are moved into the bank,
// whose own programs go. Before, the bank was emptied and nothing put there, and the run said
// it succeeded.
TEST_F(BundleDownloadTest, ReplacingABankWithProgramsHeldInAnotherBankMovesThemThere)
{
    const wxString bundle = UploadFromA();
    SwitchToB([](Sim::SInstrumentProfile& profile) {
        for (Sim::SPartitionProfile& partition : profile.partitions) {
            if (partition.name != "Program")
                continue;
            int32_t last = -1;
            for (const Sim::SPlacedFile& placed : partition.content)
                if (placed.key.bank == 1)
                    last = std::max(last, placed.key.location);
            for (Sim::SPlacedFile& placed : partition.content)
                if (placed.file.name == "Grand Hall" || placed.file.name == "Strings Pad")
                    placed.key = {1, ++last};
        }
    });
    const std::map<std::string, SHeld> before = Held("Program");
    ASSERT_EQ(before.at("Grand Hall").bank, 1);
    std::set<std::string> replaced;
    for (const auto& [name, held] : before)
        if (held.bank == 0)
            replaced.insert(name);
    ASSERT_FALSE(replaced.empty());
    m_prompt.ExpectMessage("Program Bundle Download", Orsk::Prompt::ANSWER_YES);
    Answer(0, true);
    EXPECT_EQ(Drop(bundle, 0), "Bundle downloaded successfully.");
    EXPECT_THAT(m_window.m_errors, IsEmpty());
    const std::map<std::string, SHeld> after = Held("Program");
    ASSERT_TRUE(after.contains("Grand Hall"));
    ASSERT_TRUE(after.contains("Strings Pad"));
    EXPECT_EQ(after.at("Grand Hall").bank, 0);
    EXPECT_EQ(after.at("Strings Pad").bank, 0);
    for (const std::string& name : replaced)
        EXPECT_FALSE(after.contains(name)) << name;
    EXPECT_EQ(after.size(), before.size() - replaced.size());
}

// An instrument that says it deleted a file of the bank the bundle replaces but keeps it: the
// instrument is listed again after the last step, and the run fails naming the file that must
// not be there.
TEST_F(BundleDownloadTest, AFileTheInstrumentKeptAgainstTheRunIsNamedAtTheEnd)
{
    const wxString bundle = UploadFromA();
    // B's first bank holds two programs more, at its end.
    SwitchToB([](Sim::SInstrumentProfile& profile) {
        WithoutTheBundle(profile);
        for (Sim::SPartitionProfile& partition : profile.partitions) {
            if (partition.name != "Program")
                continue;
            int32_t last = -1;
            for (const Sim::SPlacedFile& placed : partition.content)
                if (placed.key.bank == 0)
                    last = std::max(last, placed.key.location);
            for (int32_t spare = 1; spare <= 2; ++spare) {
                Sim::SPlacedFile placed = partition.content.front();
                placed.file.name = "Spare " + std::to_string(spare);
                placed.key = {0, last + spare};
                partition.content.push_back(placed);
            }
        }
    });
    int inBank = 0;
    for (const auto& [name, held] : Held("Program"))
        inBank += held.bank == 0 ? 1 : 0;
    // The bank's files go in place order: the last one's delete is answered and not done.
    m_device->Access([&](Sim::CVirtualInstrument& instrument) {
        instrument.FileServer()->AnswerStatus(Tavik::Protocol::FileTransfer::CODE_REQ_FILE_DELETE,
                                              Tavik::Protocol::FileTransfer::STATUS_SUCCESS, inBank);
    });
    m_prompt.ExpectMessage("Program Bundle Download", Orsk::Prompt::ANSWER_YES);
    Answer(0, true);
    const std::string status = Drop(bundle, 0);
    RecordProperty("end", status);
    EXPECT_THAT(status, testing::StartsWith("Bundle download failed: The instrument does not hold what the run was to "
                                            "leave:"));
    EXPECT_THAT(status, HasSubstr("\"Spare 2\" in "));
    EXPECT_THAT(status, HasSubstr("which must not be there."));
    ASSERT_EQ(m_window.m_errors.size(), 1u) << testing::PrintToString(m_window.m_errors);
    EXPECT_EQ(m_window.m_errors[0].first, status);
    EXPECT_EQ(m_window.m_errors[0].second, "Bundle Download Failed");
}

// The session carries the sending of the bundle's sample out wrongly: a sample it never
// queued, or queued under another name, stops the run before it changes a program, as the
// programs could not be told where their sample is; the status names the sample, and nothing
// says the run succeeded. (A sample the session puts at another place is no fault: the run
// takes each place from the session's queue. What the instrument itself gets wrong, the end
// check names: see the tests above of a file kept against the run and a failed relink.)
class BundleDownloadWrongStep : public BundleDownloadTest {
protected:
    BundleDownloadWrongStep() : m_wrongMaker(*m_maker, m_scratch.Path("wrong"))
    {
        Orsk::FileSystem::MakeDir(m_scratch.Path("wrong"));
        m_featureMaker = &m_wrongMaker;
    }

    CWrongStepMaker m_wrongMaker;
};

TEST_F(BundleDownloadWrongStep, AWronglySentSoundIsNamedAndTheRunDoesNotSucceed)
{
    const wxString bundle = UploadFromA();
    for (const EWrongStep wrong : {WRONG_DROPPED, WRONG_RENAMED}) {
        SCOPED_TRACE(wrong == WRONG_DROPPED ? "dropped" : "renamed");
        SwitchToB(WithoutTheBundle);
        const auto played = WhatFilesPlay(*m_device, "Program");
        Answer(1, false);
        m_wrongMaker.Arm(wrong);
        const std::string status = Drop(bundle, 1);
        ASSERT_FALSE(m_wrongMaker.Spoiled().empty()) << "the run sent no sound to a place";
        RecordProperty("end", status);
        EXPECT_THAT(status, testing::StartsWith("Unable to find where "));
        EXPECT_THAT(status, HasSubstr(wxFileName(m_wrongMaker.Spoiled()).GetName().utf8_string()));
        EXPECT_THAT(status, HasSubstr("will be stored"));
        EXPECT_EQ(WhatFilesPlay(*m_device, "Program"), played) << "no program was changed";
        m_wrongMaker.Arm(std::nullopt);
    }
}

TEST_F(BundleDownloadTest, ASecondDownloadOfTheSameBundleFindsTheInstrumentUpToDate)
{
    const wxString bundle = UploadFromA();
    SwitchToB(WithoutTheBundle);
    Answer(0, false);
    EXPECT_EQ(Drop(bundle, 0), "Bundle downloaded successfully.");
    const std::set<std::string> first = Described(*m_device);

    m_prompt.ExpectMessage("Program Bundle Download", Orsk::Prompt::ANSWER_OK);
    EXPECT_EQ(Drop(bundle, 0), "Instrument is up to date.");
    ASSERT_FALSE(m_prompt.GetMessages().empty());
    EXPECT_EQ(m_prompt.GetMessages().back().text, "All files are already downloaded to instrument.");
    EXPECT_EQ(Described(*m_device), first);
    EXPECT_THAT(m_window.m_errors, IsEmpty());
}

// --- Relinking --------------------------------------------------------------------------------

namespace {

// An older unit whose programs keep their sounds' places as they were written: a program
// that arrives must be told where its sounds went. Grand Hall plays Upright Ballad too, so
// that the bundle nests programs.
void NestedOnAnOlderUnit(Sim::SInstrumentProfile& profile)
{
    profile.contentVersion = 3;
    std::map<std::string, int> index;
    for (size_t i = 0; i < profile.partitions.size(); ++i)
        index[profile.partitions[i].name] = static_cast<int>(i);
    using Tavik::Protocol::FileTransfer::SDepSpec;
    auto& programs = profile.partitions.at(static_cast<size_t>(index.at("Program"))).content;
    const auto add = [&](const char* name, int location, std::vector<SDepSpec> dependencies) {
        Sim::SStoredFile file;
        file.name = name;
        file.fileVersion = 100;
        file.time = 1700000000u + static_cast<uint32_t>(location) * 86400u;
        file.data = Sim::WithDependencies(Sim::Bytes(1536, static_cast<uint8_t>(location + 1)), dependencies);
        file.size = static_cast<uint32_t>(file.data.size());
        file.dependencies = std::move(dependencies);
        programs.push_back({{0, location}, std::move(file)});
    };
    add("Grand Hall", 0, {SDepSpec(index.at("Piano"), 0, 0), SDepSpec(index.at("Program"), 0, 1)});
    add("Upright Ballad", 1, {SDepSpec(index.at("Piano"), 0, 1)});
    add("Strings Pad", 2, {SDepSpec(index.at("Samp Lib"), 0, 0)});
}

} // namespace

TEST_F(BundleDownloadTest, ProgramsAreRelinkedToWhereTheirSoundsWentAndAFailedRelinkIsMendedByTheNextRun)
{
    const wxString bundle = UploadFromA(NestedOnAnOlderUnit, "brallo3");
    ASSERT_EQ(Orsk::Product::GetProduct()->GetBundleSettings().setDependencies, 1);
    struct SCase {
        const char* name;
        bool refused;
    };
    for (const SCase& c : {SCase{"relinked", false}, SCase{"refused", true}}) {
        SCOPED_TRACE(c.name);
        // B holds Warm Strings as A does, but at a place that is empty on A: the bundle's
        // copy is the same file and stays there, and the place Strings Pad arrives naming is
        // empty on B.
        SwitchToB(
            [](Sim::SInstrumentProfile& profile) {
                NestedOnAnOlderUnit(profile);
                for (Sim::SPartitionProfile& partition : profile.partitions)
                    for (Sim::SPlacedFile& placed : partition.content)
                        if (placed.file.name == "Warm Strings")
                            placed.key = {1, 3};
                for (Sim::SPartitionProfile& partition : profile.partitions)
                    std::erase_if(partition.content, [](const Sim::SPlacedFile& placed) {
                        return placed.file.name == "Grand Hall" || placed.file.name == "Strings Pad";
                    });
            },
            "brallo3");
        if (c.refused)
            m_device->Access([](Sim::CVirtualInstrument& instrument) {
                instrument.FileServer()->AnswerStatus(Tavik::Protocol::FileTransfer::CODE_REQ_FILE_SET_DEPENDENCY,
                                                      Tavik::Protocol::FileTransfer::STATUS_FILE_ERROR);
            });
        Answer(1, false);
        const std::string status = Drop(bundle, 1);
        if (c.refused) {
            EXPECT_NE(status, "Bundle downloaded successfully.");
            EXPECT_THAT(status, HasSubstr("Set dependency failed"));
            // The session may add its own box for the failed step.
            EXPECT_THAT(m_window.m_errors, testing::Contains(testing::Pair(testing::_, wxString("Bundle Download Failed"))));
            // Every file is in, but the programs play nothing: the next run mends them
            // rather than calling the instrument up to date.
            m_window.m_errors.clear();
            EXPECT_EQ(Drop(bundle, 1), "Bundle downloaded successfully.");
        }
        const std::map<std::string, SHeld> programs = Held("Program");
        ASSERT_TRUE(programs.contains("Strings Pad"));
        EXPECT_EQ(Status(), "Bundle downloaded successfully.");
        EXPECT_THAT(m_window.m_errors, IsEmpty());
        // Warm Strings took another place on B than on A.
        EXPECT_THAT(programs.at("Strings Pad").dependencies, ElementsAre(Place("Samp Lib", "Warm Strings")));
        EXPECT_THAT(programs.at("Grand Hall").dependencies,
                    ElementsAre(Place("Piano", "Concert Grand"), Place("Program", "Upright Ballad")));
    }
}

namespace {

using Tavik::Protocol::FileTransfer::SDepSpec;

// Strings Pad on A: the list the instrument keeps for it (listed) and the one its data
// carries, which a receiving instrument reads (carried), each named by the files at the
// places, "@x/y" for a place of the sample library.
void StringsPadNames(Sim::SInstrumentProfile& profile, const std::vector<std::string>& listed,
                     const std::vector<std::string>& carried)
{
    std::map<std::string, SDepSpec> places;
    for (size_t index = 0; index < profile.partitions.size(); ++index)
        for (const Sim::SPlacedFile& placed : profile.partitions[index].content)
            places[placed.file.name] = SDepSpec(static_cast<int>(index), placed.key.bank, placed.key.location);
    const auto entries = [&](const std::vector<std::string>& names) {
        std::vector<SDepSpec> list;
        for (const std::string& name : names)
            list.push_back(name.starts_with("@") ? SDepSpec(places.at("Warm Strings").partition, name[1] - '0',
                                                            name[3] - '0')
                                                 : places.at(name));
        return list;
    };
    for (Sim::SPartitionProfile& partition : profile.partitions)
        for (Sim::SPlacedFile& placed : partition.content)
            if (placed.file.name == "Strings Pad") {
                placed.file.dependencies = entries(listed);
                placed.file.data = Sim::WithDependencies(placed.file.data, entries(carried));
                placed.file.size = static_cast<uint32_t>(placed.file.data.size());
            }
}

} // namespace

// On a model that leaves a program's list as the program was written, the list names the
// places its sounds had on A. Each entry is pointed at where its sound went on B, the others
// stay as they were; where the entries cannot be followed, the program gets its bundle's
// sounds; and an instrument that does not keep the new list makes the run fail, naming the
// program and the sound it cannot find.
namespace {

struct SRelinkCase {
    const char* name;
    std::vector<std::string> listed;
    std::vector<std::string> carried;
    bool kept;
    std::vector<std::string> plays;
};

class BundleRelinkTest : public BundleDownloadTest, public testing::WithParamInterface<SRelinkCase> {};

} // namespace

TEST_P(BundleRelinkTest, EveryProgramReachesTheSoundsOfItsBundleOrTheRunSaysWhichItCannot)
{
    const SRelinkCase& c = GetParam();
    const wxString bundle =
        UploadFromA([&](Sim::SInstrumentProfile& profile) { StringsPadNames(profile, c.listed, c.carried); });
    ASSERT_EQ(Orsk::Product::GetProduct()->GetBundleSettings().setDependencies, 0);
    SwitchToB(WithoutTheBundle);
    if (!c.kept)
        m_device->Access([](Sim::CVirtualInstrument& instrument) {
            instrument.FileServer()->AnswerStatus(Tavik::Protocol::FileTransfer::CODE_REQ_FILE_SET_DEPENDENCY,
                                                  Tavik::Protocol::FileTransfer::STATUS_SUCCESS);
        });
    Answer(1, false);
    const std::string status = Drop(bundle, 1);
    const std::map<std::string, SHeld> programs = Held("Program");
    ASSERT_TRUE(programs.contains("Strings Pad")) << "nothing downloaded is taken away";
    ASSERT_NE(Place("Samp Lib", "Warm Strings"), "5/0/0") << "the sample must land elsewhere than on A";
    if (!c.kept) {
        EXPECT_EQ(status, "Bundle downloaded, but some sounds could not be placed.");
        ASSERT_EQ(m_window.m_errors.size(), 1u);
        EXPECT_THAT(m_window.m_errors[0].first.ToStdString(), HasSubstr("\"Strings Pad\" cannot find \"Warm Strings\""));
        return;
    }
    EXPECT_EQ(status, "Bundle downloaded successfully.");
    EXPECT_THAT(m_window.m_errors, IsEmpty());
    std::vector<std::string> expected;
    for (const std::string& name : c.plays)
        expected.push_back(Place(name == "Concert Grand" ? "Piano" : "Samp Lib", name));
    EXPECT_EQ(programs.at("Strings Pad").dependencies, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, BundleRelinkTest,
    testing::Values(SRelinkCase{"EachEntryFollowsItsSound",
                                {"Warm Strings", "Concert Grand", "Warm Strings"},
                                {"Warm Strings", "Concert Grand", "Warm Strings"},
                                true,
                                {"Warm Strings", "Concert Grand", "Warm Strings"}},
                    SRelinkCase{"ADataListThatNamesOtherPlaces", {"Warm Strings"}, {"@0/7"}, true, {"Warm Strings"}},
                    SRelinkCase{"ARelinkTheInstrumentDoesNotKeep", {"Warm Strings"}, {"Warm Strings"}, false, {}}),
    [](const testing::TestParamInfo<SRelinkCase>& info) { return std::string(info.param.name); });

// A sound of the bundle that the user lets replace the instrument's own of that name takes
// its place: the instrument's programs that played the old one play the bundle's copy, as
// the bundle's programs do, rather than an empty place.
TEST_F(BundleDownloadTest, ASoundTheBundleReplacesKeepsItsPlaceForTheProgramsThatPlayIt)
{
    const wxString bundle = UploadFromA();
    const auto playedOnA = WhatFilesPlay(*m_device, "Program");
    // B holds another Warm Strings, in the bank of its category, and a program of its own
    // that plays it.
    SwitchToB([](Sim::SInstrumentProfile& profile) {
        for (Sim::SPartitionProfile& partition : profile.partitions) {
            std::erase_if(partition.content, [](const Sim::SPlacedFile& placed) { return placed.file.name == "Grand Hall"; });
            for (Sim::SPlacedFile& placed : partition.content) {
                if (placed.file.name == "Strings Pad") {
                    placed.file.name = "My Pad";
                    placed.file.dependencies.front().bank = 1;
                    placed.file.dependencies.front().location = 5;
                }
                if (placed.file.name == "Warm Strings") {
                    placed.file.data[100] ^= 0x5A;
                    placed.file.time += 3600;
                    placed.key = {1, 5};
                }
            }
        }
    });
    m_prompt.ExpectMessage("Program Bundle Download", Orsk::Prompt::ANSWER_YES);
    Answer(1, false);
    EXPECT_EQ(Drop(bundle, 1), "Bundle downloaded successfully.");
    const std::string question = m_prompt.GetMessages().back().text.ToStdString();
    EXPECT_THAT(question, HasSubstr("holds the sample \"Warm Strings\", and the instrument holds a sample of that "
                                    "name in bank B.\nTheir content differs."));
    EXPECT_THAT(question, HasSubstr("The instrument's \"My Pad\" plays the instrument's \"Warm Strings\"."));
    EXPECT_THAT(m_window.m_errors, IsEmpty());
    const auto playedOnB = WhatFilesPlay(*m_device, "Program");
    const std::string bundled = playedOnA.find("Strings Pad")->second;
    EXPECT_EQ(playedOnB.find("Strings Pad")->second, bundled);
    EXPECT_EQ(playedOnB.find("My Pad")->second, bundled) << "the instrument's own program plays the new copy";
}

namespace {

// The sound the program of that name plays first, in a profile: by its place, or by its name
// on models whose programs name their sounds.
Sim::SPlacedFile* FirstSoundOf(Sim::SInstrumentProfile& profile, const std::string& program)
{
    for (Sim::SPartitionProfile& partition : profile.partitions)
        for (Sim::SPlacedFile& placed : partition.content) {
            if (placed.file.name != program || placed.file.dependencies.empty())
                continue;
            const auto& played = placed.file.dependencies.front();
            for (Sim::SPlacedFile& sound : profile.partitions[size_t(played.partition)].content) {
                const bool byName = played.depType == Tavik::Protocol::FileTransfer::SDepSpec::DEP_BY_NAME;
                if (byName ? sound.file.name == played.GetName()
                           : sound.key.bank == played.bank && sound.key.location == played.location)
                    return &sound;
            }
        }
    return nullptr;
}

} // namespace

// B holds another sound of the name that a program of the bundle plays, and a program of its
// own that plays it. However the instrument tells files apart (a checksum, or only size and
// version where it reports none), the user is asked; the question names both files and the
// programs that play each, and says what each answer does. Yes: every program, B's own too,
// plays the bundle's sound, wherever B kept its own (another bank on models that name sounds
// by place). No: the bundle's program plays B's sound, as the question said.
namespace {

struct SSameNameCase {
    const char* name;
    bool byName;        // programs name their sounds by name
    bool checksums;     // the instrument reports a CRC for its sounds
    bool otherSize;     // B's sound is longer; else only its bytes differ
    bool otherBank;     // B keeps its sound in a bank of its own
    // Whether the instrument compares times, and what it knows of B's sound's: saved an
    // hour after A's, or not known.
    enum ETimes { TIMES_IGNORED, TIME_LATER, TIME_UNKNOWN } times;
    Orsk::Prompt::EAnswer answer;
    const char* reason;
};

class BundleSameNameTest : public BundleDownloadTest, public testing::WithParamInterface<SSameNameCase> {};

} // namespace

TEST_P(BundleSameNameTest, AnOtherSoundOfThatNameIsAskedAboutAndEveryProgramPlaysTheChosenOne)
{
    const SSameNameCase& c = GetParam();
    // The instrument's way of telling sounds apart, and of naming them in programs.
    const auto model = [&](Sim::SInstrumentProfile& profile) {
        for (Sim::SPartitionProfile& partition : profile.partitions) {
            if (partition.name == "Samp Lib") {
                partition.flags[Sim::SPartitionProfile::FLAG_CRC_VALID] = c.checksums;
                // Without times to compare either, only size and version are left.
                partition.flags[Sim::SPartitionProfile::FLAG_TIME_COMPARE] = c.times != SSameNameCase::TIMES_IGNORED;
            }
        }
        if (!c.byName)
            return;
        for (Sim::SPartitionProfile& partition : profile.partitions) {
            if (partition.name != "Program")
                continue;
            for (Sim::SPlacedFile& program : partition.content)
                for (auto& entry : program.file.dependencies) {
                    for (const Sim::SPlacedFile& sound : profile.partitions[size_t(entry.partition)].content)
                        if (sound.key.bank == entry.bank && sound.key.location == entry.location) {
                            entry.depType = Tavik::Protocol::FileTransfer::SDepSpec::DEP_BY_NAME;
                            entry.SetName(sound.file.name.c_str());
                            entry.bank = entry.location = -1;
                            break;
                        }
                }
            Sim::NameDependenciesInData(partition);
        }
    };
    const wxString bundle = UploadFromA(model);
    const auto playedOnA = WhatFilesPlay(*m_device, "Program");
    std::string sound;
    SwitchToB(
        [&](Sim::SInstrumentProfile& profile) {
            model(profile);
            Sim::SPlacedFile* played = FirstSoundOf(profile, "Strings Pad");
            ASSERT_NE(played, nullptr);
            sound = played->file.name;
            // B's own sound, saved at another time; the time counts only where the model
            // compares times.
            played->file.data[played->file.data.size() / 2] ^= 0x5A;
            played->file.time = c.times == SSameNameCase::TIME_UNKNOWN ? 0xFFFFFFFF : played->file.time + 3600;
            if (c.otherSize) {
                played->file.data.insert(played->file.data.end(), 64, 0x11);
                played->file.size = static_cast<uint32_t>(played->file.data.size());
            }
            if (c.otherBank) {
                for (Sim::SPartitionProfile& partition : profile.partitions)
                    for (Sim::SPlacedFile& placed : partition.content)
                        if (&placed.file == &played->file)
                            placed.key = {1, 5};
            }
            for (Sim::SPartitionProfile& partition : profile.partitions) {
                std::erase_if(partition.content,
                              [](const Sim::SPlacedFile& placed) { return placed.file.name == "Grand Hall"; });
                for (Sim::SPlacedFile& placed : partition.content)
                    if (placed.file.name == "Strings Pad") {
                        placed.file.name = "My Pad";
                        if (c.otherBank) {
                            placed.file.dependencies.front().bank = 1;
                            placed.file.dependencies.front().location = 5;
                        }
                    }
            }
        });
    const auto playedOnB = WhatFilesPlay(*m_device, "Program");
    const SInstrumentSnapshot before = Snapshot(*m_device);
    m_prompt.ExpectMessage("Program Bundle Download", c.answer);
    Answer(0, false);
    EXPECT_EQ(Drop(bundle, 0), "Bundle downloaded successfully.");
    EXPECT_THAT(m_window.m_errors, IsEmpty());
    ASSERT_FALSE(m_prompt.GetMessages().empty());
    const std::string question = m_prompt.GetMessages().back().text.ToStdString();
    EXPECT_THAT(question, HasSubstr("holds the sample \"" + sound + "\", and the instrument holds a sample"));
    EXPECT_THAT(question, HasSubstr(c.reason));
    EXPECT_THAT(question, HasSubstr("The bundle's \"Strings Pad\""));
    EXPECT_THAT(question, HasSubstr("The instrument's \"My Pad\" plays the instrument's"));
    EXPECT_THAT(question, HasSubstr("No: the instrument's sample stays, and the bundle's programs play it"));
    // Only times the instrument knows and compares, with nothing else to go by, tell one newer.
    if (c.times != SSameNameCase::TIME_LATER || c.checksums) {
        for (const char* word : {"newer", "older"})
            EXPECT_THAT(question, testing::Not(HasSubstr(word))) << "only the content differs";
    }

    const auto after = WhatFilesPlay(*m_device, "Program");
    const bool yes = c.answer == Orsk::Prompt::ANSWER_YES;
    const std::string chosen = yes ? playedOnA.find("Strings Pad")->second : playedOnB.find("My Pad")->second;
    EXPECT_EQ(after.find("Strings Pad")->second, chosen);
    EXPECT_EQ(after.find("My Pad")->second, chosen) << "the instrument's own program";
    if (!yes) {
        // Nothing of B but the bundle's programs changed.
        SInstrumentSnapshot kept = Snapshot(*m_device);
        std::erase_if(kept.files, [](const std::string& line) {
            return line.find("Grand Hall") != std::string::npos || line.find("Strings Pad") != std::string::npos;
        });
        EXPECT_SAME_INSTRUMENT(before, kept);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Models, BundleSameNameTest,
    testing::Values(
        SSameNameCase{"ByNameNoCrcSameSize", true, false, false, false, SSameNameCase::TIMES_IGNORED,
                      Orsk::Prompt::ANSWER_YES, "cannot tell whether their content is the same"},
        SSameNameCase{"ByNameNoCrcSameSizeKept", true, false, false, false, SSameNameCase::TIMES_IGNORED,
                      Orsk::Prompt::ANSWER_NO, "cannot tell whether their content is the same"},
        SSameNameCase{"ByNameNoCrcUnknownTime", true, false, false, false, SSameNameCase::TIME_UNKNOWN,
                      Orsk::Prompt::ANSWER_YES, "cannot tell whether their content is the same"},
        SSameNameCase{"ByPlaceNoCrcUnknownTimeKept", false, false, false, false, SSameNameCase::TIME_UNKNOWN,
                      Orsk::Prompt::ANSWER_NO, "cannot tell whether their content is the same"},
        SSameNameCase{"ByNameNoCrcLaterTime", true, false, false, false, SSameNameCase::TIME_LATER,
                      Orsk::Prompt::ANSWER_YES, "The bundle's is older than the instrument's"},
        SSameNameCase{"ByNameNoCrcOtherSize", true, false, true, false, SSameNameCase::TIMES_IGNORED,
                      Orsk::Prompt::ANSWER_YES, "Their content differs: the bundle's is"},
        SSameNameCase{"ByNameWithCrc", true, true, false, false, SSameNameCase::TIME_LATER, Orsk::Prompt::ANSWER_YES,
                      "Their content differs."},
        SSameNameCase{"ByPlaceOtherBank", false, true, false, true, SSameNameCase::TIME_LATER,
                      Orsk::Prompt::ANSWER_YES, "Their content differs."},
        SSameNameCase{"ByPlaceOtherBankKept", false, true, false, true, SSameNameCase::TIME_LATER,
                      Orsk::Prompt::ANSWER_NO, "Their content differs."}),
    [](const testing::TestParamInfo<SSameNameCase>& info) { return std::string(info.param.name); });

// An instrument that reports no checksum for its programs holds a program of the bundle's
// name, of the same size but other bytes: the user is asked, as about a sound, where the
// run said "Instrument is up to date." and left the other program in place.
TEST_F(BundleDownloadTest, AProgramOfTheBundlesNameTheInstrumentCannotVouchForIsAskedAbout)
{
    const wxString bundle = UploadFromA();
    const auto playedOnA = WhatFilesPlay(*m_device, "Program");
    for (const Orsk::Prompt::EAnswer answer : {Orsk::Prompt::ANSWER_YES, Orsk::Prompt::ANSWER_NO}) {
        SCOPED_TRACE(answer == Orsk::Prompt::ANSWER_YES ? "Yes" : "No");
        SwitchToB([](Sim::SInstrumentProfile& profile) {
            for (Sim::SPartitionProfile& partition : profile.partitions) {
                if (partition.name != "Program")
                    continue;
                partition.flags[Sim::SPartitionProfile::FLAG_CRC_VALID] = false;
                for (Sim::SPlacedFile& placed : partition.content)
                    if (placed.file.name == "Grand Hall")
                        placed.file.data.front() ^= 0x5A;
            }
        });
        const SInstrumentSnapshot before = Snapshot(*m_device);
        // Both programs are in doubt; only Grand Hall differs.
        m_prompt.ExpectMessage("Program Bundle Download", answer).ExpectMessage("Program Bundle Download", answer);
        if (answer == Orsk::Prompt::ANSWER_NO)
            m_prompt.ExpectMessage("Program Bundle Download", Orsk::Prompt::ANSWER_OK);
        Answer(0, false);
        const size_t shown = m_prompt.GetMessages().size();
        const std::string status = Drop(bundle, 0);
        EXPECT_THAT(m_window.m_errors, IsEmpty());
        ASSERT_GE(m_prompt.GetMessages().size(), shown + 2);
        EXPECT_THAT(m_prompt.GetMessages()[shown].text.ToStdString(),
                    HasSubstr("the instrument reports no checksum for its program"));
        if (answer == Orsk::Prompt::ANSWER_NO) {
            EXPECT_EQ(status, "Instrument is up to date.");
            EXPECT_SAME_INSTRUMENT(before, Snapshot(*m_device));
        } else {
            EXPECT_EQ(status, "Bundle downloaded successfully.");
            const auto played = WhatFilesPlay(*m_device, "Program");
            EXPECT_EQ(played.count("Grand Hall"), 1u);
            EXPECT_EQ(played.find("Grand Hall")->second, playedOnA.find("Grand Hall")->second);
            std::set<std::string> grand;
            for (const std::string& line : Snapshot(*m_device).files)
                if (line.find("\"Grand Hall\"") != std::string::npos && line.rfind("Program/", 0) == 0)
                    grand.insert(line);
            ASSERT_EQ(grand.size(), 1u);
            EXPECT_EQ(before.files.count(*grand.begin()), 0u) << "the bundle's Grand Hall replaced the instrument's";
        }
    }
}

// An instrument that reports no checksums takes a bundle, and the same bundle is dropped
// again: what the first run sent is known to be the bundle's, so the second run asks about
// none of it and says the instrument is up to date. Only B's own "Concert Grand", which this
// program never sent, stays in doubt each time. Before, the second run asked about every
// file again and said "Bundle downloaded successfully.".
TEST_F(BundleDownloadTest, ASecondRunWithoutChecksumsKnowsWhatTheFirstSent)
{
    const wxString bundle = UploadFromA();
    SwitchToB([](Sim::SInstrumentProfile& profile) {
        WithoutTheBundle(profile);
        for (Sim::SPartitionProfile& partition : profile.partitions)
            partition.flags[Sim::SPartitionProfile::FLAG_CRC_VALID] = false;
    });
    const auto askedAbout = [&](size_t from) {
        std::vector<std::string> texts;
        for (size_t i = from; i < m_prompt.GetMessages().size(); ++i)
            texts.push_back(m_prompt.GetMessages()[i].text.utf8_string());
        return texts;
    };
    m_prompt.ExpectMessage("Program Bundle Download", Orsk::Prompt::ANSWER_NO);
    Answer(0, false);
    ASSERT_EQ(Drop(bundle, 0), "Bundle downloaded successfully.");
    EXPECT_THAT(m_window.m_errors, IsEmpty());
    const SInstrumentSnapshot after = Snapshot(*m_device);

    const size_t shown = m_prompt.GetMessages().size();
    m_prompt.ExpectMessage("Program Bundle Download", Orsk::Prompt::ANSWER_NO)
        .ExpectMessage("Program Bundle Download", Orsk::Prompt::ANSWER_OK);
    Answer(0, false);
    EXPECT_EQ(Drop(bundle, 0), "Instrument is up to date.");
    EXPECT_THAT(m_window.m_errors, IsEmpty());
    const std::vector<std::string> second = askedAbout(shown);
    ASSERT_EQ(second.size(), 2u) << testing::PrintToString(second);
    EXPECT_THAT(second[0], HasSubstr("\"Concert Grand\""));
    EXPECT_EQ(second[1], "All files are already downloaded to instrument.");
    EXPECT_SAME_INSTRUMENT(after, Snapshot(*m_device));
}

// B holds a program of the name of one of the bundle's, of other content and playing another
// sample, and the user keeps it: it plays what it played, and the sample only the bundle's
// program played is not sent. Before, the kept program was pointed at the bundle's sample
// along with the bundle's programs.
TEST_F(BundleDownloadTest, AProgramTheUserKeepsInPlaceOfTheBundlesPlaysWhatItPlayed)
{
    const wxString bundle = UploadFromA();
    SwitchToB([](Sim::SInstrumentProfile& profile) {
        for (Sim::SPartitionProfile& partition : profile.partitions) {
            std::erase_if(partition.content, [](const Sim::SPlacedFile& placed) { return placed.file.name == "Grand Hall"; });
            for (Sim::SPlacedFile& placed : partition.content) {
                if (placed.file.name == "Warm Strings")
                    placed.file.name = "My Strings";
                if (placed.file.name == "Strings Pad")
                    placed.file.data.front() ^= 0x5A;
            }
        }
    });
    const auto playedOnB = WhatFilesPlay(*m_device, "Program");
    m_prompt.ExpectMessage("Program Bundle Download", Orsk::Prompt::ANSWER_NO);
    Answer(0, false);
    EXPECT_EQ(Drop(bundle, 0), "Bundle downloaded successfully.");
    EXPECT_THAT(m_window.m_errors, IsEmpty());
    ASSERT_FALSE(m_prompt.GetMessages().empty());
    EXPECT_THAT(m_prompt.GetMessages().back().text.ToStdString(), HasSubstr("Strings Pad"));
    const auto played = WhatFilesPlay(*m_device, "Program");
    ASSERT_EQ(played.count("Strings Pad"), 1u);
    EXPECT_EQ(played.find("Strings Pad")->second, playedOnB.find("Strings Pad")->second);
    EXPECT_FALSE(Held("Samp Lib").contains("Warm Strings")) << "no program plays it";
    EXPECT_TRUE(Held("Program").contains("Grand Hall"));
}

// A bundle of ours holding a sample named "Str/Pad" and one named "Str%2FPad" (written as
// "Str%2FPad" and "Str%252FPad") goes back into an instrument under both names, and the
// program plays both; before, the second was refused as already there.
TEST_F(BundleDownloadTest, SoundsWhoseNamesSpellEachOtherGoBackUnderTheirOwnNames)
{
    const auto spelled = [](Sim::SInstrumentProfile& profile) {
        int samples = -1;
        for (size_t p = 0; p < profile.partitions.size(); ++p)
            if (profile.partitions[p].name == "Samp Lib")
                samples = static_cast<int>(p);
        Sim::SPlacedFile copy;
        for (Sim::SPlacedFile& placed : profile.partitions[size_t(samples)].content)
            if (placed.file.name == "Warm Strings") {
                placed.file.name = "Str/Pad";
                copy = placed;
            }
        copy.file.name = "Str%2FPad";
        copy.file.data[copy.file.data.size() / 2] ^= 0x5A;
        copy.key.location += 1;
        profile.partitions[size_t(samples)].content.push_back(copy);
        for (Sim::SPartitionProfile& partition : profile.partitions)
            for (Sim::SPlacedFile& placed : partition.content)
                if (placed.file.name == "Strings Pad")
                    placed.file.dependencies.push_back(
                        Tavik::Protocol::FileTransfer::SDepSpec(samples, copy.key.bank, copy.key.location));
        ProgramsNameTheirSounds(profile);
    };
    const wxString bundle = UploadFromA(spelled);
    const auto playedOnA = WhatFilesPlay(*m_device, "Program");
    SwitchToB([](Sim::SInstrumentProfile& profile) {
        WithoutTheBundle(profile);
    });
    Answer(1, false);
    EXPECT_EQ(Drop(bundle, 1), "Bundle downloaded successfully.");
    EXPECT_THAT(m_window.m_errors, IsEmpty());
    const std::map<std::string, SHeld> samples = Held("Samp Lib");
    EXPECT_TRUE(samples.contains("Str/Pad"));
    EXPECT_TRUE(samples.contains("Str%2FPad"));
    EXPECT_EQ(WhatFilesPlay(*m_device, "Program").find("Strings Pad")->second, playedOnA.find("Strings Pad")->second);
}

// --- Room for the sounds ----------------------------------------------------------------------

TEST_F(BundleDownloadTest, ASampleThatExceedsTheSpaceBringsTheSecondPageAndItsRemovalsGoFirst)
{
    const wxString bundle = UploadFromA();
    struct SCase {
        const char* name;
        bool replace;
        Orsk::Prompt::EAnswer answer;
        const char* status;
    };
    const SCase cases[] = {
        {"add", false, Orsk::Prompt::ANSWER_YES, "Bundle downloaded successfully."},
        {"declined", false, Orsk::Prompt::ANSWER_NO, "Bundle download cancelled."},
        {"replace", true, Orsk::Prompt::ANSWER_YES, "Bundle downloaded successfully."},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SwitchToFullB();
        const std::set<std::string> before = Described(*m_device);
        const size_t samplesBefore = Held("Samp Lib").size();
        size_t suggested = 0;
        AnswerWithRemovals(c.replace, &suggested);
        m_prompt.ExpectMessage("Program Bundle Download", c.answer);
        EXPECT_EQ(Drop(bundle, 1), c.status);
        EXPECT_GE(suggested, 1u) << "the wizard has its second page";
        ASSERT_FALSE(m_prompt.GetMessages().empty());
        const std::string question = m_prompt.GetMessages().back().text.ToStdString();
        EXPECT_THAT(question, testing::EndsWith(suggested == 1 ? "1 sample/piano will be deleted.\n\nDo you wish to continue?"
                                                               : "samples/pianos will be deleted.\n\nDo you wish to continue?"));
        EXPECT_EQ(question.starts_with("The entire contents of "), c.replace) << question;
        EXPECT_THAT(m_window.m_errors, IsEmpty());
        if (c.answer == Orsk::Prompt::ANSWER_NO) {
            EXPECT_EQ(Described(*m_device), before);
            continue;
        }
        const std::map<std::string, SHeld> samples = Held("Samp Lib");
        EXPECT_TRUE(samples.contains("Warm Strings"));
        EXPECT_EQ(samples.size(), samplesBefore - suggested + 1) << "the suggested samples made room";
        EXPECT_TRUE(Held("Program").contains("Strings Pad"));
    }
}

// The erase that makes room after the removals, struck at its reply: the run ends with one
// box, the session waits until the instrument has finished erasing before it repairs, and
// the next run into the same full instrument completes.
namespace {

constexpr int32_t kEraseAck = Tavik::Protocol::FileTransfer::CODE_ACK_ERASE_BLOCK;
constexpr int32_t kEraseStatus = Tavik::Protocol::FileTransfer::CODE_RPY_ERASE_STATUS;

struct SEraseFault {
    const char* name;
    int32_t reply;
    EReplyFault fault;
};

class BundleEraseFaultTest : public BundleDownloadTest, public testing::WithParamInterface<SEraseFault> {
protected:
    std::atomic<bool> m_fired{false};
};

} // namespace

TEST_P(BundleEraseFaultTest, ARunIntoAFullInstrumentEndsAndTheNextCompletes)
{
    const SEraseFault& c = GetParam();
    const wxString bundle = UploadFromA();
    SwitchToFullB();
    AnswerWithRemovals(false);
    ArmReplyFault(*m_device, c.reply, 1, c.fault, m_fired);
    m_prompt.ExpectMessage("Program Bundle Download", Orsk::Prompt::ANSWER_YES);
    Orsk::FileManager::CLocalFileCollection files;
    files.Add(Orsk::FileManager::CLocalFile::Create(bundle));
    ASSERT_EQ(Commands().DownloadFiles(Orsk::FileManager::SDownloadTarget(SFileLocation{Partition("Program"), 1, -1}),
                                       files, Orsk::FileManager::ICommand::REPLACE_ASK),
              Orsk::FileManager::ICommand::RESULT_SUCCESS);
    RunOutTheReplyTimer(*m_manager->GetFileManager(), *m_device, c.fault, m_fired);
    ASSERT_TRUE(AwaitBundleIdle()) << "the bundle stays " << Bundle().GetState() << "; " << Status();
    // The session waits out the erase the instrument goes on with, then repairs what the
    // failed step left: nobody is asked to plug the cable in again.
    ASSERT_TRUE(PumpUntil([&] { return m_manager->GetFileManager()->IsIdle(); }));
    std::string shown;
    size_t failures = 0;
    for (const auto& [text, title] : m_window.m_errors) {
        shown += "[" + title.ToStdString() + ": " + text.ToStdString() + "] ";
        if (title == "Bundle Download Failed") {
            ++failures;
            EXPECT_THAT(text.ToStdString(), testing::Not(HasSubstr("No detailed error")));
        }
    }
    EXPECT_EQ(failures, Status() == "Bundle downloaded successfully." ? 0u : 1u) << shown;
    EXPECT_EQ(failures, m_window.m_errors.size()) << shown;

    // The next run asks again only while the sample to remove is still there, and says the
    // instrument is up to date when everything had arrived.
    m_window.m_errors.clear();
    const bool arrived = Held("Program").contains("Strings Pad") && Held("Samp Lib").contains("Warm Strings");
    AnswerWithRemovals(false);
    if (arrived)
        m_prompt.ExpectMessage("Program Bundle Download", Orsk::Prompt::ANSWER_OK);
    else if (Held("Samp Lib").contains("Spare Pad"))
        m_prompt.ExpectMessage("Program Bundle Download", Orsk::Prompt::ANSWER_YES);
    const std::string next = Drop(bundle, 1);
    EXPECT_EQ(next, arrived ? "Instrument is up to date." : "Bundle downloaded successfully.");
    EXPECT_THAT(m_window.m_errors, IsEmpty());
    EXPECT_TRUE(Held("Program").contains("Strings Pad"));
    EXPECT_TRUE(Held("Samp Lib").contains("Warm Strings"));
}

INSTANTIATE_TEST_SUITE_P(
    Replies, BundleEraseFaultTest,
    testing::Values(SEraseFault{"EraseLost", kEraseAck, FAULT_LOST},
                    SEraseFault{"EraseDamaged", kEraseAck, FAULT_DAMAGED},
                    SEraseFault{"EraseLate", kEraseAck, FAULT_LATE},
                    SEraseFault{"StatusLost", kEraseStatus, FAULT_LOST},
                    SEraseFault{"StatusDamaged", kEraseStatus, FAULT_DAMAGED},
                    SEraseFault{"StatusCut", kEraseStatus, FAULT_CUT}),
    [](const testing::TestParamInfo<SEraseFault>& info) { return std::string(info.param.name); });

TEST_F(BundleDownloadTest, DownloadOnlyBringsTheListedFilesWithoutTheirSounds)
{
    const wxString bundle = UploadFromA();
    SwitchToB(WithoutTheBundle);
    Answer(1, false, true);
    EXPECT_EQ(Drop(bundle, 1), "Bundle downloaded successfully.");
    EXPECT_TRUE(Held("Program").contains("Strings Pad"));
    EXPECT_TRUE(Held("Program").contains("Grand Hall"));
    EXPECT_FALSE(Held("Samp Lib").contains("Warm Strings"));
}

// --- Order, refusals and cancels ---------------------------------------------------------------

TEST_F(BundleDownloadTest, ListedFilesKeepTheOrderOfTheirPlacesAndNoneIsLeftOut)
{
    // Grand Hall came from bank 3, Strings Pad and a copy of it from one place of bank 1, and
    // another copy records no place.
    const wxString bundle = Repack(UploadFromA(), "Placed", [](const wxString& folder, std::string& meta) {
        const wxString grand = Unpacked(folder, "Grand Hall");
        const wxString strings = Unpacked(folder, "Strings Pad");
        const wxString programs = wxFileName(strings).GetPath();
        Rewrite(grand, grand, 3, 7);
        Rewrite(strings, strings, 1, 2);
        Rewrite(strings, programs + "/Choir Copy." + wxFileName(strings).GetExt(), 1, 2);
        Rewrite(strings, programs + "/Placeless Copy." + wxFileName(strings).GetExt(), -1, -1);
        const std::string entry = "<file name=\"" + MetaName(folder, strings) + "\"";
        const size_t at = meta.find(entry);
        ASSERT_NE(at, std::string::npos) << meta;
        const std::string line = meta.substr(at, meta.find("/>", at) + 2 - at);
        std::string copies;
        for (const char* copy : {"Choir Copy", "Placeless Copy"}) {
            std::string duplicate = line;
            duplicate.replace(duplicate.find("Strings Pad"), 11, copy);
            copies += duplicate;
        }
        meta.insert(meta.find("</bundle>"), copies);
    });
    SwitchToB(WithoutTheBundle);
    Answer(1, false);
    EXPECT_EQ(Drop(bundle, 1), "Bundle downloaded successfully.");
    EXPECT_THAT(m_window.m_errors, IsEmpty());
    EXPECT_THAT(Arrivals(), ElementsAre("Warm Strings", "Strings Pad", "Choir Copy", "Grand Hall", "Placeless Copy"));
    const std::map<std::string, SHeld> programs = Held("Program");
    for (const char* name : {"Strings Pad", "Choir Copy", "Grand Hall", "Placeless Copy"}) {
        ASSERT_TRUE(programs.contains(name)) << name;
        EXPECT_EQ(programs.at(name).bank, 1) << name;
    }
}

TEST_F(BundleDownloadTest, AFileWhoseFolderNamesNoPartitionStopsTheRunBeforeAnythingIsSent)
{
    // The second listed file lies in a folder that is no partition of the instrument.
    const wxString bundle = Repack(UploadFromA(), "Nowhere", [](const wxString& folder, std::string& meta) {
        const wxString strings = Unpacked(folder, "Strings Pad");
        const std::string name = MetaName(folder, strings);
        const std::string moved = "Nowhere/" + name.substr(name.find('/') + 1);
        Orsk::FileSystem::MakeDir(folder + "/Nowhere");
        Orsk::FileSystem::MakeDir(wxFileName(folder + "/" + moved).GetPath());
        ASSERT_TRUE(wxRenameFile(strings, folder + "/" + moved));
        for (size_t at = meta.find(name); at != std::string::npos; at = meta.find(name, at))
            meta.replace(at, name.size(), moved);
    });
    SwitchToB(WithoutTheBundle);
    const std::set<std::string> before = Described(*m_device);
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replace" : "add");
        m_window.m_errors.clear();
        if (replace)
            m_prompt.ExpectMessage("Program Bundle Download", Orsk::Prompt::ANSWER_YES);
        Answer(1, replace);
        EXPECT_THAT(Drop(bundle, 1), testing::StartsWith("Unable to parse path Nowhere"));
        ASSERT_EQ(m_window.m_errors.size(), 1u);
        EXPECT_EQ(m_window.m_errors[0].second, "Bundle Download Failed");
        PumpPending();
        EXPECT_EQ(Described(*m_device), before);
    }
}

// Bundles whose meta data and files disagree: each is refused, naming the entry, before
// the wizard asks anything and before anything is sent.
TEST_F(BundleDownloadTest, BundlesWhoseListAndFilesDisagreeAreRefusedBeforeAnythingIsSent)
{
    const wxString uploaded = UploadFromA();
    struct SCase {
        const char* name;
        Change change;
        const char* expected;  // in the error's text
    };
    const SCase cases[] = {
        {"Missing",
         [](const wxString& folder, std::string&) { ASSERT_TRUE(wxRemoveFile(Unpacked(folder, "Strings Pad"))); },
         "does not hold it"},
        {"Ghost",
         [](const wxString& folder, std::string& meta) {
             const std::string name = MetaName(folder, Unpacked(folder, "Grand Hall"));
             const std::string ghost = name.substr(0, name.rfind('/') + 1) + "Ghost." + name.substr(name.rfind('.') + 1);
             meta.insert(meta.rfind("</bundle>"), "  <file name=\"" + ghost + "\" depCnt=\"0\"/>\n");
         },
         "Ghost"},
        {"Unlisted",
         [](const wxString& folder, std::string&) {
             const wxString grand = Unpacked(folder, "Grand Hall");
             ASSERT_TRUE(wxCopyFile(grand, wxFileName(grand).GetPath() + "/Stowaway." + wxFileName(grand).GetExt()));
         },
         "Stowaway"},
        {"Twice",
         [](const wxString&, std::string& meta) {
             const size_t start = meta.find("<file ");
             const size_t end = meta.find('\n', start);
             meta.insert(start, meta.substr(start, end - start + 1));
         },
         "twice"},
        {"AnotherProduct",
         [](const wxString&, std::string& meta) {
             const size_t at = meta.find("product=\"");
             ASSERT_NE(at, std::string::npos);
             meta.replace(at, meta.find('"', at + 9) - at + 1, "product=\"33\"");
         },
         "uploaded from an Ulvo Brallo 2"},
        {"MoreFilesThanPlaces",
         [](const wxString& folder, std::string&) {
             const wxString grand = Unpacked(folder, "Grand Hall");
             for (int copy = 0; copy < 4000; ++copy)
                 ASSERT_TRUE(wxCopyFile(grand, wxFileName(grand).GetPath() + wxString::Format("/Copy %d.", copy) +
                                                   wxFileName(grand).GetExt()));
         },
         "files, more than the"},
    };
    SwitchToB(WithoutTheBundle);
    const std::set<std::string> before = Described(*m_device);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString bundle = Repack(uploaded, c.name, c.change);
        m_window.m_errors.clear();
        bool asked = false;
        m_bundleWizard.m_script = [&](const IBundleWizard::SRequest&) {
            asked = true;
            IBundleWizard::SAnswer answer;
            answer.result = IBundleWizard::WIZARD_DOWNLOAD;
            answer.bank = 1;
            answer.replace = true;
            return answer;
        };
        EXPECT_NE(Drop(bundle, 1), "Bundle downloaded successfully.");
        EXPECT_FALSE(asked) << "refused before the wizard";
        ASSERT_EQ(m_window.m_errors.size(), 1u);
        EXPECT_THAT(m_window.m_errors[0].first.ToStdString(), HasSubstr(c.expected));
        PumpPending();
        EXPECT_EQ(Described(*m_device), before);
    }
}

// Every text a refused bundle shows names the user's files: the bundle they chose and each
// file by its path inside it, spelled as the instrument names it, with the reason; never the
// folder it was unpacked into, an escaped name, a missing noun or an empty quote.
TEST_F(BundleDownloadTest, TheTextsOfARefusedBundleNameTheUsersFilesAndTheReason)
{
    const wxString uploaded = UploadFromA();
    // The program "Strings Pad #1", whose file name in the bundle escapes the "#".
    const auto escaped = [](const wxString& folder, std::string& meta) -> wxString {
        const wxString strings = Unpacked(folder, "Strings Pad");
        const std::string name = MetaName(folder, strings);
        const std::string renamed = name.substr(0, name.rfind('.')) + " %231" + name.substr(name.rfind('.'));
        EXPECT_TRUE(wxRenameFile(strings, folder + "/" + renamed));
        for (size_t at = meta.find(name); at != std::string::npos; at = meta.find(name, at + renamed.size()))
            meta.replace(at, name.size(), renamed);
        return folder + "/" + renamed;
    };
    struct SCase {
        const char* name;
        Change change;
        std::vector<const char*> named;  // in the box, beside the reason
        const char* reason;
    };
    const SCase cases[] = {
        {"UnreadableMeta", [](const wxString&, std::string& meta) { meta = "<bundle"; },
         {"meta.xml in ", "Unreadable"}, "not well-formed"},
        {"MetaOfNoFile", [](const wxString&, std::string& meta) { meta = "<bundle version=\"1\" product=\"1\" source=\"0\"/>"; },
         {"meta.xml in ", "MetaOfNoFile"}, "No file is listed"},
        {"ListedButMissing",
         [&](const wxString& folder, std::string& meta) { ASSERT_TRUE(wxRemoveFile(escaped(folder, meta))); },
         {"Strings Pad #1", "ListedButMissing"}, "does not hold it"},
        {"Damaged",
         [&](const wxString& folder, std::string& meta) {
             const wxString path = escaped(folder, meta);
             std::string bytes = ReadFile(path);
             bytes.resize(bytes.size() / 2);
             wxFileName relative(path);
             relative.MakeRelativeTo(m_scratch.Path(""));
             m_scratch.Write(relative.GetFullPath().ToStdString(), bytes);
         },
         {"Strings Pad #1"}, "Checksum error"},
    };
    SwitchToB(WithoutTheBundle);
    const wxString unpackedInto = Bundle().GetTempPath();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString bundle = Repack(uploaded, c.name, c.change);
        m_window.m_errors.clear();
        m_window.m_statusHistory.clear();
        Answer(1, false);
        EXPECT_NE(Drop(bundle, 1), "Bundle downloaded successfully.");
        ASSERT_EQ(m_window.m_errors.size(), 1u);
        const wxString box = m_window.m_errors[0].first;
        for (const char* named : c.named)
            EXPECT_TRUE(box.Contains(wxString::FromUTF8(named))) << box << "\nnames no " << named;
        EXPECT_TRUE(box.Contains(c.reason)) << box;
        std::vector<wxString> texts = m_window.m_statusHistory;
        texts.push_back(box);
        for (const Orsk::Prompt::SMessage& message : m_prompt.GetMessages())
            texts.push_back(message.text);
        for (const wxString& text : texts) {
            EXPECT_FALSE(text.Contains(unpackedInto)) << text;
            EXPECT_FALSE(text.Contains("%23")) << text;
            for (const char* broken : {"  ", " .", " :", "\"\"", "( )"})
                EXPECT_FALSE(text.Contains(broken)) << "\"" << broken << "\" in " << text;
        }
    }
}

// A bundle the program converter made carries its report beside the meta data: it goes in
// whole, and the converter's result offers the report.
TEST_F(BundleDownloadTest, AConvertedBundleGoesInAndOffersItsReport)
{
    const wxString bundle = Repack(UploadFromA(), "Converted", [&](const wxString&, std::string& meta) {
        m_scratch.Write("repack-Converted/conversion-report.html", "<html>report</html>");
        const size_t root = meta.find("<bundle ");
        ASSERT_NE(root, std::string::npos);
        meta.insert(root + 8, "isConverted=\"1\" conversionCount=\"2\" issueCount=\"1\" ");
    });
    SwitchToB(WithoutTheBundle);
    m_prompt.ExpectMessage("Program Converter", Orsk::Prompt::ANSWER_YES);
    Answer(1, false);
    EXPECT_EQ(Drop(bundle, 1), "Bundle downloaded successfully.");
    EXPECT_THAT(m_window.m_errors, IsEmpty());
    EXPECT_TRUE(m_prompt.IsDone()) << "the converter's result was shown";
    ASSERT_EQ(m_launcher.documents.size(), 1u);
    EXPECT_THAT(m_launcher.documents[0].ToStdString(), testing::EndsWith("conversion-report.html"));
    EXPECT_TRUE(Held("Program").contains("Grand Hall"));
    EXPECT_TRUE(Held("Program").contains("Strings Pad"));
}

// A file the bundle holds damaged is refused before the bank it was to replace is touched,
// and the failure names no file as lost: the instrument holds what it held.
TEST_F(BundleDownloadTest, AFileDamagedInsideTheBundleChangesNothing)
{
    const wxString good = UploadFromA();
    struct SCase {
        const char* name;
        const char* file;
        size_t keep;               // bytes of the file kept; 0: half of it
        const char* box;           // a box of its own before the failure, or null
        const char* error;
    };
    const SCase cases[] = {
        {"program-cut-short", "Strings Pad", 0, nullptr, "Checksum error"},
        {"program-cut-in-its-header", "Strings Pad", 40, "File Error", "File is too small"},
        {"sample-cut-short", "Warm Strings", 0, nullptr, "Checksum error"},
        {"sample-cut-in-its-header", "Warm Strings", 40, nullptr, "File is too small"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString bundle = Repack(good, c.name, [&](const wxString& folder, std::string&) {
            const wxString path = Unpacked(folder, c.file);
            std::string bytes = ReadFile(path);
            bytes.resize(c.keep == 0 ? bytes.size() / 2 : c.keep);
            wxFileName relative(path);
            relative.MakeRelativeTo(m_scratch.Path(""));
            m_scratch.Write(relative.GetFullPath().ToStdString(), bytes);
        });
        SwitchToB(WithoutTheBundle);
        const std::set<std::string> before = Described(*m_device);
        m_prompt.ExpectMessage("Program Bundle Download", Orsk::Prompt::ANSWER_YES);
        if (c.box)
            m_prompt.ExpectMessage(c.box, Orsk::Prompt::ANSWER_OK);
        Answer(0, true);
        Drop(bundle, 0);
        ASSERT_EQ(m_window.m_errors.size(), 1u);
        EXPECT_EQ(m_window.m_errors[0].second, "Bundle Download Failed");
        const std::string error = m_window.m_errors[0].first.ToStdString();
        EXPECT_THAT(error, HasSubstr(c.error));
        EXPECT_THAT(error, testing::Not(HasSubstr("no longer holds"))) << "nothing was lost";
        EXPECT_EQ(Described(*m_device), before);
    }
}

TEST_F(BundleDownloadTest, ABankOutsideTheModelsBanksIsRefused)
{
    const wxString bundle = UploadFromA();
    SwitchToB(WithoutTheBundle);
    const std::set<std::string> before = Described(*m_device);
    struct SCase {
        int bank;
        bool replace;
    };
    for (const SCase& c : {SCase{99, true}, SCase{-1, true}, SCase{99, false}, SCase{-5, false}}) {
        SCOPED_TRACE(testing::Message() << c.bank << (c.replace ? " replace" : " add"));
        m_window.m_errors.clear();
        Answer(c.bank, c.replace);
        EXPECT_EQ(Drop(bundle), "Meta data srcBank out of range");
        ASSERT_EQ(m_window.m_errors.size(), 1u);
        EXPECT_EQ(m_window.m_errors[0].second, "Bundle Download Failed");
        EXPECT_EQ(Described(*m_device), before);
    }
}

TEST_F(BundleDownloadTest, ACancelAnywhereBeforeTheDownloadsChangesNothing)
{
    const wxString bundle = UploadFromA();
    // B holds another Strings Pad than the bundle's.
    SwitchToB([](Sim::SInstrumentProfile& profile) {
        for (Sim::SPartitionProfile& partition : profile.partitions)
            std::erase_if(partition.content, [](const Sim::SPlacedFile& placed) { return placed.file.name == "Grand Hall"; });
        for (Sim::SPartitionProfile& partition : profile.partitions)
            for (Sim::SPlacedFile& placed : partition.content)
                if (placed.file.name == "Strings Pad")
                    placed.file.data.front() ^= 0xFF;
    });
    const std::set<std::string> before = Described(*m_device);
    struct SCase {
        const char* name;
        IBundleWizard::EResult wizard;
        bool replace;
        std::vector<Orsk::Prompt::EAnswer> answers;  // to the boxes titled "Program Bundle Download"
        const char* status;
        const char* lastBox;
    };
    const SCase cases[] = {
        {"wizard cancelled", IBundleWizard::WIZARD_CANCEL, false, {}, "Bundle download cancelled.", nullptr},
        {"wizard aborted", IBundleWizard::WIZARD_ABORT, false, {}, "Unknown error occurred", nullptr},
        {"bank kept", IBundleWizard::WIZARD_DOWNLOAD, true, {Orsk::Prompt::ANSWER_NO}, "Bundle download cancelled.",
         nullptr},
        {"changed file", IBundleWizard::WIZARD_DOWNLOAD, false,
         {Orsk::Prompt::ANSWER_CANCEL, Orsk::Prompt::ANSWER_OK}, "Bundle download cancelled.",
         "Program Bundle download cancelled."},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t shown = m_prompt.GetMessages().size();
        m_bundleWizard.m_script = [&](const IBundleWizard::SRequest&) {
            IBundleWizard::SAnswer answer;
            answer.result = c.wizard;
            answer.bank = 0;
            answer.replace = c.replace;
            return answer;
        };
        for (const Orsk::Prompt::EAnswer answer : c.answers)
            m_prompt.ExpectMessage("Program Bundle Download", answer);
        EXPECT_EQ(Drop(bundle, 0), c.status);
        EXPECT_THAT(m_window.m_errors, IsEmpty());
        EXPECT_EQ(m_prompt.GetMessages().size() - shown, c.answers.size());
        if (c.lastBox) {
            EXPECT_EQ(m_prompt.GetMessages().back().text, c.lastBox);
        }
        EXPECT_EQ(Described(*m_device), before);
    }
}

// The wizard's nested event loop lets the user drop another bundle or start an upload while a
// download is prepared: neither starts over it, and the download ends as its wizard answers.
TEST_F(BundleDownloadTest, ADropOrAnUploadWhileTheWizardIsOpenIsRefusedAsBusy)
{
    const wxString bundle = UploadFromA();
    const wxString fresh = m_scratch.Path("bundles/Fresh." + wxFileName(bundle).GetExt());
    const std::set<std::string> before = Described(*m_device);
    const size_t asked = m_bundleWizard.m_requests.size();
    Orsk::FileManager::CLocalFileCollection secondFiles;
    CBundle::EDownloadResult secondDrop = CBundle::DOWNLOAD_STARTED;
    CBundle::EUploadResult upload = CBundle::UPLOAD_STARTED;
    m_bundleWizard.m_script = [&](const IBundleWizard::SRequest&) {
        secondDrop = m_manager->GetFeatureHandler().DownloadBundle(
            Orsk::FileManager::CLocalFile::Create(bundle), SFileLocation{Partition("Program"), 0, -1}, secondFiles);
        upload = m_manager->GetFeatureHandler().UploadBundle({Where("Program", "Grand Hall")},
                                                             Orsk::FileManager::CLocalFile::Create(fresh), 0);
        IBundleWizard::SAnswer answer;
        answer.result = IBundleWizard::WIZARD_CANCEL;
        return answer;
    };
    EXPECT_EQ(Drop(bundle, 0), "Bundle download cancelled.");
    EXPECT_EQ(secondDrop, CBundle::DOWNLOAD_BUSY);
    EXPECT_EQ(upload, CBundle::UPLOAD_BUSY);
    EXPECT_EQ(secondFiles.Size(), 0u);
    EXPECT_EQ(m_bundleWizard.m_requests.size(), asked + 1) << "one wizard, for the first drop";
    EXPECT_FALSE(wxFileExists(fresh));
    EXPECT_THAT(m_window.m_errors, IsEmpty());
    EXPECT_EQ(Described(*m_device), before);
}

// Writing the archive lets events through: a queue of someone else's that ends meanwhile
// tells the running feature that the session is ready, which is not the upload's next step.
// The archive is written once and the upload ends as uploaded.
TEST_F(BundleDownloadTest, AReadyHeardWhileTheArchiveIsWrittenIsNotTheUploadsStep)
{
    bool heard = false;
    m_onYield = [&] {
        if (!std::exchange(heard, true))
            m_manager->GetFeatureHandler().NotifyReady();
    };
    const wxString bundle = UploadFromA();
    m_onYield = nullptr;
    EXPECT_TRUE(heard) << "the archive's writing let events through";
    EXPECT_THAT(m_window.m_errors, IsEmpty());
    SwitchToB(WithoutTheBundle);
    Answer(0, false);
    EXPECT_EQ(Drop(bundle, 0), "Bundle downloaded successfully.") << "the archive is whole";
}

// An upload onto an archive that exists first asks whether to update it, in a box with an
// event loop of its own: a drop meanwhile is refused as busy, and the upload goes on as
// answered, over its own folder.
TEST_F(BundleDownloadTest, ADropWhileAnUploadAsksToUpdateItsArchiveIsRefusedAsBusy)
{
    const wxString bundle = UploadFromA();
    Orsk::FileManager::CLocalFileCollection dropped;
    CBundle::EDownloadResult drop = CBundle::DOWNLOAD_STARTED;
    m_prompt.m_onMessage = [&](const Orsk::Prompt::SMessage&) {
        drop = m_manager->GetFeatureHandler().DownloadBundle(Orsk::FileManager::CLocalFile::Create(bundle),
                                                             SFileLocation{Partition("Program"), 0, -1}, dropped);
    };
    m_prompt.ExpectMessage("Program Bundle Upload", Orsk::Prompt::ANSWER_YES);
    const size_t asked = m_bundleWizard.m_requests.size();
    EXPECT_EQ(m_manager->GetFeatureHandler().UploadBundle({Where("Program", "Grand Hall")},
                                                          Orsk::FileManager::CLocalFile::Create(bundle), 0),
              CBundle::UPLOAD_STARTED);
    m_prompt.m_onMessage = nullptr;
    EXPECT_EQ(drop, CBundle::DOWNLOAD_BUSY);
    EXPECT_EQ(m_bundleWizard.m_requests.size(), asked) << "no wizard for the drop";
    EXPECT_TRUE(AwaitBundleIdle());
    EXPECT_EQ(Status(), "Bundle uploaded successfully.");
    EXPECT_THAT(m_window.m_errors, IsEmpty());
}

// A cancel while the files go in, after the bank they replace is gone: the run ends as
// cancelled, and a box names every file the instrument lost and every file of the bundle
// it did not receive.
// A sound of the bundle whose name came garbled (a code the instrument cannot show) brings the
// warning on such names before it is sent; Cancel there cancels the run: nothing is sent and no failure is shown,
// where the run failed with "Unable to download ...: Cancelled by user".
TEST_F(BundleDownloadTest, CancellingTheWarningOnANameCancelsTheRunAndSendsNothing)
{
    const auto accented = [](Sim::SInstrumentProfile& profile) {
        for (Sim::SPartitionProfile& partition : profile.partitions)
            for (Sim::SPlacedFile& placed : partition.content)
                if (placed.file.name == "Warm Strings")
                    placed.file.name = "W\x84rm Strings";
    };
    const wxString bundle = UploadFromA(accented);
    SwitchToB(WithoutTheBundle);
    const SInstrumentSnapshot before = Snapshot(*m_device);
    m_prompt.ExpectMessage("File Name Warning", Orsk::Prompt::ANSWER_CANCEL);
    m_prompt.ExpectMessage("Program Bundle Download", Orsk::Prompt::ANSWER_OK);
    Answer(1, false);
    EXPECT_EQ(Drop(bundle, 1), "Bundle download cancelled.");
    EXPECT_THAT(m_window.m_errors, IsEmpty());
    EXPECT_SAME_INSTRUMENT(before, Snapshot(*m_device));
}

TEST_F(BundleDownloadTest, ACancelAmongTheDownloadsSaysWhatTheInstrumentLostAndLacks)
{
    const wxString bundle = UploadFromA();
    for (const char* step : {"Warm Strings", "Grand Hall", "Strings Pad"}) {
        SCOPED_TRACE(step);
        SwitchToB(WithoutTheBundle);
        const std::map<std::string, SHeld> before = Held("Program");
        m_prompt.ExpectMessage("Program Bundle Download", Orsk::Prompt::ANSWER_YES);
        m_prompt.ExpectMessage("Program Bundle Download", Orsk::Prompt::ANSWER_OK);
        Answer(0, true);
        m_window.m_onProgress = [&, step] {
            const wxString& status = m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField];
            if (status.StartsWith("Download") && status.Contains(step))
                m_window.m_progressAnswer = Orsk::Progress::PROGRESS_CANCEL;
        };
        EXPECT_EQ(Drop(bundle, 0), "Bundle download cancelled.");
        m_window.m_onProgress = nullptr;
        EXPECT_EQ(m_window.m_progressAnswer, Orsk::Progress::PROGRESS_CANCEL) << "the step was reached";
        m_window.m_progressAnswer = Orsk::Progress::PROGRESS_CONTINUE;
        EXPECT_THAT(m_window.m_errors, IsEmpty());
        ASSERT_FALSE(m_prompt.GetMessages().empty());
        const std::string box = m_prompt.GetMessages().back().text.ToStdString();
        EXPECT_THAT(box, testing::StartsWith("Bundle download cancelled.\n\n"));
        const std::map<std::string, SHeld> programs = Held("Program");
        for (const auto& [name, held] : before)
            if (!programs.contains(name)) {
                EXPECT_THAT(box, HasSubstr("\"" + name + "\" (Program)")) << "lost without a word";
            }
        const std::map<std::string, SHeld> samples = Held("Samp Lib");
        for (const char* name : {"Grand Hall", "Strings Pad"})
            EXPECT_EQ(box.find("\"" + std::string(name) + "\" (Program)") == std::string::npos, programs.contains(name)) << name;
        EXPECT_EQ(box.find("\"Warm Strings\" (Samp Lib)") == std::string::npos, samples.contains("Warm Strings"));
    }
}

// The user pulls the cable while a bundle is packed after its files came from the instrument,
// while the bundle an upload updates or a download brings is unpacked, or while the wizard
// or the question on the bank it replaces is open: events get through there, and the run ends once, with the instrument's absence the
// reason the user reads (an upload that has not begun hears of it when it asks for the first
// file); the bundle file is left as it was with nothing beside it, no wizard asks about an
// instrument that went, and the next connection takes the next run.
TEST_F(BundleDownloadTest, AnUnplugWhileABundleIsPackedUnpackedOrAskedAboutLeavesItAndSaysSo)
{
    const wxString bundle = UploadFromA();
    const wxString extension = wxFileName(bundle).GetExt();
    const wxString fresh = m_scratch.Path("bundles/Fresh." + extension);
    struct SCase {
        const char* name;
        bool download;
        bool update;       // the upload updates the existing bundle
        // The status text of the archive work to unplug in; none: in the wizard, or in the
        // question whether to replace the bank where the wizard says to replace it.
        const char* step;
        bool replace;
        const char* said;  // in the status and the box
    };
    const char* const notUploaded = "The instrument changed before the bundle was written, so nothing was uploaded.";
    const char* const notDownloaded =
        "The instrument changed before anything of the bundle was sent to it, so nothing was downloaded.";
    const SCase cases[] = {
        {"upload, unpacking the bundle it updates", false, true, "Verifying bundle...", false, notUploaded},
        {"upload, packing a new bundle", false, false, "Creating program bundle...", false, notUploaded},
        {"upload, packing the updated bundle", false, true, "Creating program bundle...", false, notUploaded},
        {"download, unpacking the bundle", true, false, "Verifying bundle...", false, notDownloaded},
        {"download, the wizard open", true, false, nullptr, false, notDownloaded},
        {"download, asked to replace the bank", true, false, nullptr, true, notDownloaded},
    };
    const auto listed = [&] {
        std::vector<std::string> names;
        for (const std::string& path : m_scratch.List())
            if (path.starts_with("bundles/") && path != "bundles/")
                names.push_back(path);
        return names;
    };
    const std::vector<std::string> files = listed();
    const std::string before = ReadFile(bundle);
    const std::set<std::string> held = Described(*m_device);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool unplugged = false;
        const auto unplug = [&] {
            if (unplugged || (c.step && !Status().starts_with(c.step)))
                return;
            unplugged = true;
            m_bus->Unplug(*m_device);
            Rescan();
            EXPECT_TRUE(m_window.Await("Disconnected"));
        };
        m_onYield = c.step ? std::function<void()>(unplug) : nullptr;
        const size_t asked = m_bundleWizard.m_requests.size();
        m_bundleWizard.m_script = [&](const IBundleWizard::SRequest&) {
            if (!c.step && !c.replace)
                unplug();
            IBundleWizard::SAnswer answer;
            answer.result = IBundleWizard::WIZARD_DOWNLOAD;
            answer.bank = 0;
            answer.replace = c.replace;
            return answer;
        };
        m_prompt.m_onMessage = [&](const Orsk::Prompt::SMessage& message) {
            if (c.replace && message.caption == "Program Bundle Download")
                unplug();
        };
        m_window.m_errors.clear();
        if (c.replace)
            m_prompt.ExpectMessage("Program Bundle Download", Orsk::Prompt::ANSWER_YES);
        if (c.download) {
            Orsk::FileManager::CLocalFileCollection dropped;
            dropped.Add(Orsk::FileManager::CLocalFile::Create(bundle));
            Commands().DownloadFiles(Orsk::FileManager::SDownloadTarget(SFileLocation{Partition("Program"), 0, -1}),
                                     dropped, Orsk::FileManager::ICommand::REPLACE_ASK);
        } else {
            if (c.update)
                m_prompt.ExpectMessage("Program Bundle Upload", Orsk::Prompt::ANSWER_YES);
            m_manager->GetFeatureHandler().UploadBundle(
                {Where("Program", "Grand Hall"), Where("Program", "Strings Pad")},
                Orsk::FileManager::CLocalFile::Create(c.update ? bundle : fresh), 0);
        }
        ASSERT_TRUE(PumpUntil([&] { return unplugged; }, 60000));
        PumpPending();
        m_onYield = nullptr;
        m_prompt.m_onMessage = nullptr;
        EXPECT_THAT(Status(), HasSubstr(c.said));
        std::string shown;
        for (const auto& [text, title] : m_window.m_errors)
            shown += "[" + title.ToStdString() + ": " + text.ToStdString() + "] ";
        ASSERT_EQ(m_window.m_errors.size(), 1u) << shown;
        EXPECT_EQ(m_window.m_errors.front().second, c.download ? "Bundle Download Failed" : "Bundle Upload Failed");
        EXPECT_THAT(m_window.m_errors.front().first.ToStdString(), HasSubstr(c.said));
        if (c.download && c.step) {
            EXPECT_EQ(m_bundleWizard.m_requests.size(), asked) << "no wizard for an instrument that went";
        }
        EXPECT_EQ(ReadFile(bundle), before);
        EXPECT_EQ(listed(), files);

        m_bus->Replug(*m_device);
        Rescan();
        ASSERT_TRUE(m_window.Await("SessionReady 0"));
        ASSERT_TRUE(PumpUntil([&] { return m_manager->GetState() == Orsk::ProtocolManager::CManager::STATE_IDLE; }));
        m_window.Take();
        EXPECT_EQ(Described(*m_device), held);
    }
    m_window.m_errors.clear();
    const CBundle::EUploadResult started = m_manager->GetFeatureHandler().UploadBundle(
        {Where("Program", "Grand Hall"), Where("Program", "Strings Pad")}, Orsk::FileManager::CLocalFile::Create(fresh),
        0);
    EXPECT_EQ(started, CBundle::UPLOAD_STARTED);
    EXPECT_TRUE(AwaitBundleIdle());
    EXPECT_EQ(Status(), "Bundle uploaded successfully.");
    EXPECT_THAT(m_window.m_errors, IsEmpty());
}

// The user pulls the cable while the files of a bundle go in, after the bank they replace is
// gone: the run ends with one box that says the instrument went and names every file it lost
// and every file of the bundle it did not receive; no empty file is left where a file was
// being written; once plugged in again, the next run starts at once and puts the bundle in.
TEST_F(BundleDownloadTest, AnUnplugAmongTheDownloadsSaysWhatTheInstrumentLostAndTheNextRunRepairsIt)
{
    const wxString bundle = UploadFromA();
    for (const char* step : {"Warm Strings", "Grand Hall", "Strings Pad"}) {
        SCOPED_TRACE(step);
        SwitchToB(WithoutTheBundle);
        const std::map<std::string, SHeld> before = Held("Program");
        m_prompt.ExpectMessage("Program Bundle Download", Orsk::Prompt::ANSWER_YES);
        Answer(0, true);
        bool unplugged = false;
        m_window.m_onProgress = [&, step] {
            const wxString& status = m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField];
            if (unplugged || !status.StartsWith("Download") || !status.Contains(step))
                return;
            unplugged = true;
            m_bus->Unplug(*m_device);
            Rescan();
        };
        Orsk::FileManager::CLocalFileCollection dropped;
        dropped.Add(Orsk::FileManager::CLocalFile::Create(bundle));
        Commands().DownloadFiles(Orsk::FileManager::SDownloadTarget(SFileLocation{Partition("Program"), 0, -1}),
                                 dropped, Orsk::FileManager::ICommand::REPLACE_ASK);
        ASSERT_TRUE(PumpUntil([&] { return unplugged; }, 60000));
        ASSERT_TRUE(m_window.Await("Disconnected"));
        PumpPending();
        m_window.m_onProgress = nullptr;

        std::string shown;
        for (const auto& [text, title] : m_window.m_errors)
            shown += "[" + title.ToStdString() + ": " + text.ToStdString() + "] ";
        ASSERT_EQ(m_window.m_errors.size(), 1u) << shown;
        EXPECT_EQ(m_window.m_errors.front().second, "Bundle Download Failed");
        const std::string box = m_window.m_errors.front().first.ToStdString();
        EXPECT_THAT(box, HasSubstr("Instrument disconnected.")) << box;
        // The file the cable cut stays unfinished on the instrument until the next session.
        const std::map<std::string, SHeld> programs = Held("Program", true);
        for (const auto& [name, held] : before)
            if (!programs.contains(name)) {
                EXPECT_THAT(box, HasSubstr("\"" + name + "\" (Program)")) << "lost without a word";
            }
        const std::map<std::string, SHeld> samples = Held("Samp Lib", true);
        for (const char* name : {"Grand Hall", "Strings Pad"})
            EXPECT_EQ(box.find("\"" + std::string(name) + "\" (Program)") == std::string::npos, programs.contains(name)) << name;
        EXPECT_EQ(box.find("\"Warm Strings\" (Samp Lib)") == std::string::npos, samples.contains("Warm Strings")) << box;
        const bool cut = Held("Program").size() + Held("Samp Lib").size() != programs.size() + samples.size();
        EXPECT_EQ(box.find("unfinished") != std::string::npos, cut) << box;

        m_bus->Replug(*m_device);
        Rescan();
        ASSERT_TRUE(m_window.Await("SessionReady 0"));
        ASSERT_TRUE(PumpUntil([&] { return m_manager->GetState() == Orsk::ProtocolManager::CManager::STATE_IDLE; }));
        m_window.m_errors.clear();
        m_prompt.m_onMessage = [&](const Orsk::Prompt::SMessage& message) {
            m_prompt.ExpectMessage(message.caption, message.buttons == Orsk::Prompt::BUTTONS_OK
                                                        ? Orsk::Prompt::ANSWER_OK
                                                        : Orsk::Prompt::ANSWER_YES);
        };
        Answer(0, true);
        EXPECT_EQ(Drop(bundle, 0), "Bundle downloaded successfully.");
        m_prompt.m_onMessage = nullptr;
        EXPECT_THAT(m_window.m_errors, IsEmpty());
        EXPECT_EQ(Held("Program").at("Strings Pad").dependencies, std::vector<std::string>{Place("Samp Lib", "Warm Strings")});
        EXPECT_EQ(Held("Program", true).size() + Held("Samp Lib", true).size(),
                  Held("Program").size() + Held("Samp Lib").size())
            << "an unfinished file is left";
    }
}

// --- Sounds the bundle leaves out --------------------------------------------------------------

TEST_F(BundleDownloadTest, ASampleTheBundleLacksIsFetchedFromTheSoundLibraryAfterwards)
{
    CLibraryFixture library(std::nullopt, ListDocument(R"(
<sound_libraries><lib name="Samples" type="sample"><bank name="Strings" category="1,0">
  <instrument name="Violin"><item version="4.0"><file url="{base}/Violin.usmp4" size_kb="30"/></item></instrument>
</bank></lib></sound_libraries>)"));
    UseSoundLibrary(&library.Library());
    // Strings Pad plays a sample the library calls Violin.
    const wxString bundle = Repack(UploadFromA([](Sim::SInstrumentProfile& profile) {
                                       for (Sim::SPartitionProfile& partition : profile.partitions)
                                           for (Sim::SPlacedFile& placed : partition.content)
                                               if (placed.file.name == "Warm Strings")
                                                   placed.file.name = "Violin";
                                   }),
                                   "Lacking", [&](const wxString& folder, std::string&) {
                                       const wxString violin = Unpacked(folder, "Violin");
                                       library.ServeFile("Violin.usmp4", ReadFile(violin));
                                       ASSERT_TRUE(Orsk::FileSystem::RemoveFile(violin));
                                   });
    SwitchToB(WithoutTheBundle);
    // The list names the sounds of the connected model.
    library.Library().SetManager(&m_manager->GetLibraryLink());
    library.Update(true);
    Answer(1, false);
    EXPECT_EQ(Drop(bundle, 1), "Bundle downloaded successfully.");
    EXPECT_THAT(m_window.m_errors, IsEmpty());
    EXPECT_TRUE(Held("Program").contains("Strings Pad"));
    // After the bundle, the restore fetches the sample from the library into the instrument.
    EXPECT_TRUE(PumpUntil([&] { return Held("Samp Lib").contains("Violin") && Commands().IsReady(); }, 20000));
    const std::vector<std::string> log = library.Server().GetRequestLog();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const std::string& line) { return line.find("/Violin.usmp4") != std::string::npos; }));

    // The session's features use the library: they go before it.
    library.Library().SetManager(nullptr);
    m_manager.reset();
    PumpPending();
}
