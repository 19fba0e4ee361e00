// The restore: puts an archive back into the instrument. Everything is planned before the
// first command; the commands go out inside one snapshot, so that a refusal before the
// commit leaves the instrument as it was.
#include <algorithm>
#include <set>

#include <wx/filename.h>

#include "orsk/feature/backup/backup.h"
#include "orsk/feature/backup/ibackupcontents.h"
#include "orsk/feature/ifeature.h"
#include "orsk/feature/restore/restoreplan.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/progressinfo.h"
#include "orsk/filemanager/queueprogress.h"
#include "orsk/filenames/containerrewrite.h"
#include "orsk/filenames/namechecks.h"
#include "orsk/transfercheck/modelpartition.h"
#include "orsk/filestream/metadata.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/partition/partitiontexts.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/protocol/filetransfer/bankinfo.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"

namespace Orsk::FileManager::Feature {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SFileLocation;
using Protocol::FileTransfer::SPartitionInfo;

namespace {

// A CRC as the plan compares it; -1 (what a file whose CRC cannot be had reports) is not
// known.
int64_t CrcOf(int32_t crc) { return crc == -1 ? CRestorePlan::kUnknownCrc : static_cast<int64_t>(static_cast<uint32_t>(crc)); }

bool HasPlace(const SFileLocation& place) { return place.bank >= 0 && place.location >= 0; }

// The place as the partition can give it: a bank it does not have leaves the file to go
// wherever there is room, a location beyond its bank anywhere in that bank.
SFileLocation PlaceIn(const CPartition& live, SFileLocation place)
{
    const SPartitionInfo& info = live.GetInfo();
    if (place.bank >= static_cast<int32_t>(info.RealBankCount()))
        return SFileLocation(place.partition, -1, -1);
    if (place.bank >= 0 && place.location >= info.banks[static_cast<size_t>(place.bank)].size)
        place.location = -1;
    return place;
}

// Whole seconds of a time, as the comparison of a partition that compares times reads them;
// not known for a time that is not valid.
int64_t SecondsOf(const wxDateTime& time)
{
    return time.IsValid() ? time.GetValue().GetValue() / 1000 : CRestorePlan::kUnknown;
}

// Reading a file back costs about what sending it would. Programs, sets and settings are
// small and edited on the instrument: they are read to be sure. A larger file is a sound,
// which the instrument does not change by itself: it counts as the archive's where its kind,
// version and size are.
constexpr int32_t kMostBytesReadBack = 256 * 1024;

bool ReportsCrcs(const CPartition& live) { return live.GetInfo().HasFlag(SPartitionInfo::FLAG_CRC_VALID); }

void ShowBox(Prompt::IPrompt* prompt, const wxString& caption, const wxString& text)
{
    if (!prompt)
        return;
    Prompt::SMessage message;
    message.caption = caption;
    message.text = text;
    message.icon = Prompt::ICON_ERROR;
    prompt->ShowMessage(message);
}

// The lines of files gone, each on a line of its own, the first few of a long list.
wxString ListGoneFiles(const wxArrayString& lines)
{
    constexpr size_t kListed = 20;
    wxString text;
    for (size_t i = 0; i < lines.size() && i < kListed; ++i)
        text += "\n" + lines[i];
    if (lines.size() > kListed)
        text += wxString::Format("\nand %zu more", lines.size() - kListed);
    return text;
}

} // namespace

int CBackup::Restore()
{
    if (m_state != STATE_IDLE)
        return RESULT_BUSY;
    if (!GetManager()->IsReady())
        return RESULT_NOT_READY;
    Prompt::SFileChoice choice;
    choice.title = "Restore";
    choice.mode = Prompt::SFileChoice::CHOOSE_OPEN;
    choice.folder = GetManager()->GetWorkingFolder();
    choice.fileName = "Backup." + m_settings.extension;
    choice.filters.emplace_back(m_settings.typeName, m_settings.extension);
    wxArrayString paths;
    const Prompt::CSameConnection connection = SameConnection();
    if (!m_services.prompt || !m_services.prompt->ChooseFiles(choice, paths) || paths.empty())
        return RESULT_CANCELLED;
    // The archive goes into the instrument the user chose it for, never into one connected
    // meanwhile, whose files the restore would replace or delete.
    if (!connection.Holds(m_services.prompt, "The instrument changed while the backup archive was chosen, so nothing was "
                                             "restored.",
                          "Restore"))
        return RESULT_CANCELLED;
    return RestoreFile(paths[0]);
}

int CBackup::RestoreFile(const wxString& path)
{
    const wxFileName chosen(path);
    GetManager()->SetWorkingFolder(chosen.GetPath());
    m_archiveName = chosen.GetFullName();
    if (!chosen.GetExt().IsSameAs(m_settings.extension, false)) {
        Prompt::SMessage message;
        message.caption = "Restore";
        message.text = wxString::Format("The extension of the backup archive %s is unknown.\nPlease select an "
                                        "archive with the extension \".%s\".",
                                        m_archiveName, m_settings.extension);
        message.icon = Prompt::ICON_ERROR;
        if (m_services.prompt)
            m_services.prompt->ShowMessage(message);
        return RESULT_CANCELLED;
    }
    m_archivePath = chosen.GetFullPath();
    m_pendingDeletes.clear();
    m_gone.clear();
    m_relocations.clear();
    m_relinked = 0;
    m_restoreSent = false;
    m_userCancelled = false;
    if (m_state != STATE_IDLE)
        return RESULT_BUSY;
    if (!GetManager()->IsReady())
        return RESULT_NOT_READY;

    CProgressSteps& steps = GetSteps();
    steps.Reset();
    steps.AddStep(kWeightSync);
    steps.AddStep(kWeightVerify);
    steps.AddStep(kWeightTransfer);
    m_shownPercent = 0;
    ReportProgress(0);
    Status("Synchronizing...");
    ResetError();
    m_state = STATE_SYNC_RESTORE;
    return StartSync();
}

void CBackup::StepRestore()
{
    switch (m_state) {
    case STATE_SYNC_RESTORE:
        if (m_aborted) {
            Status(wxString::Format("Restore not completed: %s", m_errorText));
            EndRun();
            return;
        }
        FollowRestore(StartRestore());
        return;
    case STATE_RESTORE_READING:
        // Nothing has changed on the instrument yet.
        if (m_aborted) {
            Status(wxString::Format("Restore not completed: %s", m_errorText));
            EndRun();
            return;
        }
        FollowRestore(IssueRestore());
        return;
    case STATE_RESTORING:
    case STATE_RELINK_READING:
    case STATE_RELINKING:
        if (m_aborted) {
            // One box says why the run stopped, what the instrument lacks now and how to get
            // it back; the session leaves the failed request's own box to it. A cancel that
            // lost nothing needs no box.
            const wxString gone = DescribeGoneFiles();
            Status(m_userCancelled ? wxString("Restore cancelled")
                                   : wxString::Format("Restore not completed: %s", m_errorText));
            wxString text = m_userCancelled ? wxString() : wxString::Format("The restore stopped: %s.", m_errorText);
            if (!gone.empty())
                text += (text.empty() ? "" : "\n\n") + gone;
            if (!text.empty())
                GetHandler()->ShowError(this, text, m_userCancelled ? "Restore cancelled" : "Restore not completed");
            EndRun();
            return;
        }
        {
            const ERelink relink = m_state == STATE_RESTORING     ? StartRelink()
                                   : m_state == STATE_RELINK_READING ? RelinkPrograms()
                                                                     : RELINK_NOTHING;
            if (relink == RELINK_WAITING)
                return;
            if (relink == RELINK_NOTHING)
                CompleteRestore();
        }
        EndRun();
        return;
    case STATE_RESTORE_UP_TO_DATE:
        EndRun();
        return;
    default:
        return;
    }
}

void CBackup::FollowRestore(EResult issued)
{
    if (issued != RESULT_STARTED) {
        EndRun();
        return;
    }
    if (m_state != STATE_RESTORE_UP_TO_DATE)
        return;
    // Nothing to send; an earlier run that stopped may still have left sounds where they went
    // with programs that name their old places.
    const ERelink relink = StartRelink();
    if (relink == RELINK_WAITING)
        return;
    if (relink == RELINK_NOTHING)
        ReportUpToDate();
    EndRun();
}

void CBackup::ResetProgress()
{
    m_shownPercent = 0;
    SQueueProgress record;
    GetHandler()->Progress(this, record);
}

CBackup::EResult CBackup::StartRestore()
{
    if (!ClearTempFolder()) {
        Status("Restore failed: Unable to clear the temporary folder " + m_tempFolder.GetPath());
        return RESULT_FOLDER_ERROR;
    }
    Status("Verifying backup archive...");
    GetSteps().NextStep();
    GetHandler()->SetProgressMode(this, true);
    const EResult extracted = ExtractArchive();
    GetHandler()->SetProgressMode(this, false);
    if (extracted == RESULT_CANCELLED) {
        Status("Restore not completed: Cancelled");
        ResetProgress();
        return extracted;
    }
    if (extracted != RESULT_STARTED) {
        Status("Restore failed: Archive extraction error");
        return extracted;
    }
    // The dialog lets events through: the instrument may have gone while it was shown.
    if ((m_services.contents && !m_services.contents->ConfirmRestore(m_archivePath, m_tempFolder.GetPath())) ||
        m_disconnected) {
        Status("Restore not completed: Cancelled");
        ResetProgress();
        return RESULT_CANCELLED;
    }

    Status("Preparing restore...");
    if (const EResult read = ReadArchivedPartitions())
        return read;
    m_readBack.Clear();
    const Locations reads = FilesToReadBack();
    if (reads.empty())
        return IssueRestore();
    const ICommand::EResult result = GetManager()->UploadToSink(reads, &m_readBack);
    if (result != ICommand::RESULT_SUCCESS) {
        const wxString text = wxString::Format("Unable to restore: %s", GetManager()->GetResultText(result));
        Status(text);
        GetHandler()->ShowError(this, ICommand::BoxText(GetManager()->GetErrorDetail(), text), "Restore Failed");
        return RESULT_REFUSED;
    }
    Status("Comparing the instrument's files with the backup...");
    m_state = STATE_RESTORE_READING;
    return RESULT_STARTED;
}

CBackup::EResult CBackup::ReadArchivedPartitions()
{
    m_restoreFiles.clear();
    m_archivedPartitions.clear();
    for (const SBackupSettings::SPartitionEntry& entry : m_settings.partitions) {
        const CPartition* live = GetManager()->GetPartition(entry.index);
        if (!live || !FileSystem::DirExists(PartitionFolder(entry.index)))
            continue;
        SArchivedPartition archived{entry.index, entry.fullRestore, {}, {}};
        uint64_t blocksNeeded = 0;
        if (const EResult read = ReadArchivedFiles(*live, entry.index, entry.fullRestore, archived.files,
                                                   archived.recorded, blocksNeeded))
            return read;
        if (!FitsPartition(*live, blocksNeeded))
            return RESULT_TOO_BIG;
        m_archivedPartitions.push_back(std::move(archived));
    }
    return RESULT_STARTED;
}

CBackup::Locations CBackup::FilesToReadBack() const
{
    Locations reads;
    for (const SArchivedPartition& archived : m_archivedPartitions) {
        const CPartition* live = GetManager()->GetPartition(archived.partition);
        if (!live || ReportsCrcs(*live))
            continue;
        // A program relinked on the instrument to sounds of other names has another size:
        // the block in its data that names them changed.
        const bool relinkable = live->GetInfo().HasFlag(SPartitionInfo::FLAG_DEPENDENCIES);
        for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
            const CFile& file = *it->second;
            if (file.GetSize() < 0 || file.GetSize() > kMostBytesReadBack)
                continue;
            if (std::any_of(archived.files.begin(), archived.files.end(), [&](const CRestorePlan::SFile& kept) {
                    return kept.name == file.GetName() && (relinkable || kept.size == file.GetSize());
                }))
                reads.push_back(file.GetFileLocation());
        }
    }
    return reads;
}

