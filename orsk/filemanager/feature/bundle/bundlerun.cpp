#include "orsk/filemanager/feature/bundle/bundlerun.h"

#include <algorithm>

#include <wx/filename.h>

#include "orsk/filemanager/feature/bundle/bundlefiletree.h"
#include "orsk/filemanager/feature/bundle/ibundlerunhost.h"
#include "orsk/filemanager/feature/progresssteps.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/progressinfo.h"
#include "orsk/filemanager/queueprogress.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"
#include "orsk/filemanager/util/filenames/namechecks.h"
#include "orsk/zip/ziparchive.h"

namespace Orsk::FileManager::Feature {

// --- Notifications ----------------------------------------------------------------------------

void CBundleRun::OnStateChanged(ICallback::EState state, const wxString& text)
{
    if (IsIdle())
        return;
    // A failed transfer reports its own result first, which has ended the run already. A
    // fault between the transfers (a lost, late, damaged or cut reply to a bracket, a state
    // query or a dependency request) reaches the run only here: without ending it, the
    // bundle would stay busy for the rest of the session.
    if (state == ICallback::STATE_DISCONNECTED) {
        // No ready state follows the cable: the run ends here.
        if (Phase() == PHASE_CANCELLED)
            OnReady();
        else if (m_sending)
            Fail(text, text + "\n\nThe file on its way stays unfinished on the instrument until it is connected again, "
                              "and is then removed.");
        else
            Fail(text, text);
        return;
    }
    if (state != ICallback::STATE_FAILED && state != ICallback::STATE_RECONNECT)
        return;
    // The user's cancel of the queue arrives as a failure too; it ends as a cancel.
    if (m_cancelRequested && state == ICallback::STATE_FAILED && Phase() != PHASE_FAILING)
        EnterCancelled();
    else
        FailWhenReady(text, Detail(text));
}

void CBundleRun::OnOperationStarted(int, EFileOperation operation, const wxString& text)
{
    if (IsIdle())
        return;
    m_sending = operation == OPERATION_DOWNLOAD;
    switch (operation) {
    case OPERATION_DOWNLOAD:
    case OPERATION_UPLOAD:
    case OPERATION_UPLOAD_CACHED: Status(text); break;
    case OPERATION_CLEAN: Status("Cleaning..."); break;
    case OPERATION_GET_DEPENDENCY:
        Status("Synchronizing...");
        m_host.SetProgressMode(Manager().IsOperationSupported(operation));
        Status(text);
        break;
    default: return;
    }
    m_host.SetProgressMode(Manager().IsOperationSupported(operation));
}

Progress::EProgressAnswer CBundleRun::OnProgress(const SQueueProgress& progress)
{
    if (IsIdle())
        return Progress::PROGRESS_CONTINUE;
    const Progress::EProgressAnswer answer = ReportProgress(progress.overallPercent);
    if (answer == Progress::PROGRESS_CANCEL)
        m_cancelRequested = true;
    return answer;
}

void CBundleRun::OnOperationDone(const SProgressInfo& info)
{
    if (!m_active || IsIdle())
        return;
    m_sending = false;
    OnDone(info);
}

void CBundleRun::OnReady()
{
    if (Phase() == PHASE_FAILING)
        Fail(m_failureStatus, m_failureMessage);
    else
        Step();
}

void CBundleRun::Finish(const wxString& text)
{
    if (!IsIdle() && Phase() != PHASE_CANCELLED)
        FailWhenReady(text, text);
}

// --- Run --------------------------------------------------------------------------------------

ICommandEx& CBundleRun::Manager() const { return m_host.Manager(); }

void CBundleRun::Begin(CLocalFilePtr bundle, const SFileLocation& location)
{
    Reset();
    m_location = location;
    m_bundleFile = std::move(bundle);
    m_connection.emplace(m_host.SameConnection());
}

void CBundleRun::Reset()
{
    ResetRun();
    m_connection.reset();
    m_host.LetEventsThrough(false);
    m_host.ForgetGone();
    m_cancelRequested = false;
    m_sending = false;
    m_active = false;
    m_location = {-1, -1, -1};
    m_host.Steps().Reset();
    if (!m_host.ClearTempFolder())
        Status("Unable to remove folder " + m_host.TempPath());
}

void CBundleRun::Stop()
{
    Reset();
    m_host.EndRun();
}

void CBundleRun::Fail(const wxString& status, const wxString& message)
{
    const wxString changed = DescribeStop();
    Stop();
    Status(status);
    m_host.ShowError(changed.empty() ? message : message + "\n\n" + changed, FailureTitle());
}

void CBundleRun::FailWithDetail(const wxString& text) { Fail(text, Detail(text)); }

wxString CBundleRun::Detail(const wxString& text) const
{
    // The session's detail may only say that it has none; the user then reads the reason
    // the status line gives.
    return WithoutTempPath(ICommand::BoxText(Manager().GetErrorDetail(), text));
}

wxString CBundleRun::WithoutTempPath(const wxString& text) const
{
    return Util::WithoutUnpackFolder(text, m_host.TempPath());
}

void CBundleRun::FailWhenReady(const wxString& status, const wxString& message)
{
    if (IsIdle() || Phase() == PHASE_FAILING)
        return;
    m_failureStatus = status;
    m_failureMessage = message;
    EnterFailing();
    Status(status);
}

void CBundleRun::Complete(const wxString& text)
{
    Reset();
    // The steps are gone with the reset, and the last step may have reported short of its
    // end: the run's end is reported as the whole run done.
    m_host.ShowProgress(100.0);
    Status(text);
    m_host.EndRun();
}

void CBundleRun::UpdateBundleName()
{
    m_bundleName = Util::ModelPartition(Manager(), m_location.partition).GetShownBundleName();
}

wxString CBundleRun::GetMetaDataPath() const
{
    return m_host.TempPath() + wxFileName::GetPathSeparator() + "meta.xml";
}

void CBundleRun::Status(const wxString& text) { m_host.Status(WithoutTempPath(text)); }

Progress::EProgressAnswer CBundleRun::ReportProgress(double percent) { return m_host.ReportProgress(percent); }

// --- Archive ----------------------------------------------------------------------------------

CBundleRun::EVerified CBundleRun::Verify(std::unique_ptr<CBundleFileTree>& tree, int& sourceBank)
{
    Status("Verifying bundle...");
    m_host.SetProgressMode(true);
    const wxString path = m_bundleFile->GetFullPath();
    Zip::CZipArchive archive(path, &m_host.ArchiveWork());
    // A bundle holds at most a file for every place of the instrument, its meta document and
    // its conversion report: more was not made for this instrument.
    size_t places = 2;
    for (int index = 0; index < Manager().GetPartitionCount(); ++index)
        if (const CPartition* live = Manager().GetPartition(index))
            places += static_cast<size_t>(std::max<int64_t>(live->GetInfo().GetLocationCount(), 0));
    archive.SetMaxFiles(places);
    const Zip::CZipArchive::EResult extracted = archive.Extract(m_host.TempPath());
    m_host.SetProgressMode(false);
    if (EndIfGone())
        return VERIFY_FAILED;
    if (extracted == Zip::CZipArchive::Result_Cancelled) {
        Stop();
        Status("Bundle operation cancelled.");
        return VERIFY_CANCELLED;
    }
    if (extracted != Zip::CZipArchive::Result_Done) {
        const wxString detail = WithoutTempPath(archive.GetErrorDetail());
        const wxString text = "Unable to extract program bundle " + path;
        Fail(text, detail.empty() ? text : text + "\n\n" + detail);
        return VERIFY_FAILED;
    }
    if (!m_meta.Load(path, m_host.TempPath(), tree, sourceBank)) {
        Stop();
        Status(m_meta.GetStatus());
        m_host.ShowError(m_meta.GetMessage(), FailureTitle());
        return VERIFY_META_REFUSED;
    }
    Product::CProductBase* model = Product::GetProduct();
    if (model && model->CheckArchiveVersion(true, m_host.TempPath(), m_meta.GetContentVersion()) !=
                     Product::CProductBase::ARCHIVE_ACCEPTED) {
        Fail("Archive Error", model->GetLastError());
        return VERIFY_FAILED;
    }
    return VERIFIED;
}

bool CBundleRun::EndIfGone()
{
    if (m_host.Gone().empty() && (!m_connection || m_connection->Holds()))
        return false;
    // Without a snapshot a rollback would abort whatever the session runs next.
    if (Manager().IsSnapshotActive())
        Manager().RollbackSnapshot();
    Fail(m_nothingDone, m_nothingDone);
    return true;
}

} // namespace Orsk::FileManager::Feature
