// Files moved between two instruments of every model through the computer. Every bank of a
// generated instrument (A) is uploaded into a folder of its own, and each folder is
// downloaded into the same bank of another instrument of the model (B), sounds before the
// programs that play them. Onto an empty B, each file arrives under its name and kind and
// each program plays the very sounds it played on A, never a twin of the same name and never
// nothing; a second run sends nothing where the instrument finds its files again by name.
// Onto a B full of its own files, each bank ends as done with its files there, or says why
// not. Uploads of B served by a file cache that A filled hold B's files byte for byte.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "orsk/filemanager/downloadtarget.h"
#include "orsk/filemanager/filecache/cachefilename.h"
#include "orsk/filemanager/filecache/filecache.h"
#include "orsk/filemanager/filecachesettings.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocolmanager/manager.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "sim/modelprofiles.h"
#include "sim/virtualinstrument.h"
#include "sim/virtualusbdevice.h"
#include "tests/orsk/filemanager/feature/backupsession.h"
#include "tests/support/eventpump.h"
#include "tests/support/instrumentsnapshot.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/storegenerator.h"

using namespace Sorvel::Test;
using Orsk::FileManager::ICommand;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;

namespace {

constexpr uint32_t kSeeds = 2;

// One bank of an instrument as uploaded: where it was, and the folder that holds its files.
struct SUploadedBank {
    int partition = -1;
    std::string partitionName;
    int bank = -1;
    wxString folder;
    bool sounds = false;
    // The instrument finds a file it holds again by its name: it keeps one of a name, or
    // tells files of one name apart by checksums it reports.
    bool findsItsOwn = false;
    // The instrument reports its files' checksums.
    bool reportsChecksums = false;
    bool uniqueNames = false;
    // What each file of the bank is, as WhatPlacesPlay describes it.
    std::vector<std::string> files;
};

// One bank's download: how it ended (100 + the result where it was refused before
// anything was sent), the files it wrote, and why it failed as the user read it.
struct SBankRun {
    int result = -1;
    size_t writes = 0;
    std::string reason;
};

// A file as what it is and what it plays, wherever it lies: the same on both instruments
// once the move is right.
std::multiset<std::string> Played(Sim::CVirtualUSBDevice& device, const std::set<std::string>& partitions)
{
    std::multiset<std::string> played;
    for (const auto& [place, file] : WhatPlacesPlay(device)) {
        if (!partitions.count(place.substr(0, place.find('/'))))
            continue;
        std::string line = file.self;
        for (const std::string& sound : file.sounds)
            line += " | plays " + sound;
        played.insert(line);
    }
    return played;
}

// A file's description without its CRC: which file it is, whatever it holds.
std::string WhichFile(const std::string& described)
{
    return described.substr(0, described.rfind(" crc "));
}

std::string ListDifferences(const std::multiset<std::string>& expected, const std::multiset<std::string>& actual)
{
    std::string text;
    std::multiset<std::string> missing = expected;
    for (const std::string& line : actual) {
        const auto found = missing.find(line);
        if (found != missing.end())
            missing.erase(found);
        else
            text += "+ " + line + "\n";
    }
    for (const std::string& line : missing)
        text += "- " + line + "\n";
    return text;
}

class TransferProperty : public testing::TestWithParam<std::tuple<std::string, uint32_t>>, public CBackupSession {
protected:
    void SetUp() override { Orsk::Product::AllowGenericProduct(std::get<0>(GetParam()) == "generic"); }
    void TearDown() override { Orsk::Product::AllowGenericProduct(false); }

    // Notices with OK, every question with Yes (or what the box offers nearest to it); each
    // box is kept as "caption: text".
    void AnswerYes()
    {
        m_prompt.m_onMessage = [this](const Orsk::Prompt::SMessage& message) {
            m_boxes.push_back(message.caption.utf8_string() + ": " + message.text.utf8_string());
            Orsk::Prompt::EAnswer answer = Orsk::Prompt::ANSWER_OK;
            if (message.buttons != Orsk::Prompt::BUTTONS_OK && message.Offers(Orsk::Prompt::ANSWER_YES))
                answer = Orsk::Prompt::ANSWER_YES;
            m_prompt.ExpectMessage(message.caption, answer);
        };
    }

