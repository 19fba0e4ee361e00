#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/icommand.h"
#include "orsk/filemanager/localfileptr.h"
#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::Prompt {
class IPrompt;
}
namespace Orsk::Protocol::FileTransfer {
struct SPartitionInfo;
}

namespace Orsk::FileManager {

namespace Queue {
class CEntryQueue;
}

class CDownloadPlanner;
class CLocalFileCollection;
class CPartition;

// The download of a whole bank (or of every bank): the bank's files are replaced by the
// collection, each file keeping the location it records where it can. Check decides what
// goes and whether it fits, asking the user about files whose names are taken in another
// bank; Fill then writes the steps. Neither changes the live partition.
class CBankDownloadPlan {
public:
    using EResult = ICommand::EResult;
    using SFileLocation = Protocol::FileTransfer::SFileLocation;

    // live: the target partition, null when the session has none of that index; bank: a bank
    // of it or SDownloadTarget::kEveryBank.
    CBankDownloadPlan(const CLocalFileCollection& files, const CPartition* live, int partition, int bank);

    // On failure the text says why for the user.
    EResult Check(const CDownloadPlanner& planner, Prompt::IPrompt& prompt, wxString& text);
    // The deletes, the clean they need and the downloads, in that order, without brackets.
    EResult Fill(Queue::CEntryQueue& queue, wxString& text) const;

private:
    EResult CheckTarget(wxString& text) const;
    EResult CheckNamesOnce(wxString& text) const;
    EResult SortOutSameNamed(Prompt::IPrompt& prompt, wxString& text);
    void DeleteBankFiles();
    EResult GroupByBank(wxString& text);
    // The files of one bank at their locations: each at the one it records when no earlier
    // file claimed it, the others at the lowest left.
    std::vector<std::pair<CLocalFilePtr, int32_t>> PlaceInBank(const std::vector<CLocalFilePtr>& bankFiles,
                                                               int32_t size) const;
    EResult BankTooSmall(size_t count, int32_t bank, wxString& text) const;
    wxString TooManyForBank(size_t count, int32_t bank) const;

    const CLocalFileCollection& m_files;
    const CPartition* m_live;
    const Protocol::FileTransfer::SPartitionInfo* m_info = nullptr;
    int m_partition;
    int m_bank;
    bool m_everyBank;
    int32_t m_bankCount = 0;
    // What Check decided.
    std::vector<SFileLocation> m_deletes;
    std::vector<CLocalFilePtr> m_kept;
    std::map<int32_t, std::vector<CLocalFilePtr>> m_byBank;
    uint64_t m_freed = 0;
    uint64_t m_needed = 0;
    uint32_t m_eraseBlocks = 0;
};

} // namespace Orsk::FileManager
