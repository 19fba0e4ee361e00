/*
 * Plans the replacement of one bank's files, or of a whole partition's, by a collection of local
 * files. Check must succeed before Fill runs: it validates the target, settles which files go in
 * and which live files are deleted, groups the kept files by bank and has the planner compare the
 * blocks needed with those freed. These decisions stay in the members, and Fill turns them into
 * queue entries, picking each file's location only then. Check adds to the members without
 * clearing them, so a plan object serves for one Check.
 */
#include "orsk/filemanager/filesession/bankdownloadplan.h"

#include <algorithm>
#include <set>

#include "orsk/filemanager/downloadtarget.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/queue/entries.h"
#include "orsk/filemanager/queue/entryqueue.h"
#include "orsk/filemanager/filesession/downloadplanner.h"
#include "orsk/filemanager/util/transfercheck/filecompare.h"

namespace Orsk::FileManager {

using Protocol::FileTransfer::CFile;
using enum ICommand::EResult;

// A null live partition is accepted here and gives a null m_info and a bank count of 0;
// CheckTarget turns it into an error. m_bankCount reads m_info, so m_info must stay declared
// before it. The collection and the partition are held by reference and pointer, not copied, so
// both must outlive the plan.
CBankDownloadPlan::CBankDownloadPlan(const CLocalFileCollection& files, const CPartition* live, int partition,
                                     int bank)
    : m_files(files),
      m_live(live),
      m_info(live ? &live->GetInfo() : nullptr),
      m_partition(partition),
      m_bank(bank),
      m_everyBank(bank == SDownloadTarget::kEveryBank),
      m_bankCount(m_info ? static_cast<int32_t>(m_info->RealBankCount()) : 0)
{
}

ICommand::EResult CBankDownloadPlan::Check(const CDownloadPlanner& planner, Prompt::IPrompt& prompt, wxString& text)
{
    // These tests rely on RESULT_SUCCESS being zero. CheckTarget has to come first, because the
    // later steps use m_live and m_info without a null check.
    if (const EResult result = CheckTarget(text))
        return result;
    if (const EResult result = CheckNamesOnce(text))
        return result;
    // A name can clash with another bank only if the partition demands unique names and the other
    // banks keep their files. With every bank as target all live files are deleted, so there is
    // nothing to ask.
    if (!m_everyBank && m_live->HasUniqueNames()) {
        if (const EResult result = SortOutSameNamed(prompt, text))
            return result;
    } else {
        for (const CLocalFilePtr& file : m_files)
            m_kept.push_back(file);
    }
    DeleteBankFiles();
    if (const EResult result = GroupByBank(text))
        return result;
    // This comes last because it needs both sums complete. They are kept in 64 bits and capped for
    // the call: a sum of 4294967296 is passed as 4294967295, where a plain cast would pass 0. The
    // clean's size is left in m_eraseBlocks for Fill.
    return planner.CheckFreeSpace(m_partition, static_cast<uint32_t>(std::min<uint64_t>(m_needed, UINT32_MAX)),
                                  static_cast<uint32_t>(std::min<uint64_t>(m_freed, UINT32_MAX)), m_eraseBlocks,
                                  text);
}

ICommand::EResult CBankDownloadPlan::CheckTarget(wxString& text) const
{
    // Without this test an empty collection would go on to plan the deletion of the bank's files
    // with nothing to replace them.
    if (m_files.Size() == 0) {
        text = wxS("Internal Error: No files to download.");
        return RESULT_ARGUMENT_ERROR;
    }
    // The null test stands first, and the range test makes m_bank a valid index into banks for the
    // check after it.
    if (!m_live || m_bank == -1 || (!m_everyBank && (m_bank < 0 || m_bank >= m_bankCount))) {
        text = wxS("Internal Error: Download location unspecified.");
        return RESULT_ARGUMENT_ERROR;
    }
    if (!m_everyBank && static_cast<int64_t>(m_files.Size()) > m_info->banks[static_cast<size_t>(m_bank)].size) {
        text = TooManyForBank(m_files.Size(), m_bank);
        return RESULT_BANK_TOO_SMALL;
    }
    // Only the total is tested here. With two banks of 10 and a location count of 20, 15 files
    // pass even if all of them record the same bank; Fill finds that conflict when it places them.
    if (m_everyBank && static_cast<int64_t>(m_files.Size()) > m_live->GetLocationCount()) {
        text = wxString::Format(wxS("You tried to download %d files, but the %s partition can only contain a "
                                    "maximum of %d files.\n\nPlease try again with fewer files."),
                                static_cast<int>(m_files.Size()), m_live->GetName(),
                                static_cast<int>(m_live->GetLocationCount()));
        return RESULT_FILE_SYSTEM_TOO_SMALL;
    }
    return RESULT_SUCCESS;
}

// Two files of one name: the second would be refused, and a twin of theirs in another
// bank replaced twice.
ICommand::EResult CBankDownloadPlan::CheckNamesOnce(wxString& text) const
{
    if (!m_live->HasUniqueNames())
        return RESULT_SUCCESS;
    std::set<wxString> names;
    // insert reports false for a name already in the set, so the second file of a pair is the one
    // named in the error. Names that differ only in case count as different.
    for (const CLocalFilePtr& file : m_files)
        if (!names.insert(file->GetName()).second)
            return CDownloadPlanner::FileExists(file, text);
    return RESULT_SUCCESS;
}

// A file whose name is taken in another bank goes in only when the user lets it replace
// that file, which is then deleted; a file whose twin is in the target bank is kept.
ICommand::EResult CBankDownloadPlan::SortOutSameNamed(Prompt::IPrompt& prompt, wxString& text)
{
    for (const CLocalFilePtr& file : m_files) {
        Util::SCmpFileRes compared;
        if (Util::CmpFile(*m_live, file, &compared) != 0) {
            text = compared.error;
            return RESULT_LOCAL_FILE_ERROR;
        }
        // A twin in the target bank needs no question and no entry in m_deletes, since
        // DeleteBankFiles lists that whole bank anyway.
        if (!(compared.flags & Util::SCmpFileRes::ON_INSTRUMENT) || compared.location.bank == m_bank) {
            m_kept.push_back(file);
            continue;
        }
        Util::SReplaceRes decision;
        EResult answer = Util::CheckReplace(*m_live, file, wxS("Bank Download"), ICommand::REPLACE_ASK, &decision,
                                            prompt);
        // A file of that name whose content cannot be known is not taken for this one: left
        // out unasked, the user's file would not go in at all.
        if (answer == RESULT_SUCCESS && decision.decision == Util::SReplaceRes::SKIP &&
            (decision.compare & Util::SCmpFileRes::UNVERIFIED))
            answer = Util::AskReplaceUnverified(*m_live, file, wxS("Bank Download"), decision, prompt);
        // No leaves this file out; the others go on.
        if (answer == RESULT_UP_TO_DATE)
            continue;
        // Any other answer ends the whole plan, not just this file, and the user gets the general
        // text for the result when the decision carries none.
        if (answer != RESULT_SUCCESS) {
            text = decision.text.empty() ? ICommand::ResultText(answer) : decision.text;
            return answer;
        }
        // A successful answer without the replace bit adds the file to neither list: it stays out
        // and its twin in the other bank stays where it is.
        if (decision.decision & Util::SReplaceRes::REPLACE_BIT) {
            m_deletes.push_back(compared.location);
            m_kept.push_back(file);
        }
    }
    return RESULT_SUCCESS;
}

// Every file of the bank (or of the partition) goes, and frees its blocks.
void CBankDownloadPlan::DeleteBankFiles()
{
    for (auto it = m_live->FilesBegin(); it != m_live->FilesEnd(); ++it) {
        const CFile& file = *it->second;
        // SortOutSameNamed adds only locations outside the target bank and does not run for every
        // bank, so no file is listed for deletion twice.
        if (m_everyBank || file.GetBank() == m_bank) {
            m_deletes.push_back(SFileLocation{m_partition, file.GetBank(), file.GetLocation()});
            m_freed += static_cast<uint32_t>(CDownloadPlanner::BlocksOf(file.GetSize(), *m_info));
        }
    }
}

// Each kept file goes to the bank: the target, or with every bank its stored one.
ICommand::EResult CBankDownloadPlan::GroupByBank(wxString& text)
{
    wxString homeless;
    for (const CLocalFilePtr& file : m_kept) {
        FileStream::EResult status = FileStream::FS_SUCCESS;
        const FileStream::CMetaData* meta = file->GetMetaData(&status);
        if (status != 0)
            return CDownloadPlanner::LocalFileFailure(file, status, text);
        m_needed += static_cast<uint32_t>(CDownloadPlanner::BlocksOf(meta->GetSize(), *m_info));
        const int32_t home = m_everyBank ? meta->GetBank() : m_bank;
        // Fill visits banks 0 to m_bankCount - 1 only, so a file grouped under another number
        // would be dropped without a word. The names are collected over the whole loop so that one
        // message lists them all.
        if (home < 0 || home >= m_bankCount)
            homeless += wxS("\n\"") + file->GetShownFullName() + wxS("\"");
        else
            m_byBank[home].push_back(file);
    }
    if (homeless.empty())
        return RESULT_SUCCESS;
    text = wxS("These files do not name a bank of the ") + m_live->GetName() +
           wxS(" partition, so they have no bank to go to:") + homeless +
           wxS("\n\nPlease download them to a bank of your choice.");
    return RESULT_ARGUMENT_ERROR;
}

// Entries are pushed as they are worked out, so after a failure the queue already holds the
// deletes and perhaps some downloads; only a successful result means a complete set.
ICommand::EResult CBankDownloadPlan::Fill(Queue::CEntryQueue& queue, wxString& text) const
{
    for (const SFileLocation& where : m_deletes) {
        CFile* file = nullptr;
        m_live->FindFileByLocation(where, file);
        // A location that no longer yields a file is still queued for deletion, with 0 blocks.
        const int32_t blocks = file ? CDownloadPlanner::BlocksOf(file->GetSize(), *m_info) : 0;
        queue.PushBack(std::make_unique<Queue::CDelete>(where, blocks));
    }
    if (m_eraseBlocks > 0)
        queue.PushBack(std::make_unique<Queue::CErase>(SFileLocation{m_partition, m_bank, -1},
                                                       static_cast<int32_t>(m_eraseBlocks)));
    const int32_t first = CDownloadPlanner::FirstLocation(*m_info);
    // For a single bank the loop also runs over the banks after it, but m_byBank then has no key
    // except m_bank, so they are skipped.
    for (int32_t b = m_everyBank ? 0 : m_bank; b < m_bankCount; ++b) {
        const auto found = m_byBank.find(b);
        if (found == m_byBank.end())
            continue;
        const std::vector<CLocalFilePtr>& bankFiles = found->second;
        const int32_t size = m_info->banks[static_cast<size_t>(b)].size;
        // Locations below first are not available to files: with a size of 16 and a first location
        // of 1, 15 files fit and 16 are refused. PlaceInBank depends on this check to have a free
        // location for each file.
        if (static_cast<int64_t>(bankFiles.size()) > size - first)
            return BankTooSmall(bankFiles.size(), b, text);
        for (const auto& [file, location] : PlaceInBank(bankFiles, size)) {
            FileStream::EResult status = FileStream::FS_SUCCESS;
            const FileStream::CMetaData* meta = file->GetMetaData(&status);
            if (status != 0)
                return CDownloadPlanner::LocalFileFailure(file, status, text);
            queue.PushBack(std::make_unique<Queue::CDownload>(SFileLocation{m_partition, b, location}, file,
                                                              CDownloadPlanner::BlocksOf(meta->GetSize(), *m_info)));
        }
    }
    return RESULT_SUCCESS;
}

// Two passes keep a file without a usable location from taking one that a later file records. With
// first 1 and size 5, files A, B, C and D recording 3, 3, 7 and 1 end up so: A gets 3 and D gets
// 1, then B gets 2 and C gets 4. The result, and so the download order, is A, D, B, C, not the
// order of locations.
std::vector<std::pair<CLocalFilePtr, int32_t>> CBankDownloadPlan::PlaceInBank(
    const std::vector<CLocalFilePtr>& bankFiles, int32_t size) const
{
    const int32_t first = CDownloadPlanner::FirstLocation(*m_info);
    std::vector<bool> claimed(static_cast<size_t>(size), false);
    std::vector<std::pair<CLocalFilePtr, int32_t>> placed;
    std::vector<CLocalFilePtr> others;
    for (const CLocalFilePtr& file : bankFiles) {
        const int32_t stored = file->GetMetaData()->GetLocation();
        if (stored >= first && stored < size && !claimed[static_cast<size_t>(stored)]) {
            claimed[static_cast<size_t>(stored)] = true;
            placed.emplace_back(file, stored);
        } else {
            others.push_back(file);
        }
    }
    int32_t next = first;
    for (const CLocalFilePtr& file : others) {
        // next never moves back, as everything below it is claimed. The loop has no bound of its
        // own: it stays inside the vector because the caller passes at most size - first files.
        while (claimed[static_cast<size_t>(next)])
            ++next;
        claimed[static_cast<size_t>(next)] = true;
        placed.emplace_back(file, next);
    }
    return placed;
}

ICommand::EResult CBankDownloadPlan::BankTooSmall(size_t count, int32_t bank, wxString& text) const
{
    if (!m_everyBank)
        text = TooManyForBank(count, bank);
    else
        text = wxString::Format(wxS("The set of files you are trying to download have destination "
                                    "conflicts.\n%d files want to go in bank \"%s\", but that bank can only "
                                    "contain %d files.\n\nPlease try again with different set of files."),
                                static_cast<int>(count), m_info->banks[static_cast<size_t>(bank)].GetLabel(),
                                m_info->banks[static_cast<size_t>(bank)].size);
    return RESULT_BANK_TOO_SMALL;
}

wxString CBankDownloadPlan::TooManyForBank(size_t count, int32_t bank) const
{
    const auto& record = m_info->banks[static_cast<size_t>(bank)];
    return wxString::Format(wxS("You tried to download %d files, but bank \"%s\" can only contain a maximum of "
                                "%d files.\n\nPlease try again with fewer files."),
                            static_cast<int>(count), record.GetLabel(), record.size);
}

} // namespace Orsk::FileManager
