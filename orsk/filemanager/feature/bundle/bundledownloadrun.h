#pragma once

#include <map>
#include <set>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/feature/bundle/bundledownloadplan.h"
#include "orsk/filemanager/feature/bundle/bundleend.h"
#include "orsk/filemanager/feature/bundle/bundlefiletree.h"
#include "orsk/filemanager/feature/bundle/bundleowedrelinks.h"
#include "orsk/filemanager/feature/bundle/bundlerelink.h"
#include "orsk/filemanager/feature/bundle/bundleremovals.h"
#include "orsk/filemanager/feature/eventsletthrough.h"
#include "orsk/filemanager/feature/bundle/bundlerun.h"
#include "orsk/filemanager/feature/featurekinds.h"
#include "orsk/filemanager/util/transfercheck/irestore.h"

namespace Orsk::FileManager {
class CLocalFileCollection;
}
namespace Orsk::FileManager::Util {
class CRestore;
}

namespace Orsk::FileManager::Feature {

// A bundle download: the archive is unpacked, the wizard asks where its files go, what was
// agreed to go is deleted, and every file the instrument does not hold in the same form is
// downloaded, sounds before the programs that use them, inside one snapshot of the session's
// queue. When the last file has arrived, programs are relinked where the model needs it and
// the sounds the archive lacks are fetched from the sound library. GUI thread only.
class CBundleDownloadRun final : public CBundleRun, public Util::IRestore {
public:
    enum ERunState : int {
        STATE_IDLE,           // also while the archive is unpacked and the questions are asked
        STATE_DOWNLOADING,
        STATE_RELINKING,      // the downloaded programs are told where their sounds went
        STATE_READING_LINKS,  // the downloaded programs' lists are read, to be pointed at
                              // where their sounds went
        STATE_CHECKING,       // the relinked programs' lists are read back
        STATE_DOWNLOADED,     // the instrument is listed again at the next OnReady
        STATE_LISTED,         // compared with the end the run must leave at the next OnReady
        STATE_CANCELLED,      // ends at the next OnReady
        STATE_FAILING,        // fails at the next OnReady, once the session has read the
                              // instrument again after the fault
    };
    using EResult = CBundleFeature::EDownloadResult;

    explicit CBundleDownloadRun(IBundleRunHost& host);
    ~CBundleDownloadRun() override;

    // Starts the download of the bundle file (a path given) dropped on target; files receives the local
    // files whose downloads are asked for.
    EResult Start(CLocalFilePtr bundle, const SFileLocation& target, CLocalFileCollection& files);
    ERunState GetState() const { return m_state; }

    void OnOperationStarted(int partition, EFileOperation operation, const wxString& text) override;

    // IRestore
    void OnRestoreMessage(const wxString& text) override;
    void OnRestoreProgress(int percent) override;

private:
    using Records = CBundleDownloadPlan::Records;

    // CBundleRun
    EPhase Phase() const override;
    void EnterCancelled() override { m_state = STATE_CANCELLED; }
    void EnterFailing() override { m_state = STATE_FAILING; }
    void OnDone(const SProgressInfo& info) override;
    void Step() override;
    void ResetRun() override;
    wxString FailureTitle() const override { return "Bundle Download Failed"; }
    // The files the instrument lost on the way and those of the bundle it did not receive.
    wxString DescribeStop() const override;

