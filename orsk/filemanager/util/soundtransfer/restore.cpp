/*
 * Brings missing sounds from the Sound Library to the instrument as one run, held in m_run.
 * Restore finds the sources, asks about deletes and queues the downloads; once none is
 * outstanding, Advance has SendFetched check the sounds, make room and send them. Session states
 * come back through OnSessionState and OnSessionIdle and lead to a new listing, which FinishRun
 * compares with the expected end. Download and conversion callbacks feed the same run and finish
 * by calling Advance, which acts only when the phase allows it. The size and suggestion methods
 * also work without a run.
 */
#include "orsk/filemanager/util/soundtransfer/restore.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/transfercheck/dependencies.h"
#include "orsk/filemanager/util/transfercheck/downloadchecks.h"
#include "orsk/filemanager/util/transfercheck/irestore.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"
#include "orsk/filemanager/util/soundtransfer/sampleconversion.h"
#include "orsk/filesystem/file.h"
#include "orsk/product/partition/partitiontexts.h"
#include "orsk/product/spartition.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/prompt/sameconnection.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/soundlibrary/downloadlist.h"
#include "orsk/soundlibrary/downloadstatus.h"
#include "orsk/soundlibrary/filenamefromurl.h"
#include "orsk/soundlibrary/soundlibrary.h"

