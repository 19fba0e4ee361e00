// The restore: puts an archive back into the instrument. Everything is planned before the
// first command; the commands go out inside one snapshot, so that a refusal before the
// commit leaves the instrument as it was.
#include "orsk/filemanager/feature/restore/restorerun.h"

#include <algorithm>
#include <optional>
#include <set>

#include <wx/filename.h>

#include "orsk/filemanager/endcheck/endcheckwords.h"
#include "orsk/filemanager/endcheck/instrumentstate.h"
#include "orsk/filemanager/feature/backup/archivefolder.h"
#include "orsk/filemanager/feature/backup/backuparchive.h"
#include "orsk/filemanager/feature/backup/backupservices.h"
#include "orsk/filemanager/feature/backup/backupsettings.h"
#include "orsk/filemanager/feature/backup/ibackupcontents.h"
#include "orsk/filemanager/feature/backup/ibackuprunhost.h"
#include "orsk/filemanager/feature/eventsletthrough.h"
#include "orsk/filemanager/feature/progresssteps.h"
#include "orsk/filemanager/feature/restore/archivedheaders.h"
#include "orsk/filemanager/feature/restore/leftbehind.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/progressinfo.h"
#include "orsk/filemanager/util/filenames/namechecks.h"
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
#include "orsk/filemanager/util/transfercheck/localfilebytes.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"
#include "orsk/protocol/instrumenttext.h"
#include "tavik/protocol/filetransfer/dependencyblock.h"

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

bool ReportsCrcs(const CPartition& live) { return live.GetInfo().HasFlag(SPartitionInfo::FLAG_CRC_VALID); }

// The instrument reads none of a file whose checksum fails, as of one an unplug left half
// written: it lists either as broken.
bool IsUnreadable(const CFile& file) { return file.GetFileStatus() == CFile::FILE_BROKEN; }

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

CRestorePlan::SPartition PlanningOf(const CPartition& live, bool fullRestore)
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
    for (size_t bank = 0; bank < info.RealBankCount(); ++bank)
        planned.bankPlaces.push_back(info.banks[bank].size);
    return planned;
}

// The line of the end box for an archive file whose bank the archive's other files fill:
// the file, the bank and what makes room there. One the backup records in another bank is
// sent into its category's bank, which the user must hear of to see why that bank counts.
wxString LeftOutLine(const CPartition& live, const CRestorePlan::SFile& file, const wxString& name,
                     const EndCheck::CEndCheckWords& words, const SFileLocation& recorded)
{
    const SPartitionInfo& info = live.GetInfo();
    const auto bank = static_cast<size_t>(file.location.bank);
    wxString noun = Util::ModelPartition(&live).GetItemNoun();
    if (noun.empty())
        noun = "file";
    const bool labelled =
        file.location.bank >= 0 && bank < info.RealBankCount() && !info.banks[bank].GetLabel().empty();
    const wxString why = labelled && HasPlace(recorded) && recorded.bank != file.location.bank
                             ? wxString::Format("the backup has it in %s, but this instrument takes a %s of its "
                                                "category only into %s; ",
                                                words.Place(recorded), noun, info.banks[bank].GetLabel())
                             : wxString();
    const wxString room = labelled ? wxString::Format("%s is full: delete or move a %s out of %s",
                                                      info.banks[bank].GetLabel(), noun, info.banks[bank].GetLabel())
                                   : wxString::Format("every bank is full: delete a %s", noun);
    return wxString::Format("%s: \"%s\" (%s%s, then run the restore again)", live.GetName(),
                            name.empty() ? wxString("Unnamed") : name, why, room);
}

// Where an archive file was held, where it is sent, and where it stays when the instrument
// still holds it there with its content.
struct SArchivedPlace {
    SFileLocation recorded;
    SFileLocation sent;
    SFileLocation stays;
};

// The container stores where the instrument held the file, the place programs name it by. A
// partition that files its sounds by category takes one only into the bank the model reads
// from the sound itself: one held in another bank stays where it is held with the archive's
// content, else goes anywhere in that bank, and its programs follow it there.
SArchivedPlace PlaceOfArchived(const CPartition& live, int partition, const CArchivedHeaders::SHeader& header,
                               const FileStream::CMetaData& meta)
{
    const SFileLocation held = header.place ? SFileLocation(partition, header.place->first, header.place->second)
                                            : SFileLocation(partition, meta.GetBank(), meta.GetLocation());
    const SFileLocation read(partition, meta.GetBank(), meta.GetLocation());
    SArchivedPlace place{HasPlace(held) ? held : read, {}, SFileLocation(partition, -1, -1)};
    place.sent = PlaceIn(live, place.recorded);
    if (Util::ModelPartition(&live).GetFlags().categoryBanks && read.bank >= 0 && read.bank != place.recorded.bank) {
        place.stays = place.sent;
        place.sent = PlaceIn(live, SFileLocation(partition, read.bank, -1));
    }
    return place;
}

