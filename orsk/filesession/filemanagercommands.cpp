/*
 * Checks each file command, turns it into queue entries and hands these to m_runner. Commands that
 * can join running work pass AdmitPlanned, collect their entries in a local plan and end in
 * SubmitPlan, which writes the expected effects into the live partitions and then merges the plan
 * into the running queue or starts a new one. Commands that need the instrument to themselves,
 * such as Erase, Format or UploadStream, insist on the idle state, build their own begin and end
 * entries and go through StartDirect. A success code therefore means that the work was accepted,
 * not that the instrument has done it.
 */
#include "orsk/filesession/filemanager.h"

#include <map>
#include <set>

#include <wx/filename.h>

#include "orsk/filecache/filecache.h"
#include "orsk/filemanager/icallback.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filequeue/entries.h"
#include "orsk/filequeue/entryqueue.h"
#include "orsk/filenames/namechecks.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/filesystem/nativepath.h"
#include "orsk/filesystem/temporaryfile.h"
#include "orsk/transfercheck/downloadchecks.h"
#include "orsk/transfercheck/localfilehelpers.h"
#include "orsk/transfercheck/modelpartition.h"
#include "orsk/product/spartition.h"
#include "orsk/prompt/cancellingprompt.h"

// The file commands: their checks, the entries they plan and how a plan joins the working
// queue.