CBackup::EResult CBackup::IssueRestore()
{
    FindRelinkedPrograms();
    CRestorePlan plan;
    for (const SArchivedPartition& archived : m_archivedPartitions)
        if (const EResult planned = PlanPartitionRestore(archived, plan))
            return planned;
    GetSteps().NextStep();
    m_state = STATE_RESTORE_UP_TO_DATE;

    if (!GetManager()->BeginSnapshot()) {
        GetHandler()->ShowError(this, "The system seems busy. Please re-connect USB and try again.", "Restore Failed");
        Status("Unable to restore: FileManager seems busy. Please re-connect USB cable and try again.");
        return RESULT_BUSY;
    }
    ICommand::EResult refused = ICommand::RESULT_SUCCESS;
    for (const CRestorePlan::SCommand& command : plan.GetCommands()) {
        refused = IssueRestoreCommand(command);
        if (refused != ICommand::RESULT_SUCCESS)
            break;
    }
    if (refused != ICommand::RESULT_SUCCESS) {
        GetManager()->RollbackSnapshot();
        m_pendingDeletes.clear();
        return RESULT_REFUSED;
    }
    GetManager()->CommitSnapshot();
    m_restoreSent = !plan.IsEmpty();
    if (m_restoreSent)
        m_state = STATE_RESTORING;
    return RESULT_STARTED;
}

