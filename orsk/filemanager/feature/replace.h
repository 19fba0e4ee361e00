#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "orsk/filemanager/feature/featurekinds.h"
#include "orsk/filemanager/feature/ireplacedialogs.h"

namespace Orsk::Prompt {
class IPrompt;
}

namespace Orsk::FileManager::Feature {

// Changes which sounds programs use, in bulk: a sound substituted by a file from the
// computer (the old one deleted, the new one downloaded into its place, every program that
// used it renamed to the new one; where a bank-locked partition keeps the new one in another
// bank, the programs that name the sound by place are pointed there), every user of a sound
// relinked to another sound on the instrument, or one dependency row of programs relinked.
// All work is queued inside a snapshot of the partitions, so that a failure while queueing
// leaves the views as they were. A run ends exactly once. GUI thread only.
class CReplace : public CReplaceFeature {
public:
    enum EState : int {
        STATE_IDLE = 0,
        STATE_DIALOG = 1,
        STATE_QUEUED = 2,             // waiting for the delete (or for the queue, when nothing is downloaded)
        STATE_DOWNLOADING = 3,
        STATE_RELINKING = 6,          // waiting for the dependency changes
    };

    CReplace(ICommandEx* manager, IFeature* handler, Prompt::IPrompt& prompt, IReplaceDialogs& dialogs);

    // CReplaceFeature
    void SubstituteOrRelink(const Protocol::FileTransfer::SFileLocation& location) override;
    void Relink(const std::vector<Protocol::FileTransfer::SFileLocation>& programs, unsigned row) override;
    void Substitute(const Protocol::FileTransfer::SFileLocation& location) override;
    void ReplaceWithFile(const Protocol::FileTransfer::SFileLocation& location, CLocalFilePtr file) override;

    EState GetState() const { return m_state; }

    // ICallback
    void OnStateChanged(int partition, ICallback::EState state, const wxString& text) override;
    void OnOperationStarted(int partition, EFileOperation operation, const wxString& text) override;
    int OnProgress(int partition, EFileOperation operation, const SQueueProgress& progress) override;
    void OnOperationDone(const SProgressInfo& info) override;

    // CFeatureBase
    void OnReady() override;
    void OnQueueStarted() override;
    void OnDisconnected() override;
    void Finish(const wxString& text) override;

private:
    using Locations = std::vector<Protocol::FileTransfer::SFileLocation>;

    struct SReplaceInfo {
        wxString oldName;
        wxString newName;
        int partition = -1;
        bool download = false;
        CLocalFilePtr localFile;
        bool deleteFirst = false;
        Locations deleteList;
    };

    enum EChoice : int { CHOICE_GO_ON = 0, CHOICE_STOPPED = 1, CHOICE_FINISHED = 2 };

    void StartReplace(const Protocol::FileTransfer::SFileLocation& location, CLocalFilePtr file,
                      IReplaceDialogs::EMode mode);
    EChoice ChooseReplacement(IReplaceDialogs::EMode mode, const Protocol::FileTransfer::SFileLocation& location,
                              const CLocalFilePtr& file, SReplaceInfo& info);
    // Whether the user goes on with a replacement that is on the instrument already;
    // download and deleteFirst say what then happens.
    bool CheckExisting(const CLocalFilePtr& file, int partition, bool& download, bool& deleteFirst,
                       Protocol::FileTransfer::SFileLocation& existing);
    // The live partitions of the names, in that order; names without one are left out.
    std::vector<int> LivePartitions(const wxArrayString& names) const;
    std::vector<int> SoundPartitionsToOffer() const;
    const Protocol::FileTransfer::CFile* FileAt(const Protocol::FileTransfer::SFileLocation& location) const;
    // The download of the name planned into the partition; null when there is none.
    const Protocol::FileTransfer::CFile* QueuedDownload(int partition, const wxString& name) const;
    // Rolls the snapshot back and ends the run with the session's error detail.
    void Abandon();
    void Report(const wxString& verb, const wxString& title, const wxString& text);
    void ReportNotCompleted(const wxString& text);
    void Status(const wxString& text);
    void BeginRun();
    void EndRun();

    Prompt::IPrompt& m_prompt;
    IReplaceDialogs& m_dialogs;
    EState m_state = STATE_IDLE;
    bool m_running = false;  // between Begin and End
    int m_pendingRelinks = 0;
    wxString m_operation;
    Locations m_downloaded;
};

} // namespace Orsk::FileManager::Feature