namespace Orsk::FileManager {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SFileLocation;
using Protocol::FileTransfer::SPartitionInfo;

namespace {

const wxString kNotReady = wxS("Instrument is not ready");

// A location with -1 in some field names no single file: {2, -1, -1}, the form Erase and Format
// build, stands for partition 2 as a whole.
bool HasUnsetField(const SFileLocation& location)
{
    return location.partition == -1 || location.bank == -1 || location.location == -1;
}

// The blocks of the instrument file at a location; 0 when there is none.
int32_t BlocksAt(const CPartition* live, const SFileLocation& location)
{
    CFile* file = nullptr;
    // The null test comes first, so a caller may pass the result of GetPartition unchecked, as
    // Delete does.
    if (!live || live->FindFileByLocation(location, file) != CPartition::PARTITION_DONE)
        return 0;
    // A negative size counts as 0. Without the clamp the cast to an unsigned 64-bit number would
    // turn -1 into 18446744073709551615 bytes and the block count into nonsense.
    return Queue::CBlockBase::CountBlocks(static_cast<uint64_t>(std::max<int32_t>(file->GetSize(), 0)),
                                          live->GetInfo());
}

// The name of the file at a location in quotes, as a failure names it; empty when none.
wxString QuotedNameAt(const CPartition& live, const SFileLocation& location)
{
    CFile* file = nullptr;
    if (HasUnsetField(location) || live.FindFileByLocation(location, file) != CPartition::PARTITION_DONE)
        return wxString();
    return wxS("\"") + file->GetName() + wxS("\"");
}

// What a step is about, read before its planned effect changes the live picture: a
// download names the file by the name the instrument gets (a computer's file name may spell
// a "/" or "#" of it with "%"), a swap both of its files.
wxString SubjectOf(const Queue::CEntry& entry, const CPartition& live)
{
    // The file of a download is not on the instrument yet, so its name comes from the local file.
    // The flag is the opposite of HasUniqueNames, which for a partition with unique names gives
    // the same false that CheckDownloadFiles passes, so a failure text and the duplicate check
    // spell a name alike.
    if (entry.GetType() == Queue::TYPE_DOWNLOAD)
        return wxS("\"") +
               Util::DownloadName(static_cast<const Queue::CDownload&>(entry).GetLocalFile()->GetName(),
                                  !live.HasUniqueNames()) +
               wxS("\"");
    const wxString first = QuotedNameAt(live, entry.GetLocation());
    if (entry.GetType() != Queue::TYPE_SWAP)
        return first;
    const wxString second = QuotedNameAt(live, static_cast<const Queue::CSwap&>(entry).GetSecond());
    // With one name missing the other stands alone, without a dangling "and"; with both missing
    // the subject is empty.
    if (first.empty() || second.empty())
        return first + second;
    return first + wxS(" and ") + second;
}

// The flag alone cannot tell a missing file from one that is present and not in transfer, since
// both give TRANSFER_NONE. The exists result separates the two cases. A null partition counts as a
// missing file.
int32_t TransferFlagAt(const CPartition* live, const SFileLocation& location, bool& exists)
{
    CFile* file = nullptr;
    exists = live && live->FindFileByLocation(location, file) == CPartition::PARTITION_DONE;
    return exists ? file->GetTransferFlag() : CFile::TRANSFER_NONE;
}

// Finds the partition through the location itself, so the two sides of a pair are looked up
// independently of each other.
int32_t TransferFlagAt(const CFileManager& manager, const SFileLocation& location, bool& exists)
{
    return TransferFlagAt(manager.GetPartition(location.partition), location, exists);
}

// A swap, move or copy pairs each location of one list with the one at the same place in
// the other.
bool ArePaired(const ICommand::Locations& first, const ICommand::Locations& second)
{
    // Two empty lists are refused as well, which is what lets Copy read sources.front() right
    // after this test.
    return !first.empty() && first.size() == second.size();
}

wxString UnpairedText(const wxString& verb)
{
    return wxS("Internal Error: Either no files to ") + verb +
           wxS(", or different source and destination list sizes.");
}

} // namespace

// Returns a reference whether or not a prompt was set, so the callers need no null test.
Prompt::IPrompt& CFileManager::GetPrompt()
{
    return m_prompt ? *m_prompt : Prompt::CCancellingPrompt::Get();
}

// Stores the detail and hands the code through, so that a refusal with its text fits in one return
// statement. Commands that return a bare code leave the stored detail as it is.
ICommand::EResult CFileManager::Fail(EResult result, const wxString& detail)
{
    m_runner.ErrorDetail() = detail;
    return result;
}

// A planned command gets in when it can start a queue (idle) or join one (busy). What remains is
// refused: nothing to join and a state other than idle, as before the instrument is connected.
// Callers test the result as a condition, which works because RESULT_SUCCESS is zero and each
// refusal is not. The old error detail is cleared on admission, so that a later text belongs to
// this command.
ICommand::EResult CFileManager::AdmitPlanned()
{
    if (!m_runner.IsBusy() && m_runner.GetState() != STATE_IDLE)
        return Fail(RESULT_NOT_READY, kNotReady);
    m_runner.ResetErrorDetail();
    return RESULT_SUCCESS;
}

ICommand::EResult CFileManager::SubmitPlan(Queue::CEntryQueue& plan)
{
    // An empty plan is a success without work, for example when Delete has cancelled waiting
    // downloads and no other file was asked for. Without this return Submit would start a queue
    // with no entries, or overwrite the download mark of the running one.
    if (plan.IsEmpty())
        return RESULT_SUCCESS;
    // This order is needed because Submit moves the entries out of the plan. Applied afterwards,
    // the effects would find an empty plan and the views would not change.
    ApplyPlannedEffects(plan);
    Submit(plan);
    return RESULT_SUCCESS;
}

// Checks the state, the number of files and the destination, then leaves the choice of locations
// to the planner. A target of every bank is refused here; whole banks go through DownloadBank.
ICommand::EResult CFileManager::Download(const SDownloadTarget& target, const CLocalFileCollection& files,
                                         EReplace replace)
{
    m_runner.ResetErrorDetail();
    if (!m_runner.IsBusy() && m_runner.GetState() != STATE_IDLE)
        return Fail(RESULT_NOT_READY, kNotReady);
    if (files.Size() == 0)
        return Fail(RESULT_ARGUMENT_ERROR, wxS("Internal Error: No files to download"));
    const CPartition* live = GetPartition(target.location.partition);
    if (!live || target.location.bank == SDownloadTarget::kEveryBank)
        return Fail(RESULT_ARGUMENT_ERROR, wxS("Internal Error: Destination undefined"));
    // Compares the bare number of files with what the partition can hold at all: 40 files for a
    // partition of 32 locations fail here. Free locations play no part in this test.
    if (static_cast<int64_t>(files.Size()) > live->GetLocationCount())
        return Fail(RESULT_FILE_SYSTEM_TOO_SMALL,
                    wxString::Format(wxS("You tried to download %d files, but the %s partition can only contain a "
                                         "maximum of %d files.\n\nPlease try again with fewer files."),
                                     static_cast<int>(files.Size()), live->GetName(),
                                     static_cast<int>(live->GetLocationCount())));
    // Rebuilt before the planning here, as in Move and Copy, since the live partitions may have
    // changed after the last plan was made.
    m_planner.RebuildReservedLocations();
    Queue::CEntryQueue plan;
    plan.SetDownload(true);
    // The planner writes its failure text straight into the error detail. The plan is local, so on
    // failure it vanishes with this call and nothing has been submitted.
    const EResult result = m_planner.PlanDownload(target, files, replace, plan, m_runner.ErrorDetail());
    if (result != RESULT_SUCCESS)
        return result;
    return SubmitPlan(plan);
}

ICommand::EResult CFileManager::Upload(const Locations& locations, int folderMode, const wxString& folder)
{
    return PlanUpload(locations, folderMode, folder, false);
}

// There is no fallback to the working folder here, unlike in Upload: an empty folder is an
// argument error. Folder mode 1 is fixed, so the files land in the subfolders that
// GetSubFolderName gives for that mode.
ICommand::EResult CFileManager::UploadWorkFiles(const Locations& locations, const wxString& folder)
{
    return folder.empty() ? RESULT_ARGUMENT_ERROR : PlanUpload(locations, 1, folder, true);
}

// Plans one upload per location. For each, the destination folder is made, a temporary file is
// reserved in it, and the entry receives that path together with the block count of the instrument
// file. An empty folder means the working folder, and the base folder must exist already; just the
// subfolders are created here.
ICommand::EResult CFileManager::PlanUpload(const Locations& locations, int folderMode, const wxString& folder,
                                           bool workFiles)
{
    const wxString base = folder.empty() ? m_workingFolder : folder;
    if (!FileSystem::DirExists(base))
        return RESULT_LOCAL_FOLDER_ERROR;
    // The partitions of all locations are checked before the disk is touched. Were this done in
    // the loop below, a bad third location would be noticed after folders and temporary files had
    // been made for the first two.
    for (const SFileLocation& location : locations)
        if (!GetPartition(location.partition))
            return RESULT_ARGUMENT_ERROR;
    if (const EResult admitted = AdmitPlanned())
        return admitted;
    Queue::CEntryQueue plan;
    // One set shared by the entries of this plan and by no other plan. Shared ownership keeps it
    // alive after this call has returned, while the entries still wait in the queue.
    const auto taken = std::make_shared<std::set<wxString>>();
    for (const SFileLocation& location : locations) {
        wxString destination = base;
        // Modes 1 and 2 add a subfolder derived from the partition and bank of the file. With any
        // other mode the files go directly into the base folder.
        if (folderMode == 1 || folderMode == 2)
            destination = wxFileName(base, wxEmptyString).GetPathWithSep() +
                          GetSubFolderName(folderMode, location.partition, location.bank);
        if (!FileSystem::MakeDir(destination))
            return RESULT_LOCAL_FILE_ERROR;
        // The file waits under a name nobody can foresee (".entry_<location>.<random>.temp"),
        // made here exclusively; its writers replace it by a rename, never writing through
        // whatever may be found at that name.
        FileSystem::CTemporaryFile reserved(
            FileSystem::NativePath(wxFileName(destination, wxString::Format(wxS("entry_%d"), location.location))
                                       .GetFullPath()),
            ".temp");
        if (!reserved.IsOk())
            return RESULT_LOCAL_FILE_ERROR;
        // The path must outlive the reserved object, which ends with this pass of the loop, so it
        // is released and copied into a string. The native path is made of bytes and is converted
        // back with the file-name conversion of wxWidgets.
        const wxString temporary(reserved.Release().c_str(), *wxConvFileName);
        plan.PushBack(std::make_unique<Queue::CUploadTempFile>(location, CLocalFile::Create(temporary),
                                                               BlocksAt(GetPartition(location.partition), location),
                                                               taken, workFiles));
    }
    return SubmitPlan(plan);
}

// The entries run after this call has returned and hold the bare sink pointer, so the sink has to
// live until the last of them has ended.
ICommand::EResult CFileManager::UploadToSink(const Locations& locations, IUploadSink* sink)
{
    if (!sink || locations.empty())
        return RESULT_ARGUMENT_ERROR;
    for (const SFileLocation& location : locations)
        if (!GetPartition(location.partition))
            return RESULT_ARGUMENT_ERROR;
    if (const EResult admitted = AdmitPlanned())
        return admitted;
    Queue::CEntryQueue plan;
    for (const SFileLocation& location : locations)
        plan.PushBack(std::make_unique<Queue::CUploadToSink>(location, sink,
                                                             BlocksAt(GetPartition(location.partition), location)));
    return SubmitPlan(plan);
}

// Runs as a direct command: it replaces the working queue and cannot join one, so it needs the
// idle state where UploadToSink is content with a busy queue. The stream must stay valid until the
// upload has ended, since it is passed as a bare pointer.
ICommand::EResult CFileManager::UploadStream(const SFileLocation& location, Stream::IOutput* stream)
{
    if (m_runner.GetState() != STATE_IDLE)
        return RESULT_NOT_READY;
    const CPartition* live = GetPartition(location.partition);
    if (!stream || !live)
        return RESULT_ARGUMENT_ERROR;
    auto upload = std::make_unique<Queue::CUploadStream>(location, stream, BlocksAt(live, location));
    // Direct entries do not pass through ApplyPlannedEffects. The upload gets its file record
    // here, holding nothing but the location so far.
    upload->SetFile(std::make_unique<CFile>(location));
    std::vector<std::unique_ptr<Queue::CEntry>> entries;
    entries.push_back(std::make_unique<Queue::CBegin>(location));
    entries.push_back(std::move(upload));
    entries.push_back(std::make_unique<Queue::CEnd>(location));
    m_runner.StartDirect(std::move(entries));
    return RESULT_SUCCESS;
}

// A file still waiting to be downloaded by the running plan is not deleted on the instrument:
// its download is taken out of the plan and its placeholder out of the partition.
ICommand::EResult CFileManager::Delete(const Locations& locations)
{
    if (const EResult admitted = AdmitPlanned())
        return admitted;
    const bool joining = m_runner.IsBusy();
    bool cancelled = false;
    Queue::CEntryQueue plan;
    for (const SFileLocation& location : locations) {
        CPartition* live = GetPartition(location.partition);
        bool exists = false;
        // Two things must hold for a cancel: the file is flagged as queued and its download entry
        // is still found in the queue. In every other case the location gets an ordinary delete
        // step below. A null partition cannot get past this test, because TransferFlagAt then
        // gives TRANSFER_NONE, so live may be used freely inside.
        if (joining && TransferFlagAt(live, location, exists) == CFile::TRANSFER_QUEUED) {
            if (Queue::CEntry* download = m_runner.FindQueuedDownload(location)) {
                // The block count is read from the entry before the queue gives the entry up
                // further down. After that removal the download pointer must not be used again.
                live->RemoveQueuedFile(location,
                                       static_cast<uint32_t>(static_cast<Queue::CBlockBase*>(download)->GetBlocks()));
                live->GetSync().SetChanged(true);
                m_runner.GetQueue()->Remove(download);
                cancelled = true;
                continue;
            }
        }
        plan.PushBack(std::make_unique<Queue::CDelete>(location, BlocksAt(live, location)));
    }
    // The cancelled placeholders have to be reported here, because a plan that ended up empty
    // returns from SubmitPlan before its own report.
    if (cancelled)
        m_partitions.ReportChanged(m_runner.GetRegisteredListener());
    return SubmitPlan(plan);
}

ICommand::EResult CFileManager::Swap(const Locations& first, const Locations& second)
{
    if (!ArePaired(first, second))
        return Fail(RESULT_ARGUMENT_ERROR, UnpairedText(wxS("move")));
    if (const EResult admitted = AdmitPlanned())
        return admitted;
    const bool joining = m_runner.IsBusy();
    Queue::CEntryQueue plan;
    for (size_t i = 0; i < first.size(); ++i) {
        if (joining) {
            bool firstExists = false;
            bool secondExists = false;
            const int32_t firstFlag = TransferFlagAt(*this, first[i], firstExists);
            const int32_t secondFlag = TransferFlagAt(*this, second[i], secondExists);
            const bool queued = firstFlag != CFile::TRANSFER_NONE || secondFlag != CFile::TRANSFER_NONE;
            // A pair is refused when both files exist and at least one of them is in transfer:
            // flags of none and queued are enough. The return drops the local plan as a whole, so
            // pairs collected before this one are not swapped either.
            if (firstExists && secondExists && queued)
                return Fail(RESULT_NOT_ALLOWED, wxS("Queued downloads are not allowed to be swapped."));
        }
        plan.PushBack(std::make_unique<Queue::CSwap>(first[i], second[i]));
    }
    return SubmitPlan(plan);
}

// Shares the pairing rule and the admission with Swap, but tests the source alone for a running
// transfer, since that is the file being moved.
ICommand::EResult CFileManager::Move(const Locations& sources, const Locations& destinations)
{
    if (!ArePaired(sources, destinations))
        return Fail(RESULT_ARGUMENT_ERROR, UnpairedText(wxS("move")));
    if (const EResult admitted = AdmitPlanned())
        return admitted;
    m_planner.RebuildReservedLocations();
    const bool joining = m_runner.IsBusy();
    Queue::CEntryQueue plan;
    for (size_t i = 0; i < sources.size(); ++i) {
        bool exists = false;
        // The exists result is not needed here: a missing source reports TRANSFER_NONE and so
        // passes this test.
        if (joining && TransferFlagAt(*this, sources[i], exists) != CFile::TRANSFER_NONE)
            return Fail(RESULT_NOT_ALLOWED, wxS("Queued downloads are not allowed to be moved."));
        plan.PushBack(std::make_unique<Queue::CMove>(sources[i], destinations[i]));
    }
    return SubmitPlan(plan);
}

// A copy without a given destination takes the first free location from the one given,
// counting the destinations of the copies planned before it. When none is left nothing is
// planned and whatever runs goes on.
ICommand::EResult CFileManager::Copy(const Locations& sources, const Locations& destinations)
{
    if (!ArePaired(sources, destinations))
        return Fail(RESULT_ARGUMENT_ERROR, UnpairedText(wxS("copy")));
    const int partition = sources.front().partition;
    // The search for a free location below works inside one partition, that of the first source,
    // so each source and each destination must lie in it.
    for (size_t i = 0; i < sources.size(); ++i)
        if (sources[i].partition != partition || destinations[i].partition != partition)
            return Fail(RESULT_SEVERAL_PARTITIONS,
                        wxS("Internal Error: Files to copy are spread over different partitions."));
    if (const EResult admitted = AdmitPlanned())
        return admitted;
    m_planner.RebuildReservedLocations();
    Queue::CEntryQueue plan;
    // The search also takes a list of planned deletes. A copy plans none, so it is given an empty
    // queue.
    const Queue::CEntryQueue noDeletes;
    for (size_t i = 0; i < sources.size(); ++i) {
        SFileLocation destination = destinations[i];
        if (destination.bank == -1 || destination.location == -1) {
            // The chosen place is written into destination, while the search starts from the
            // untouched destinations[i]. With locations 3 and 5 free in bank 0, two copies to {1,
            // 0, -1} take 3 and then 5, because the first copy is already in the plan that the
            // second search reads.
            if (!m_planner.FindFreeLocation(partition, destination.bank, destination.location, destinations[i].bank,
                                  destinations[i].location, plan, noDeletes, true))
                return Fail(RESULT_PARTITION_LIST_FULL,
                            wxS("The partition file list is full.\n\nPlease delete a file and try again."));
        }
        plan.PushBack(std::make_unique<Queue::CCopy>(sources[i], destination));
    }
    return SubmitPlan(plan);
}

// The bits in what choose renaming, categorising or both. The lists run parallel: names[i] and
// categories[i] belong to locations[i]. A list whose bit is not set is never read and may be
// empty. All checks come before the first entry is made, so one bad name refuses the whole
// command. Without locations the plan stays empty and the result is success once the command is
// admitted.
ICommand::EResult CFileManager::SetFileProps(int what, const Locations& locations, const wxArrayString& names,
                                             const std::vector<int32_t>& categories)
{
    const bool rename = (what & PROPS_RENAME) != 0;
    const bool categorise = (what & PROPS_CATEGORY) != 0;
    if (!locations.empty()) {
        const int partition = locations.front().partition;
        for (const SFileLocation& location : locations)
            if (location.partition != partition)
                return RESULT_SEVERAL_PARTITIONS;
        for (const SFileLocation& location : locations)
            if (HasUnsetField(location))
                return RESULT_ARGUMENT_ERROR;
        // Longer lists are accepted and their surplus is ignored; shorter ones would make the
        // indexing below run past the end.
        if ((rename && names.size() < locations.size()) || (categorise && categories.size() < locations.size()))
            return RESULT_ARGUMENT_ERROR;
        const CPartition* live = GetPartition(partition);
        if (!live)
            return RESULT_ARGUMENT_ERROR;
        // A partition that reported no limit takes names of any length.
        const uint32_t maxLength = live->GetInfo().maxNameLength;
        if (rename && maxLength > 0)
            for (size_t i = 0; i < locations.size(); ++i)
                if (names[i].length() > maxLength)
                    return RESULT_ARGUMENT_ERROR;
    }
    if (const EResult admitted = AdmitPlanned())
        return admitted;
    Queue::CEntryQueue plan;
    for (size_t i = 0; i < locations.size(); ++i) {
        // A file with both changes gets two entries, the category before the name, so 3 files with
        // both bits set make 6 entries.
        if (categorise)
            plan.PushBack(std::make_unique<Queue::CSetCategory>(locations[i], categories[i]));
        if (rename)
            plan.PushBack(std::make_unique<Queue::CRename>(locations[i], names[i]));
    }
    return SubmitPlan(plan);
}

ICommand::EResult CFileManager::Convert(const Locations& locations)
{
    if (const EResult admitted = AdmitPlanned())
        return admitted;
    Queue::CEntryQueue plan;
    for (const SFileLocation& location : locations)
        plan.PushBack(std::make_unique<Queue::CConvert>(location));
    return SubmitPlan(plan);
}

ICommand::EResult CFileManager::Erase(int partition)
{
    if (m_runner.GetState() != STATE_IDLE)
        return RESULT_NOT_READY;
    const CPartition* live = GetPartition(partition);
    if (!live)
        return RESULT_ARGUMENT_ERROR;
    const SFileLocation where{partition, -1, -1};
    const auto& usage = live->GetUsage();
    std::vector<std::unique_ptr<Queue::CEntry>> entries;
    entries.push_back(std::make_unique<Queue::CBegin>(where));
    // The counter is unsigned and the entry takes a signed number: 3000000000 deleted blocks are
    // capped at 2147483647, where a plain cast would give a negative count.
    entries.push_back(std::make_unique<Queue::CErase>(
        where, static_cast<int32_t>(std::min<uint32_t>(usage[SPartitionInfo::USAGE_DELETED_BLOCKS], INT32_MAX))));
    // An erase changes the block counters of the partition, so its state is read again before the
    // bracket closes.
    entries.push_back(std::make_unique<Queue::CPartState>(where));
    entries.push_back(std::make_unique<Queue::CEnd>(where));
    m_runner.StartDirect(std::move(entries));
    return RESULT_SUCCESS;
}

// Built like Erase, with the sum of the free, used, deleted and other blocks as the size of the
// work, since a format concerns the whole partition.
ICommand::EResult CFileManager::Format(int partition)
{
    if (m_runner.GetState() != STATE_IDLE)
        return RESULT_NOT_READY;
    const CPartition* live = GetPartition(partition);
    if (!live)
        return RESULT_ARGUMENT_ERROR;
    const SFileLocation where{partition, -1, -1};
    const auto& usage = live->GetUsage();
    // The sum is kept in 64 bits because four counters together can exceed 32: four times
    // 2000000000 gives 8000000000, which is then capped at INT32_MAX for the entry instead of
    // wrapping around.
    uint64_t blocks = 0;
    for (const auto counter : {SPartitionInfo::USAGE_FREE_BLOCKS, SPartitionInfo::USAGE_USED_BLOCKS,
                               SPartitionInfo::USAGE_DELETED_BLOCKS, SPartitionInfo::USAGE_OTHER_BLOCKS})
        blocks += usage[counter];
    std::vector<std::unique_ptr<Queue::CEntry>> entries;
    entries.push_back(std::make_unique<Queue::CBegin>(where));
    entries.push_back(
        std::make_unique<Queue::CFormat>(where, static_cast<int32_t>(std::min<uint64_t>(blocks, INT32_MAX))));
    entries.push_back(std::make_unique<Queue::CPartState>(where));
    entries.push_back(std::make_unique<Queue::CEnd>(where));
    m_runner.StartDirect(std::move(entries));
    return RESULT_SUCCESS;
}

ICommand::EResult CFileManager::GetDependency(const Locations& locations)
{
    // The test for an empty list must come first, since front() on an empty list is undefined.
    // Checking the first partition is enough, because the loop below demands the same one of each
    // further location.
    if (locations.empty() || !GetPartition(locations.front().partition))
        return RESULT_ARGUMENT_ERROR;
    for (const SFileLocation& location : locations)
        if (location.partition != locations.front().partition)
            return RESULT_SEVERAL_PARTITIONS;
    if (const EResult admitted = AdmitPlanned())
        return admitted;
    Queue::CEntryQueue plan;
    for (const SFileLocation& location : locations)
        plan.PushBack(std::make_unique<Queue::CGetDependency>(location));
    return SubmitPlan(plan);
}

// Nothing is planned until the whole list has passed, and each refusal names in brackets the field
// that failed. An empty list is refused too, so this command cannot be used to clear the
// dependencies by passing none.
ICommand::EResult CFileManager::SetDependency(const SFileLocation& location, const std::vector<SDepSpec>& dependencies)
{
    if (dependencies.empty())
        return Fail(RESULT_ARGUMENT_ERROR, wxS("Argument error (no deps)"));
    if (HasUnsetField(location) || !GetPartition(location.partition))
        return Fail(RESULT_ARGUMENT_ERROR, wxS("Argument error (spec)"));
    for (const SDepSpec& dependency : dependencies) {
        if (dependency.status == SDepSpec::STATUS_UNSET)
            return Fail(RESULT_ARGUMENT_ERROR, wxS("Argument error (status)"));
        // For a dependency that is not marked present the type, name and location are not looked
        // at.
        if (dependency.status != SDepSpec::STATUS_PRESENT)
            continue;
        if (dependency.depType == SDepSpec::DEP_BY_NAME && dependency.GetName()[0] == '\0')
            return Fail(RESULT_ARGUMENT_ERROR, wxS("Argument error (name)"));
        // A dependency by name has passed all its checks at this point. One by location still has
        // to point at a place that the target partition has.
        if (dependency.depType != SDepSpec::DEP_BY_LOCATION)
            continue;
        const CPartition* target = GetPartition(dependency.partition);
        if (!target)
            return Fail(RESULT_ARGUMENT_ERROR, wxS("Argument error (partition)"));
        const SPartitionInfo& info = target->GetInfo();
        // The bank is tested before it is used as an index into info.banks. The location must be
        // below the size of that bank: a bank of size 10 takes 0 to 9. Whether a file is there is
        // not asked.
        if (dependency.bank < 0 || static_cast<size_t>(dependency.bank) >= info.RealBankCount() ||
            dependency.location < 0 || dependency.location >= info.banks[static_cast<size_t>(dependency.bank)].size)
            return Fail(RESULT_ARGUMENT_ERROR, wxS("Argument error (location)"));
    }
    if (const EResult admitted = AdmitPlanned())
        return admitted;
    Queue::CEntryQueue plan;
    plan.PushBack(std::make_unique<Queue::CSetDependency>(location, dependencies));
    return SubmitPlan(plan);
}

// Reads the state and the file list again, for one partition or, with kEveryListenedPartition, for
// those that have a listener. That special value is not an index, so it is kept out of the
// partition check.
ICommand::EResult CFileManager::RefreshPartition(int partition)
{
    if (m_runner.GetState() != STATE_IDLE)
        return RESULT_NOT_READY;
    if (partition != kEveryListenedPartition && !GetPartition(partition))
        return RESULT_ARGUMENT_ERROR;
    std::vector<std::unique_ptr<Queue::CEntry>> entries;
    for (int index = 0; index < kPartitionCount; ++index) {
        const bool wanted =
            partition == kEveryListenedPartition ? m_partitions.Get(index)->HasListener() : index == partition;
        if (!wanted)
            continue;
        // Each partition gets a bracket of its own, so two listened partitions make six entries:
        // begin, list, end, and the same again.
        const SFileLocation where{index, -1, -1};
        entries.push_back(std::make_unique<Queue::CBegin>(where));
        entries.push_back(std::make_unique<Queue::CPartStateAndFileList>(where));
        entries.push_back(std::make_unique<Queue::CEnd>(where));
    }
    m_runner.StartDirect(std::move(entries));
    return RESULT_SUCCESS;
}

ICommand::EResult CFileManager::RefreshAllPartitions() { return RefreshPartition(kEveryListenedPartition); }

// The focus is set inside a bracket of the location's partition. Success says that the request was
// started; the instrument's answer comes later through OnSetFocusCompleted.
ICommand::EResult CFileManager::SetFocus(const SFileLocation& location)
{
    if (m_runner.GetState() != STATE_IDLE)
        return RESULT_NOT_READY;
    if (!GetPartition(location.partition))
        return RESULT_ARGUMENT_ERROR;
    std::vector<std::unique_ptr<Queue::CEntry>> entries;
    entries.push_back(std::make_unique<Queue::CBegin>(location));
    entries.push_back(std::make_unique<Queue::CSetFocus>(location));
    entries.push_back(std::make_unique<Queue::CEnd>(location));
    m_runner.StartDirect(std::move(entries));
    return RESULT_SUCCESS;
}

// The focus itself is not returned here: it arrives later through OnGetFocusCompleted. The unset
// bank and location show that the question concerns the partition as a whole.
ICommand::EResult CFileManager::GetFocus(int partition)
{
    if (m_runner.GetState() != STATE_IDLE)
        return RESULT_NOT_READY;
    if (!GetPartition(partition))
        return RESULT_ARGUMENT_ERROR;
    const SFileLocation where{partition, -1, -1};
    std::vector<std::unique_ptr<Queue::CEntry>> entries;
    entries.push_back(std::make_unique<Queue::CBegin>(where));
    entries.push_back(std::make_unique<Queue::CGetFocus>(where));
    entries.push_back(std::make_unique<Queue::CEnd>(where));
    m_runner.StartDirect(std::move(entries));
    return RESULT_SUCCESS;
}

// Snapshots do not nest: a second begin is refused until the first one is committed or rolled
// back. The idle state is required so that the picture kept for a rollback is not taken in the
// middle of running steps.
bool CFileManager::BeginSnapshot()
{
    if (m_partitions.IsSnapshotActive() || m_runner.GetState() != STATE_IDLE)
        return false;
    m_partitions.BeginSnapshot();
    return true;
}

// Makes the changes since BeginSnapshot final. The snapshot is closed first, then the listener is
// told, and last the queue runs if it holds entries; a working queue without entries is not
// started.
bool CFileManager::CommitSnapshot()
{
    if (!m_partitions.IsSnapshotActive() || m_runner.GetState() != STATE_IDLE)
        return false;
    m_partitions.CommitSnapshot();
    m_partitions.ReportChanged(m_runner.GetRegisteredListener());
    if (const Queue::CEntryQueue* queue = m_runner.GetQueue(); queue && !queue->IsEmpty())
        m_runner.ExecuteQueue();
    return true;
}

// Does two different things. With an active snapshot and an idle manager it undoes what was
// planned since BeginSnapshot. Otherwise it asks the runner to abort, which also covers a snapshot
// whose steps are already running. It returns true in both cases, so the result does not tell
// which one happened.
bool CFileManager::RollbackSnapshot()
{
    if (!m_partitions.IsSnapshotActive() || m_runner.GetState() != STATE_IDLE) {
        m_runner.RequestAbort();
        return true;
    }
    // The waiting entries go together with the partitions they were planned for. If the queue
    // stayed, its steps could still run against a picture that no longer shows their effects.
    m_runner.DiscardWorkingQueue();
    m_partitions.RollbackSnapshot();
    m_partitions.ReportChanged(m_runner.GetRegisteredListener());
    return true;
}

bool CFileManager::CheckDownload(int partition, const CLocalFileCollection& files, wxString& text)
{
    return Util::CheckExtensions(*this, partition, files, text);
}

// The checks before a collection is downloaded, in the order the user meets them: the
// partition takes the files, their containers, types, versions and banks suit the target,
// one type at a time where the model wants it, unusual names accepted, no name twice.
ICommand::EResult CFileManager::CheckDownloadFiles(const CLocalFileCollection& files, const SDownloadTarget& target,
                                                   wxString& text)
{
    const int partition = target.location.partition;
    if (!CheckDownload(partition, files, text))
        return RESULT_WRONG_TYPE;
    if (const EResult result = Util::CheckDownloadTarget(*this, target.location, files, text))
        return result;
    // The test applies to models that do not take mixed kinds in one download. It compares the
    // extensions of the collection, and the refusal lists the types found.
    if (!Util::ModelPartition(GetPartition(partition)).GetFlags().mixedKindsDownload &&
        !Util::HaveSameExtension(files)) {
        text = wxS("The files you are trying to download are of different file types:\n ") +
               Util::DescribeFileTypes(files) +
               wxS(".\n\nPlease make sure you download one file type at a time, and try again.");
        return RESULT_NOT_ALLOWED;
    }
    // The question about unusual names is skipped when the target takes its names from the
    // instrument, since the local names then do not matter.
    if (!target.namesFromInstrument && !Util::WarnNonStandardNames(files, GetPrompt())) {
        text = wxS("Download was cancelled.");
        return RESULT_CANCELLED;
    }
    const CPartition* live = GetPartition(partition);
    if (live && live->HasUniqueNames()) {
        // Files are compared by the names the instrument would give them: "Twin %239" is
        // written as "Twin #9", so it and "Twin #9" cannot both be sent.
        std::map<wxString, CLocalFilePtr> names;
        for (const CLocalFilePtr& file : files) {
            // The first file with a name stays in the map. For a second one added is false and
            // taken points at the earlier file, which is how the message can name both.
            const auto [taken, added] = names.emplace(Util::DownloadName(file->GetName(), false), file);
            if (added)
                continue;
            // Two equal local names need just the one name in the text. When the names differ and
            // become equal only on the instrument, both files and the resulting name are shown, as
            // the clash could not be seen from the computer's names.
            if (taken->second->GetName() == file->GetName())
                text = wxS("The files your are trying to download contains a duplicate name: \"") + file->GetName() +
                       wxS("\"");
            else
                text = wxString::Format("The files \"%s\" and \"%s\" would both be named \"%s\" on the instrument."
                                        "\n\nPlease rename one of them, and try again.",
                                        taken->second->GetFullName(), file->GetFullName(), taken->first);
            return RESULT_ARGUMENT_ERROR;
        }
    }
    return RESULT_SUCCESS;
}

SDownloadTarget CFileManager::NormalizeTarget(const SDownloadTarget& target)
{
    return Util::NormalizeTarget(*this, target);
}

// Gathers the locations of the bank's files from the live partition and passes them to Upload,
// which makes the folders and the plan. A bank of -1 is refused as not set; every bank is asked
// for with kEveryBank. An empty bank is an argument error and not a success without work.
ICommand::EResult CFileManager::UploadBank(int partition, int bank, const wxString& folder, int folderMode)
{
    if (m_runner.GetState() != STATE_IDLE)
        return RESULT_NOT_READY;
    const CPartition* live = GetPartition(partition);
    if (folder.empty() || !live || bank == -1)
        return RESULT_ARGUMENT_ERROR;
    Locations locations;
    // The locations are copied into a list before the upload is planned, so nothing that happens
    // to the partition's files afterwards can disturb this loop.
    for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
        const CFile& file = *it->second;
        if (bank == SDownloadTarget::kEveryBank || file.GetBank() == bank)
            locations.push_back(SFileLocation{partition, file.GetBank(), file.GetLocation()});
    }
    if (locations.empty())
        return RESULT_ARGUMENT_ERROR;
    return Upload(locations, folderMode, folder);
}