ICommand::EResult CBackup::IssueRestoreCommand(const CRestorePlan::SCommand& command)
{
    ICommand::EResult result = ICommand::RESULT_SUCCESS;
    const char* what = "";
    switch (command.kind) {
    case CRestorePlan::SCommand::DELETE:
        result = GetManager()->Delete(command.first);
        what = " (Delete)";
        for (size_t i = 0; i < command.first.size(); ++i)
            m_pendingDeletes.push_back({command.first[i], command.names[i], command.makesRoom});
        break;
    case CRestorePlan::SCommand::SWAP:
        result = GetManager()->Swap(command.first, command.second);
        what = " (Swap)";
        break;
    case CRestorePlan::SCommand::MOVE:
        result = GetManager()->Move(command.first, command.second);
        what = " (Move)";
        break;
    case CRestorePlan::SCommand::DOWNLOAD: {
        CLocalFileCollection one;
        one.Add(m_restoreFiles[command.file.entry].file);
        // The archive's names are the ones the instrument held when it was backed up.
        SDownloadTarget target(command.file.location);
        target.namesFromInstrument = true;
        result = GetManager()->Download(target, one, ICommand::REPLACE_NONE);
        if (result == ICommand::RESULT_SUCCESS)
            NoteQueuedPlace(command.file);
        if (result == ICommand::RESULT_SUCCESS || result == ICommand::RESULT_UP_TO_DATE)
            return ICommand::RESULT_SUCCESS;
        // The user hears which file could not go back by the name the instrument gave it,
        // not by the escaped name it has in the archive or the folder it was unpacked into.
        const SRestoreFile& restored = m_restoreFiles[command.file.entry];
        const wxString own = restored.name.empty() ? wxString("Unnamed") : restored.name;
        const wxFileName local(restored.file->GetFullPath());
        wxString detail = GetManager()->GetErrorDetail();
        detail.Replace(m_tempFolder.GetPath() + wxFileName::GetPathSeparator(), wxEmptyString);
        detail.Replace(local.GetFullName(), own);
        detail.Replace(local.GetName(), own);
        const CPartition* live = GetManager()->GetPartition(restored.partition);
        const wxString text = wxString::Format("Unable to restore: %s", GetManager()->GetResultText(result));
        wxString box = text + "\n\nFile: " + (live ? live->GetName() + ": " : wxString()) + "\"" + own + "\"";
        if (!detail.empty())
            box += "\n\n" + detail;
        box += "\n\nNothing was changed on the instrument.";
        if (result == ICommand::RESULT_UNSUPPORTED_VERSION || result == ICommand::RESULT_WRONG_TYPE)
            box += " The backup archive was made on an instrument that takes this file: update this instrument's OS "
                   "and run the restore again, or choose a backup archive made on this instrument.";
        Status(text);
        GetHandler()->ShowError(this, box, "Restore Failed");
        return result;
    }
    }
    if (result != ICommand::RESULT_SUCCESS) {
        const wxString text = wxString::Format("Unable to restore: %s", GetManager()->GetResultText(result));
        GetHandler()->ShowError(this, text + "\n\n" + GetManager()->GetErrorDetail() + what, "Restore Error");
        Status(text);
        GetHandler()->ShowError(this, GetManager()->GetResultText(result), "Restore Failed");
    }
    return result;
}