// The files of an unpacked archive's partition folder, in order of their paths.
wxArrayString ArchivedEntries(const wxString& folder)
{
    wxArrayString paths;
    wxArrayString folders;
    FileSystem::ListDir(folder, paths, folders);
    paths.Sort();
    wxArrayString entries;
    for (const wxString& path : paths)
        if (!CArchiveFolder::IsForeignSystemFile(path))
            entries.push_back(path);
    return entries;
}

// Why the instrument would refuse a file of the name in the partition; empty where it takes
// it. It stores names as 8-bit text of its own length, without control characters.
wxString NameRefusal(const CPartition& live, const wxString& name)
{
    const uint32_t longest = live.GetInfo().maxNameLength;
    if (longest > 0 && name.length() > longest)
        return wxString::Format("is longer than the %u characters the instrument takes", longest);
    if (std::any_of(name.begin(), name.end(), [](wxUniChar c) { return c.GetValue() < 0x20 || c.GetValue() == 0x7F; }))
        return "holds a control character, which the instrument does not take";
    if (std::any_of(name.begin(), name.end(), [](wxUniChar c) { return c.GetValue() > 0xFF; }))
        return "holds a letter the instrument cannot store";
    return wxString();
}

bool IsTimed(const CPartition& live)
{
    return live.GetInfo().HasFlag(SPartitionInfo::FLAG_TIME_COMPARE) && Util::ModelPartition(&live).GetFlags().compareTimes;
}

// Refuses the archive whose files need more blocks than the partition can give them.
void ShowTooBig(IBackupRunHost& host, const CPartition& live, uint64_t blocksNeeded, uint64_t blocksHeld)
{
    host.Status("Restore failed: Backup archive is too big");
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
    ShowBox(host.Services().prompt, "Backup", text);
}

// Refuses the archive for the reason, which completes "Archive contains ".
void ShowArchiveNotValid(IBackupRunHost& host, const wxString& reason)
{
    ShowBox(host.Services().prompt, "Backup Archive Not Valid",
            "This Backup Archive appears corrupt and cannot be used for Restore.\n\nReason: Archive contains " + reason +
                "\n");
    host.Status("Restore failed: Archive extraction error");
}

// false (shown) when the archive's files need more blocks than the partition has.
bool FitsPartition(IBackupRunHost& host, const CPartition& live, uint64_t blocksNeeded)
{
    const SPartitionInfo& info = live.GetInfo();
    int64_t capacity = 0;
    for (const size_t usage : {SPartitionInfo::USAGE_FREE_BLOCKS, SPartitionInfo::USAGE_USED_BLOCKS,
                               SPartitionInfo::USAGE_DELETED_BLOCKS})
        capacity += info.usage[usage];
    if (info.eraseBlockSize == 0 || static_cast<int64_t>(blocksNeeded) <= capacity)
        return true;
    ShowTooBig(host, live, blocksNeeded, static_cast<uint64_t>(std::max<int64_t>(capacity, 0)));
    return false;
}

// The weights of the steps of a restore.
constexpr uint32_t kWeightSync = 2;
constexpr uint32_t kWeightVerify = 10;  // unpacking and planning
constexpr uint32_t kWeightTransfer = 100;

} // namespace

ICommandEx& CRestoreRun::Manager() const { return m_host.Manager(); }

void CRestoreRun::Prepare()
{
    m_losses.Clear();
    m_relocations.Clear();
    m_leftBehind.clear();
    m_notRestored = {};
    m_restoreSent = false;
    m_end.Reset();
    CProgressSteps& steps = m_host.Steps();
    steps.Reset();
    steps.AddStep(kWeightSync);
    steps.AddStep(kWeightVerify);
    steps.AddStep(kWeightTransfer);
    m_host.ResetProgress();
    m_host.Status("Synchronizing...");
    m_host.ResetError();
    m_state = STATE_SYNCHRONISING;
}

bool CRestoreRun::IsTransferring() const
{
    return m_state == STATE_RESTORING || m_state == STATE_RELINK_READING || m_state == STATE_RELINKING ||
           m_state == STATE_AWAITING_LIST || m_state == STATE_LISTING_END || m_state == STATE_AWAITING_STOP_LIST ||
           m_state == STATE_LISTING_STOP;
}

