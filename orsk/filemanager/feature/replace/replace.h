#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "orsk/filemanager/feature/featurekinds.h"
#include "orsk/filemanager/feature/replace/ireplacedialogs.h"

namespace Orsk::Prompt {
class IPrompt;
}

namespace Orsk::FileManager::Feature {

// Changes which sounds programs use, in bulk: a sound substituted by a file from the
// computer (the old one deleted, the new one downloaded into its place, every program that
// used it renamed to the new one; where a bank-locked partition keeps the new one in another
// bank, the programs that name the sound by place are pointed there, and the old one is
// deleted only once every program plays the new one), every user of a sound relinked to
// another sound on the instrument, or one dependency row of programs relinked.
// All work is queued inside a snapshot of the partitions, so that a failure while queueing
// leaves the views as they were. A run ends exactly once; a run that fails after a delete
// says which sounds the instrument lost and which programs now play nothing in their place.
// GUI thread only.
class CReplace : public CReplaceFeature {
public:
    enum EState : int {
        STATE_IDLE = 0,
        STATE_DIALOG = 1,
        STATE_QUEUED = 2,             // the run's steps are queued; each result is counted
        STATE_FAILING = 7,            // a step failed; the run ends once the session is idle
        STATE_CHECKING = 8,           // the steps are done; the instrument is listed for the end check
    };

    CReplace(ICommandEx* manager, IFeature* handler, Prompt::IPrompt& prompt, IReplaceDialogs& dialogs);

    // CReplaceFeature
    EReplaceResult SubstituteOrRelink(const std::vector<Protocol::FileTransfer::SFileLocation>& selection) override;
    EReplaceResult Relink(const std::vector<Protocol::FileTransfer::SFileLocation>& programs, unsigned row) override;
    EReplaceResult Substitute(const Protocol::FileTransfer::SFileLocation& location) override;
    EReplaceResult ReplaceWithFile(const Protocol::FileTransfer::SFileLocation& location, CLocalFilePtr file) override;

    EState GetState() const { return m_state; }

    // ICallback
    void OnStateChanged(int partition, ICallback::EState state, const wxString& text) override;
    void OnOperationStarted(int partition, EFileOperation operation, const wxString& text) override;
    Progress::EProgressAnswer OnProgress(int partition, EFileOperation operation,
                                         const SQueueProgress& progress) override;
    void OnOperationDone(const SProgressInfo& info) override;

    // CFeatureBase
    void OnReady() override;
    void OnQueueStarted() override;
    void OnDisconnected() override;
    void Finish(const wxString& text) override;
    bool ReportsQueueFailures() const override { return m_running; }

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
        // Another sound of the replacement's name, which the download replaces too.
        std::optional<Protocol::FileTransfer::SFileLocation> sameNamed;
        // The instrument's sound that plays instead, where nothing is downloaded: the one a
        // relink chose, or the instrument's copy of the substitute's name.
        std::optional<Protocol::FileTransfer::SFileLocation> kept;
    };

    // What a run changes on the instrument, to say after a fault what it lost.
    struct SRunRecord {
        std::vector<std::pair<int, wxString>> deleted;  // partition and name of each sound to delete
        int oldPartition = -1;                          // of the sound replaced
        wxString oldName;
        int partition = -1;                             // of the replacement
        wxString newName;
        bool download = false;
        Locations users;                                // the programs changed
        std::vector<wxString> userNames;
        std::vector<wxString> played;                   // the sound each user plays until changed
        std::vector<wxString> lacking;                  // selected programs without the row relinked
        wxString lackingNote;                           // says so in the user's words
        Locations relinked;                             // the changes the instrument confirmed
        bool usersUnknown = false;                      // the old sound's programs, not known, may play nothing
    };

    enum EChoice : int { CHOICE_GO_ON = 0, CHOICE_STOPPED = 1, CHOICE_FINISHED = 2 };