void CBackup::NoteRestoreStep(const SProgressInfo& info)
{
    if (info.operation == OPERATION_DELETE) {
        const auto next = std::find_if(m_pendingDeletes.begin(), m_pendingDeletes.end(), [&](const SPendingDelete& pending) {
            return pending.location.partition == info.location.partition;
        });
        if (next == m_pendingDeletes.end())
            return;
        if (next->makesRoom)
            m_gone[next->location] = next->name;
        m_pendingDeletes.erase(next);
        return;
    }
    if (info.operation != OPERATION_DOWNLOAD)
        return;
    const auto restored = std::find_if(m_restoreFiles.begin(), m_restoreFiles.end(),
                                       [&](const SRestoreFile& file) { return file.file->GetFullPath() == info.detail; });
    if (restored != m_restoreFiles.end()) {
        // Where the instrument put a file it would not take at its recorded place.
        const size_t entry = static_cast<size_t>(restored - m_restoreFiles.begin());
        for (SRelocation& relocation : m_relocations)
            if (relocation.entry == entry)
                relocation.placed = info.location;
        // The file of that name is back: the one deleted at this place, else another of its
        // name (one only, where names repeat).
        auto back = m_gone.find(info.location);
        if (back == m_gone.end() || back->second != restored->name)
            back = std::find_if(m_gone.begin(), m_gone.end(), [&](const auto& gone) {
                return gone.first.partition == info.location.partition && gone.second == restored->name;
            });
        if (back != m_gone.end())
            m_gone.erase(back);
    }
    // A file the archive does not hold is replaced by the one that takes its place; a file it
    // holds is still missing until one of its name comes back.
    const auto there = m_gone.find(info.location);
    if (there != m_gone.end() && !RestoresName(info.location.partition, there->second))
        m_gone.erase(there);
}

