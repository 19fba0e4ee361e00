/*
 * Drives a simulated instrument through uploads and downloads of whole banks, and turns what it
 * holds into text that two instruments can be compared by. UploadEveryBank saves each bank into a
 * folder and returns records that DownloadEveryBank later sends to whichever device is then
 * connected. Both start a command and then pump events in AwaitEnd until its end is reported, so
 * m_device must be connected and a prompt handler installed beforehand. Failed expectations are
 * recorded without stopping the run.
 */
#include "tests/orsk/filemanager/feature/transfersession.h"

#include <map>

#include <wx/dir.h>
#include <wx/filename.h>

#include "orsk/filemanager/downloadtarget.h"
#include "orsk/filemanager/filecache/filecache.h"
#include "orsk/filemanager/filecachesettings.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocolmanager/manager.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "tests/support/eventpump.h"
#include "tests/support/instrumentsnapshot.h"
#include "tests/support/storegenerator.h"

namespace Sorvel::Test {

using Orsk::FileManager::ICommand;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;

// A place counts under the text before its first slash, so "Piano/0/3" is kept when the set holds
// "Piano". The place itself is left out of the line, so a file that moved to another slot still
// compares equal.
std::multiset<std::string> Played(Sim::CVirtualUSBDevice& device, const std::set<std::string>& partitions)
{
    // A multiset, so that two equal files count twice and losing one of them shows up.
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

// Strikes one expected line for each equal actual line, so repeats are matched by count. Expected
// {a, a, b} against actual {a, c} gives "+ c", "- a", "- b"; equal sets give an empty text.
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

// Installs a handler that records each box and registers its answer at the moment it is shown. A
// box with only an OK button, or one that does not offer the given answer, gets OK. The handler
// captures this, so it must not be called after the session is gone.
void CTransferSession::AnswerQuestions(Orsk::Prompt::EAnswer given)
{
    m_prompt.m_onMessage = [this, given](const Orsk::Prompt::SMessage& message) {
        m_boxes.push_back(message.caption.utf8_string() + ": " + message.text.utf8_string());
        Orsk::Prompt::EAnswer answer = Orsk::Prompt::ANSWER_OK;
        if (message.buttons != Orsk::Prompt::BUTTONS_OK && message.Offers(given))
            answer = given;
        m_prompt.ExpectMessage(message.caption, answer);
    };
}

// Returns the number after "BusyEnd ", so "BusyEnd 0" gives 0, or -1 when the wait runs out, even
// if an end was seen but the commands never became ready.
int CTransferSession::AwaitEnd()
{
    // Kept outside the lambda, so an end read in one poll survives while later polls wait for
    // IsReady.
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

std::vector<SUploadedBank> CTransferSession::UploadFromGenerated(const std::string& key, uint32_t seed)
{
    // Without the generator's faults, which the sweeps of moves between models do not check.
    m_device = Connect(GeneratedProfile(key, seed, SStoreFaults::None()));
    // Drops what connecting reported, so that AwaitEnd does not take an earlier end for that of
    // the first upload.
    m_window.Take();
    AnswerYes();
    return UploadEveryBank();
}

std::vector<SUploadedBank> CTransferSession::UploadEveryBank(const std::string& root)
{
    std::vector<SUploadedBank> banks;
    // Taken before the first upload, as the record of what each bank held.
    const std::map<std::string, SPlayedFile> held = WhatPlacesPlay(*m_device);
    for (int p = 0; p < Commands().GetPartitionCount(); ++p) {
        const Orsk::FileManager::CPartition* live = Commands().GetPartition(p);
        const Orsk::Product::SPartition& model = Orsk::Product::GetProduct()->GetPartition(live->GetName());
        if (!model.GetFlags().backedUp)
            continue;
        // Locations are gathered before any command runs, so no iterator into the partition is in
        // use while events are pumped.
        std::map<int, std::vector<SFileLocation>> byBank;
        for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it)
            byBank[it->second->GetBank()].push_back(it->second->GetFileLocation());
        const bool checksums = live->GetInfo().HasFlag(SPartitionInfo::FLAG_CRC_VALID);
        for (const auto& [bank, locations] : byBank) {
            // Filled by position, so the order must match the struct's fields. The folder carries
            // partition and bank, as in "B/2-0", and the root keeps several rounds of uploads
            // apart.
            SUploadedBank uploaded{p,
                                   live->GetName().utf8_string(),
                                   bank,
                                   m_scratch.Path(root + "/" + std::to_string(p) + "-" + std::to_string(bank)),
                                   model.GetFlags().soundPartition,
                                   live->HasUniqueNames() || checksums,
                                   checksums,
                                   live->HasUniqueNames(),
                                   {}};
            EXPECT_TRUE(Orsk::FileSystem::MakeDir(uploaded.folder));
            EXPECT_EQ(Commands().Upload(locations, ICommand::BANK_FOLDER_NONE, uploaded.folder),
                      ICommand::RESULT_SUCCESS);
            EXPECT_EQ(AwaitEnd(), 0) << uploaded.partitionName << " bank " << bank;
            // Each file is saved under an extension every system's file names carry, so that
            // it can go back: a partition that takes every kind has none to give.
            wxArrayString saved;
            wxDir::GetAllFiles(uploaded.folder, &saved, wxEmptyString, wxDIR_FILES);
            for (const wxString& path : saved)
                EXPECT_EQ(wxFileName(path).GetExt().find_first_of("*?<>|:\"\\"), wxString::npos)
                    << path.utf8_string();
            // The closing slash keeps bank 1 from also matching the places of bank 10.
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

// The runs come back in the order of the banks given, whatever order they were sent in.
std::vector<SBankRun> CTransferSession::DownloadEveryBank(const std::vector<SUploadedBank>& banks)
{
    std::vector<SBankRun> runs(banks.size());
    // Two passes, banks of sounds first, because programs need the sounds they play to be there
    // already. Each bank matches exactly one pass.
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
            // The write count and the number of errors so far are noted, so that only what this
            // bank adds is put down to it.
            const size_t writes = FileWrites(*m_device);
            const size_t errors = m_window.m_errors.size();
            const ICommand::EResult result = Commands().Download(target, files, ICommand::REPLACE_ASK);
            if (result != ICommand::RESULT_SUCCESS)
                runs[index].reason = Commands().GetErrorDetail().utf8_string();
            // A download refused at once has no end to await; its result is offset by 100, so a
            // value of 3 becomes 103, apart from the 0 of success and the -1 of a timeout.
            runs[index].result = result == ICommand::RESULT_SUCCESS ? AwaitEnd() : 100 + result;
            runs[index].writes = FileWrites(*m_device) - writes;
            for (size_t e = errors; e < m_window.m_errors.size(); ++e)
                runs[index].reason += m_window.m_errors[e].first.utf8_string();
        }
    return runs;
}

// Needs a session already made, since it goes through m_manager. Both settings use the same
// scratch folder, and the size limit is the smallest the cache defines.
void CTransferSession::UseFileCache(bool enabled)
{
    Orsk::FileManager::SFileCacheSettings settings;
    settings.folder = m_scratch.Path("cache");
    settings.enabled = enabled;
    settings.maximumMB = Orsk::FileManager::CFileCache::kMinSizeMB;
    EXPECT_TRUE(m_manager->GetFileCache().SetSettings(settings));
}

} // namespace Sorvel::Test