    // Runs a posted command to its end; the result it ended with, -1 when it did not end.
    int AwaitEnd()
    {
        int ended = -1;
        const bool done = PumpUntil(
            [&] {
                for (const std::string& line : m_window.Take())
                    if (line.rfind("BusyEnd ", 0) == 0)
                        ended = std::stoi(line.substr(8));
                return ended != -1 && Commands().IsReady();
            },
            60000);
        return done ? ended : -1;
    }

    // Connects the generated instrument of the key and seed as A and uploads every bank of it
    // that holds files, every question answered Yes.
    std::vector<SUploadedBank> UploadFromGenerated(const std::string& key, uint32_t seed)
    {
        m_device = Connect(GeneratedProfile(key, seed));
        m_window.Take();
        AnswerYes();
        return UploadEveryBank();
    }

    // Every bank of the instrument's backed-up partitions that holds files, uploaded into a
    // folder of its own below the root.
    std::vector<SUploadedBank> UploadEveryBank(const std::string& root = "A")
    {
        std::vector<SUploadedBank> banks;
        const std::map<std::string, SPlayedFile> held = WhatPlacesPlay(*m_device);
        for (int p = 0; p < Commands().GetPartitionCount(); ++p) {
            const Orsk::FileManager::CPartition* live = Commands().GetPartition(p);
            const Orsk::Product::SPartition& model = Orsk::Product::GetProduct()->GetPartition(live->GetName());
            if (!model.GetFlags().backedUp)
                continue;
            std::map<int, std::vector<SFileLocation>> byBank;
            for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it)
                byBank[it->second->GetBank()].push_back(it->second->GetFileLocation());
            const bool checksums = live->GetInfo().HasFlag(SPartitionInfo::FLAG_CRC_VALID);
            for (const auto& [bank, locations] : byBank) {
                SUploadedBank uploaded{p,
                                       live->GetName().utf8_string(),
                                       bank,
                                       m_scratch.Path(root + "/" + std::to_string(p) + "-" + std::to_string(bank)),
                                       model.GetFlags().soundPartition,
                                       live->HasUniqueNames() || checksums,
                                       checksums,
                                       live->HasUniqueNames()};
                EXPECT_TRUE(Orsk::FileSystem::MakeDir(uploaded.folder));
                EXPECT_EQ(Commands().Upload(locations, ICommand::BANK_FOLDER_NONE, uploaded.folder),
                          ICommand::RESULT_SUCCESS);
                EXPECT_EQ(AwaitEnd(), 0) << uploaded.partitionName << " bank " << bank;
                const std::string prefix = uploaded.partitionName + "/" + std::to_string(bank) + "/";
                for (const auto& [place, file] : held)
                    if (place.rfind(prefix, 0) == 0)
                        uploaded.files.push_back(file.self);
                EXPECT_EQ(uploaded.files.size(), locations.size()) << prefix;
                banks.push_back(uploaded);
            }
        }
        return banks;
    }