bool CBackup::HoldsWhole(int partition, const wxString& name) const
{
    // Where names repeat, another file of the name may have stayed: the file counts as gone.
    const CPartition* live = GetManager()->GetPartition(partition);
    if (!live || !live->HasUniqueNames())
        return false;
    for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
        const CFile& file = *it->second;
        const int32_t flag = file.GetTransferFlag();
        if (file.GetName() == name && (flag == CFile::TRANSFER_NONE || flag == CFile::TRANSFER_COMPLETED))
            return true;
    }
    return false;
}

bool CBackup::RestoresName(int partition, const wxString& name) const
{
    return std::any_of(m_restoreFiles.begin(), m_restoreFiles.end(),
                       [&](const SRestoreFile& file) { return file.partition == partition && file.name == name; });
}

wxString CBackup::DescribeGoneFiles() const
{
    // A download that failed at its end may have left the file whole: the session reads the
    // partition again after a failure, and a file it finds there is not gone. A file of the
    // backup comes back with the next restore; one the backup does not hold (added or
    // renamed since) does not, and the user is told so apart.
    wxArrayString restorable;
    wxArrayString notInBackup;
    for (const auto& [location, name] : m_gone) {
        if (HoldsWhole(location.partition, name))
            continue;
        const CPartition* live = GetManager()->GetPartition(location.partition);
        const wxString line = (live ? live->GetName() + ": " : wxString()) + (name.empty() ? wxString("Unnamed") : name);
        (RestoresName(location.partition, name) ? restorable : notInBackup).Add(line);
    }
    if (restorable.empty() && notInBackup.empty())
        return wxString();
    wxString text = "The restore stopped after deleting files to make room for the backup's.";
    if (!restorable.empty())
        text += " The instrument no longer holds:\n" + ListGoneFiles(restorable) + "\n\nRun the restore again to put them back.";
    if (!notInBackup.empty())
        text += (restorable.empty() ? " The instrument no longer holds these files" : "\n\nNor does it hold these files") +
                wxString(", which are not in the backup, so that no restore puts them back:\n") +
                ListGoneFiles(notInBackup);
    return text;
}