void CRestoreRun::Step()
{
    switch (m_state) {
    case STATE_SYNCHRONISING:
    case STATE_READING_BACK:
        // Nothing has changed on the instrument yet.
        if (m_host.Aborted()) {
            m_host.Status(wxString::Format("Restore not completed: %s", m_host.ErrorText()));
            m_host.EndRun();
            return;
        }
        FollowRestore(m_state == STATE_SYNCHRONISING ? StartRestore() : IssueRestore());
        return;
    case STATE_RESTORING:
    case STATE_RELINK_READING:
    case STATE_RELINKING:
        StepTransfers();
        return;
    case STATE_AWAITING_LIST:
        ListForEnd();
        return;
    case STATE_AWAITING_STOP_LIST:
        StopTransfers();
        return;
    case STATE_LISTING_STOP:
        EndStopped(true);
        return;
    case STATE_LISTING_END:
        if (m_host.Aborted()) {
            StopTransfers();
            return;
        }
        CompleteRestore(CheckEnd());
        m_host.EndRun();
        return;
    case STATE_UP_TO_DATE:
        m_host.EndRun();
        return;
    case STATE_IDLE:
        return;
    }
}

void CRestoreRun::StepTransfers()
{
    if (m_host.Aborted()) {
        StopTransfers();
        return;
    }
    const ERelink relink = m_state == STATE_RESTORING        ? StartRelink()
                           : m_state == STATE_RELINK_READING ? RelinkPrograms()
                                                             : RELINK_NOTHING;
    if (relink == RELINK_WAITING)
        return;
    if (relink == RELINK_NOTHING) {
        ListForEnd();
        return;
    }
    m_host.EndRun();
}

// A stop: the instrument, where it is still there, is listed again first, so that the box
// names what it lost compared with before the run, whatever the run heard of its steps.
void CRestoreRun::StopTransfers()
{
    if (m_host.Disconnected() || !m_end.IsBegun()) {
        EndStopped(false);
        return;
    }
    const ICommand::EResult listed = Manager().RefreshAllPartitions();
    if (listed == ICommand::RESULT_NOT_READY) {
        // The session reads what the instrument reported changed first.
        m_state = STATE_AWAITING_STOP_LIST;
        return;
    }
    if (listed != ICommand::RESULT_SUCCESS) {
        EndStopped(false);
        return;
    }
    m_state = STATE_LISTING_STOP;
}

// One box says why the run stopped, what the instrument lacks now and how to get it back;
// the session leaves the failed request's own box to it. A cancel that lost nothing needs
// no box.
void CRestoreRun::EndStopped(bool listed)
{
    const bool cancelled = m_host.UserCancelled();
    const wxString gone = listed ? m_losses.Describe(Manager(), m_end.Before()) : m_losses.Describe(Manager());
    m_host.Status(cancelled ? wxString("Restore cancelled")
                            : wxString::Format("Restore not completed: %s", m_host.ErrorText()));
    // A reason may be a whole sentence already, as the loss of the instrument is.
    wxString reason = m_host.ErrorText();
    if (!reason.EndsWith("."))
        reason += ".";
    wxString text = cancelled ? wxString() : "The restore stopped: " + reason;
    if (!gone.empty())
        text += (text.empty() ? "" : "\n\n") + gone;
    if (!text.empty())
        m_host.ShowError(text, cancelled ? "Restore cancelled" : "Restore not completed");
    m_host.EndRun();
}

void CRestoreRun::FollowRestore(EResult issued)
{
    if (issued != RESULT_STARTED) {
        // Refused or cancelled before the instrument changed: the bar does not stay where the
        // unpacking and planning left it, as if the run went on.
        m_host.ResetProgress();
        m_host.EndRun();
        return;
    }
    if (m_state != STATE_UP_TO_DATE)
        return;
    // Nothing to send; an earlier run that stopped may still have left sounds where they went
    // with programs that name their old places.
    const ERelink relink = StartRelink();
    if (relink == RELINK_WAITING)
        return;
    // The session has just listed every partition: the end is checked on that listing.
    if (relink == RELINK_NOTHING)
        CompleteRestore(CheckEnd());
    m_host.EndRun();
}

CRestoreRun::EResult CRestoreRun::StartRestore()
{
    if (const EResult unpacked = UnpackAndConfirm())
        return unpacked;
    m_host.Status("Preparing restore...");
    m_numberedPartitions = BackedUpPartitions(m_host.TempPath());
    if (const EResult read = ReadArchivedPartitions())
        return read;
    if (m_numberedPartitions.empty())
        m_numberedPartitions = NumberingOfProgramsPlayed();
    if (const EResult asked = AskLeftBehind())
        return asked;
    m_readBack.Clear();
    const Locations reads = FilesToReadBack();
    if (reads.empty())
        return IssueRestore();
    const ICommand::EResult result = Manager().UploadToSink(reads, &m_readBack);
    if (result != ICommand::RESULT_SUCCESS) {
        const wxString text = wxString::Format("Unable to restore: %s", Manager().GetResultText(result));
        m_host.Status(text);
        m_host.ShowError(ICommand::BoxText(Manager().GetErrorDetail(), text), "Restore Failed");
        return RESULT_REFUSED;
    }
    m_host.Status("Comparing the instrument's files with the backup...");
    m_state = STATE_READING_BACK;
    return RESULT_STARTED;
}

