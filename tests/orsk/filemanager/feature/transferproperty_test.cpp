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
#include <optional>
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
#include "tests/orsk/filemanager/feature/transfersession.h"
#include "tests/support/eventpump.h"
#include "tests/support/instrumentsnapshot.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/seedcount.h"
#include "tests/support/storegenerator.h"
#include "tests/support/sweeptally.h"

using namespace Sorvel::Test;
using Orsk::FileManager::ICommand;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;

namespace {

constexpr uint32_t kSeeds = 2;

// The generator's faults A holds. Not a file the instrument cannot read: its upload fails,
// naming it. Not a piano held outside its full category bank: its bank's download is refused
// ("can only be downloaded to bank ..."), which these cases do not expect yet.
const SStoreFaults kFaults{
    .unreadableFile = false, .missingSound = true, .pianoOutsideFullBank = false, .olderFirmwareFiles = true};

class TransferProperty : public testing::TestWithParam<std::tuple<std::string, uint32_t>>, public CTransferSession {
protected:
    void SetUp() override { Orsk::Product::AllowGenericProduct(std::get<0>(GetParam()) == "generic"); }
    void TearDown() override { Orsk::Product::AllowGenericProduct(false); }

    static CSweepTally& Tally() { return CSweepTally::Of("transfer"); }

    // Connects the generated instrument A of the seed, a session of a seed drawn before
    // discarded, through the file cache when cached.
    void ConnectA(uint32_t seed, bool cached)
    {
        if (m_manager) {
            m_device.reset();
            Discard();
        }
        Make();
        if (cached)
            UseFileCache(true);
        m_device = Connect(GeneratedProfile(std::get<0>(GetParam()), seed, kFaults));
        m_window.Take();
        AnswerYes();
    }

    // Draws the case's seeds until A holds a file the user moves: the seed, with the banks
    // uploaded from A.
    std::optional<uint32_t> UploadDrawn(const std::string& feature, std::vector<SUploadedBank>& banks,
                                        bool cached = false)
    {
        const auto& [key, first] = GetParam();
        return Tally().Draw(key, feature, first, "a file the user moves on A", [&](uint32_t seed) {
            ConnectA(seed, cached);
            banks = UploadEveryBank();
            return !banks.empty();
        });
    }
};

TEST_P(TransferProperty, EveryProgramPlaysOnTheSecondInstrumentWhatItPlayedOnTheFirst)
{
    const std::string& key = std::get<0>(GetParam());
    std::vector<SUploadedBank> banks;
    ASSERT_TRUE(UploadDrawn("to an empty instrument", banks));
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

    // The same downloads again find everything there unasked: by checksum, or where the
    // instrument reports none by the bytes this program sent in the first run. A question
    // about a file it cannot vouch for is answered No and sends nothing. B still holds what A
    // held, once.
    m_boxes.clear();
    AnswerQuestions(Orsk::Prompt::ANSWER_NO);
    const std::vector<SBankRun> again = DownloadEveryBank(banks);
    for (size_t index = 0; index < banks.size(); ++index)
        EXPECT_EQ(again[index].writes, 0u) << banks[index].partitionName << " bank " << banks[index].bank << " "
                                           << testing::PrintToString(m_boxes);
    const std::multiset<std::string> afterAgain = Played(*m_device, partitions);
    EXPECT_TRUE(onA == afterAgain) << "B differs from A after the second run:\n" << ListDifferences(onA, afterAgain);
    Tally().Checked(key, "to an empty instrument", CSweepTally::EndFindings(m_window.m_told));
}

// A's banks onto another generated instrument of the model, which holds files of its own,
// some of A's names among them, and partitions without room: a bank's download that ends as
// done leaves every file of the bank on B as A held it, and one that does not says why.
// Where the instrument cannot tell two files of one name, kind and size apart, it is asked
// whether to send the computer's, and Yes does: the computer's file arrives byte for byte.
TEST_P(TransferProperty, OntoAnotherInstrumentEachBankArrivesOrSaysWhyNot)
{
    const std::string& key = std::get<0>(GetParam());
    std::vector<SUploadedBank> banks;
    const std::optional<uint32_t> seed = UploadDrawn("onto another instrument", banks);
    ASSERT_TRUE(seed);

    Switch(GeneratedProfile(key, *seed + 100));
    m_window.Take();
    m_boxes.clear();
    const std::vector<SBankRun> runs = DownloadEveryBank(banks);
    std::multiset<std::string> held;
    for (const auto& [place, file] : WhatPlacesPlay(*m_device))
        held.insert(file.self);
    for (size_t index = 0; index < banks.size(); ++index) {
        const SUploadedBank& bank = banks[index];
        SCOPED_TRACE(bank.partitionName + " bank " + std::to_string(bank.bank));
        if (runs[index].result != 0) {
            EXPECT_FALSE(runs[index].reason.empty()) << runs[index].result;
            continue;
        }
        for (const std::string& file : bank.files)
            EXPECT_TRUE(held.count(file))
                << file << " is not on B although its bank's download ended as done "
                << testing::PrintToString(m_boxes);
    }
    m_device->Access([](Sim::CVirtualInstrument& instrument) {
        EXPECT_TRUE(instrument.Violations().empty()) << testing::PrintToString(instrument.Violations());
    });
    Tally().Checked(key, "onto another instrument", CSweepTally::EndFindings(m_window.m_told));
}

// The file cache between two instruments of one model, whose files share names (within a
// bank, across banks and between the two) but not always content: every bank uploaded from
// B, after A's have filled the cache, holds B's files byte for byte, as an upload that
// keeps nothing in the cache gets them.
TEST_P(TransferProperty, TheFileCacheNeverHandsOutAFileOfTheSameNameFromElsewhere)
{
    const std::string& key = std::get<0>(GetParam());
    std::vector<SUploadedBank> fromA;
    const std::optional<uint32_t> seed = UploadDrawn("through the file cache", fromA, true);
    ASSERT_TRUE(seed);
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
    Switch(GeneratedProfile(key, *seed + 100, kFaults));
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
    Tally().Checked(key, "through the file cache", CSweepTally::EndFindings(m_window.m_told));
}

INSTANTIATE_TEST_SUITE_P(EveryModel, TransferProperty,
                         testing::Combine(testing::ValuesIn(ModelKeys()),
                                          testing::Range<uint32_t>(1, 1 + static_cast<uint32_t>(SweepSeeds(kSeeds)))),
                         [](const auto& info) {
                             return ModelTestName(std::get<0>(info.param),
                                                  "Seed" + std::to_string(std::get<1>(info.param)));
                         });

} // namespace
