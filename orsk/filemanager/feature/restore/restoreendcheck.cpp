// The restore's end: once its last step is done the instrument is listed again and compared
// with the end the archive says it must hold; only an instrument that holds it is a restore
// that went through.
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "orsk/filemanager/endcheck/endcheck.h"
#include "orsk/filemanager/endcheck/endcheckwords.h"
#include "orsk/filemanager/endcheck/instrumentstate.h"
#include "orsk/filemanager/feature/backup/backupservices.h"
#include "orsk/filemanager/feature/backup/ibackuprunhost.h"
#include "orsk/filemanager/feature/featurebase.h"
#include "orsk/filemanager/feature/restore/leftbehind.h"
#include "orsk/filemanager/feature/restore/restorerun.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/transfercheck/localfilebytes.h"
#include "orsk/filestream/metadata.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "tavik/protocol/filetransfer/dependencyblock.h"

namespace Orsk::FileManager::Feature {

using Protocol::FileTransfer::SFileLocation;
using Protocol::FileTransfer::SPartitionInfo;
using Tavik::Protocol::FileTransfer::SDepSpec;

namespace {

// The archive file as the instrument must list it: its name, kind, version and content.
CRestoreEnd::SArchived Archived(const CRestorePlan::SFile& file, const SFileLocation& recorded, const CLocalFilePtr& local)
{
    CRestoreEnd::SArchived archived;
    archived.recorded = recorded;
    archived.sent = file.location;
    archived.entry = file.entry;
    archived.file.name = file.name;
    if (const FileStream::CMetaData* meta = local->GetMetaData())
        archived.file.kind = meta->GetType();
    archived.file.version = file.version;
    // -1 marks a checksum as unknown, and CRestoreEnd then falls back to comparing places. Going
    // through uint32_t keeps the 32 bits as they are: 0xFFFFFFFE becomes -2. A real checksum of
    // 0xFFFFFFFF becomes -1 too and so counts as unknown.
    archived.file.crc = file.crc == CRestorePlan::kUnknownCrc ? -1 : static_cast<int32_t>(static_cast<uint32_t>(file.crc));
    archived.file.size = file.size == CRestorePlan::kUnknown ? -1 : static_cast<int32_t>(file.size);
    return archived;
}

// The list the archive's program names its sounds by in its data; none where its data names
// none, and the instrument is not told what it plays.
std::optional<std::vector<SDepSpec>> EntriesOf(const CLocalFilePtr& local)
{
    // A file whose bytes cannot be read gives none as well, so its entries are treated as not
    // reported.
    const std::optional<std::vector<uint8_t>> data = Util::ReadLocalFileBytes(local);
    return data ? Tavik::Protocol::FileTransfer::DependenciesInData(*data) : std::nullopt;
}

} // namespace

// Asks for a fresh listing of all partitions and leaves one of three outcomes: not ready, the run
// waits in STATE_AWAITING_LIST; refused for another reason, the run ends with an error; accepted,
// it goes on in STATE_LISTING_END.
void CRestoreRun::ListForEnd()
{
    const ICommand::EResult refused = Manager().RefreshAllPartitions();
    if (refused == ICommand::RESULT_NOT_READY) {
        // The session reads what the instrument reported changed (the programs just
        // relinked): its queue ends with a ready state, and the listing follows it.
        m_state = STATE_AWAITING_LIST;
        return;
    }
    if (refused != ICommand::RESULT_SUCCESS) {
        const wxString text = "Restore not completed: the instrument could not be listed again to check what the "
                              "restore left: " +
                              Manager().GetResultText(refused);
        // Without a new listing there is nothing to compare, so the run is reported as not
        // completed even though its steps are done.
        m_host.Status(text);
        m_host.ShowError(text, "Restore Failed");
        m_host.EndRun();
        return;
    }
    m_host.Status("Checking the instrument...");
    m_state = STATE_LISTING_END;
}

// Builds the list of archive files as the instrument should now hold them, notes the programs
// whose sound was left out, and compares the instrument with the end made from that list. m_end
// must have been begun, as its state from before the run is read here.
EndCheck::CEndCheckResult CRestoreRun::CheckEnd()
{
    std::set<int32_t> restored;
    std::vector<CRestoreEnd::SArchived> archive;
    for (const SArchivedPartition& partition : m_archivedPartitions) {
        // Entered even for a partition without archive files: Make then expects the files the
        // instrument had there to be gone, except those noted as kept.
        restored.insert(partition.partition);
        const CPartition* live = Manager().GetPartition(partition.partition);
        // Where the partition is not there or does not report dependencies, no entries are set,
        // and both PlayingLeftOut and Make pass over the entries of its programs.
        const bool lists = live && live->GetInfo().HasFlag(SPartitionInfo::FLAG_DEPENDENCIES);
        for (size_t i = 0; i < partition.files.size(); ++i) {
            const CRestorePlan::SFile& file = partition.files[i];
            const CLocalFilePtr& local = m_restoreFiles[file.entry].file;
            // The recorded places run parallel to the files, so the same index must serve both.
            CRestoreEnd::SArchived archived = Archived(file, partition.recorded[i], local);
            // A program relinked earlier was kept as it is, its bytes its own, because the plan
            // judged that its list as the instrument held it plays the archive's sounds: that
            // list must still find them where the restore leaves them.
            const bool kept = m_relinkedHere.count(file.location) != 0;
            bool rewritten = kept;
            if (kept && lists) {
                // If the instrument reported no list for the program before the run, its entries
                // stay unreported and are not checked.
                if (const EndCheck::SListedFile* held = m_end.Before().At(file.location); held && held->entriesReported) {
                    archived.file.entriesReported = true;
                    archived.file.entries = held->entries;
                    archived.entriesAsHeld = true;
                }
            }
            std::optional<std::vector<SDepSpec>> entries = lists && !kept ? EntriesOf(local) : std::nullopt;
            if (entries) {
                // Renumber changes the entries in place, so the archive's own numbers are copied
                // first to be compared with row by row; this relies on it keeping the number and
                // order of rows.
                const std::vector<SDepSpec> own = *entries;
                Renumber(*entries);
                archived.file.entriesReported = true;
                archived.file.entries = *entries;
                // The download writes the partitions' numbers into the program's data.
                for (size_t row = 0; row < own.size(); ++row)
                    rewritten = rewritten || own[row].partition != (*entries)[row].partition;
            }
            // The archive file's checksum and size no longer describe what the instrument holds,
            // so both are marked unknown; name, kind and version stay set.
            if (rewritten) {
                archived.file.crc = -1;
                archived.file.size = -1;
            }
            archive.push_back(archived);
        }
    }
    const EndCheck::CEndCheckWords words(m_end.Before());
    // Emptied first, so that checking again does not repeat the lines.
    m_notRestored.playingLeftOut.clear();
    for (const auto& [program, sound] : m_end.PlayingLeftOut(archive)) {
        const int32_t partition = archive[sound].recorded.partition;
        m_notRestored.playingLeftOut.Add(words.CapitalNoun(archive[program].recorded.partition) + " \"" +
                             archive[program].file.name + "\": its " + words.Noun(partition) + " \"" +
                             archive[sound].file.name + "\"");
    }
    return EndCheck::CEndCheck::Check(Manager(), m_end.Make(restored, archive));
}

// Turns the result of the check and the notes of the run into one status line and, where there is
// something to tell, one message made of paragraphs.
void CRestoreRun::CompleteRestore(const EndCheck::CEndCheckResult& end)
{
    // Relinking programs counts as sending, so a run that sent no file but relinked one program is
    // not called up to date.
    const bool sent = m_restoreSent || m_relocations.GetRelinked() > 0;
    // The first case that holds gives the status, so the order ranks them: an end that differs
    // outweighs everything, and files left behind are named before an end that was only partly
    // checked.
    m_host.Status(!end.IsEqual()          ? wxString("Restore failed: The instrument does not hold what the restore was "
                                                     "to leave.")
                  : !m_leftBehind.empty() ? wxString("Restore completed, but some files of the backup were not restored.")
                  : !m_notRestored.unreadableKept.empty() || !m_notRestored.unreadableDeleted.empty()
                      ? wxString("Restore completed, but files the instrument cannot read were not restored.")
                  : !end.IsFullyChecked() ? wxString("Restore completed, but part of what it left could not be checked.")
                  : sent                  ? wxString("Restore completed successfully.")
                                          : wxString("Restore completed: Instrument is up to date."));
    m_host.ReportProgress(100);
    wxString text = end.IsEqual() ? wxString() : CFeatureBase::EndDiffers(end);
    // Puts a blank line between paragraphs but none before the first.
    const auto paragraph = [&text](const wxString& more) { text += (text.empty() ? "" : "\n\n") + more; };
    if (sent && !m_relocations.IsEmpty())
        paragraph(m_relocations.Describe(Manager()));
    if (!m_leftBehind.empty())
        paragraph("These files of the backup were not restored, as the instrument has no place for them:\n" +
                  ListLines(m_leftBehind));
    if (!m_notRestored.playingLeftOut.empty())
        paragraph("These now play nothing where they played a file that was not restored:\n" +
                  ListLines(m_notRestored.playingLeftOut));
    if (!m_notRestored.unreadableKept.empty())
        paragraph("The instrument cannot read these files, and the backup lacks them, so they were left as they "
                  "are: delete each, or send it again from a copy of your own:\n" +
                  ListLines(m_notRestored.unreadableKept));
    if (!m_notRestored.unreadableDeleted.empty())
        paragraph("The instrument could not read these files, and the backup lacks them: they were deleted to make "
                  "room for the backup's files:\n" +
                  ListLines(m_notRestored.unreadableDeleted));
    // An end that differs already has its text at the top, so this adds the unchecked part only to
    // an end that is equal.
    if (end.IsEqual() && !end.IsFullyChecked())
        paragraph(end.Text());
    // With nothing to tell, the status line is the only report.
    if (text.empty())
        return;
    // The notes gathered above are shown with the error, in the same message, and the prompt below
    // is not needed for it.
    if (!end.IsEqual()) {
        m_host.ShowError(text, "Restore Failed");
        return;
    }
    // Without a prompt the paragraphs are dropped and only the status line remains.
    Prompt::IPrompt* prompt = m_host.Services().prompt;
    if (!prompt)
        return;
    Prompt::SMessage message;
    message.caption = "Restore";
    message.text = text;
    // Relocated sounds alone do not call for a warning: a text that tells only of them keeps the
    // information icon.
    const bool allBack = m_leftBehind.empty() && m_notRestored.unreadableKept.empty() &&
                         m_notRestored.unreadableDeleted.empty() && end.IsFullyChecked();
    message.icon = allBack ? Prompt::ICON_INFORMATION : Prompt::ICON_WARNING;
    prompt->ShowMessage(message);
}

} // namespace Orsk::FileManager::Feature