CRestoreRun::EResult CRestoreRun::UnpackAndConfirm()
{
    if (!m_host.ClearTempFolder()) {
        // The folder is the program's own, not one the user chose or would look for.
        m_host.Status("Restore failed: Unable to clear the computer's temporary folder");
        return RESULT_FOLDER_ERROR;
    }
    const EExtracted extracted = m_host.ExtractArchive();
    if (extracted == EXTRACT_CANCELLED) {
        m_host.Status("Restore not completed: Cancelled");
        m_host.ResetProgress();
        return RESULT_CANCELLED;
    }
    if (extracted != EXTRACTED) {
        // An archive the model refuses unpacked well: the status says why it was refused.
        const wxString& refusal = m_host.ArchiveRefusal();
        m_host.Status("Restore failed: " + (refusal.empty() ? wxString("Archive extraction error") : refusal));
        return RESULT_ARCHIVE_ERROR;
    }
    // The dialog lets events through: the instrument may have gone while it was shown.
    IBackupContents* contents = m_host.Services().contents;
    CEventsLetThrough dialog(m_host);
    const bool confirmed = !contents || contents->ConfirmRestore(m_host.ArchivePath(), m_host.TempPath());
    dialog.End();
    if (!confirmed || m_host.Disconnected()) {
        m_host.Status("Restore not completed: Cancelled");
        m_host.ResetProgress();
        return RESULT_CANCELLED;
    }
    return RESULT_STARTED;
}

CRestoreRun::EResult CRestoreRun::ReadArchivedPartitions()
{
    m_restoreFiles.Clear();
    m_archivedPartitions.clear();
    for (const SBackupSettings::SPartitionEntry& entry : m_host.Settings().partitions) {
        const CPartition* live = Manager().GetPartition(entry.index);
        if (!live || !FileSystem::DirExists(m_folder.PartitionFolder(entry.index)))
            continue;
        SArchivedPartition archived{entry.index, entry.fullRestore, {}, {}};
        uint64_t blocksNeeded = 0;
        if (const EResult read = ReadArchivedFiles(*live, entry.index, entry.fullRestore, archived.files,
                                                   archived.recorded, blocksNeeded))
            return read;
        if (!FitsPartition(m_host, *live, blocksNeeded))
            return RESULT_TOO_BIG;
        m_archivedPartitions.push_back(std::move(archived));
    }
    return RESULT_STARTED;
}

// An archive of an earlier version does not say how its unit numbered its partitions. A unit
// of an older system may lack one of this instrument's partitions, and number those after it
// one less: the archive has no folder of it then (nor of a partition left empty, or not
// backed up). The numbering under which more of the programs' entries find their sounds in
// the archive is taken, this instrument's own where none finds more.
std::vector<wxString> CRestoreRun::NumberingOfProgramsPlayed() const
{
    std::vector<wxString> own;
    for (int partition = 0; partition < Manager().GetPartitionCount(); ++partition) {
        const CPartition* live = Manager().GetPartition(partition);
        own.push_back(live ? live->GetName() : wxString());
    }
    size_t best = EntriesFound(own);
    std::vector<wxString> numbering;
    for (size_t lacked = 0; lacked < own.size(); ++lacked) {
        if (FileSystem::DirExists(m_folder.PartitionFolder(static_cast<int>(lacked))))
            continue;
        std::vector<wxString> without = own;
        without.erase(without.begin() + static_cast<std::ptrdiff_t>(lacked));
        if (const size_t found = EntriesFound(without); found > best) {
            best = found;
            numbering = std::move(without);
        }
    }
    return numbering;
}

