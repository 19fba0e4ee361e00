/*
 * Checks the arguments of each file command and turns it into queue entries. Commands that may
 * join a running plan pass Admit, build a local queue and hand it to Submit, often with a function
 * that declares the end the instrument must reach. Commands that need an idle runner, such as
 * Erase, Format, the refreshes and the focus requests, write their own begin and end entries and
 * go to StartDirect. Swaps, moves and renames also check whether programs would lose track of a
 * file by its name, and either add the corrected dependency lists behind their steps or refuse.
 */
#include "orsk/filemanager/filesession/filemanager.h"

#include <optional>
#include <set>

#include "orsk/filemanager/endcheck/expectedend.h"
#include "orsk/filemanager/filesession/downloadend.h"
#include "orsk/filemanager/filesession/nameshiftrefusal.h"
#include "orsk/filemanager/filesession/programrelinks.h"
#include "orsk/filemanager/icallback.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/queue/entries.h"
#include "orsk/filemanager/queue/entryqueue.h"
#include "orsk/filemanager/util/filenames/igetuniquename.h"
#include "orsk/filemanager/util/transfercheck/downloadchecks.h"
#include "orsk/filemanager/util/transfercheck/unreadusers.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"

// The file commands: their checks and the entries they plan.

namespace Orsk::FileManager {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SFileLocation;
using Protocol::FileTransfer::SPartitionInfo;

namespace {

const wxString kNotReady = wxS("Instrument is not ready");

// A value of -1 marks a field as not given. Commands that address one exact file refuse it, while
// Copy reads it as a request for a free location and the partition-wide commands use it on
// purpose.
bool HasUnsetField(const SFileLocation& location)
{
    return location.partition == -1 || location.bank == -1 || location.location == -1;
}

// The blocks of the instrument file at a location; 0 when there is none.
int32_t BlocksAt(const CPartition* live, const SFileLocation& location)
{
    CFile* file = nullptr;
    if (!live || live->FindFileByLocation(location, file) != CPartition::PARTITION_DONE)
        return 0;
    // A negative size is raised to 0 before the cast; -1 would otherwise become
    // 18446744073709551615 bytes and an absurd block count.
    return Queue::CBlockBase::CountBlocks(static_cast<uint64_t>(std::max<int32_t>(file->GetSize(), 0)),
                                          live->GetInfo());
}

// The names of a partition's files and of those a plan gives new ones.
class CPartitionNames : public Util::IGetUniqueName {
public:
    // Takes a snapshot of the names at construction and does not follow later changes of the
    // partition, so names given out by a plan must be added with Take. A partition that reports no
    // name limit gets kMaxNameLength.
    explicit CPartitionNames(const CPartition& live)
        : m_longest(live.GetInfo().maxNameLength > 0 ? live.GetInfo().maxNameLength : kMaxNameLength)
    {
        for (auto it = live.FilesBegin(); it != live.FilesEnd(); ++it)
            m_names.insert(it->second->GetName());
    }
    // The comparison is exact, so "Grand" and "grand" are two different names here.
    bool Exists(const wxString& name) const override { return m_names.count(name) != 0; }
    size_t MaxNameLength() const override { return m_longest; }
    // Makes a name planned for one copy count as used for the copies planned after it.
    void Take(const wxString& name) { m_names.insert(name); }

private:
    size_t m_longest;
    std::set<wxString> m_names;
};

// The programs' lists follow the files the plan moves or renames, once the plan has done so:
// a refused step ends the plan before they are written. A feature's run inside a snapshot
// (a restore) puts files back where the lists it restores name them, and writes those lists
// itself.
void PushRelinks(Queue::CEntryQueue& plan, const CLivePartitions& partitions, const ProgramRelinks& relinks)
{
    if (partitions.IsSnapshotActive())
        return;
    for (const SProgramRelink& relink : relinks)
        plan.PushBack(std::make_unique<Queue::CSetDependency>(relink.program, relink.dependencies, true));
}

// A change after which programs would play another file of a name that shifted, where the
// session cannot point them at the file's place or cannot read them all, is refused: the text
// names every such name.
std::optional<wxString> ShiftRefusal(CFileManager& manager, const CLivePartitions& partitions,
                                     EShiftingChange change, const std::vector<SNameShift>& shifts,
                                     const SFollowedPlaces& followed)
{
    // The stranded marks are read by the index of the shift, so followed must have been worked out
    // from this same list of shifts. The loop goes on after the first hit to collect the names for
    // one message.
    std::vector<wxString> refused;
    if (!partitions.IsSnapshotActive())
        for (size_t s = 0; s < shifts.size(); ++s)
            if (followed.stranded[s] || Util::HasUnreadUsers(manager, shifts[s].partition))
                refused.push_back(shifts[s].name);
    if (!refused.empty())
        return NameShiftRefusal(change, refused);
    return std::nullopt;
}

// Puts the lists that follow a change in the plan, or refuses the change as ShiftRefusal does.
std::optional<wxString> FollowOrRefuse(CFileManager& manager, const CLivePartitions& partitions,
                                       EShiftingChange change, const std::vector<SNameShift>& shifts,
                                       const SFollowedPlaces& followed, Queue::CEntryQueue& plan)
{
    // The refusal is settled before anything is added, so a refused change gets no dependency
    // lists in its plan.
    if (auto refusal = ShiftRefusal(manager, partitions, change, shifts, followed))
        return refusal;
    PushRelinks(plan, partitions, followed.relinks);
    return std::nullopt;
}

// The same for the files at locations taking names; the lists are left to the caller.
std::optional<wxString> RenameRefusal(CFileManager& manager, const CLivePartitions& partitions,
                                      const ICommand::Locations& locations, const std::vector<wxString>& names,
                                      SFollowedPlaces& followed)
{
    // The shifts come first because both the followed places and the refusal are derived from
    // them. The followed places are filled in even when the answer is a refusal; SetFileProps uses
    // their lists only after a pass, and CheckNewNames drops them.
    const std::vector<SNameShift> shifts = RenameShifts(partitions, locations, names);
    followed = FollowRenames(partitions, locations, names, shifts, manager.EntriesByPlace());
    return ShiftRefusal(manager, partitions, SHIFTING_RENAME, shifts, followed);
}

// The same for the files at from going to to.
std::optional<wxString> FollowOrRefuse(CFileManager& manager, const CLivePartitions& partitions,
                                       EShiftingChange change, const ICommand::Locations& from,
                                       const ICommand::Locations& to, Queue::CEntryQueue& plan)
{
    const std::vector<SNameShift> shifts = NameShifts(partitions, from, to);
    return FollowOrRefuse(manager, partitions, change, shifts,
                          FollowPlaces(partitions, from, to, shifts, manager.EntriesByPlace()), plan);
}

// The flag alone cannot tell a missing file from one with no transfer pending, since both give
// TRANSFER_NONE; exists tells them apart. A null partition counts as a missing file.
int32_t TransferFlagAt(const CPartition* live, const SFileLocation& location, bool& exists)
{
    CFile* file = nullptr;
    exists = live && live->FindFileByLocation(location, file) == CPartition::PARTITION_DONE;
    return exists ? file->GetTransferFlag() : CFile::TRANSFER_NONE;
}

// Looks up the partition of the location itself, for callers whose pairs may lie in different
// partitions.
int32_t TransferFlagAt(const CFileManager& manager, const SFileLocation& location, bool& exists)
{
    return TransferFlagAt(manager.GetPartition(location.partition), location, exists);
}

// A swap, move or copy pairs each location of one list with the one at the same place in
// the other.
bool ArePaired(const ICommand::Locations& first, const ICommand::Locations& second)
{
    return !first.empty() && first.size() == second.size();
}

wxString UnpairedText(const wxString& verb)
{
    return wxS("Internal Error: Either no files to ") + verb +
           wxS(", or different source and destination list sizes.");
}

} // namespace

ICommand::EResult CFileManager::Download(const SDownloadTarget& target, const CLocalFileCollection& files,
                                         EReplace replace)
{
    // Clears the text of an earlier command, so that GetErrorDetail cannot return it for this one.
    m_runner.ResetErrorDetail();
    // A busy runner is accepted, because the new plan can join the running one. What is refused is
    // a runner that is neither busy nor idle, such as one without a connection.
    if (!m_runner.IsBusy() && m_runner.GetState() != STATE_IDLE)
        return m_plans.Fail(RESULT_NOT_READY, kNotReady);
    if (files.Size() == 0)
        return m_plans.Fail(RESULT_ARGUMENT_ERROR, wxS("Internal Error: No files to download"));
    const CPartition* live = GetPartition(target.location.partition);
    // A download to every bank is not planned here; DownloadBank handles that case.
    if (!live || target.location.bank == SDownloadTarget::kEveryBank)
        return m_plans.Fail(RESULT_ARGUMENT_ERROR, wxS("Internal Error: Destination undefined"));
    // A quick test against all locations of the partition, used or free. With 128 locations, 129
    // files fail here, while 128 files go on to the planner, which finds out whether there are
    // places and blocks for them.
    if (static_cast<int64_t>(files.Size()) > live->GetLocationCount())
        return m_plans.Fail(
            RESULT_FILE_SYSTEM_TOO_SMALL,
            wxString::Format(wxS("You tried to download %d files, but the %s partition can only contain a "
                                 "maximum of %d files.\n\nPlease try again with fewer files."),
                             static_cast<int>(files.Size()), live->GetName(),
                             static_cast<int>(live->GetLocationCount())));
    // The planner keeps its reserved locations and the by-place setting between calls. Both are
    // renewed here, since the live partitions and the protocol version may have changed since the
    // last plan.
    m_planner.RebuildReservedLocations();
    m_planner.SetEntriesByPlace(EntriesByPlace());
    Queue::CEntryQueue plan;
    plan.SetDownload(true);
    // The planner writes its message straight into the runner's error detail, so a failure is
    // returned as it is, without going through Fail.
    const EResult result = m_planner.PlanDownload(target, files, replace, plan, m_runner.ErrorDetail());
    if (result != RESULT_SUCCESS)
        return result;
    // Without checkedEnd an empty declaration is passed, and no end is declared for this download.
    return m_plans.Submit(plan,
                          target.checkedEnd ? CDownloadEnd::For(plan, m_partitions) : CPlanSubmission::Declaration());
}

ICommand::EResult CFileManager::Upload(const Locations& locations, EBankFolder bankFolder, const wxString& folder)
{
    return m_uploadPlanner.Plan(locations, bankFolder, folder, false);
}

// Shares the planner with Upload but sets its last argument and always uses BANK_FOLDER_NAME. An
// empty folder is refused before the planner is asked.
ICommand::EResult CFileManager::UploadWorkFiles(const Locations& locations, const wxString& folder)
{
    return folder.empty() ? RESULT_ARGUMENT_ERROR : m_uploadPlanner.Plan(locations, BANK_FOLDER_NAME, folder, true);
}

// The entries keep the sink as a plain pointer and may run after this call has returned, so the
// sink must live until they are done.
ICommand::EResult CFileManager::UploadToSink(const Locations& locations, IUploadSink* sink)
{
    if (!sink || locations.empty())
        return RESULT_ARGUMENT_ERROR;
    // Every partition is looked up before the plan is admitted, so one bad location refuses the
    // whole list with nothing planned.
    for (const SFileLocation& location : locations)
        if (!GetPartition(location.partition))
            return RESULT_ARGUMENT_ERROR;
    if (const EResult admitted = m_plans.Admit())
        return admitted;
    Queue::CEntryQueue plan;
    // A location without a file still gets its entry, with a count of 0 blocks.
    for (const SFileLocation& location : locations)
        plan.PushBack(std::make_unique<Queue::CUploadToSink>(location, sink,
                                                             BlocksAt(GetPartition(location.partition), location)));
    return m_plans.Submit(plan);
}

// Success means that the transfer was started, not that it is complete: the stream must stay valid
// until the runner has finished with it.
ICommand::EResult CFileManager::UploadStream(const SFileLocation& location, Stream::IOutput* stream)
{
    if (m_runner.GetState() != STATE_IDLE)
        return RESULT_NOT_READY;
    const CPartition* live = GetPartition(location.partition);
    if (!stream || !live)
        return RESULT_ARGUMENT_ERROR;
    auto upload = std::make_unique<Queue::CUploadStream>(location, stream, BlocksAt(live, location));
    // The entry gets a CFile of its own for the location, separate from the one in the live
    // partition.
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
    if (const EResult admitted = m_plans.Admit())
        return admitted;
    // Read once for the whole list: only a running plan can still hold queued downloads to take
    // back.
    const bool joining = m_runner.IsBusy();
    bool cancelled = false;
    Queue::CEntryQueue plan;
    for (const SFileLocation& location : locations) {
        CPartition* live = GetPartition(location.partition);
        bool exists = false;
        // If the file is marked as queued but the runner finds no download for it, the code falls
        // through and plans an ordinary delete.
        if (joining && TransferFlagAt(live, location, exists) == CFile::TRANSFER_QUEUED) {
            if (Queue::CEntry* download = m_runner.FindQueuedDownload(location)) {
                // The blocks are read from the download entry, so this has to happen before the
                // entry is removed from the queue below. The cast relies on a queued download
                // being a CBlockBase.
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
    // One report after the loop covers all cancelled downloads, however many there were.
    if (cancelled)
        m_partitions.ReportChanged(m_runner.GetRegisteredListener());
    // The end is declared from the plan and not from the given locations, because cancelled
    // downloads are in the list but are not deleted on the instrument. At gives null past the last
    // entry, which ends the loop.
    return m_plans.Submit(plan, [&plan](EndCheck::CExpectedEnd& end) {
        for (size_t i = 0; const Queue::CEntry* entry = plan.At(i); ++i)
            if (entry->GetType() == Queue::TYPE_DELETE)
                end.Delete(entry->GetLocation());
    });
}

ICommand::EResult CFileManager::Swap(const Locations& first, const Locations& second)
{
    if (!ArePaired(first, second))
        return m_plans.Fail(RESULT_ARGUMENT_ERROR, UnpairedText(wxS("move")));
    if (const EResult admitted = m_plans.Admit())
        return admitted;
    const bool joining = m_runner.IsBusy();
    Queue::CEntryQueue plan;
    for (size_t i = 0; i < first.size(); ++i) {
        // Only a running plan can have transfers pending, so the flags are not looked up
        // otherwise. A pair is refused when both files exist and at least one of them has a
        // transfer flag set.
        if (joining) {
            bool firstExists = false;
            bool secondExists = false;
            const int32_t firstFlag = TransferFlagAt(*this, first[i], firstExists);
            const int32_t secondFlag = TransferFlagAt(*this, second[i], secondExists);
            const bool queued = firstFlag != CFile::TRANSFER_NONE || secondFlag != CFile::TRANSFER_NONE;
            if (firstExists && secondExists && queued)
                return m_plans.Fail(RESULT_NOT_ALLOWED, wxS("Queued downloads are not allowed to be swapped."));
        }
        plan.PushBack(std::make_unique<Queue::CSwap>(first[i], second[i]));
    }
    // A swap moves files both ways, so the lists are doubled to show each direction. Swapping
    // locations 1 and 2 with 5 and 6 gives from = 1, 2, 5, 6 and to = 5, 6, 1, 2. Without the
    // second half the files coming back would not be followed.
    Locations from = first;
    from.insert(from.end(), second.begin(), second.end());
    Locations to = second;
    to.insert(to.end(), first.begin(), first.end());
    if (const auto refusal =
            FollowOrRefuse(*this, m_partitions, SHIFTING_SWAP, from, to, plan))
        return m_plans.Fail(RESULT_NOT_ALLOWED, *refusal);
    // The swaps are declared in the order they are planned, so a location that appears in two
    // pairs ends up with the right file.
    return m_plans.Submit(plan, [&](EndCheck::CExpectedEnd& end) {
        for (size_t i = 0; i < first.size(); ++i)
            end.Swap(first[i], second[i]);
    });
}

ICommand::EResult CFileManager::Move(const Locations& sources, const Locations& destinations)
{
    if (!ArePaired(sources, destinations))
        return m_plans.Fail(RESULT_ARGUMENT_ERROR, UnpairedText(wxS("move")));
    if (const EResult admitted = m_plans.Admit())
        return admitted;
    m_planner.RebuildReservedLocations();
    const bool joining = m_runner.IsBusy();
    Queue::CEntryQueue plan;
    for (size_t i = 0; i < sources.size(); ++i) {
        bool exists = false;
        // The exists value is not needed here, since a missing file also gives TRANSFER_NONE and
        // so passes.
        if (joining && TransferFlagAt(*this, sources[i], exists) != CFile::TRANSFER_NONE)
            return m_plans.Fail(RESULT_NOT_ALLOWED, wxS("Queued downloads are not allowed to be moved."));
        plan.PushBack(std::make_unique<Queue::CMove>(sources[i], destinations[i]));
    }
    // The plan is still local at this point, so a refusal drops it whole and no move is sent.
    if (const auto refusal = FollowOrRefuse(*this, m_partitions, SHIFTING_MOVE, sources, destinations, plan))
        return m_plans.Fail(RESULT_NOT_ALLOWED, *refusal);
    // Both lists are declared in one call, unlike the pair-by-pair declaration of a swap.
    return m_plans.Submit(plan, [&](EndCheck::CExpectedEnd& end) { end.Move(sources, destinations); });
}

// A copy without a given destination takes the first free location from the one given,
// counting the destinations of the copies planned before it. When none is left nothing is
// planned and whatever runs goes on.
ICommand::EResult CFileManager::Copy(const Locations& sources, const Locations& destinations)
{
    if (!ArePaired(sources, destinations))
        return m_plans.Fail(RESULT_ARGUMENT_ERROR, UnpairedText(wxS("copy")));
    const int partition = sources.front().partition;
    // Sources and destinations must all lie in one partition, because the search for free
    // locations and the set of used names below are made for that partition alone.
    for (size_t i = 0; i < sources.size(); ++i)
        if (sources[i].partition != partition || destinations[i].partition != partition)
            return m_plans.Fail(RESULT_SEVERAL_PARTITIONS,
                                wxS("Internal Error: Files to copy are spread over different partitions."));
    if (const EResult admitted = m_plans.Admit())
        return admitted;
    // FindFreeLocation treats the reserved locations as taken, so they must match the live
    // partitions before the first search.
    m_planner.RebuildReservedLocations();
    const CPartition* live = GetPartition(partition);
    // Where a partition keeps one file of a name, as Rename and a send hold it to, each copy
    // takes a free name ("Grand 2") right after it is made.
    std::optional<CPartitionNames> names;
    if (live && live->HasUniqueNames())
        names.emplace(*live);
    Queue::CEntryQueue plan;
    // A copy deletes nothing, so the search gets an empty list of deletes and no occupied location
    // counts as freed.
    const Queue::CEntryQueue noDeletes;
    for (size_t i = 0; i < sources.size(); ++i) {
        // A local copy is changed, while the given destination stays as the start of the search.
        SFileLocation destination = destinations[i];
        if (destination.bank == -1 || destination.location == -1) {
            // The plan built so far is passed in, so its copies count as taken. If 5 and 6 are the
            // next free locations and two copies both start at 5, the first gets 5 and the second
            // gets 6.
            if (!m_planner.FindFreeLocation(partition, destination.bank, destination.location, destinations[i].bank,
                                  destinations[i].location, plan, noDeletes, true))
                return m_plans.Fail(RESULT_PARTITION_LIST_FULL,
                                    wxS("The partition file list is full.\n\nPlease delete a file and try again."));
        }
        plan.PushBack(std::make_unique<Queue::CCopy>(sources[i], destination));
        CFile* source = nullptr;
        // names is set only when live is not null, so testing it first also guards the lookup. If
        // the source has no file in the live partition, the copy stays planned but gets no new
        // name.
        if (!names || live->FindFileByLocation(sources[i], source) != CPartition::PARTITION_DONE)
            continue;
        wxString name;
        // A name ending in a number too large to count on ("Gig 2024") gets a number of its own.
        if (!names->GetUniqueName(source->GetName(), name) &&
            !names->GetUniqueName(source->GetName() + wxS(" 2"), name))
            return m_plans.Fail(RESULT_NOT_ALLOWED, wxS("No free name is left for a copy of \"") + source->GetName() +
                                                        wxS("\": please rename some of its copies and try again."));
        // Without this, a second copy of the same source could be given the same name again.
        names->Take(name);
        // The rename addresses the destination, so it must come after the copy that puts a file
        // there.
        plan.PushBack(std::make_unique<Queue::CRename>(destination, name));
    }
    // The end is read from the plan, because only its entries hold the locations and names that
    // were chosen here; the given destinations may still contain -1.
    return m_plans.Submit(plan, [&plan](EndCheck::CExpectedEnd& end) {
        for (size_t i = 0; const Queue::CEntry* entry = plan.At(i); ++i)
            if (entry->GetType() == Queue::TYPE_COPY)
                end.Copy(entry->GetLocation(), static_cast<const Queue::CCopy*>(entry)->GetDestination());
            else if (entry->GetType() == Queue::TYPE_RENAME)
                end.Rename(entry->GetLocation(), static_cast<const Queue::CRename*>(entry)->GetName());
    });
}

// Checks everything before the plan is admitted, so a bad argument changes nothing. An empty list
// of locations skips the checks and leads to an empty plan.
ICommand::EResult CFileManager::SetFileProps(int what, const Locations& locations, const wxArrayString& names,
                                             const std::vector<int32_t>& categories)
{
    // The value is a set of bits, so one call can rename files and set their categories together.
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
        // Names and categories are matched to locations by index. A list that is too short is
        // refused, but one that is not asked for may have any length.
        if ((rename && names.size() < locations.size()) || (categorise && categories.size() < locations.size()))
            return RESULT_ARGUMENT_ERROR;
        const CPartition* live = GetPartition(partition);
        if (!live)
            return RESULT_ARGUMENT_ERROR;
        // A partition that reported no limit takes names of any length.
        const uint32_t maxLength = live->GetInfo().maxNameLength;
        // One name that is too long refuses the whole call: with a limit of 16, a name of 17
        // characters fails before any file is renamed.
        if (rename && maxLength > 0)
            for (size_t i = 0; i < locations.size(); ++i)
                if (names[i].length() > maxLength)
                    return RESULT_ARGUMENT_ERROR;
    }
    if (const EResult admitted = m_plans.Admit())
        return admitted;
    Queue::CEntryQueue plan;
    for (size_t i = 0; i < locations.size(); ++i) {
        if (categorise)
            plan.PushBack(std::make_unique<Queue::CSetCategory>(locations[i], categories[i]));
        if (rename)
            plan.PushBack(std::make_unique<Queue::CRename>(locations[i], names[i]));
    }
    if (rename) {
        SFollowedPlaces followed;
        // The refusal is tested after the entries are built but before Submit, so a refused rename
        // also drops the categories of the same call.
        if (const auto refusal = RenameRefusal(*this, m_partitions, locations,
                                               std::vector<wxString>(names.begin(), names.end()), followed))
            return m_plans.Fail(RESULT_NOT_ALLOWED, *refusal);
        // The dependency lists go behind all renames, so they are written when the new names are
        // in place.
        PushRelinks(plan, m_partitions, followed.relinks);
    }
    // A category is no part of what the check compares.
    return m_plans.Submit(plan, [&](EndCheck::CExpectedEnd& end) {
        // The rename test is part of the loop condition, so a call that only sets categories
        // declares no changed names.
        for (size_t i = 0; rename && i < locations.size(); ++i)
            end.Rename(locations[i], names[i]);
    });
}

// Runs the same test as SetFileProps without planning or sending anything, so a caller can ask
// before it renames. The text is emptied when the names are accepted. The names must be paired
// with the locations by index, as the lengths are not checked here.
bool CFileManager::CheckNewNames(const Locations& locations, const wxArrayString& names, wxString& text)
{
    SFollowedPlaces followed;
    const auto refusal =
        RenameRefusal(*this, m_partitions, locations, std::vector<wxString>(names.begin(), names.end()), followed);
    text = refusal.value_or(wxString());
    return !refusal;
}

// No end is declared for a conversion, so Submit gets the plan alone.
ICommand::EResult CFileManager::Convert(const Locations& locations)
{
    if (const EResult admitted = m_plans.Admit())
        return admitted;
    Queue::CEntryQueue plan;
    for (const SFileLocation& location : locations)
        plan.PushBack(std::make_unique<Queue::CConvert>(location));
    return m_plans.Submit(plan);
}

// Needs an idle runner, because it starts its own bracket instead of joining a plan. The -1 for
// bank and location addresses the whole partition.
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
    // The entry takes a signed count, so the unsigned counter is capped first: 3000000000 deleted
    // blocks would become 2147483647 instead of a negative number.
    entries.push_back(std::make_unique<Queue::CErase>(
        where, static_cast<int32_t>(std::min<uint32_t>(usage[SPartitionInfo::USAGE_DELETED_BLOCKS], INT32_MAX))));
    entries.push_back(std::make_unique<Queue::CPartState>(where));
    entries.push_back(std::make_unique<Queue::CEnd>(where));
    m_runner.StartDirect(std::move(entries));
    return RESULT_SUCCESS;
}

ICommand::EResult CFileManager::Format(int partition)
{
    if (m_runner.GetState() != STATE_IDLE)
        return RESULT_NOT_READY;
    const CPartition* live = GetPartition(partition);
    if (!live)
        return RESULT_ARGUMENT_ERROR;
    const SFileLocation where{partition, -1, -1};
    const auto& usage = live->GetUsage();
    // The sum is kept in 64 bits so that it cannot wrap: four counters of 1500000000 make
    // 6000000000, which does not fit in 32 bits. The total is then capped at INT32_MAX for the
    // entry.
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
    // The empty test must come first, since front() needs an element. Looking up the first
    // partition is enough, because the loop below requires all other locations to share it.
    if (locations.empty() || !GetPartition(locations.front().partition))
        return RESULT_ARGUMENT_ERROR;
    for (const SFileLocation& location : locations)
        if (location.partition != locations.front().partition)
            return RESULT_SEVERAL_PARTITIONS;
    if (const EResult admitted = m_plans.Admit())
        return admitted;
    Queue::CEntryQueue plan;
    for (const SFileLocation& location : locations)
        plan.PushBack(std::make_unique<Queue::CGetDependency>(location));
    return m_plans.Submit(plan);
}

// Writes the whole list as one entry, so a single bad dependency refuses all of it before the plan
// is admitted. The short word in each message tells which check failed.
ICommand::EResult CFileManager::SetDependency(const SFileLocation& location, const std::vector<SDepSpec>& dependencies)
{
    if (dependencies.empty())
        return m_plans.Fail(RESULT_ARGUMENT_ERROR, wxS("Argument error (no deps)"));
    if (HasUnsetField(location) || !GetPartition(location.partition))
        return m_plans.Fail(RESULT_ARGUMENT_ERROR, wxS("Argument error (spec)"));
    for (const SDepSpec& dependency : dependencies) {
        if (dependency.status == SDepSpec::STATUS_UNSET)
            return m_plans.Fail(RESULT_ARGUMENT_ERROR, wxS("Argument error (status)"));
        // Only a dependency marked as present has to name a real target; one with any other set
        // status is passed on without further checks.
        if (dependency.status != SDepSpec::STATUS_PRESENT)
            continue;
        // A dependency by name needs at least one character in its name.
        if (dependency.depType == SDepSpec::DEP_BY_NAME && dependency.GetName()[0] == '\0')
            return m_plans.Fail(RESULT_ARGUMENT_ERROR, wxS("Argument error (name)"));
        if (dependency.depType != SDepSpec::DEP_BY_LOCATION)
            continue;
        const CPartition* target = GetPartition(dependency.partition);
        if (!target)
            return m_plans.Fail(RESULT_ARGUMENT_ERROR, wxS("Argument error (partition)"));
        const SPartitionInfo& info = target->GetInfo();
        // The order of the tests matters: a negative bank is caught before the cast to an unsigned
        // type, and the bank count is checked before the bank is indexed. In a bank of size 128
        // the locations 0 to 127 are accepted.
        if (dependency.bank < 0 || static_cast<size_t>(dependency.bank) >= info.RealBankCount() ||
            dependency.location < 0 || dependency.location >= info.banks[static_cast<size_t>(dependency.bank)].size)
            return m_plans.Fail(RESULT_ARGUMENT_ERROR, wxS("Argument error (location)"));
    }
    if (const EResult admitted = m_plans.Admit())
        return admitted;
    Queue::CEntryQueue plan;
    plan.PushBack(std::make_unique<Queue::CSetDependency>(location, dependencies));
    return m_plans.Submit(plan);
}

ICommand::EResult CFileManager::RefreshPartition(int partition)
{
    if (m_runner.GetState() != STATE_IDLE)
        return RESULT_NOT_READY;
    // kEveryListenedPartition is not a real index, so it must be let through before the lookup.
    if (partition != kEveryListenedPartition && !GetPartition(partition))
        return RESULT_ARGUMENT_ERROR;
    std::vector<std::unique_ptr<Queue::CEntry>> entries;
    for (int index = 0; index < CLivePartitions::kCount; ++index) {
        // For the special value the listener mark set by AddCallback decides; otherwise only the
        // one index matches.
        const bool wanted =
            partition == kEveryListenedPartition ? m_partitions.Get(index)->HasListener() : index == partition;
        if (!wanted)
            continue;
        const SFileLocation where{index, -1, -1};
        // Each partition gets a bracket of its own, so several can be refreshed in one run.
        entries.push_back(std::make_unique<Queue::CBegin>(where));
        entries.push_back(std::make_unique<Queue::CPartStateAndFileList>(where));
        entries.push_back(std::make_unique<Queue::CEnd>(where));
    }
    m_runner.StartDirect(std::move(entries));
    return RESULT_SUCCESS;
}

ICommand::EResult CFileManager::RefreshAllPartitions() { return RefreshPartition(kEveryListenedPartition); }

// Only the partition is checked here; bank and location are passed on as given. The full location
// is used for the bracket as well as for the request.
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

// The focus is not returned by this call: success only means that the request was started.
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

// While a snapshot is active, swaps, moves and renames are not refused for shifted names and add
// no dependency lists to their plans.
bool CFileManager::BeginSnapshot() { return m_plans.BeginSnapshot(); }

bool CFileManager::CommitSnapshot() { return m_plans.CommitSnapshot(); }

bool CFileManager::RollbackSnapshot() { return m_plans.RollbackSnapshot(); }

bool CFileManager::CheckDownload(int partition, const CLocalFileCollection& files, wxString& text)
{
    return Util::CheckExtensions(*this, partition, files, text);
}

// Collects the locations from the live partition and hands them to Upload, so the instrument is
// not asked for a list first. A bank of -1 is refused, while kEveryBank takes the files of all
// banks.
ICommand::EResult CFileManager::UploadBank(int partition, int bank, const wxString& folder, EBankFolder bankFolder)
{
    if (m_runner.GetState() != STATE_IDLE)
        return RESULT_NOT_READY;
    const CPartition* live = GetPartition(partition);
    if (folder.empty() || !live || bank == -1)
        return RESULT_ARGUMENT_ERROR;
    Locations locations;
    for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
        const CFile& file = *it->second;
        if (bank == SDownloadTarget::kEveryBank || file.GetBank() == bank)
            locations.push_back(SFileLocation{partition, file.GetBank(), file.GetLocation()});
    }
    // A bank without files is an argument error, not a successful upload of nothing.
    if (locations.empty())
        return RESULT_ARGUMENT_ERROR;
    return Upload(locations, bankFolder, folder);
}

void CFileManager::GetFileCacheSettings(SFileCacheSettings& settings) const { m_uploads.GetCacheSettings(settings); }

int CFileManager::SetFileCacheSettings(const SFileCacheSettings& settings)
{
    m_uploads.SetCacheEnabled(settings.enabled);
    return 1;
}

} // namespace Orsk::FileManager