    // The bundle unpacked and checked before the wizard opens; DOWNLOAD_STARTED to go on.
    EResult UnpackDownload();
    // DOWNLOAD_STARTED to go on.
    EResult AskWizard(int& bank, bool& downloadOnly);
    // What goes before the downloads, asked and queued in the session's snapshot;
    // DOWNLOAD_STARTED to go on.
    EResult PlanRemovals(int bank, bool downloadOnly, Locations& deletes);
    // The downloads planned, asked for and committed.
    // The dialogs' events end once the downloads are committed, or the links are repaired.
    EResult StartDownloads(int bank, bool downloadOnly, const Locations& deletes, CLocalFileCollection& collection,
                           CEventsLetThrough& dialogs);
    // A download that sends nothing says why, unless it has ended with its own report.
    EResult EndUnstarted(EResult started);
    // Every file of the bundle is there, but a program of it does not reach its sounds (a
    // relink of an earlier run failed): the relink alone runs again.
    EResult RepairLinks(CEventsLetThrough& dialogs);
    bool BuildDeleteList(int bank, Locations& deletes);
    bool ConfirmReplace(int bank, size_t deleteCount, size_t suggestedCount);
    bool DeleteSuggested();
    // A program of the bundle the instrument holds in another bank goes into the bank the
    // bundle replaces, at its first place left free.
    EResult MoveIntoBank(const CBundleDownloadPlan::SRecord& record);
    // The place the session planned for the record's download, noted for the end; false
    // where the session shows none.
    bool NoteDownload(const CBundleDownloadPlan::SRecord& record);
    // The last steps are done: the instrument is listed again, to be compared with the end.
    void ListForEnd();
    // Ends the run "successfully" only where the instrument holds what it must.
    void CompareEnd();
    // The snapshot begun again with the removals noted and those for room queued.
    EResult RestartSnapshot(const Records& records, const Locations& deletes, bool downloadOnly);
    // The deletion of the bank the bundle replaces.
    EResult DeleteBank(const Locations& deletes);
    // Whether the bundle's copy of a sound the user lets it replace takes the replaced
    // sound's place, or goes into a bank of its own while the replaced sound is deleted.
    bool IsReplacedInPlace(const CBundleDownloadPlan::SRecord& record) const;
    bool IsReplacedElsewhere(const CBundleDownloadPlan::SRecord& record) const;
    // The deletion of the file a record replaces, with the files that play it noted first.
    EResult DeleteReplaced(const CBundleDownloadPlan::SRecord& record, const Records& records,
                           const Locations& deletes);
    // One file's download, and the deletion of the file it replaces.
    // given: the places the run's earlier downloads were given, and those its deletions leave.
    EResult IssueRecord(const CBundleDownloadPlan::SRecord& record, const Records& records, const Locations& deletes,
                        bool shortageAllowed, std::set<Protocol::FileTransfer::SFileLocation>& given,
                        CLocalFileCollection& collection);
    EResult IssueDownloads(const Records& records, const Locations& deletes, bool downloadOnly,
                           CLocalFileCollection& collection);
    // A request of the downloads' snapshot the session refused: the run fails, nothing sent.
    EResult RefuseDownloads(const wxString& status);
    // Every file the meta data lists is in the bundle, and every file of the bundle is listed;
    // else the run fails naming the first that is not, before anything is changed.
    bool CheckContents();
    void OnFileDownloaded(const SFileLocation& location, const wxString& localPath);
    // Before a sound of the instrument is deleted for the record's copy: its programs that
    // stay are owed the copy until it is in, and, where the copy goes elsewhere, noted to be
    // pointed at it.
    void NoteUsers(const CBundleDownloadPlan::SRecord& record, const Locations& deletes, const Records& records,
                   bool inPlace);
    // The programs an earlier run left on the empty place of a sound this bundle's copy
    // replaced are noted to be pointed at the copy, unless the run removes them.
    void NoteOwedUsers(const Records& records, const Locations& deletes);
    // The bundle's programs are pointed at where their sounds went, where the model needs it.
    void StartBundleRelink();
    // The relink after the downloads moves the run from phase to phase.
    void TakeRelinkStep(CBundleRelink::EStep step);
    void ShowConversionResult();
    // Where a bundle the program converter made holds its report once unpacked.
    wxString ConversionReportPath() const;
    // The run ends with the files that came in shown afresh.
    void End(const wxString& text);
    // The sounds the bundle names but lacks come from the sound library, partition by
    // partition.
    void RestoreMissingSounds();

    ERunState m_state = STATE_IDLE;
    std::unique_ptr<CBundleFileTree> m_tree;
    int m_srcBank = -1;
    bool m_replaceBank = false;
    Locations m_downloaded;
    int m_pendingTransfers = 0;
    CBundleDownloadPlan m_plan;
    CBundleRelink m_relink;
    CBundleRemovals m_removals;
    CBundleEnd m_end;
    CBundleOwedRelinks m_ownOwed;
    // The services' ledger, else the run's own.
    CBundleOwedRelinks& m_owed;
    // The bundle's files whose downloads were requested and have not arrived, by their names
    // in the bundle: the name each was to have on the instrument, with its partition.
    std::map<wxString, wxString> m_awaited;
    // Last among the members: it goes first, before what its transfers report to.
    std::unique_ptr<Util::CRestore> m_restore;
};

} // namespace Orsk::FileManager::Feature