size_t CRestoreRun::EntriesFound(const std::vector<wxString>& numbering) const
{
    size_t found = 0;
    for (const SArchivedPartition& programs : m_archivedPartitions) {
        const CPartition* live = Manager().GetPartition(programs.partition);
        if (!live || !live->GetInfo().HasFlag(SPartitionInfo::FLAG_DEPENDENCIES))
            continue;
        for (const CRestorePlan::SFile& program : programs.files) {
            const std::optional<std::vector<uint8_t>> data = Util::ReadLocalFileBytes(m_restoreFiles[program.entry].file);
            const auto entries = data ? Tavik::Protocol::FileTransfer::DependenciesInData(*data) : std::nullopt;
            for (const ICommand::SDepSpec& entry : entries.value_or(std::vector<ICommand::SDepSpec>())) {
                if (entry.partition < 0 || static_cast<size_t>(entry.partition) >= numbering.size())
                    continue;
                const wxString& name = numbering[static_cast<size_t>(entry.partition)];
                const wxString sound = Protocol::FromInstrumentText(entry.GetName());
                for (const SArchivedPartition& sounds : m_archivedPartitions) {
                    const CPartition* held = Manager().GetPartition(sounds.partition);
                    if (!held || held->GetName() != name)
                        continue;
                    for (size_t i = 0; i < sounds.files.size(); ++i) {
                        const bool byPlace = entry.depType == ICommand::SDepSpec::DEP_BY_LOCATION;
                        if (byPlace ? sounds.recorded[i].bank == entry.bank && sounds.recorded[i].location == entry.location
                                    : sounds.files[i].name == sound) {
                            ++found;
                            break;
                        }
                    }
                }
            }
        }
    }
    return found;
}

CRestoreRun::EResult CRestoreRun::AskLeftBehind()
{
    std::vector<wxString> restored;
    for (const SBackupSettings::SPartitionEntry& entry : m_host.Settings().partitions)
        restored.push_back(m_folder.PartitionFolder(entry.index));
    m_leftBehind = FilesWithoutPartition(m_host.TempPath(), restored);
    if (m_leftBehind.empty())
        return RESULT_STARTED;
    const wxString unplaced = "The instrument has no place for these files of the backup: no partition the restore "
                              "fills here takes them, so they cannot go back.\n" +
                              ListLines(m_leftBehind);
    Prompt::IPrompt* prompt = m_host.Services().prompt;
    if (!prompt) {
        // Nobody can be asked whether the rest may go back without them, and nobody cancelled:
        // the restore is refused for what it would leave behind.
        m_host.Status("Restore failed: Files of the backup have no place on this instrument");
        m_host.ShowError(unplaced + "\n\nNothing was changed on the instrument.", "Restore Failed");
        m_host.ResetProgress();
        return RESULT_REFUSED;
    }
    Prompt::SMessage question;
    question.caption = "Restore";
    question.text = unplaced + "\n\nRestore the rest of the backup? No leaves the instrument as it is.";
    question.buttons = Prompt::BUTTONS_YES_NO;
    question.icon = Prompt::ICON_WARNING;
    question.noDefault = true;
    if (prompt->ShowMessage(question) != Prompt::ANSWER_YES || m_host.Disconnected()) {
        m_host.Status("Restore not completed: Cancelled");
        m_host.ResetProgress();
        return RESULT_CANCELLED;
    }
    return RESULT_STARTED;
}

CRestoreRun::Locations CRestoreRun::FilesToReadBack() const
{
    Locations reads;
    for (const SArchivedPartition& archived : m_archivedPartitions) {
        const CPartition* live = Manager().GetPartition(archived.partition);
        if (!live || ReportsCrcs(*live))
            continue;
        // A program relinked on the instrument to sounds of other names has another size:
        // the block in its data that names them changed.
        const bool relinkable = live->GetInfo().HasFlag(SPartitionInfo::FLAG_DEPENDENCIES);
        for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
            const CFile& file = *it->second;
            // A file the instrument cannot read would stop the reads at it: it is replaced.
            if (file.GetSize() < 0 || IsUnreadable(file))
                continue;
            if (std::any_of(archived.files.begin(), archived.files.end(), [&](const CRestorePlan::SFile& kept) {
                    return kept.name == file.GetName() && (relinkable || kept.size == file.GetSize());
                }))
                reads.push_back(file.GetFileLocation());
        }
    }
    return reads;
}

// Where each archive file ends once the plan has run, as a trial plan of every partition
// puts it.
CRestoreRun::SArchivedEnds CRestoreRun::ArchivedEndsOfPlan() const
{
    SArchivedEnds ends;
    for (const SArchivedPartition& archived : m_archivedPartitions) {
        const CPartition* live = Manager().GetPartition(archived.partition);
        CRestorePlan trial;
        Locations places;
        if (!live || trial.AddPartition(PresentFiles(*live), archived.files, PlanningOf(*live, archived.fullRestore),
                                        &places) != CRestorePlan::PLANNED)
            continue;
        for (size_t i = 0; i < archived.files.size(); ++i) {
            const SArchivedEnd end{&archived.files[i], places[i]};
            ends.byRecorded[archived.recorded[i]] = end;
            ends.byName.emplace(std::make_pair(archived.partition, archived.files[i].name), end);
        }
    }
    return ends;
}