    EReplaceResult StartReplace(const Protocol::FileTransfer::SFileLocation& location, CLocalFilePtr file,
                                IReplaceDialogs::EMode mode);
    // The replacement's download and the deletes that go before it; false when the run
    // ended. elsewhere: where it goes when not to the old sound's place.
    // Puts the replacement and the relinks of the old sound's programs in the session's queue
    // and begins the run; unfollowed: programs, not known, may play nothing afterwards.
    EReplaceResult QueueReplace(const SReplaceInfo& info, const Protocol::FileTransfer::SFileLocation& location,
                                bool unfollowed);
    bool QueueReplacement(const SReplaceInfo& info, const Protocol::FileTransfer::SFileLocation& location,
                          std::optional<Protocol::FileTransfer::SFileLocation>& elsewhere, Locations& deleteLast);
    // Where the replacement goes in a partition whose banks hold categories; false when
    // the run ended.
    bool PlaceReplacement(const SReplaceInfo& info, const Protocol::FileTransfer::SFileLocation& location,
                          Protocol::FileTransfer::SFileLocation& target);
    // Each program that uses the old sound named the replacement; false when the run ended.
    // The users of a same-named sound the download replaces play the replacement too.
    bool QueueRelinks(const Locations& users, const Locations& sameNamedUsers, const SReplaceInfo& info,
                      const Protocol::FileTransfer::SFileLocation& location,
                      const std::optional<Protocol::FileTransfer::SFileLocation>& elsewhere);
    EChoice ChooseReplacement(IReplaceDialogs::EMode mode, const Protocol::FileTransfer::SFileLocation& location,
                              const CLocalFilePtr& file, SReplaceInfo& info);
    // Whether the user goes on with a replacement that is on the instrument already;
    // download and deleteFirst say what then happens. replaced: the sound substituted.
    // Whether the instrument says which programs play a sound: some partition keeps
    // dependency lists.
    // The dialog's request for a relink of the row of the programs, from the first; false
    // (said) when it has no such row.
    bool RowRequest(const Protocol::FileTransfer::SFileLocation& firstProgram, unsigned row,
                    IReplaceDialogs::SRequest& request);
    // Points the row of each program at the replacement inside the open snapshot; false when
    // the run stopped (said, the snapshot dropped).
    bool QueueRowRelinks(const Locations& programs, unsigned row, const Protocol::FileTransfer::CFile& replacement);
    EChoice AskReplacement(IReplaceDialogs::EMode mode, const Protocol::FileTransfer::SFileLocation& location,
                           SReplaceInfo& info);
    bool ReportsUsers() const;
    // Whether the replacement plays for every program that played the old sound, known or not.
    bool KeepsItsPlayers(const SReplaceInfo& info, const Protocol::FileTransfer::SFileLocation& location) const;
    // Asks whether to go on although the programs of the old sound cannot be followed.
    bool ConfirmUnknownUsers(const SReplaceInfo& info, const Protocol::FileTransfer::SFileLocation& location);
    bool CheckExisting(const CLocalFilePtr& file, const Protocol::FileTransfer::SFileLocation& replaced,
                       bool& download, bool& deleteFirst, Protocol::FileTransfer::SFileLocation& existing);
    // The live partitions of the names, in that order; names without one are left out.
    const Protocol::FileTransfer::CFile* FileAt(const Protocol::FileTransfer::SFileLocation& location) const;
    // The download of the name planned into the partition; null when there is none.
    // A step could not be queued: the queued ones are taken back and the run fails with
    // the session's detail, or the reason when the session has none.
    void Abandon(const wxString& reason);
    // Remembers the failure; it is reported when the session is idle again, with what the
    // instrument then holds.
    void FailWhenReady(const wxString& text, bool cancelled);
    void ReportFailure();
    void DeleteReplacedSound();
    // Notes the names of the sounds at the locations, which the run deletes.
    void RecordDeletes(const Locations& locations);
    // The end of a substitute or relink of a sound: what played the old sound plays the
    // replacement, the doomed sounds are gone, a downloaded replacement is where it was planned.
    void ExpectReplaceEnd(const EndCheck::CInstrumentState& before, const SReplaceInfo& info,
                          const Protocol::FileTransfer::SFileLocation& location);
    // Lists the instrument for the end check (STATE_CHECKING); a refusal ends the run failed.
    void StartEndCheck();
    // Which sounds the run deleted that the instrument no longer holds, and which programs
    // play nothing in their place; empty when nothing was lost.
    wxString LostSounds() const;
    // Which programs the run changed and which it left as they were; empty when it had none.
    wxString RelinkOutcome() const;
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
    Locations m_deleteLast;       // deleted once the programs play the replacement
    bool m_queueingOwnStep = false;
    // The end the run must leave; none where it cannot be known (programs not reported).
    std::optional<EndCheck::CExpectedEnd> m_end;
    SRunRecord m_record;
    wxString m_failure;
    bool m_failureCancelled = false;
};

} // namespace Orsk::FileManager::Feature