    // Each folder into its bank of B, sounds first; how each ended, in the order of banks.
    std::vector<SBankRun> DownloadEveryBank(const std::vector<SUploadedBank>& banks)
    {
        std::vector<SBankRun> runs(banks.size());
        for (const bool sounds : {true, false})
            for (size_t index = 0; index < banks.size(); ++index) {
                const SUploadedBank& bank = banks[index];
                if (bank.sounds != sounds)
                    continue;
                Orsk::FileManager::CLocalFileCollection files;
                files.AddPath(bank.folder, Orsk::FileManager::CLocalFileCollection::ADD_FOLDER);
                EXPECT_EQ(files.Size(), bank.files.size()) << bank.partitionName << " bank " << bank.bank
                                                    << ": a file of the bank was not uploaded or was overwritten";
                const Orsk::FileManager::SDownloadTarget target(SFileLocation{bank.partition, bank.bank, -1});
                const size_t writes = FileWrites(*m_device);
                const size_t errors = m_window.m_errors.size();
                const ICommand::EResult result = Commands().Download(target, files, ICommand::REPLACE_ASK);
                if (result != ICommand::RESULT_SUCCESS)
                    runs[index].reason = Commands().GetErrorDetail().utf8_string();
                runs[index].result = result == ICommand::RESULT_SUCCESS ? AwaitEnd() : 100 + result;
                runs[index].writes = FileWrites(*m_device) - writes;
                for (size_t e = errors; e < m_window.m_errors.size(); ++e)
                    runs[index].reason += m_window.m_errors[e].first.utf8_string();
            }
        return runs;
    }

    // The session's file cache keeps what is uploaded, in the scratch folder, or keeps
    // nothing.
    void UseFileCache(bool enabled)
    {
        Orsk::FileManager::SFileCacheSettings settings;
        settings.folder = m_scratch.Path("cache");
        settings.enabled = enabled;
        settings.maximumMB = Orsk::FileManager::CFileCache::kMinSizeMB;
        EXPECT_TRUE(m_manager->GetFileCache().SetSettings(settings));
    }

    std::vector<std::string> m_boxes;
};

TEST_P(TransferProperty, EveryProgramPlaysOnTheSecondInstrumentWhatItPlayedOnTheFirst)
{
    const auto& [key, seed] = GetParam();
    Make();
    const std::vector<SUploadedBank> banks = UploadFromGenerated(key, seed);
    if (banks.empty())
        GTEST_SKIP() << "A holds no file the user moves";
    std::set<std::string> partitions;
    for (const SUploadedBank& bank : banks)
        partitions.insert(bank.partitionName);
    const std::multiset<std::string> onA = Played(*m_device, partitions);
    ASSERT_FALSE(onA.empty());

    Switch(Sim::GetModelProfile(key));
    m_window.Take();
    m_boxes.clear();
    const std::vector<SBankRun> first = DownloadEveryBank(banks);
    for (size_t index = 0; index < banks.size(); ++index)
        EXPECT_EQ(first[index].result, 0) << banks[index].partitionName << " bank " << banks[index].bank << " "
                                          << first[index].reason << testing::PrintToString(m_boxes);
    for (const auto& [text, title] : m_window.m_errors)
        ADD_FAILURE() << title.utf8_string() << ": " << text.utf8_string();
    const std::multiset<std::string> onB = Played(*m_device, partitions);
    EXPECT_TRUE(onA == onB) << "B differs from A:\n" << ListDifferences(onA, onB);
    m_device->Access([](Sim::CVirtualInstrument& instrument) {
        EXPECT_TRUE(instrument.Violations().empty()) << testing::PrintToString(instrument.Violations());
    });

    // The same downloads again find everything there that the instrument can tell apart.
    m_boxes.clear();
    const std::vector<SBankRun> again = DownloadEveryBank(banks);
    for (size_t index = 0; index < banks.size(); ++index)
        if (banks[index].findsItsOwn)
            EXPECT_EQ(again[index].writes, 0u) << banks[index].partitionName << " bank " << banks[index].bank << " "
                                               << testing::PrintToString(m_boxes);
}

