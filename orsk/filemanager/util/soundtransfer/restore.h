#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <wx/event.h>
#include <wx/string.h>

#include "orsk/filemanager/icallback.h"
#include "orsk/filemanager/util/soundtransfer/itranscodehelper.h"
#include "orsk/filemanager/util/soundtransfer/itransferhelper.h"
#include "orsk/filemanager/util/soundtransfer/missingsoundsrun.h"
#include "orsk/filemanager/util/soundtransfer/suggestedfilelist.h"
#include "orsk/filemanager/util/soundtransfer/transcodehelper.h"
#include "orsk/filemanager/util/soundtransfer/transferhelper.h"

namespace Orsk::FileManager {
class CPartition;
class ICommandEx;
} // namespace Orsk::FileManager

namespace Orsk::Prompt {
class CSameConnection;
class IPrompt;
}

namespace Orsk::FileManager::Util {

class IRestore;

// Puts sounds back that programs on the instrument name but the instrument lacks: finds
// each in the sound library, makes room by removing the suggested sounds when the user
// agrees, fetches what the library's cache lacks, converts samples the model takes only in
// a newer format, and transfers the sounds into the instrument. Downloads end on the
// library's worker; their transfers start on the GUI thread through an event queued to
// this handler. Everything else runs on the GUI thread.
//
// A Restore is a run: every sound is fetched into the library's cache and checked as the
// instrument would check it (its file, its type, the room it takes) before the first delete;
// a delete is made only for sounds that are there to follow it and fit once it is done, and
// no sound is sent before the deletes that make room for it are done. Once every sound has
// been sent or has failed, the instrument is listed again and
// compared with the end the run must reach. The run says "successfully" only when the two
// are equal; otherwise one box names what was deleted, each sound that did not come and why,
// and each difference. The owner passes on the session's states (OnSessionState), by which
// the run takes its steps.
class CRestore final : public wxEvtHandler, public ITranscodeHelper, public ITransferHelper {
public:
    enum EResult : int {
        RESTORE_QUEUED = 0,
        RESTORE_NOT_PREPARED = 1,
        RESTORE_NOT_QUEUED = 2,   // no manager, a run under way, the user cancelled, or the deletes were refused
        RESTORE_DECLINED = 3,     // the user did not want the suggested files deleted
    };
    enum EDeleteResult : int { DELETE_QUEUED = 0, DELETE_REFUSED = 2 };

    // A missing sound: the name a program uses and the partition it belongs in.
    using Missing = std::set<std::pair<wxString, int>>;
    // Shows the suggested removals (the free-space dialog): true when the user wants them
    // removed. Given the list, the item noun and the plural dependency noun.
    using AskRemovals = std::function<bool(const CSuggestedFileList&, const wxString&, const wxString&)>;

    // library: null for the process-wide one.
    CRestore(IRestore* owner, Prompt::IPrompt& prompt, const Codec::SEncoderInfo& creator,
             SoundLibrary::CSoundLibrary* library = nullptr);
    ~CRestore() override;

    void SetCommand(ICommandEx* command) { m_command = command; }
    void SetAskRemovals(AskRemovals ask) { m_askRemovals = std::move(ask); }

    EResult Restore(const Missing& missing, const std::set<Protocol::FileTransfer::SFileLocation>& selected, int partition);
    // Fetches one sound by its library address and puts it into the instrument.
    bool QueueRestore(const wxString& source, const wxString& partitionName);
    // Puts one sound of the library's cache into the instrument.
    bool RestoreFile(const wxString& source, const Protocol::FileTransfer::SFileLocation& location);
    // Deletes the suggested sounds that the instrument still holds unchanged; a sound that
    // changed or went since the suggestion is left alone.
    EDeleteResult DeleteSuggested();

    void ResetSuggestions() { m_suggested.Clear(); }
    void PrepareSuggestions(const CPartition& partition, const std::set<wxString>& keep);
    bool SuggestRemovals(const CPartition& partition, const CSuggestedFileList::GoneFiles& gone, std::uint64_t bytes);
    // True when the unused files suggested free the places each bank lacks.
    bool SuggestPlaces(const CPartition& partition, const CSuggestedFileList::BankPlaces& places);
    const CSuggestedFileList& GetSuggestedFiles() const { return m_suggested; }