namespace Orsk::FileManager::Util {

namespace {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SDepSpec;
using Protocol::FileTransfer::SFileLocation;

// Names no place at all, so the sound may go wherever there is room for it.
const SFileLocation kAnyPlace(-1, -1, -1);

void Tell(Prompt::IPrompt& prompt, const wxString& caption, const wxString& text, Prompt::EIcon icon)
{
    Prompt::SMessage message;
    message.caption = caption;
    message.text = text;
    message.buttons = Prompt::BUTTONS_OK;
    message.icon = icon;
    prompt.ShowMessage(message);
}

} // namespace

// m_suggested and m_transfer are built from m_library, so the class must declare m_library before
// them: members are initialised in the order of declaration, not of this list. Without a library
// passed in, the shared instance is used.
CRestore::CRestore(IRestore* owner, Prompt::IPrompt& prompt, const Codec::SEncoderInfo& creator,
                   SoundLibrary::CSoundLibrary* library)
    : m_owner(owner), m_prompt(prompt),
      m_library(library != nullptr ? library : SoundLibrary::CSoundLibrary::GetInstance()), m_suggested(m_library),
      m_transcode(this, prompt, creator), m_transfer(this, m_library)
{
}

CRestore::~CRestore() = default;

// Null when no command is set or the index is outside 0 to count - 1, so -1 for an unknown
// partition can be passed in directly. Callers must handle null.
const CPartition* CRestore::LivePartition(int index) const
{
    if (m_command == nullptr || index < 0 || index >= m_command->GetPartitionCount())
        return nullptr;
    return m_command->GetPartition(index);
}

void CRestore::TellNotFound(const std::set<wxString>& names)
{
    wxString list;
    for (const wxString& name : names)
        list += name + "\n";
    Tell(m_prompt, wxString(), "The following missing dependencies could not be found in the Sound Library \n\n" + list,
         Prompt::ICON_INFORMATION);
}

// Any answer but Yes counts as a refusal, and the owner is told here, so the caller only has to
// pass the result on.
bool CRestore::ConfirmDelete()
{
    Prompt::SMessage confirm;
    confirm.caption = "Delete";
    confirm.text = DeleteQuestion();
    confirm.buttons = Prompt::BUTTONS_YES_NO;
    confirm.noDefault = true;
    confirm.icon = Prompt::ICON_QUESTION;
    if (m_prompt.ShowMessage(confirm) == Prompt::ANSWER_YES)
        return true;
    if (m_owner != nullptr)
        m_owner->OnRestoreMessage("Delete cancelled");
    return false;
}

// Each missing name ends either under its partition with its library address or, when the library
// gives no address, in notFound.
CRestore::Entries CRestore::FindSources(const Missing& missing, std::set<wxString>& notFound) const
{
    Entries byPartition;
    for (const auto& [name, index] : missing) {
        const wxString source = m_library->GetUrlForFile(name);
        if (source.empty())
            notFound.insert(name);
        else
            byPartition[index].emplace(name, source);
    }
    return byPartition;
}

// Adds up the sizes per partition and looks for files to remove only where the sum exceeds the
// free space. It ends early with false when the suggestions could not be built.
bool CRestore::SuggestWhereShort(const Entries& entries, const std::set<SFileLocation>& selected)
{
    // Suggestions of an earlier restore must not be offered again, even when this one finds room
    // everywhere.
    ResetSuggestions();
    for (const auto& [index, sounds] : entries) {
        const CPartition* live = LivePartition(index);
        if (live == nullptr)
            continue;
        std::int64_t needed = 0;
        // An unknown size comes back as -1 and must not lower the sum: 4096, -1 and 8192 need
        // 12288 bytes.
        for (const auto& [name, source] : sounds)
            needed += std::max<std::int64_t>(0, GetLibraryItemSize(name, index));
        if (needed > CSuggestedFileList::FreeBytes(*live) &&
            BuildRestoreSuggestions(selected, *live, std::uint64_t(needed)) != 0)
            return false;
    }
    return true;
}

// Does all the asking first and queues downloads only after that, so a refusal leaves nothing to
// undo. From there on the run is driven by callbacks, and RESTORE_QUEUED says that it was started,
// not that it succeeded.
CRestore::EResult CRestore::Restore(const Missing& missing, const std::set<SFileLocation>& selected, int partition)
{
    if (m_command == nullptr)
        return RESTORE_NOT_QUEUED;
    // The callbacks know of one run only, the one in m_run, so a second must not begin while it
    // lasts.
    if (m_run) {
        if (m_owner != nullptr)
            m_owner->OnRestoreMessage("The missing sounds are being restored: please wait until that has ended.");
        return RESTORE_NOT_QUEUED;
    }
    // The sounds, their partitions and the files to remove are those of the instrument
    // connected now: a question answered after it was swapped for another restores nothing.
    const Prompt::CSameConnection connection([command = m_command] { return command->GetConnectionSerial(); });
    std::set<wxString> notFound;
    const Entries byPartition = FindSources(missing, notFound);
    if (!SuggestWhereShort(byPartition, selected))
        return RESTORE_NOT_PREPARED;
    if (!notFound.empty()) {
        TellNotFound(notFound);
        // The instrument can be swapped while the notice is open, so the connection is checked
        // again after it.
        if (!StillConnected(connection))
            return RESTORE_NOT_QUEUED;
    }
    if (byPartition.empty()) {
        // The notice named them; the status must not go on promising a restore.
        if (m_owner != nullptr)
            m_owner->OnRestoreMessage("Nothing was restored: the Sound Library holds none of the missing sounds.");
        return RESTORE_QUEUED;
    }
    // The end starts from the instrument before the first delete.
    m_run = std::make_unique<CMissingSoundsRun>(EndCheck::CInstrumentState::Read(*m_command));
    for (const wxString& name : notFound)
        m_run->NotInLibrary(name);
    // Session events can arrive while a question is open. The flag makes OnSessionState leave a
    // disconnect to the connection check that follows the answer.
    m_asking = true;
    const EResult room = MakeRoom(partition, connection);
    m_asking = false;
    // Without the reset the refused run would block the next Restore.
    if (room != RESTORE_QUEUED) {
        m_run.reset();
        return room;
    }
    // The phase is set and every sound registered before the first is queued: a sound already in
    // the cache is then marked as waiting instead of being sent ahead of the checks and deletes.
    m_run->SetPhase(CMissingSoundsRun::PHASE_FETCHING);
    for (const auto& [index, entries] : byPartition)
        for (const auto& [name, source] : entries)
            m_run->Bringing(source, name, index);
    for (const auto& [index, entries] : byPartition) {
        const wxString partitionName =
            LivePartition(index) != nullptr ? ModelPartition(*m_command, index).GetName() : wxString();
        for (const auto& [name, source] : entries)
            QueueRestore(source, partitionName);
    }
    // A run whose sounds all failed at once, or were there already, hears of no queue's end.
    CallAfter(&CRestore::Advance);
    return RESTORE_QUEUED;
}

// Settles which files may go, but deletes nothing. With no suggestions the answer is
// RESTORE_QUEUED and m_room stays empty. Otherwise the user agrees twice, first to the list and
// then to the delete question. The partition only supplies the words for the dialog.
CRestore::EResult CRestore::MakeRoom(int partition, const Prompt::CSameConnection& connection)
{
    m_room.clear();
    if (m_suggested.GetCount() == 0)
        return RESTORE_QUEUED;
    const Product::SPartition& model =
        LivePartition(partition) != nullptr ? ModelPartition(*m_command, partition) : Product::SPartition::GetNull();
    // Without a handler set in m_askRemovals nobody can agree, and the restore is not queued.
    const bool agreed =
        m_askRemovals && m_askRemovals(m_suggested, model.GetItemNoun(), model.GetNouns().ShownPlural());
    // The files offered for removal are those of the instrument the dialog opened for: once
    // another is connected, not even the question whether to delete them is asked.
    if (!StillConnected(connection) || !agreed)
        return RESTORE_NOT_QUEUED;
    if (!ConfirmDelete())
        return RESTORE_DECLINED;
    if (!StillConnected(connection))
        return RESTORE_NOT_QUEUED;
    // Agreed, not yet made: the deletes wait until every sound is in the library's cache and
    // the instrument would take it, so that none is made for a sound that cannot follow.
    m_room = m_suggested.GetSuggested();
    return RESTORE_QUEUED;
}

// Gives the reason why a fetched sound cannot be sent, or an empty text when nothing speaks
// against it. Needs a run, as the name comes from there.
wxString CRestore::SendRefusal(const wxString& source, int partition)
{
    const wxString path = m_library->GetCachedFiles().PathOf(source);
    // The sound must keep the name programs ask for: a name the partition cannot hold whole
    // would come as another.
    const CPartition* live = LivePartition(partition);
    // Zero means that no limit is known, and the length is not checked. With a limit of 16, a name
    // of 16 characters passes and one of 17 is refused.
    const std::uint32_t longest = live != nullptr ? live->GetInfo().maxNameLength : 0;
    if (const wxString name = m_run->NameOf(source); longest > 0 && name.length() > longest)
        return wxString::Format("its name is longer than the %u characters the instrument takes.", longest);
    // A sample the model takes only converted is checked as what the conversion makes.
    if (NeedsSampleConversion(SoundLibrary::FileNameFromUrl(source)))
        return wxString();
    // The checks take a collection; with a single file in it, a refusal belongs to this sound
    // alone.
    CLocalFileCollection one;
    one.AddFile(path);
    wxString text;
    if (!m_command->CheckDownload(partition, one, text))
        return text;
    // Opens the file as the instrument will read it: a damaged download is refused here.
    if (CheckDownloadTarget(*m_command, SFileLocation(partition, -1, -1), one, text) != ICommand::RESULT_SUCCESS)
        return text.empty() ? wxString("the instrument would not take the file the Sound Library sent.") : text;
    return wxString();
}

// Measures the file in the cache, where GetLibraryItemSize has only the library's figure to go by.
// A size that cannot be read counts as 0, then the conversion estimate and the block size of the
// partition are applied.
std::int64_t CRestore::FetchedSize(const wxString& source, int partition) const
{
    const FileSystem::CFile file(m_library->GetCachedFiles().PathOf(source));
    const std::int64_t size = std::max<std::int64_t>(file.GetSize(), 0);
    return std::int64_t(BlockAlignedSize(partition, std::uint64_t(EstimateConvertedSize(file.GetFullName(), size))));
}

// Checks each sound by itself first, then the total of each partition. Afterwards the sounds still
// waiting are those to send, and m_room holds just the deletes they need.
void CRestore::CheckFetched()
{
    std::map<int, std::int64_t> need;
    for (const wxString& source : m_run->SoundsIn(CMissingSoundsRun::SOUND_WAITING)) {
        const int partition = m_run->PartitionOf(source);
        if (const wxString refusal = SendRefusal(source, partition); !refusal.empty())
            m_run->Failed(source, refusal);
        else
            need[partition] += FetchedSize(source, partition);
    }
    // A partition keeps the deletes agreed for it only where its sounds need them and they
    // give enough: otherwise nothing of it is deleted.
    std::vector<SSuggestedFile> room;
    // With 300 bytes free and 700 agreed to be removed, a need of 200 deletes nothing, 900 keeps
    // the deletes, and 1200 fails every waiting sound of the partition with 200 more needed.
    for (const auto& [partition, bytes] : need) {
        const CPartition* live = LivePartition(partition);
        const std::int64_t free = live != nullptr ? CSuggestedFileList::FreeBytes(*live) : 0;
        std::int64_t freed = 0;
        for (const SSuggestedFile& file : m_room)
            if (file.GetPartition() == partition)
                freed += std::int64_t(file.size);
        if (bytes <= free)
            continue;
        if (bytes > free + freed) {
            // The size text takes 32 bits, so a larger shortfall is shown as the largest value
            // that fits instead of wrapping round.
            const wxString why = wxString::Format(
                "there is no room for it on the instrument, even with the sounds agreed to be removed (%s more needed).",
                Product::FormatSizeText(std::uint32_t(std::min<std::int64_t>(bytes - free - freed, UINT32_MAX))));
            for (const wxString& source : m_run->SoundsIn(CMissingSoundsRun::SOUND_WAITING))
                if (m_run->PartitionOf(source) == partition)
                    m_run->Failed(source, why);
            continue;
        }
        for (const SSuggestedFile& file : m_room)
            if (file.GetPartition() == partition)
                room.push_back(file);
    }
    // The list is built anew, so a partition whose sounds were all refused above loses its deletes
    // as well.
    m_room = std::move(room);
}

// Ends the fetching phase: either the sounds are sent at once, or the deletes are queued and
// OnSessionIdle sends them later.
void CRestore::SendFetched()
{
    CheckFetched();
    std::vector<SFileLocation> places;
    // A file goes only if it passed both tests: unchanged since it was suggested, and still needed
    // after CheckFetched.
    for (const SFileLocation& place : m_suggested.LocationsStillUnchanged(*m_command))
        if (std::any_of(m_room.begin(), m_room.end(), [&](const SSuggestedFile& file) { return file.location == place; }))
            places.push_back(place);
    m_room.clear();
    if (places.empty()) {
        // The phase must change before Advance is called: in PHASE_FETCHING with nothing left to
        // fetch, Advance would come straight back here.
        m_run->SetPhase(CMissingSoundsRun::PHASE_BRINGING);
        for (const wxString& source : m_run->SoundsIn(CMissingSoundsRun::SOUND_WAITING))
            RestoreFile(source, kAnyPlace);
        // When every sound failed or was on the instrument already, no queue's end will follow, so
        // the listing is asked for from here.
        Advance();
        return;
    }
    // The sounds wait until the deletes are done: only then does the room check of their
    // transfer see the room.
    if (m_command->Delete(places) != ICommand::RESULT_SUCCESS) {
        const wxString why = "not sent, as the sounds to make room for it could not be deleted: " +
                             ICommand::BoxText(m_command->GetErrorDetail(), wxS("The instrument refused the deletion."));
        for (const wxString& source : m_run->SoundsIn(CMissingSoundsRun::SOUND_WAITING))
            m_run->Failed(source, why);
        // The run still goes on to the listing, so that the end box can tell what the instrument
        // holds after the refusal.
        m_run->SetPhase(CMissingSoundsRun::PHASE_BRINGING);
        Advance();
        return;
    }
    // Recorded only once the session has accepted the deletes; after a refusal the expected end
    // must keep these files.
    for (const SFileLocation& place : places)
        for (const SSuggestedFile& file : m_suggested.GetSuggested())
            if (file.location == place)
                m_run->Deleting(place, file.name);
    // The ready that ends the deletes is handled through CallAfter, so OnSessionIdle finds this
    // phase already set.
    m_run->SetPhase(CMissingSoundsRun::PHASE_DELETING);
}

bool CRestore::StillConnected(const Prompt::CSameConnection& connection)
{
    return connection.Holds(&m_prompt, "The instrument changed while the restore waited for an answer, so nothing was restored.",
                            "Restore");
}

// A single file is asked for by name. Several are counted, with the nouns of their partitions
// joined: 3 files from partitions with the nouns sample and program give "these 3
// samples/programs?".
wxString CRestore::DeleteQuestion() const
{
    const std::vector<SSuggestedFile>& files = m_suggested.GetSuggested();
    if (files.size() == 1)
        return "Are you sure you want to delete " + files.front().name + "?";
    wxString nouns;
    for (const int index : m_suggested.GetPartitionsInNeed()) {
        const wxString noun =
            LivePartition(index) != nullptr ? ModelPartition(*m_command, index).GetItemNoun() : wxString("file");
        nouns += (nouns.empty() ? "" : "/") + noun + "s";
    }
    return wxString::Format("Are you sure you want to delete these %zu ", files.size()) + nouns + "?";
}

// Before it suggests removals, it collects the files in this partition that the selected files
// already use. Removing one of those would trade one missing sound for another.
int CRestore::BuildRestoreSuggestions(const std::set<SFileLocation>& selected, const CPartition& partition,
                                      std::uint64_t needed)
{
    if (m_command == nullptr)
        return RESTORE_NOT_QUEUED;
    std::set<wxString> kept;
    for (const SFileLocation& where : selected) {
        const CPartition* home = LivePartition(where.partition);
        CFile* file = nullptr;
        // A selected file that can no longer be found protects nothing, and the others are still
        // looked at.
        if (home == nullptr || home->FindFileByLocation(where, file) != CPartition::PARTITION_DONE || file == nullptr)
            continue;
        std::vector<SDepSpec> resolved;
        std::vector<SDepSpec> missing;
        if (SplitDependencies(*m_command, *file, resolved, missing) != SPLIT_DONE)
            continue;
        for (const SDepSpec& entry : resolved) {
            CFile* used = nullptr;
            if (partition.FindFileByName(entry.GetName(), used, false) == CPartition::PARTITION_DONE && used != nullptr)
                kept.insert(used->GetName());
        }
    }
    // The names to keep must be in place before removals are picked, as the picking works on the
    // prepared list.
    PrepareSuggestions(partition, kept);
    SuggestRemovals(partition, {}, needed);
    return 0;
}

// A cached sound of a run that is not yet sending is only marked as waiting; any other cached
// sound is sent at once. What is not cached gets a transfer entry and a download, and a sound of
// the run stays in SOUND_FETCHING until that ends.
bool CRestore::QueueRestore(const wxString& source, const wxString& partitionName)
{
    if (m_library->GetCachedFiles().IsCached(source)) {
        if (m_run && m_run->Brings(source) && m_run->GetPhase() != CMissingSoundsRun::PHASE_BRINGING) {
            m_run->SetSound(source, CMissingSoundsRun::SOUND_WAITING);
            return true;
        }
        return RestoreFile(source, kAnyPlace);
    }
    STransferEntry entry;
    entry.name = source;
    entry.location = kAnyPlace;
    entry.partitionName = partitionName;
    // A size the library does not know comes back negative and is entered as 0.
    entry.size = std::max(0, m_library->GetItemSize(source));
    // The transfer is queued before the download is requested, so that even a download that ends
    // at once finds its entry.
    m_transfer.QueueTransfer(entry);
    m_transfer.RequestDownload(source, 1);
    return true;
}

// Sends one cached sound, for a run or outside one. It ends in one of four ways: already on the
// instrument, conversion started, handed to the session, or reported through CannotRestore. Only
// the last returns false.
bool CRestore::RestoreFile(const wxString& source, const SFileLocation& location)
{
    const bool ours = m_run && m_run->Brings(source);
    if (m_library->GetMatcher().IsOnInstrument(source)) {
        // Counted as sent though nothing is transferred, so Check still looks for it in its
        // partition.
        if (ours)
            m_run->SetSound(source, CMissingSoundsRun::SOUND_SENT);
        return true;
    }
    const wxString path = m_library->GetCachedFiles().PathOf(source);
    CLocalFileCollection files;
    files.AddFile(path);
    const ITranscodeHelper::EResult converted = m_transcode.ConvertIfNeeded(files, true);
    // The conversion goes on after this returns; OnTranscodeFinished hands over what it made and
    // settles the state.
    if (converted == ITranscodeHelper::RESULT_STARTED) {
        if (ours)
            m_run->SetSound(source, CMissingSoundsRun::SOUND_CONVERTING);
        return true;
    }
    if (converted != ITranscodeHelper::RESULT_NOT_NEEDED || !m_library->GetCachedFiles().IsCached(source)) {
        CannotRestore(source, "it could not be prepared for the instrument.");
        return false;
    }
    // The transfer gets a variable of its own, as the location passed in is const.
    SFileLocation target = location;
    if (m_library->GetTransfers().TransferToInstrument(source, target)) {
        if (ours)
            m_run->SetSound(source, CMissingSoundsRun::SOUND_SENT);
        return true;
    }
    CannotRestore(source, ICommand::BoxText(m_command != nullptr ? m_command->GetErrorDetail() : wxString(),
                                            wxS("The instrument did not take it.")));
    return false;
}

// Only the last extension is cut: "Pad.v2.wav" becomes "Pad.v2", and a name without a dot stays
// whole.
wxString CRestore::SoundName(const wxString& source)
{
    const wxString file = SoundLibrary::FileNameFromUrl(source);
    return file.Contains(".") ? file.BeforeLast('.') : file;
}

// Within a run the reason is kept for the one box at its end, so ten failures do not open ten
// boxes. Outside a run it is shown at once.
void CRestore::CannotRestore(const wxString& source, const wxString& reason)
{
    if (m_run && m_run->Brings(source)) {
        m_run->Failed(source, reason);
        return;
    }
    Tell(m_prompt, "Restore error", wxString::Format("Unable to restore \"%s\": %s", SoundName(source), reason),
         Prompt::ICON_ERROR);
}

// Nothing left to delete counts as queued, since no refusal took place.
CRestore::EDeleteResult CRestore::DeleteSuggested()
{
    if (m_command == nullptr)
        return DELETE_REFUSED;
    // The partitions may have been read again since the suggestion: only what is still
    // there unchanged goes.
    const std::vector<SFileLocation> locations = m_suggested.LocationsStillUnchanged(*m_command);
    if (locations.empty())
        return DELETE_QUEUED;
    return m_command->Delete(locations) == ICommand::RESULT_SUCCESS ? DELETE_QUEUED : DELETE_REFUSED;
}

void CRestore::PrepareSuggestions(const CPartition& partition, const std::set<wxString>& keep)
{
    if (m_command != nullptr)
        m_suggested.Prepare(*m_command, partition, keep);
}

// Note the opposite senses: here a zero from the list means true, while SuggestRemovals below
// returns true for anything but zero.
bool CRestore::SuggestPlaces(const CPartition& partition, const CSuggestedFileList::BankPlaces& places)
{
    return m_suggested.SuggestPlaces(partition, places) == 0;
}

bool CRestore::SuggestRemovals(const CPartition& partition, const CSuggestedFileList::GoneFiles& gone, std::uint64_t bytes)
{
    return m_suggested.SuggestRemovals(partition, gone, bytes) != 0;
}

// The size comes back unchanged when the partition is not there to supply its block size.
std::uint64_t CRestore::BlockAlignedSize(int partition, std::uint64_t size) const
{
    const CPartition* live = LivePartition(partition);
    return live != nullptr ? CSuggestedFileList::BlockAlignedSize(*live, size) : size;
}

// Returns -1 only for a name without a library address. An unknown item size goes in as 0, so
// callers cannot tell it from an empty file.
std::int64_t CRestore::GetLibraryItemSize(const wxString& name, int partition) const
{
    const wxString source = m_library->GetUrlForFile(name);
    if (source.empty())
        return -1;
    const std::int64_t size = EstimateConvertedSize(SoundLibrary::FileNameFromUrl(source),
                                                    std::max(0, m_library->GetItemSize(source)));
    return std::int64_t(BlockAlignedSize(partition, std::uint64_t(size)));
}

// The matcher picks the partition from the file name; with none found the size is -1, as for a
// file the library does not hold.
std::int64_t CRestore::GetLibraryFileSize(const wxString& fileName) const
{
    const int partition = m_library->GetMatcher().GetPartitionForFile(fileName);
    return partition < 0 ? -1 : GetLibraryItemSize(fileName, partition);
}

// Returns -1 for a path without a file name, a size that cannot be read or a file no partition
// takes. An empty file is not an error and goes through the same estimate.
std::int64_t CRestore::GetLocalFileSize(const wxString& path) const
{
    const FileSystem::CFile file(path);
    const wxString name = file.GetFullName();
    if (name.empty())
        return -1;
    const std::int64_t size = file.GetSize();
    if (size < 0)
        return -1;
    const int partition = m_library->GetMatcher().GetPartitionForFile(name);
    if (partition < 0)
        return -1;
    return std::int64_t(BlockAlignedSize(partition, std::uint64_t(EstimateConvertedSize(name, size))));
}

// The sounds in conversion are settled together: a failure fails them all, a success marks them
// all as sent before the files are handed over.
void CRestore::OnTranscodeFinished(ITranscodeHelper::EResult result, CLocalFileCollection* files)
{
    // Without a run this list is empty, so the loops below never reach the null m_run.
    const std::vector<wxString> converting =
        m_run ? m_run->SoundsIn(CMissingSoundsRun::SOUND_CONVERTING) : std::vector<wxString>();
    if (result != ITranscodeHelper::RESULT_SUCCESS) {
        if (m_owner != nullptr)
            m_owner->OnRestoreMessage("Transcode failed");
        for (const wxString& source : converting)
            m_run->Failed(source, "it could not be converted to the model's format.");
        Advance();
        return;
    }
    for (const wxString& source : converting)
        m_run->SetSound(source, CMissingSoundsRun::SOUND_SENT);
    for (const CLocalFilePtr& file : *files) {
        // A converted file gets an address made of its name. It has to be in the cache under that
        // address before the transfer can ask for it.
        const wxString source = "file://" + file->GetFullName();
        if (!m_library->GetCachedFiles().IsCached(source))
            m_library->AddToFileCache(file->GetFullPath());
        if (m_library->GetMatcher().IsOnInstrument(source))
            continue;
        SFileLocation target = kAnyPlace;
        if (!m_library->GetTransfers().TransferToInstrument(source, target))
            Tell(m_prompt, "Repair error", wxString::Format("Unable to repair %s", file->GetName()), Prompt::ICON_ERROR);
    }
    // Comes after the last file is handed over, because Advance may ask for the listing that ends
    // the run.
    Advance();
}

void CRestore::OnTranscodeMessage(const wxString& text)
{
    if (m_owner != nullptr)
        m_owner->OnRestoreMessage(text);
}

// While transfers are outstanding the conversion's percentage is held back, so the owner does not
// get two measures mixed.
void CRestore::OnTranscodeProgress(int percent)
{
    if (m_owner != nullptr && m_transfer.GetTransferCount() == 0)
        m_owner->OnRestoreProgress(percent);
}

// Runs on the library's worker thread, so it touches no member of the run and only queues a call
// for the GUI thread. The name is rebuilt from its characters so that the two threads share no
// string buffer. A success needs no name, as OnTransfersReady takes whatever is ready.
void CRestore::OnTransferReady(const wxString& name, bool failed)
{
    if (failed)
        CallAfter(&CRestore::OnDownloadFailed, wxString(name.wc_str()));
    else
        CallAfter(&CRestore::OnTransfersReady);
}

// One call may handle several arrivals, and a later one then finds nothing to take, which does no
// harm. Sounds of a run that is not yet sending are only marked as waiting.
void CRestore::OnTransfersReady()
{
    for (const STransferEntry& entry : m_transfer.TakeReady()) {
        if (!m_library->GetCachedFiles().IsCached(entry.name))
            continue;
        if (entry.substitute)
            m_library->GetTransfers().SubstituteOnInstrument(entry.location, entry.name);
        else if (m_run && m_run->HasFailed(entry.name))
            continue;  // the run stopped without it
        else if (m_run && m_run->Brings(entry.name) && m_run->GetPhase() != CMissingSoundsRun::PHASE_BRINGING)
            m_run->SetSound(entry.name, CMissingSoundsRun::SOUND_WAITING);
        else
            RestoreFile(entry.name, entry.location);
    }
    Advance();
}

// Only sounds of the run are dealt with. The reason comes from the library's download list; if the
// address is listed more than once, the last entry counts.
void CRestore::OnDownloadFailed(const wxString& source)
{
    if (!m_run || !m_run->Brings(source))
        return;
    wxString reason;
    for (const SoundLibrary::SDownloadStatus& status : m_library->GetDownloads().GetEntries())
        if (status.m_url == source)
            reason = status.m_reason;
    m_run->Failed(source, "the download from the Sound Library failed" + (reason.empty() ? wxString(".") : ": " + reason));
    Advance();
}

// --- The run's steps -------------------------------------------------------------------------

void CRestore::OnSessionState(ICallback::EState state, const wxString& text)
{
    // During a question a disconnect must not reach StopRun: that would take m_run away while
    // Restore is still using it.
    if (!m_run || (m_asking && state == ICallback::STATE_DISCONNECTED))
        return;
    switch (state) {
    case ICallback::STATE_BUSY:
        // The first busy after the listing was asked for shows that it has begun. Only from then
        // on can a ready mean that the listing is done.
        if (m_run->GetPhase() == CMissingSoundsRun::PHASE_LISTING_QUEUED)
            m_run->SetPhase(CMissingSoundsRun::PHASE_LISTING);
        break;
    case ICallback::STATE_READY:
        // Heard while the session still closes its queue: the step follows once it has.
        CallAfter(&CRestore::OnSessionIdle);
        break;
    case ICallback::STATE_FAILED:
        if (text == wxS("Cancelled")) {
            // A Cancel stops the run: what is not sent yet stays away.
            for (const wxString& source : m_run->SoundsIn(CMissingSoundsRun::SOUND_WAITING))
                m_run->Failed(source, "not sent, as the restore was cancelled.");
            // A download may still arrive after the cancel; OnTransfersReady skips it because the
            // sound has failed.
            for (const wxString& source : m_run->SoundsIn(CMissingSoundsRun::SOUND_FETCHING))
                m_run->Failed(source, "not sent, as the restore was cancelled.");
            // Kept even when no sound was left to fail, so that a cancelled run does not count as
            // a success.
            m_run->SessionFailed("The restore was cancelled.");
        } else {
            // Only noted: the run goes on with the next ready, and its end box shows the text.
            m_run->SessionFailed(text);
        }
        break;
    case ICallback::STATE_DISCONNECTED:
        StopRun("The instrument was disconnected, so what it holds now could not be checked.");
        break;
    default:
        break;
    }
}

// Takes the next step after the session has closed its queue. It is called later than the ready it
// answers, so both the run and its phase may have changed in between.
void CRestore::OnSessionIdle()
{
    if (!m_run)
        return;
    switch (m_run->GetPhase()) {
    case CMissingSoundsRun::PHASE_DELETING:
        // Set before the sounds go out, so that Advance can ask for the listing as soon as none of
        // them is on its way.
        m_run->SetPhase(CMissingSoundsRun::PHASE_BRINGING);
        for (const wxString& source : m_run->SoundsIn(CMissingSoundsRun::SOUND_WAITING))
            RestoreFile(source, kAnyPlace);
        Advance();
        break;
    case CMissingSoundsRun::PHASE_BRINGING:
    case CMissingSoundsRun::PHASE_FETCHING:
        Advance();
        break;
    case CMissingSoundsRun::PHASE_LISTING:
        // A ready heard before the listing started comes here while it runs: the end is
        // read once the listing is done, or programs would still be told to lack the sounds.
        if (m_command != nullptr && m_command->IsReady())
            FinishRun();
        break;
    case CMissingSoundsRun::PHASE_LISTING_QUEUED:
        // The session's ready before the asked listing starts ends nothing: the listing comes.
        break;
    }
}

// Called after every event that may have settled something, and harmless when nothing has: it
// moves on only from fetching to sending, and from sending to the listing.
void CRestore::Advance()
{
    if (!m_run || m_command == nullptr)
        return;
    // Waits until every download has arrived or failed, since the room check in SendFetched needs
    // the total of each partition.
    if (m_run->GetPhase() == CMissingSoundsRun::PHASE_FETCHING &&
        m_run->SoundsIn(CMissingSoundsRun::SOUND_FETCHING).empty()) {
        SendFetched();
        return;
    }
    // Sounds waiting or in conversion hold the listing back too; without them it would be checked
    // against an end not yet reached.
    if (m_run->GetPhase() != CMissingSoundsRun::PHASE_BRINGING || m_run->IsFetching())
        return;
    const ICommand::EResult listed = m_command->RefreshAllPartitions();
    if (listed == ICommand::RESULT_SUCCESS) {
        m_run->SetPhase(CMissingSoundsRun::PHASE_LISTING_QUEUED);
        return;
    }
    // A queue still runs: its end brings the run back here.
    if (listed == ICommand::RESULT_NOT_READY)
        return;
    StopRun("The instrument could not be listed again to check what the restore left: " +
            m_command->GetResultText(listed));
}

// Needs a command that is set and a listing that is complete; OnSessionIdle checks both.
void CRestore::FinishRun()
{
    // The run leaves m_run before any box opens, so events that arrive meanwhile find no run and
    // cannot finish it twice.
    const std::unique_ptr<CMissingSoundsRun> run = std::move(m_run);
    const EndCheck::CEndCheckResult result = run->Check(EndCheck::CInstrumentState::Read(*m_command));
    if (run->Succeeded(result)) {
        if (m_owner != nullptr)
            m_owner->OnRestoreMessage(run->SuccessText());
        return;
    }
    if (m_owner != nullptr)
        m_owner->OnRestoreMessage("Restore of missing sounds failed.");
    Tell(m_prompt, "Restore error", run->FailureText(wxString(), &result), Prompt::ICON_ERROR);
}

// Ends a run whose result cannot be checked. Sounds not yet handed over are failed so that the box
// lists them; those already sent are left as they are, and without a result the text says nothing
// of differences.
void CRestore::StopRun(const wxString& stop)
{
    const std::unique_ptr<CMissingSoundsRun> run = std::move(m_run);
    for (const CMissingSoundsRun::ESound state :
         {CMissingSoundsRun::SOUND_FETCHING, CMissingSoundsRun::SOUND_WAITING, CMissingSoundsRun::SOUND_CONVERTING})
        for (const wxString& source : run->SoundsIn(state))
            run->Failed(source, "not sent.");
    if (m_owner != nullptr)
        m_owner->OnRestoreMessage("Restore of missing sounds failed.");
    Tell(m_prompt, "Restore error", run->FailureText(stop, nullptr), Prompt::ICON_ERROR);
}

} // namespace Orsk::FileManager::Util