CRestoreRun::EResult CRestoreRun::IssueRestore()
{
    FindRelinkedPrograms();
    m_end.Begin(EndCheck::CInstrumentState::Read(Manager()));
    CRestorePlan plan;
    for (const SArchivedPartition& archived : m_archivedPartitions)
        if (const EResult planned = PlanPartitionRestore(archived, plan))
            return planned;
    NoteUnreadable(plan);
    m_host.Steps().NextStep();
    m_state = STATE_UP_TO_DATE;

    if (!Manager().BeginSnapshot()) {
        m_host.ShowError("The system seems busy. Please re-connect USB and try again.", "Restore Failed");
        m_host.Status("Unable to restore: FileManager seems busy. Please re-connect USB cable and try again.");
        return RESULT_BUSY;
    }
    ICommand::EResult refused = ICommand::RESULT_SUCCESS;
    for (const CRestorePlan::SCommand& command : plan.GetCommands()) {
        refused = IssueRestoreCommand(command);
        if (refused != ICommand::RESULT_SUCCESS)
            break;
    }
    if (refused != ICommand::RESULT_SUCCESS) {
        Manager().RollbackSnapshot();
        m_losses.ForgetDeletes();
        return RESULT_REFUSED;
    }
    Manager().CommitSnapshot();
    m_restoreSent = !plan.IsEmpty();
    if (m_restoreSent)
        m_state = STATE_RESTORING;
    return RESULT_STARTED;
}

void CRestoreRun::NoteUnreadable(const CRestorePlan& plan)
{
    for (const CRestorePlan::SUnreadable& unreadable : plan.GetUnreadable()) {
        const SFileLocation& place = unreadable.file.location;
        const CPartition* live = Manager().GetPartition(place.partition);
        const wxString line = (live ? live->GetName() : wxString("Unknown")) + ": \"" +
                              (unreadable.file.name.empty() ? wxString("Unnamed") : unreadable.file.name) + "\"";
        if (unreadable.kept)
            m_end.Kept(place);
        (unreadable.kept ? m_notRestored.unreadableKept : m_notRestored.unreadableDeleted).Add(line);
    }
}

bool CRestoreRun::RestoresName(int partition, const wxString& name) const
{
    return m_restoreFiles.Holds(partition, name);
}

wxString CRestoreRun::DescribeGoneFiles() const { return m_losses.Describe(Manager()); }

// What the instrument holds, with what the partition tells of its content: the CRC where it
// reports one or the file was read back, the time where it compares times, and its kind,
// version and size.
std::vector<CRestorePlan::SFile> CRestoreRun::PresentFiles(const CPartition& live) const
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
        held.unreadable = IsUnreadable(file);
        present.push_back(held);
    }
    return present;
}

int64_t CRestoreRun::HeldCrc(const CPartition& live, const CFile& file) const
{
    return CrcOf(ReportsCrcs(live) ? file.GetCRC() : m_readBack.Find(file.GetFileLocation()));
}

CRestoreRun::EResult CRestoreRun::PlanPartitionRestore(const SArchivedPartition& partition, CRestorePlan& plan)
{
    const CPartition* live = Manager().GetPartition(partition.partition);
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
        ShowTooBig(m_host, *live, needed, room);
        return RESULT_TOO_BIG;
    }
    case CRestorePlan::NAME_TWICE:
        ShowArchiveNotValid(m_host, "duplicates of the " + live->GetName() + " file:\n\n" + plan.GetRefusedNames().front());
        return RESULT_REFUSED;
    case CRestorePlan::PLACE_TWICE:
        ShowArchiveNotValid(m_host, "two " + live->GetName() + " files for one place:\n\n" +
                                       plan.GetRefusedNames().front() + "\n" + plan.GetRefusedNames().back());
        return RESULT_REFUSED;
    }
    // Files the partition cannot give the place the archive records go where the plan, or
    // the instrument, puts them; one still held there stays and has not moved. One left out
    // goes nowhere, and the end says why.
    const std::vector<CRestorePlan::SFile>& leftOut = plan.GetLeftOut();
    for (size_t i = 0; i < archived.size(); ++i) {
        const bool out = std::any_of(leftOut.begin(), leftOut.end(), [&](const CRestorePlan::SFile& file) {
            return file.entry == archived[i].entry;
        });
        m_end.Planned(archived[i].entry, out ? std::nullopt : std::optional(places[i]));
        if (out)
            m_leftBehind.Add(LeftOutLine(*live, archived[i], m_restoreFiles[archived[i].entry].name,
                                         EndCheck::CEndCheckWords(m_end.Before()), recorded[i]));
        else if (!HasPlace(archived[i].location) && HasPlace(recorded[i]) &&
                 (places[i].bank != recorded[i].bank || places[i].location != recorded[i].location))
            m_relocations.Note(recorded[i], places[i], archived[i].name, archived[i].entry);
    }
    return RESULT_STARTED;
}