// What the instrument holds, with what the partition tells of its content: the CRC where it
// reports one or the file was read back, the time where it compares times, and its kind,
// version and size.
std::vector<CRestorePlan::SFile> CBackup::PresentFiles(const CPartition& live) const
{
    const SPartitionInfo& info = live.GetInfo();
    const uint64_t blockSize = info.eraseBlockSize;
    const bool timed = IsTimed(live);
    std::vector<CRestorePlan::SFile> present;
    for (auto it = live.FilesBegin(); it != live.FilesEnd(); ++it) {
        const CFile& file = *it->second;
        const uint64_t blocks =
            blockSize > 0 ? (static_cast<uint64_t>(std::max(file.GetSize(), 0)) + info.secondProperty + blockSize - 1) / blockSize
                          : 0;
        const auto relinked = m_relinkedHere.find(file.GetFileLocation());
        CRestorePlan::SFile held{file.GetName(), file.GetFileLocation(),
                                 relinked != m_relinkedHere.end() ? relinked->second : HeldCrc(live, file), blocks, 0};
        held.size = file.GetSize() < 0 ? CRestorePlan::kUnknown : file.GetSize();
        held.time = timed ? SecondsOf(file.GetTime()) : CRestorePlan::kUnknown;
        held.kind = file.GetType().ToInt();
        held.version = file.GetVersion();
        present.push_back(held);
    }
    return present;
}

int64_t CBackup::HeldCrc(const CPartition& live, const CFile& file) const
{
    return CrcOf(ReportsCrcs(live) ? file.GetCRC() : m_readBack.Find(file.GetFileLocation()));
}

CRestorePlan::SPartition CBackup::PlanningOf(const CPartition& live, bool fullRestore)
{
    const SPartitionInfo& info = live.GetInfo();
    CRestorePlan::SPartition planned;
    // A model that files sounds by category refuses to move them between banks: within
    // their bank they move, across banks they are sent again.
    planned.moves = fullRestore                                           ? CRestorePlan::MOVES_NONE
                    : Util::ModelPartition(&live).GetFlags().categoryBanks ? CRestorePlan::MOVES_IN_BANK
                                                                           : CRestorePlan::MOVES_ANYWHERE;
    planned.uniqueNames = live.HasUniqueNames();
    planned.freeBlocks = info.usage[SPartitionInfo::USAGE_FREE_BLOCKS];
    if (info.HasFlag(SPartitionInfo::FLAG_DELETED_AWAITS_CLEAN))
        planned.freeBlocks += info.usage[SPartitionInfo::USAGE_DELETED_BLOCKS];
    return planned;
}