// The cache tells where it is, what it holds and what it keeps at most: it may have moved
// or changed its maximum since the connection began.
void CFileManager::GetFileCacheSettings(SFileCacheSettings& settings) const
{
    CFileCache* cache = m_uploads.GetCache();
    settings.folder = cache ? cache->GetFolder() : m_settings.cacheFolder;
    settings.enabled = m_uploads.IsCacheEnabled();
    // Without a cache there is no size to report, and settings.sizeMB keeps the value the caller
    // put in.
    if (cache)
        settings.sizeMB = static_cast<int32_t>(cache->GetSizeMB());
    settings.maximumMB = cache ? static_cast<int32_t>(cache->GetMaxSizeMB()) : m_settings.cacheMaximumMB;
}

// Takes over the enabled switch alone; the folder and the sizes in settings are not read here.
int CFileManager::SetFileCacheSettings(const SFileCacheSettings& settings)
{
    m_uploads.SetCacheEnabled(settings.enabled);
    return 1;
}

// The views show a plan's outcome at once: each entry's expected effect is written into the
// live partitions before anything is sent.
void CFileManager::ApplyPlannedEffects(const Queue::CEntryQueue& plan)
{
    // The loop ends at the first null that At returns. Entries are applied in plan order, so each
    // one works on the partitions as the entries before it left them.
    for (size_t i = 0; Queue::CEntry* entry = plan.At(i); ++i) {
        CPartition* live = GetPartition(entry->GetPartition());
        if (!live)
            continue;
        // The subject must be set before the effect is applied: after a planned swap of "A" and
        // "B" the same locations would read as "B" and "A".
        entry->SetSubject(SubjectOf(*entry, *live));
        if (entry->ApplyPlannedEffect(*live))
            live->GetSync().SetChanged(true);
    }
    // One report after the loop covers all entries. Inside it the partitions are just marked as
    // changed, so a plan of 50 steps does not notify the listener 50 times.
    m_partitions.ReportChanged(m_runner.GetRegisteredListener());
}

// A plan joins a running queue inside the brackets of its partitions; otherwise it becomes
// a new working queue and starts.
void CFileManager::Submit(Queue::CEntryQueue& plan)
{
    // Read once and kept, because NewWorkingQueue creates the very queue that IsBusy asks about.
    // The decision to start at the end must rest on the situation before that.
    const bool busy = m_runner.IsBusy();
    Queue::CEntryQueue& queue = busy ? *m_runner.GetQueue() : m_runner.NewWorkingQueue();
    queue.SetDownload(plan.IsDownload());
    // Entries leave the plan from the front, which keeps their order, and AddInBracket takes over
    // their ownership. The plan is empty afterwards.
    while (!plan.IsEmpty())
        queue.AddInBracket(plan.TakeFront());
    // Just a new queue needs starting. Entries added to a queue that is already in use wait there
    // for their turn.
    if (!busy)
        m_runner.ExecuteQueue();
}

} // namespace Orsk::FileManager
