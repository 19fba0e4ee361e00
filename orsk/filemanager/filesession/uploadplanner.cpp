/*
 * Turns a list of instrument locations into a queue of uploads to temporary files. The folder, the
 * partitions and the admission are checked first, so a refusal there leaves nothing on disk. Each
 * location then gets its destination folder, a reserved temporary file and a queue entry, and the
 * queue is submitted only once it is complete.
 */
#include "orsk/filemanager/filesession/uploadplanner.h"

#include <set>

#include <wx/filename.h>

#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/queue/entries.h"
#include "orsk/filemanager/queue/entryqueue.h"
#include "orsk/filemanager/filesession/livepartitions.h"
#include "orsk/filemanager/filesession/plansubmission.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/filesystem/nativepath.h"
#include "orsk/filesystem/atomic/temporaryfile.h"

namespace Orsk::FileManager {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SFileLocation;

namespace {

// The blocks the instrument file at a location takes; 0 when there is none.
int32_t BlocksToUpload(const CPartition& live, const SFileLocation& location)
{
    CFile* file = nullptr;
    if (live.FindFileByLocation(location, file) != CPartition::PARTITION_DONE)
        return 0;
    // A negative size is raised to 0 before the cast; -1 would otherwise become
    // 18446744073709551615 bytes and a huge block count.
    return Queue::CBlockBase::CountBlocks(static_cast<uint64_t>(std::max<int32_t>(file->GetSize(), 0)),
                                          live.GetInfo());
}

} // namespace

ICommand::EResult CUploadPlanner::Plan(const Locations& locations, ICommand::EBankFolder bankFolder,
                                       const wxString& folder, bool workFiles)
{
    const wxString base = folder.empty() ? m_workingFolder : folder;
    if (!FileSystem::DirExists(base))
        return ICommand::RESULT_LOCAL_FOLDER_ERROR;
    for (const SFileLocation& location : locations)
        if (!m_partitions.Get(location.partition))
            return ICommand::RESULT_ARGUMENT_ERROR;
    // Any nonzero result is a refusal and is passed on unchanged.
    if (const EResult admitted = m_plans.Admit())
        return admitted;
    Queue::CEntryQueue plan;
    // Shared by all entries of this plan, which outlive this call. Each finished upload adds its
    // final path, so a later one with the same name does not replace it.
    const auto taken = std::make_shared<std::set<wxString>>();
    for (const SFileLocation& location : locations) {
        wxString destination = base;
        if (bankFolder != ICommand::BANK_FOLDER_NONE)
            destination = wxFileName(base, wxEmptyString).GetPathWithSep() +
                          m_partitions.GetSubFolderName(bankFolder, location.partition, location.bank);
        // Runs for each location, so a folder that already exists must count as success: two files
        // of one bank ask for the same one.
        if (!FileSystem::MakeDir(destination))
            return ICommand::RESULT_LOCAL_FILE_ERROR;
        // The file waits under a name nobody can foresee (".entry_<location>.<random>.temp"),
        // made here exclusively; its writers replace it by a rename, never writing through
        // whatever may be found at that name.
        FileSystem::CTemporaryFile reserved(
            FileSystem::NativePath(wxFileName(destination, wxString::Format(wxS("entry_%d"), location.location))
                                       .GetFullPath()),
            ".temp");
        if (!reserved.IsOk())
            return ICommand::RESULT_LOCAL_FILE_ERROR;
        // Release gives up ownership of the reserved file, so it stays on disk after reserved goes
        // out of scope and holds the name until the upload runs.
        const wxString temporary(reserved.Release().c_str(), *wxConvFileName);
        plan.PushBack(std::make_unique<Queue::CUploadTempFile>(
            location, CLocalFile::Create(temporary),
            BlocksToUpload(*m_partitions.Get(location.partition), location), taken, workFiles));
    }
    return m_plans.Submit(plan);
}

} // namespace Orsk::FileManager