CRestoreRun::EResult CRestoreRun::ReadArchivedFiles(const CPartition& live, int partition, bool fullRestore,
                                            std::vector<CRestorePlan::SFile>& archived, Locations& recorded,
                                            uint64_t& blocksNeeded)
{
    const wxArrayString entries = ArchivedEntries(m_folder.PartitionFolder(partition));
    std::set<wxString> names;
    const SPartitionInfo& info = live.GetInfo();
    const uint64_t blockSize = info.eraseBlockSize;
    const bool timed = IsTimed(live);
    CArchivedHeaders headers;
    headers.Read(entries);
    for (const wxString& path : entries) {
        const CArchivedHeaders::SHeader& header = *headers.Find(path);
        const CLocalFilePtr file = header.file;
        FileStream::EResult status = FileStream::FS_SUCCESS;
        const FileStream::CMetaData* meta = file->GetMetaData(&status);
        if (status != FileStream::FS_SUCCESS || !meta || meta->GetSize() < 0) {
            // Named as the archive names it: the folder it was unpacked into is of no use to
            // the user.
            const wxString entry = Util::ShownEntryPath(path.Mid(m_host.TempPath().length() + 1));
            m_host.Status("Restore failed: Unable to read " + entry);
            ShowBox(m_host.Services().prompt, "Restore Failed",
                    wxString::Format("The file %s of the backup archive %s cannot be read.\n\n%s", entry,
                                     m_host.ArchiveName(), file->GetErrorMessage()));
            return RESULT_REFUSED;
        }
        // Compared in the form the download gives the instrument.
        const wxString name = Util::DownloadName(wxFileName(path).GetName(), !live.HasUniqueNames());
        // The instrument would refuse the name only once the deletes before its file ran.
        if (const wxString refused = NameRefusal(live, name); !refused.empty()) {
            m_host.Status("Restore failed: A file of the backup has a name the instrument does not take");
            ShowBox(m_host.Services().prompt, "Restore Failed",
                    wxString::Format("The backup archive %s cannot be restored: its %s file \"%s\" %s.\n\n"
                                     "Nothing was changed on the instrument.",
                                     m_host.ArchiveName(), live.GetName(), name, refused));
            return RESULT_REFUSED;
        }
        if (!fullRestore && !names.insert(name).second) {
            ShowArchiveNotValid(m_host, "duplicates of the " + live.GetName() + " file:\n\n" + name);
            return RESULT_REFUSED;
        }
        const uint64_t blocks =
            blockSize > 0 ? (static_cast<uint64_t>(meta->GetSize()) + info.secondProperty + blockSize - 1) / blockSize : 0;
        blocksNeeded += blocks;
        const SArchivedPlace place = PlaceOfArchived(live, partition, header, *meta);
        archived.push_back({name, place.sent, CrcOf(meta->GetCRC()), blocks, m_restoreFiles.Count()});
        archived.back().held = place.stays;
        archived.back().size = meta->GetSize();
        archived.back().time = timed ? SecondsOf(FileSystem::GetModificationTime(path)) : CRestorePlan::kUnknown;
        archived.back().kind = meta->GetType().ToInt();
        archived.back().version = meta->GetVersion();
        recorded.push_back(place.recorded);
        m_restoreFiles.Add(file, partition, name);
    }
    return RESULT_STARTED;
}

ICommand::EResult CRestoreRun::IssueRestoreCommand(const CRestorePlan::SCommand& command)
{
    ICommand::EResult result = ICommand::RESULT_SUCCESS;
    const char* what = "";
    switch (command.kind) {
    case CRestorePlan::SCommand::DELETE:
        result = Manager().Delete(command.first);
        what = " (Delete)";
        for (size_t i = 0; i < command.first.size(); ++i)
            m_losses.Deleting(command.first[i], command.names[i], command.makesRoom);
        break;
    case CRestorePlan::SCommand::SWAP:
        result = Manager().Swap(command.first, command.second);
        what = " (Swap)";
        break;
    case CRestorePlan::SCommand::MOVE:
        result = Manager().Move(command.first, command.second);
        what = " (Move)";
        break;
    case CRestorePlan::SCommand::DOWNLOAD: return IssueDownload(command.file);
    }
    if (result != ICommand::RESULT_SUCCESS) {
        const wxString text = wxString::Format("Unable to restore: %s", Manager().GetResultText(result));
        m_host.ShowError(text + "\n\n" + Manager().GetErrorDetail() + what, "Restore Error");
        m_host.Status(text);
        m_host.ShowError(Manager().GetResultText(result), "Restore Failed");
    }
    return result;
}

