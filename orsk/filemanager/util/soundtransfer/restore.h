#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <utility>

#include <wx/event.h>
#include <wx/string.h>

#include "orsk/filemanager/util/soundtransfer/itranscodehelper.h"
#include "orsk/filemanager/util/soundtransfer/itransferhelper.h"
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
class CRestore final : public wxEvtHandler, public ITranscodeHelper, public ITransferHelper {
public:
    enum EResult : int {
        RESTORE_QUEUED = 0,
        RESTORE_NOT_PREPARED = 1,
        RESTORE_NOT_QUEUED = 2,   // no manager, the user cancelled, or a restore was refused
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
    const CSuggestedFileList& GetSuggestedFiles() const { return m_suggested; }

    // Sizes in bytes as the partitions count them; -1 when unknown.
    std::int64_t GetLibraryFileSize(const wxString& fileName) const;
    std::int64_t GetLocalFileSize(const wxString& path) const;
    std::int64_t GetLibraryItemSize(const wxString& name, int partition) const;
    std::uint64_t BlockAlignedSize(int partition, std::uint64_t size) const;

    void OnTranscodeFinished(ITranscodeHelper::EResult result, CLocalFileCollection* files) override;
    void OnTranscodeMessage(const wxString& text) override;
    void OnTranscodeProgress(int percent) override;
    // On the library's worker: only queues the transfers for the GUI thread.
    void OnTransferReady(const wxString& name, bool failed) override;

private:
    void OnTransfersReady();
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
    CTranscodeHelper m_transcode;
    // Last: it goes first, so that no download reaches a half-destroyed restorer.
    CTransferHelper m_transfer;
};

} // namespace Orsk::FileManager::Util