// A's banks onto another generated instrument of the model, which holds files of its own,
// some of A's names among them, and partitions without room: a bank's download that ends as
// done leaves every file of the bank on B as A held it, and one that does not says why.
// Where the instrument cannot tell two files of one name, kind and size apart, the one it
// holds is taken for the computer's, as the box on what is left out says: there the name
// and kind are what arrives.
TEST_P(TransferProperty, OntoAnotherInstrumentEachBankArrivesOrSaysWhyNot)
{
    const auto& [key, seed] = GetParam();
    Make();
    const std::vector<SUploadedBank> banks = UploadFromGenerated(key, seed);
    if (banks.empty())
        GTEST_SKIP() << "A holds no file the user moves";

    Switch(GeneratedProfile(key, seed + 100));
    m_window.Take();
    m_boxes.clear();
    const std::vector<SBankRun> runs = DownloadEveryBank(banks);
    std::multiset<std::string> held;
    for (const auto& [place, file] : WhatPlacesPlay(*m_device)) {
        held.insert(file.self);
        held.insert(WhichFile(file.self));
    }
    for (size_t index = 0; index < banks.size(); ++index) {
        const SUploadedBank& bank = banks[index];
        SCOPED_TRACE(bank.partitionName + " bank " + std::to_string(bank.bank));
        if (runs[index].result != 0) {
            EXPECT_FALSE(runs[index].reason.empty()) << runs[index].result;
            continue;
        }
        for (const std::string& file : bank.files)
            EXPECT_TRUE(held.count(bank.reportsChecksums ? file : WhichFile(file)))
                << file << " is not on B although its bank's download ended as done "
                << testing::PrintToString(m_boxes);
    }
    m_device->Access([](Sim::CVirtualInstrument& instrument) {
        EXPECT_TRUE(instrument.Violations().empty()) << testing::PrintToString(instrument.Violations());
    });
}

// The file cache between two instruments of one model, whose files share names (within a
// bank, across banks and between the two) but not always content: every bank uploaded from
// B, after A's have filled the cache, holds B's files byte for byte, as an upload that
// keeps nothing in the cache gets them.
TEST_P(TransferProperty, TheFileCacheNeverHandsOutAFileOfTheSameNameFromElsewhere)
{
    const auto& [key, seed] = GetParam();
    Make();
    UseFileCache(true);
    m_device = Connect(GeneratedProfile(key, seed));
    m_window.Take();
    AnswerYes();
    const std::vector<SUploadedBank> fromA = UploadEveryBank("A");
    if (fromA.empty())
        GTEST_SKIP() << "A holds no file the user moves";
    // The cache keeps the files of the kinds it takes from a partition that holds one file
    // of a name and reports checksums: it has something to hand out where A has such files.
    const bool served = std::any_of(fromA.begin(), fromA.end(), [](const SUploadedBank& bank) {
        wxArrayString names;
        wxDir::GetAllFiles(bank.folder, &names, wxEmptyString, wxDIR_FILES);
        return bank.reportsChecksums && bank.uniqueNames &&
               std::any_of(names.begin(), names.end(), [](const wxString& path) {
                   return Orsk::FileManager::IsCacheExtension(wxFileName(path).GetExt());
               });
    });
    EXPECT_EQ(m_manager->GetFileCache().Cache().GetEntryCount() > 0, served);
    Switch(GeneratedProfile(key, seed + 100));
    m_window.Take();
    const std::vector<SUploadedBank> cached = UploadEveryBank("B");
    UseFileCache(false);
    const std::vector<SUploadedBank> direct = UploadEveryBank("direct");
    ASSERT_EQ(cached.size(), direct.size());
    for (size_t index = 0; index < cached.size(); ++index) {
        SCOPED_TRACE(cached[index].partitionName + " bank " + std::to_string(cached[index].bank));
        wxArrayString names;
        wxDir::GetAllFiles(direct[index].folder, &names, wxEmptyString, wxDIR_FILES);
        EXPECT_EQ(names.size(), cached[index].files.size());
        for (const wxString& path : names) {
            const wxString name = wxFileName(path).GetFullName();
            EXPECT_EQ(ReadFile(cached[index].folder + "/" + name), ReadFile(path)) << name.utf8_string();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryModel, TransferProperty,
                         testing::Combine(testing::ValuesIn(ModelKeys()), testing::Range<uint32_t>(1, 1 + kSeeds)),
                         [](const auto& info) {
                             return ModelTestName(std::get<0>(info.param),
                                                  "Seed" + std::to_string(std::get<1>(info.param)));
                         });

} // namespace