ICommand::EResult CRestoreRun::IssueDownload(const CRestorePlan::SFile& file)
{
    CLocalFileCollection one;
    one.Add(m_restoreFiles[file.entry].file);
    // The archive's names are the ones the instrument held when it was backed up.
    SDownloadTarget target(file.location);
    target.namesFromInstrument = true;
    target.numberedPartitions = m_numberedPartitions;
    const ICommand::EResult result = Manager().Download(target, one, ICommand::REPLACE_NONE);
    if (result == ICommand::RESULT_SUCCESS)
        NoteQueuedPlace(file);
    if (result == ICommand::RESULT_SUCCESS || result == ICommand::RESULT_UP_TO_DATE)
        return ICommand::RESULT_SUCCESS;
    ShowDownloadRefused(file, result);
    return result;
}

void CRestoreRun::ShowDownloadRefused(const CRestorePlan::SFile& file, ICommand::EResult result)
{
    // The user hears which file could not go back by the name the instrument gave it, not by
    // the escaped name it has in the archive or the folder it was unpacked into.
    const CRestoreFiles::SFile& restored = m_restoreFiles[file.entry];
    const wxString own = restored.name.empty() ? wxString("Unnamed") : restored.name;
    const wxFileName local(restored.file->GetFullPath());
    wxString detail = Manager().GetErrorDetail();
    detail.Replace(m_host.TempPath() + wxFileName::GetPathSeparator(), wxEmptyString);
    detail.Replace(local.GetFullName(), own);
    detail.Replace(local.GetName(), own);
    const CPartition* live = Manager().GetPartition(restored.partition);
    const wxString text = wxString::Format("Unable to restore: %s", Manager().GetResultText(result));
    wxString box = text + "\n\nFile: " + (live ? live->GetName() + ": " : wxString()) + "\"" + own + "\"";
    if (!detail.empty())
        box += "\n\n" + detail;
    box += "\n\nNothing was changed on the instrument.";
    if (result == ICommand::RESULT_UNSUPPORTED_VERSION || result == ICommand::RESULT_WRONG_TYPE)
        box += " The backup archive was made on an instrument that takes this file: update this instrument's OS "
               "and run the restore again, or choose a backup archive made on this instrument.";
    m_host.Status(text);
    m_host.ShowError(box, "Restore Failed");
}

// The download planner gives the file its place as the download is queued, and the live
// partition shows it there at once.
void CRestoreRun::NoteQueuedPlace(const CRestorePlan::SFile& file)
{
    if (file.location.bank >= 0 && file.location.location >= 0)
        return;
    const CPartition* live = Manager().GetPartition(file.location.partition);
    if (!live)
        return;
    for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it)
        if (it->second->GetTransferFlag() == CFile::TRANSFER_QUEUED && it->second->GetName() == file.name) {
            m_relocations.Place(file.entry, it->second->GetFileLocation());
            m_end.Sent(file.entry, it->second->GetFileLocation());
        }
}

void CRestoreRun::OnDone(const SProgressInfo& info)
{
    if (m_state != STATE_RESTORING)
        return;
    if (info.result != RESULT_KIND_SUCCESS) {
        // A cancelled download is cleaned up by the session; a failed one may stay half written.
        if (info.operation == OPERATION_DOWNLOAD && info.result != RESULT_KIND_CANCELLED)
            NoteDownloadFailed(info);
    } else if (info.operation == OPERATION_DELETE) {
        m_losses.Deleted(info.location.partition);
    } else if (info.operation == OPERATION_DOWNLOAD) {
        NoteDownloaded(info);
    }
}

void CRestoreRun::NoteDownloadFailed(const SProgressInfo& info)
{
    const size_t entry = m_restoreFiles.Find(info.detail);
    if (entry != CRestoreFiles::kNone && HasPlace(info.location))
        m_losses.HalfWritten(info.location, m_restoreFiles[entry].name);
}

void CRestoreRun::NoteDownloaded(const SProgressInfo& info)
{
    const size_t entry = m_restoreFiles.Find(info.detail);
    if (entry != CRestoreFiles::kNone) {
        // Where the instrument put a file it would not take at its recorded place.
        m_relocations.Place(entry, info.location);
        m_end.Sent(entry, info.location);
    }
    m_losses.Arrived(info.location, entry != CRestoreFiles::kNone ? m_restoreFiles[entry].name : wxString());
}

} // namespace Orsk::FileManager::Feature