CBackup::EResult CBackup::PlanPartitionRestore(const SArchivedPartition& partition, CRestorePlan& plan)
{
    const CPartition* live = GetManager()->GetPartition(partition.partition);
    if (!live)
        return RESULT_STARTED;
    const std::vector<CRestorePlan::SFile>& archived = partition.files;
    const Locations& recorded = partition.recorded;  // each archive file's place as the archive records it
    const CRestorePlan::SPartition planned = PlanningOf(*live, partition.fullRestore);
    Locations places;
    switch (plan.AddPartition(PresentFiles(*live), archived, planned, &places)) {
    case CRestorePlan::PLANNED:
        break;
    case CRestorePlan::TOO_BIG: {
        // What stays of the instrument's files and the free blocks are all the archive's
        // files may take.
        uint64_t needed = 0;
        uint64_t room = planned.freeBlocks;
        for (const CRestorePlan::SFile& file : archived)
            needed += file.blocks;
        for (const CRestorePlan::SFile& file : PresentFiles(*live))
            room += file.blocks;
        ShowTooBig(*live, needed, room);
        return RESULT_TOO_BIG;
    }
    case CRestorePlan::NAME_TWICE:
        ShowArchiveNotValid("duplicates of the " + live->GetName() + " file:\n\n" + plan.GetRefusedNames().front());
        return RESULT_REFUSED;
    case CRestorePlan::PLACE_TWICE:
        ShowArchiveNotValid("two " + live->GetName() + " files for one place:\n\n" +
                                       plan.GetRefusedNames().front() + "\n" + plan.GetRefusedNames().back());
        return RESULT_REFUSED;
    }
    // Files the partition cannot give the place the archive records go where the plan, or
    // the instrument, puts them.
    for (size_t i = 0; i < archived.size(); ++i)
        if (!HasPlace(archived[i].location) && HasPlace(recorded[i]))
            NoteRelocation(recorded[i], places[i], archived[i].name, archived[i].entry);
    return RESULT_STARTED;
}

CBackup::EResult CBackup::ReadArchivedFiles(const CPartition& live, int partition, bool fullRestore,
                                            std::vector<CRestorePlan::SFile>& archived, Locations& recorded,
                                            uint64_t& blocksNeeded)
{
    wxArrayString paths;
    wxArrayString folders;
    FileSystem::ListDir(PartitionFolder(partition), paths, folders);
    paths.Sort();
    std::set<wxString> names;
    const SPartitionInfo& info = live.GetInfo();
    const uint64_t blockSize = info.eraseBlockSize;
    const bool timed = IsTimed(live);
    const bool categoryBanks = Util::ModelPartition(&live).GetFlags().categoryBanks;
    for (const wxString& path : paths) {
        if (IsForeignSystemFile(path))
            continue;
        const CLocalFilePtr file = CLocalFile::Create(path);
        FileStream::EResult status = FileStream::FS_SUCCESS;
        const FileStream::CMetaData* meta = file->GetMetaData(&status);
        if (status != FileStream::FS_SUCCESS || !meta || meta->GetSize() < 0) {
            // Named as the archive names it: the folder it was unpacked into is of no use to
            // the user.
            const wxString entry = path.Mid(m_tempFolder.GetPath().length() + 1);
            Status("Restore failed: Unable to read " + entry);
            ShowBox(m_services.prompt, "Restore Failed",
                    wxString::Format("The file %s of the backup archive %s cannot be read.\n\n%s", entry,
                                     m_archiveName, file->GetErrorMessage()));
            return RESULT_REFUSED;
        }
        // Compared in the form the download gives the instrument.
        const wxString name = Util::DownloadName(wxFileName(path).GetName(), !live.HasUniqueNames());
        if (!fullRestore && !names.insert(name).second) {
            ShowArchiveNotValid("duplicates of the " + live.GetName() + " file:\n\n" + name);
            return RESULT_REFUSED;
        }
        const uint64_t blocks =
            blockSize > 0 ? (static_cast<uint64_t>(meta->GetSize()) + info.secondProperty + blockSize - 1) / blockSize : 0;
        blocksNeeded += blocks;
        // The container stores where the instrument held the file, the place programs name
        // it by. A partition that files its sounds by category takes one only into the bank
        // the model reads from the sound itself: one held in another bank goes anywhere in
        // that bank, and its programs follow it there.
        SFileLocation held(partition, -1, -1);
        if (!Util::ReadContainerPlace(path, &held.bank, &held.location))
            held = SFileLocation(partition, meta->GetBank(), meta->GetLocation());
        const SFileLocation read(partition, meta->GetBank(), meta->GetLocation());
        SFileLocation place = HasPlace(held) ? held : read;
        if (categoryBanks && read.bank >= 0 && read.bank != place.bank)
            place = SFileLocation(partition, read.bank, -1);
        archived.push_back({name, PlaceIn(live, place), CrcOf(meta->GetCRC()), blocks, m_restoreFiles.size()});
        archived.back().size = meta->GetSize();
        archived.back().time = timed ? SecondsOf(FileSystem::GetModificationTime(path)) : CRestorePlan::kUnknown;
        archived.back().kind = meta->GetType().ToInt();
        archived.back().version = meta->GetVersion();
        recorded.push_back(HasPlace(held) ? held : read);
        m_restoreFiles.push_back({file, partition, name});
    }
    return RESULT_STARTED;
}