    // Sizes in bytes as the partitions count them; -1 when unknown.
    std::int64_t GetLibraryFileSize(const wxString& fileName) const;
    std::int64_t GetLocalFileSize(const wxString& path) const;
    std::int64_t GetLibraryItemSize(const wxString& name, int partition) const;
    std::uint64_t BlockAlignedSize(int partition, std::uint64_t size) const;

    // The session's state for the instrument as a whole: ready, failed or disconnected.
    void OnSessionState(ICallback::EState state, const wxString& text);
    // Whether a run has not ended yet.
    bool IsRunning() const { return m_run != nullptr; }

    void OnTranscodeFinished(ITranscodeHelper::EResult result, CLocalFileCollection* files) override;
    void OnTranscodeMessage(const wxString& text) override;
    void OnTranscodeProgress(int percent) override;
    // On the library's worker: only queues the transfers, or the failure, for the GUI thread.
    void OnTransferReady(const wxString& name, bool failed) override;

private:
    using Entries = std::map<int, std::map<wxString, wxString>>;

    void OnTransfersReady();
    void OnDownloadFailed(const wxString& source);
    // The sounds by partition, then by name, with their library address; the names the
    // library does not hold go to notFound.
    Entries FindSources(const Missing& missing, std::set<wxString>& notFound) const;
    // Suggests what to delete where the sounds do not fit; false when it could not.
    bool SuggestWhereShort(const Entries& entries, const std::set<Protocol::FileTransfer::SFileLocation>& selected);
    // Asks for the suggested deletions, which wait for the sounds; RESTORE_QUEUED to go on.
    EResult MakeRoom(int partition, const Prompt::CSameConnection& connection);
    // Why the instrument would refuse the fetched sound in the partition; empty when it
    // would take it.
    wxString SendRefusal(const wxString& source, int partition);
    // What the fetched sound occupies in the partition.
    std::int64_t FetchedSize(const wxString& source, int partition) const;
    // Fails each fetched sound the instrument would refuse or has no room for, and keeps of
    // the agreed deletes those of partitions whose sounds need them and fit after them.
    void CheckFetched();
    // Once every sound is fetched or has failed: the deletes kept, then the sends.
    void SendFetched();
    // The run's next step once the session is idle after its last one.
    void OnSessionIdle();
    // Lists the instrument once no sound is on its way any more.
    void Advance();
    // Compares the instrument just listed with the run's end and tells the user.
    void FinishRun();
    // Ends the run before its listing; stop says why.
    void StopRun(const wxString& stop);
    // A sound that could not be put into the instrument: recorded by a run, told otherwise.
    void CannotRestore(const wxString& source, const wxString& reason);
    // The name of the sound of a library address, as the user knows it.
    static wxString SoundName(const wxString& source);
    int BuildRestoreSuggestions(const std::set<Protocol::FileTransfer::SFileLocation>& selected,
                                const CPartition& partition, std::uint64_t needed);
    const CPartition* LivePartition(int index) const;
    wxString DeleteQuestion() const;
    // Tells the user which sounds the sound library does not hold.
    void TellNotFound(const std::set<wxString>& names);
    // Asks whether the suggested files may be deleted; a No is told to the owner.
    bool ConfirmDelete();
    // Whether the instrument the restore was planned for is still the one connected after a
    // question; otherwise the user reads that nothing was restored.
    bool StillConnected(const Prompt::CSameConnection& connection);

    IRestore* m_owner;
    Prompt::IPrompt& m_prompt;
    SoundLibrary::CSoundLibrary* m_library;
    ICommandEx* m_command = nullptr;
    AskRemovals m_askRemovals;
    CSuggestedFileList m_suggested;
    // The deletes the user agreed to, made only once every sound is there to follow them.
    std::vector<SSuggestedFile> m_room;
    std::unique_ptr<CMissingSoundsRun> m_run;
    // The run is made but its questions are still open: an unplug meanwhile ends nothing
    // queued, and the answer is refused once it comes.
    bool m_asking = false;
    CTranscodeHelper m_transcode;
    // Last: it goes first, so that no download reaches a half-destroyed restorer.
    CTransferHelper m_transfer;
};

} // namespace Orsk::FileManager::Util
