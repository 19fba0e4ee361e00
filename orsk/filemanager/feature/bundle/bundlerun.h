#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/feature/bundle/bundlemeta.h"
#include "orsk/filemanager/feature/bundle/ibundlerun.h"
#include "orsk/progress/progressanswer.h"
#include "orsk/prompt/sameconnection.h"
#include "orsk/filemanager/icallback.h"
#include "orsk/filemanager/localfileptr.h"
#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager {
class ICommandEx;
}

namespace Orsk::FileManager::Feature {

class CBundleFileTree;
class IBundleRunHost;

// What a bundle download and a bundle upload share: the archive and the place it was dropped
// on, its meta document, the failure the session reported and the words the run ends with.
// Every run ends in exactly one of Fail, Stop or Complete; the run of each direction takes
// its own steps between. Driven by the session's notifications and OnReady; GUI thread only.
class CBundleRun : protected IBundleRun {
public:
    // nothingDone: what the user reads when the instrument went, or was swapped for another,
    // before the run sent or wrote anything.
    CBundleRun(IBundleRunHost& host, wxString nothingDone) : m_host(host), m_nothingDone(std::move(nothingDone)) {}
    CBundleRun(const CBundleRun&) = delete;
    CBundleRun& operator=(const CBundleRun&) = delete;
    virtual ~CBundleRun() = default;

    bool IsIdle() const { return Phase() == PHASE_IDLE; }

    // The session's notifications, heard while the run goes on.
    void OnStateChanged(ICallback::EState state, const wxString& text);
    virtual void OnOperationStarted(int partition, EFileOperation operation, const wxString& text);
    Progress::EProgressAnswer OnProgress(const SQueueProgress& progress);
    void OnOperationDone(const SProgressInfo& info);
    // The session is ready after the run's commands.
    void OnReady();
    // A request of the session's queue failed: the queue ends next, and with it the run.
    void Finish(const wxString& text);

protected:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;
    using Locations = std::vector<SFileLocation>;

    // Where a run is, as the steps both directions share see it.
    enum EPhase { PHASE_IDLE, PHASE_GOING, PHASE_CANCELLED, PHASE_FAILING };
    // How unpacking and checking an archive ended; all but VERIFIED have ended the run.
    enum EVerified { VERIFIED, VERIFY_CANCELLED, VERIFY_FAILED, VERIFY_META_REFUSED };

    // The weights of the steps of a run.
    static constexpr uint32_t kWeightVerify = 10;
    static constexpr uint32_t kWeightDependencies = 2;
    static constexpr uint32_t kWeightTransfer = 100;
    static constexpr uint32_t kWeightArchive = 10;

    virtual EPhase Phase() const = 0;
    // The session reported the user's cancel: the run ends at the next OnReady.
    virtual void EnterCancelled() = 0;
    // The run fails at the next OnReady, once the session has read the instrument again.
    virtual void EnterFailing() = 0;
    // A result of the run's own operations, while it goes on.
    virtual void OnDone(const SProgressInfo& info) = 0;
    // The session is ready, and the run neither failed nor was stopped: its next step.
    virtual void Step() = 0;
    // The members of the run's own back to those of an idle run.
    virtual void ResetRun() = 0;
    virtual wxString FailureTitle() const = 0;
    // What a run that stops has changed, as paragraphs of a box; empty when nothing.
    virtual wxString DescribeStop() const { return {}; }

    IBundleRunHost& Host() const { return m_host; }
    ICommandEx& Manager() const;

    // Run lifecycle.
    void Begin(CLocalFilePtr bundle, const SFileLocation& location);
    void Reset();
    void Stop();
    // Ends the run: the status line gets status, the error box message with what the run
    // changed.
    void Fail(const wxString& status, const wxString& message) override;
    void FailWithDetail(const wxString& text);
    // A fault of the queue: the run fails when the session is ready again, with the first
    // fault's words, and says then what the instrument lost.
    void FailWhenReady(const wxString& status, const wxString& message);
    // The session's detail of its last failure, or text where it has none; files of the
    // temporary folder named by their paths inside the bundle.
    wxString Detail(const wxString& text) const override;
    // The text with the files of the temporary folder named by their paths inside the bundle,
    // and the folder itself as the computer's temporary folder: the user chose neither.
    wxString WithoutTempPath(const wxString& text) const;
    void Complete(const wxString& text);
    // The bundle's name ("Program Bundle") as the dropped-on partition calls it.
    void UpdateBundleName();
    wxString GetMetaDataPath() const;
    void Status(const wxString& text);
    Progress::EProgressAnswer ReportProgress(double percent);
    void SetActive(bool active) { m_active = active; }
    bool IsSending() const { return m_sending; }

    // Unpacks the archive into the temporary folder and reads its meta document into tree.
    EVerified Verify(std::unique_ptr<CBundleFileTree>& tree, int& sourceBank);
    // The instrument went while archive work or a dialog let events through, or another one
    // is connected than the one the run began on: the run fails, saying that nothing was
    // done, nothing of the downloads' snapshot sent; false when it is still there.
    bool EndIfGone();

    const CLocalFilePtr& BundleFile() const { return m_bundleFile; }
    const wxString& BundleName() const { return m_bundleName; }
    // Where the bundle was dropped, or where its first selected file lies.
    const SFileLocation& Location() const { return m_location; }
    const CBundleMeta& Meta() const { return m_meta; }

private:
    IBundleRunHost& m_host;
    wxString m_nothingDone;
    std::atomic<bool> m_active{false};
    CLocalFilePtr m_bundleFile;
    wxString m_bundleName;
    SFileLocation m_location{-1, -1, -1};
    CBundleMeta m_meta;
    // The user asked the session to stop the run's queue.
    bool m_cancelRequested = false;
    // A file is on its way into the instrument: a cable pulled now leaves it unfinished there.
    bool m_sending = false;
    // The instrument the run began on; none while no run goes on.
    std::optional<Prompt::CSameConnection> m_connection;
    wxString m_failureStatus;
    wxString m_failureMessage;
};

} // namespace Orsk::FileManager::Feature
