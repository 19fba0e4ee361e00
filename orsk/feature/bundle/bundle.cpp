/*
 * Drives one bundle run at a time through m_state, fed by the session's notifications. BeginRun
 * clears what the last run left; results then advance the state or mark it cancelled or failing,
 * and OnReady normally closes the run once the session is ready. Fail, Stop and Complete all pass
 * through Reset, so what they still need of the run is taken out before it. Archive work lets GUI
 * events in through its progress callback, so an unplug during it is only noted in m_gone, and
 * EndIfGone ends the run afterwards.
 */
#include "orsk/feature/bundle/bundle.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/filename.h>

#include "orsk/feature/ifeature.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/progressinfo.h"
#include "orsk/filemanager/queueprogress.h"
#include "orsk/transfercheck/modelpartition.h"
#include "orsk/soundtransfer/restore.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "orsk/zip/ziparchive.h"

namespace Orsk::FileManager::Feature {

using Protocol::FileTransfer::SFileLocation;

CBundle::CBundle(ICommandEx* manager, IFeature* handler, bool hasSoundPartitions, const SServices& services)
    : CBundleFeature(manager, handler),
      m_hasSoundPartitions(hasSoundPartitions),
      m_services(services),
      m_tempFolder(FileSystem::CTempFolder::Mode_RemoveWithOwner),
      m_uploadPlan(*manager, *this, services.prompt),
      m_plan(*manager, *this, services.prompt, services.library),
      m_relink(*manager),
      m_removals(*manager)
{
    // CRestore takes the prompt by reference, so without a prompt there is no restore, and
    // Complete then leaves missing sounds alone.
    if (m_services.prompt != nullptr) {
        m_restore = std::make_unique<Util::CRestore>(this, *m_services.prompt, m_services.creator, m_services.library);
        m_restore->SetCommand(manager);
    }
}

CBundle::~CBundle()
{
    m_restore.reset();
    m_tree.reset();
    m_oldTree.reset();
}

// --- Notifications ----------------------------------------------------------------------------

void CBundle::OnStateChanged(int, ICallback::EState state, const wxString& text)
{
    // This test stands before the idle one because BeginRun leaves the state idle: a run still
    // preparing would otherwise be taken for none, and the unplug would be lost.
    if (state == STATE_DISCONNECTED && (m_preparing || m_packing)) {
        // Archive work or a dialog waits below and let this event through: the archive's
        // work stops at its next block, and the run ends once it returns, with nothing of
        // the archive or its folder pulled from under it.
        m_gone = text;
        return;
    }
    if (m_state == STATE_IDLE)
        return;
    // A failed transfer reports its own result first, which has ended the run already. A
    // fault between the transfers (a lost, late, damaged or cut reply to a bracket, a state
    // query or a dependency request) reaches the run only here: without ending it, the
    // bundle would stay busy for the rest of the session.
    if (state == STATE_DISCONNECTED) {
        // No ready state follows the cable: the run ends here.
        if (m_state == STATE_UPLOAD_CANCELLED || m_state == STATE_DOWNLOAD_CANCELLED)
            OnReady();
        else if (m_sending)
            Fail(text, text + "\n\nThe file on its way stays unfinished on the instrument until it is connected again, "
                              "and is then removed.");
        else
            Fail(text, text);
        return;
    }
    // Other states need no action here. A fault only marks the run, and OnReady ends it.
    if (state != STATE_FAILED && state != STATE_RECONNECT)
        return;
    // The user's cancel of the queue arrives as a failure too; it ends as a cancel.
    if (m_cancelRequested && state == STATE_FAILED && m_state != STATE_FAILING)
        m_state = m_direction == DIRECTION_DOWNLOAD ? STATE_DOWNLOAD_CANCELLED : STATE_UPLOAD_CANCELLED;
    else
        FailWhenReady(text, Detail(text));
}

void CBundle::OnOperationStarted(int partition, EFileOperation operation, const wxString& text)
{
    if (m_state == STATE_IDLE)
        return;
    // A download goes into the instrument, so only that operation can leave an unfinished file
    // there if the cable goes.
    m_sending = operation == OPERATION_DOWNLOAD;
    // The partition is noted at the start and confirmed by Deleted in OnOperationDone, once the
    // deletion has succeeded.
    if (operation == OPERATION_DELETE)
        m_removals.Deleting(partition);
    switch (operation) {
    case OPERATION_DOWNLOAD:
    case OPERATION_UPLOAD:
    case OPERATION_UPLOAD_CACHED: Status(text); break;
    case OPERATION_CLEAN: Status("Cleaning..."); break;
    case OPERATION_GET_DEPENDENCY:
        Status("Synchronizing...");
        GetHandler()->SetProgressMode(this, GetManager()->IsOperationSupported(operation));
        Status(text);
        break;
    default: return;
    }
    GetHandler()->SetProgressMode(this, GetManager()->IsOperationSupported(operation));
}

int CBundle::OnProgress(int, EFileOperation, const SQueueProgress& progress)
{
    if (m_state == STATE_IDLE)
        return 0;
    const int answer = ReportProgress(progress.overallPercent);
    // The answer goes back to the session, whose queue may then end with a failure. The flag lets
    // OnStateChanged tell that failure from a real one.
    if (answer != 0)
        m_cancelRequested = true;
    return answer;
}

void CBundle::OnOperationDone(const SProgressInfo& info)
{
    if (!m_active || m_state == STATE_IDLE)
        return;
    // Three outcomes are told apart: success, cancelled, and everything else as failed. A
    // cancelled transfer only changes the state, and OnReady ends the run.
    const bool cancelled = info.result == RESULT_KIND_CANCELLED;
    const bool failed = info.result != RESULT_KIND_SUCCESS && !cancelled;
    m_sending = false;
    // Counted before the state checks below, so a deletion that completes while the run is already
    // failing or cancelled is still recorded as done.
    if (info.operation == OPERATION_DELETE && info.result == RESULT_KIND_SUCCESS)
        m_removals.Deleted(info.location.partition);
    switch (info.operation) {
    case OPERATION_UPLOAD:
    case OPERATION_UPLOAD_CACHED:
        // A result that arrives after the run has moved to failing or cancelled is dropped, so it
        // cannot overwrite how the run ends.
        if (m_state != STATE_UPLOADING)
            return;
        if (failed)
            FailWhenReady(info.message, Detail(info.message));
        else if (cancelled)
            m_state = STATE_UPLOAD_CANCELLED;
        else
            OnFileUploaded(info.location, info.detail);
        return;
    case OPERATION_DOWNLOAD:
    case OPERATION_CLEAN:
        if (m_state != STATE_DOWNLOADING)
            return;
        if (failed)
            FailWhenReady(info.message, Detail(info.message));
        else if (cancelled)
            m_state = STATE_DOWNLOAD_CANCELLED;
        else if (info.operation == OPERATION_DOWNLOAD)
            OnFileDownloaded(info.location, info.detail);
        return;
    case OPERATION_SET_DEPENDENCY:
        if (m_state != STATE_RELINKING)
            return;
        // Unlike the transfers, a cancelled dependency request is not told apart from a failed
        // one: anything but success fails the run.
        if (info.result != RESULT_KIND_SUCCESS)
            FailWhenReady(info.message, Detail(info.message));
        else
            TakeRelinkStep(m_relink.OnProgramRelinked());
        return;
    case OPERATION_GET_DEPENDENCY:
        // Three phases send this same request, so the state decides who gets the reply: the relink
        // while reading or checking links, ProcessDependencies while an upload is querying.
        if (m_state == STATE_READING_LINKS || m_state == STATE_CHECKING) {
            if (info.result != RESULT_KIND_SUCCESS)
                FailWhenReady(info.message, Detail(info.message));
            else if (m_state == STATE_READING_LINKS)
                TakeRelinkStep(m_relink.OnProgramRead());
            else
                TakeRelinkStep(m_relink.OnProgramChecked(info.location));
            return;
        }
        if (m_state != STATE_QUERYING)
            return;
        if (info.result != RESULT_KIND_SUCCESS)
            FailWhenReady(info.message, Detail(info.message));
        else
            ProcessDependencies(info.location);
        return;
    default: return;
    }
}

void CBundle::OnReady()
{
    // Only states that wait for the session act here. During transfers, queries and relinking a
    // ready notification changes nothing.
    switch (m_state) {
    case STATE_UPLOADED: WriteBundle(); return;
    case STATE_DOWNLOADED: Complete("Bundle downloaded successfully."); return;
    case STATE_UPLOAD_CANCELLED: Complete("Bundle upload cancelled."); return;
    case STATE_DOWNLOAD_CANCELLED: {
        // Removals and files that came in before the cancel stay: the user is told which.
        const wxString changed = DescribeStop();
        // Complete resets the run and clears the records of removals and awaited files, so the
        // description had to be taken first. m_bundleName survives the reset and can still title
        // the box.
        Complete("Bundle download cancelled.");
        if (!changed.empty() && m_services.prompt != nullptr) {
            Prompt::SMessage notice;
            notice.caption = m_bundleName + " Download";
            notice.icon = Prompt::ICON_INFORMATION;
            notice.text = "Bundle download cancelled.\n\n" + changed;
            m_services.prompt->ShowMessage(notice);
        }
        return;
    }
    // Both texts are passed as references to members and are used after the reset inside Fail,
    // which works because Reset leaves them alone.
    case STATE_FAILING: Fail(m_failureStatus, m_failureMessage); return;
    default: return;
    }
}

// The cancelled states are left out so that a queue ending after a cancel is not turned into a
// failure.
void CBundle::Finish(const wxString& text)
{
    // A request of the session's queue failed: the queue ends next, and with it the run.
    if (m_state != STATE_IDLE && m_state != STATE_UPLOAD_CANCELLED && m_state != STATE_DOWNLOAD_CANCELLED)
        FailWhenReady(text, text);
}

int CBundle::OnProgress(double percent)
{
    // Yield(true) returns quietly when a yield is already running, instead of raising an
    // assertion. Without an application object no events are let through.
    if (m_services.yield)
        m_services.yield();
    else if (wxAppConsole* app = wxAppConsole::GetInstance())
        app->Yield(true);
    // Looked at only after the yield, since that is where the disconnect can come in. Returning 1
    // asks the archive to stop.
    if (!m_gone.empty())
        return 1;
    // Only an answer of exactly 1 stops the archive, while the queue's OnProgress takes any
    // nonzero answer as a cancel.
    return ReportProgress(percent) == 1 ? 1 : 0;
}

void CBundle::OnRestoreMessage(const wxString& text) { Status(text); }

void CBundle::OnRestoreProgress(int percent)
{
    // Sent without going through the run's steps, which Complete has already reset when it queues
    // restores. The handler's answer is not used, so it cannot stop a restore from here.
    SQueueProgress record;
    record.overallPercent = percent;
    record.stepPercent = percent;
    GetHandler()->Progress(this, record);
}

// --- Run --------------------------------------------------------------------------------------

void CBundle::BeginRun(CLocalFilePtr bundle, EDirection direction, const SFileLocation& location)
{
    // The reset comes first because it also clears m_location. The state stays idle and m_active
    // false until a later step sets them.
    Reset();
    m_direction = direction;
    m_location = location;
    m_bundleFile = std::move(bundle);
}

// The direction, bundle file, bundle name, failure texts and download plan are deliberately
// outside this list of cleared members: Fail reads the direction for its title after the reset,
// and Complete still asks the plan for missing sounds.
void CBundle::Reset()
{
    m_pendingTransfers = 0;
    m_uploadPlan.Reset();
    m_relink.Reset();
    m_preparing = false;
    m_cancelRequested = false;
    m_packing = false;
    m_sending = false;
    m_gone.clear();
    m_state = STATE_IDLE;
    m_active = false;
    m_update = false;
    m_srcBank = -1;
    m_location = {-1, -1, -1};
    m_replaceBank = false;
    m_downloaded.clear();
    m_removals.Clear();
    m_awaited.clear();
    GetSteps().Reset();
    m_tree.reset();
    m_oldTree.reset();
    // A folder that cannot be emptied is only reported in the status line; the reset counts as
    // done all the same.
    if (!m_tempFolder.IsOk() || m_tempFolder.Clear() != 0)
        Status("Unable to remove folder " + m_tempFolder.GetPath());
}

void CBundle::Stop()
{
    // The state is idle before the handler hears of the end. Stop shows no text itself, so callers
    // set the status or error box after it.
    Reset();
    GetHandler()->SetProgressMode(this, false);
    GetHandler()->End(this);
}

void CBundle::Fail(const wxString& status, const wxString& message)
{
    // Taken before Stop, whose reset clears the removals and awaited files this text is about.
    const wxString changed = DescribeStop();
    Stop();
    Status(status);
    GetHandler()->ShowError(this, changed.empty() ? message : message + "\n\n" + changed, FailureTitle());
}

void CBundle::FailWithDetail(const wxString& text) { Fail(text, Detail(text)); }

wxString CBundle::Detail(const wxString& text) const
{
    // The session's detail may only say that it has none; the user then reads the reason
    // the status line gives.
    return ICommand::BoxText(GetManager()->GetErrorDetail(), text);
}

void CBundle::FailWhenReady(const wxString& status, const wxString& message)
{
    // The first fault wins, as later ones are often its consequences. Without the idle test a late
    // fault would make the next OnReady report an error for a run that has ended.
    if (m_state == STATE_IDLE || m_state == STATE_FAILING)
        return;
    // Kept until OnReady passes them to Fail. If the instrument is unplugged before that,
    // OnStateChanged ends the run with the words of the disconnect instead.
    m_failureStatus = status;
    m_failureMessage = message;
    m_state = STATE_FAILING;
    Status(status);
}

void CBundle::Complete(const wxString& text)
{
    // The list of downloaded files and the final state are both read before Reset, which clears
    // them.
    if (!m_downloaded.empty())
        GetHandler()->RefreshLocations(this, m_downloaded);
    const ERunState ended = m_state;
    Reset();
    // The steps are gone with the reset, and the last step may have reported short of its
    // end: the run's end is reported as the whole run done.
    ShowProgress(100.0);
    Status(text);
    GetHandler()->SetProgressMode(this, false);
    GetHandler()->End(this);
    if (ended != STATE_DOWNLOADED || !m_plan.HasMissingSounds() || !m_restore)
        return;
    // The sounds the bundle names but lacks come from the sound library, partition by
    // partition.
    m_active = false;
    // Keyed by partition, so the partition's name is looked up once for all its sounds. A sound
    // that cannot be queued is reported and the rest are still tried.
    const std::map<int, std::set<wxString>> missing = m_plan.TakeMissingSounds();
    for (const auto& [partition, sources] : missing) {
        const wxString name = Util::ModelPartition(*GetManager(), partition).GetName();
        for (const wxString& source : sources)
            if (!m_restore->QueueRestore(source, name))
                Status("Unable to restore " + source);
    }
}

void CBundle::UpdateBundleName()
{
    m_bundleName = Util::ModelPartition(*GetManager(), m_location.partition).GetBundleName();
}

wxString CBundle::GetMetaDataPath() const
{
    return m_tempFolder.GetPath() + wxFileName::GetPathSeparator() + "meta.xml";
}

wxString CBundle::FailureTitle() const
{
    return m_direction == DIRECTION_DOWNLOAD ? "Bundle Download Failed" : "Bundle Upload Failed";
}

void CBundle::Status(const wxString& text) { GetHandler()->SetStatusText(this, text); }

int CBundle::ReportProgress(double percent)
{
    // Limited before mapping, so a step reporting 130 counts as 100 and cannot run past its share
    // of the whole.
    return ShowProgress(GetSteps().Map(std::clamp(percent, 0.0, 100.0)));
}

int CBundle::ShowProgress(double percent)
{
    // Step and overall carry the same value. The result is the handler's answer, which callers use
    // to learn of a cancel.
    SQueueProgress record;
    record.overallPercent = std::clamp(percent, 0.0, 100.0);
    record.stepPercent = record.overallPercent;
    return GetHandler()->Progress(this, record);
}

// --- Archive ----------------------------------------------------------------------------------

CBundle::EResult CBundle::Verify(std::unique_ptr<CBundleFileTree>& tree, int& sourceBank)
{
    // Unpacks the archive, loads its meta document and checks its version. Each result other than
    // RESULT_STARTED has already ended the run, so the caller has nothing left to clean up or
    // report.
    Status("Verifying bundle...");
    GetHandler()->SetProgressMode(this, true);
    const wxString path = m_bundleFile->GetFullPath();
    Zip::CZipArchive archive(path, this);
    // A bundle holds at most a file for every place of the instrument, its meta document and
    // its conversion report: more was not made for this instrument.
    size_t places = 2;
    // With two partitions of 400 and 100 locations the limit is 2 + 400 + 100 = 502 files. A
    // missing partition adds nothing, and a negative count is taken as 0.
    for (int index = 0; index < GetManager()->GetPartitionCount(); ++index)
        if (const CPartition* live = GetManager()->GetPartition(index))
            places += static_cast<size_t>(std::max<int64_t>(live->GetInfo().GetLocationCount(), 0));
    archive.SetMaxFiles(places);
    const Zip::CZipArchive::EResult extracted = archive.Extract(m_tempFolder.GetPath());
    GetHandler()->SetProgressMode(this, false);
    // Asked before the extraction result is looked at: an unplug stops the extraction through
    // OnProgress, and would otherwise pass for a cancel by the user.
    if (EndIfGone())
        return RESULT_FAILED;
    if (extracted == Zip::CZipArchive::Result_Cancelled) {
        Stop();
        Status("Bundle operation cancelled.");
        return RESULT_CANCELLED;
    }
    if (extracted != Zip::CZipArchive::Result_Done) {
        const wxString text = "Unable to extract program bundle " + path;
        Fail(text, archive.GetErrorDetail().empty() ? text : text + "\n\n" + archive.GetErrorDetail());
        return RESULT_FAILED;
    }
    if (!m_meta.Load(GetMetaDataPath(), m_tempFolder.GetPath(), tree, sourceBank)) {
        Stop();
        Status(m_meta.GetStatus());
        GetHandler()->ShowError(this, m_meta.GetMessage(), FailureTitle());
        return RESULT_META_REFUSED;
    }
    Product::CProductBase* model = Product::GetProduct();
    // Without a current product the version check is skipped and the bundle goes on.
    if (model && model->CheckArchiveVersion(true, m_tempFolder.GetPath(), m_meta.GetContentVersion()) !=
                     Product::CProductBase::ARCHIVE_ACCEPTED) {
        Fail("Archive Error", model->GetLastError());
        return RESULT_FAILED;
    }
    return RESULT_STARTED;
}

bool CBundle::EndIfGone()
{
    if (m_gone.empty())
        return false;
    // Without a snapshot a rollback would abort whatever the session runs next.
    if (GetManager()->IsSnapshotActive())
        GetManager()->RollbackSnapshot();
    // A copy is needed: Fail takes references and resets the run, which clears m_gone before the
    // texts are shown.
    const wxString text = m_gone;
    Fail(text, text);
    return true;
}

bool CBundle::CheckArchive(const CBundleFileTree& tree)
{
    std::vector<CBundleFileTree::CNode*> nodes;
    tree.Collect(CBundleFileTree::COLLECT_ALL, nodes);
    for (const CBundleFileTree::CNode* node : nodes) {
        const wxString path = m_tempFolder.GetPath() + wxFileName::GetPathSeparator() + node->GetName();
        // An empty name would leave just the folder's own path, so it is refused by itself. Fail
        // also destroys the run's trees, so if the tree passed in is one of them, its nodes must
        // not be touched after this call.
        if (node->GetName().empty() || !FileSystem::FileExists(path)) {
            Fail("Bundle archive error", "Bundle archive error:\nFile '" + path +
                                             "' does not exist.\n\nThis is caused by a mismatch between Bundle "
                                             "meta data and actual content.");
            return false;
        }
    }
    return true;
}

} // namespace Orsk::FileManager::Feature