bool CBackup::FitsPartition(const CPartition& live, uint64_t blocksNeeded)
{
    const SPartitionInfo& info = live.GetInfo();
    int64_t capacity = 0;
    for (const size_t usage : {SPartitionInfo::USAGE_FREE_BLOCKS, SPartitionInfo::USAGE_USED_BLOCKS,
                               SPartitionInfo::USAGE_DELETED_BLOCKS})
        capacity += info.usage[usage];
    if (info.eraseBlockSize == 0 || static_cast<int64_t>(blocksNeeded) <= capacity)
        return true;
    ShowTooBig(live, blocksNeeded, static_cast<uint64_t>(std::max<int64_t>(capacity, 0)));
    return false;
}

void CBackup::ShowTooBig(const CPartition& live, uint64_t blocksNeeded, uint64_t blocksHeld)
{
    Status("Restore failed: Backup archive is too big");
    const Product::CProductBase* model = Product::GetProduct();
    const uint64_t blockSize = live.GetInfo().eraseBlockSize;
    const auto size = [&](uint64_t blocks) {
        return Product::FormatSizeText(static_cast<uint32_t>(std::min<uint64_t>(blocks * blockSize, UINT32_MAX)));
    };
    wxString text = wxString::Format("The contents of the backup archive exceeds the size of the connected "
                                     "instruments %s partition.",
                                     live.GetName());
    text += wxString::Format("\n\nThe backup's %s files need %s on the instrument; the partition holds %s in all, "
                             "so %s more would be needed.",
                             live.GetName(), size(blocksNeeded), size(blocksHeld),
                             size(blocksNeeded - std::min(blocksNeeded, blocksHeld)));
    if (model && model->GetName() == "Ulvo Brallo")
        text += "\n\nAre you trying to restore a Ulvo Brallo Classic using a Ulvo Brallo EX backup archive?"
                "\n\nPlease find the correct archive, and try again.";
    else
        text += "\n\nNothing was changed on the instrument. Please choose a backup archive made on this instrument, "
                "and try again.";
    ShowBox(m_services.prompt, "Backup", text);
}

void CBackup::ShowArchiveNotValid(const wxString& reason)
{
    ShowBox(m_services.prompt, "Backup Archive Not Valid",
            "This Backup Archive appears corrupt and cannot be used for Restore.\n\nReason: Archive contains " + reason +
                "\n");
    Status("Restore failed: Archive extraction error");
}

bool CBackup::IsTimed(const CPartition& live)
{
    return live.GetInfo().HasFlag(SPartitionInfo::FLAG_TIME_COMPARE) && Util::ModelPartition(&live).GetFlags().compareTimes;
}

} // namespace Orsk::FileManager::Feature
