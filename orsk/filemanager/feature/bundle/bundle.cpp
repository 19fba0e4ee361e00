#include "orsk/filemanager/feature/bundle/bundle.h"

#include <algorithm>

#include <wx/app.h>

#include "orsk/filemanager/feature/ifeature.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/queueprogress.h"

namespace Orsk::FileManager::Feature {

using Protocol::FileTransfer::SFileLocation;

CBundle::CBundle(ICommandEx* manager, IFeature* handler, const SBundleServices& services)
    : CBundleFeature(manager, handler),
      m_services(services),
      m_tempFolder(FileSystem::CTempFolder::Mode_RemoveWithOwner),
      m_upload(*this),
      m_download(*this)
{
}

CBundle::~CBundle() = default;

CBundle::EDownloadResult CBundle::DownloadBundle(CLocalFilePtr bundle, const SFileLocation& target,
                                                 CLocalFileCollection& files)
{
    if (bundle.Get() == nullptr || bundle->GetFullPath().empty())
        return DOWNLOAD_EMPTY;
    if (Busy())
        return DOWNLOAD_BUSY;
    m_current = &m_download;
    m_starting = true;
    const EDownloadResult started = m_download.Start(std::move(bundle), target, files);
    m_starting = false;
    return started;
}

CBundle::EUploadResult CBundle::UploadBundle(const std::vector<SFileLocation>& locations, CLocalFilePtr bundle,
                                             int bank)
{
    if (locations.empty())
        return UPLOAD_EMPTY;
    if (Busy())
        return UPLOAD_BUSY;
    m_current = &m_upload;
    m_starting = true;
    const EUploadResult started = m_upload.Start(locations, std::move(bundle), bank);
    m_starting = false;
    return started;
}

CBundle::ERunState CBundle::GetState() const
{
    if (!m_upload.IsIdle())
        return STATE_UPLOADING;
    if (!m_download.IsIdle())
        return STATE_DOWNLOADING;
    return STATE_IDLE;
}

bool CBundle::Busy() const
{
    // The wizard and the questions run nested event loops: a second drop meanwhile must not
    // start another run over the one being prepared, nor one of the other direction over the
    // folder and the notifications this one has.
    return GetState() != STATE_IDLE || m_lettingEventsThrough || m_starting;
}

CBundleRun& CBundle::Current() { return *m_current; }

// --- Notifications ----------------------------------------------------------------------------

void CBundle::OnStateChanged(int, ICallback::EState state, const wxString& text)
{
    if (state == STATE_DISCONNECTED && m_lettingEventsThrough) {
        // Archive work or a dialog waits below and let this event through: the archive's
        // work stops at its next block, and the run ends once it returns, with nothing of
        // the archive or its folder pulled from under it.
        m_gone = text;
        return;
    }
    Current().OnStateChanged(state, text);
}

void CBundle::OnOperationStarted(int partition, EFileOperation operation, const wxString& text)
{
    Current().OnOperationStarted(partition, operation, text);
}

Progress::EProgressAnswer CBundle::OnProgress(int, EFileOperation, const SQueueProgress& progress)
{
    return Current().OnProgress(progress);
}

void CBundle::OnOperationDone(const SProgressInfo& info) { Current().OnOperationDone(info); }

void CBundle::OnReady()
{
    // Archive work or a dialog waits below and let this through: the run has no queue of its
    // own meanwhile, so the ready ends someone else's, and the run's next step taken here
    // would run inside the work it is to follow (an archive written again over itself).
    if (m_lettingEventsThrough)
        return;
    Current().OnReady();
}

void CBundle::Finish(const wxString& text) { Current().Finish(text); }

Progress::EProgressAnswer CBundle::OnProgress(double percent)
{
    if (m_services.yield)
        m_services.yield();
    else if (wxAppConsole* app = wxAppConsole::GetInstance())
        app->Yield(true);
    if (!m_gone.empty())
        return Progress::PROGRESS_CANCEL;
    return ReportProgress(percent);
}

// --- What the runs see ------------------------------------------------------------------------

void CBundle::BeginRun() { GetHandler()->Begin(this); }

void CBundle::EndRun()
{
    GetHandler()->SetProgressMode(this, false);
    GetHandler()->End(this);
}

void CBundle::Status(const wxString& text) { GetHandler()->SetStatusText(this, text); }

void CBundle::ShowError(const wxString& text, const wxString& title) { GetHandler()->ShowError(this, text, title); }

void CBundle::SetProgressMode(bool measurable) { GetHandler()->SetProgressMode(this, measurable); }

Progress::EProgressAnswer CBundle::ReportProgress(double percent)
{
    return ShowProgress(GetSteps().Map(std::clamp(percent, 0.0, 100.0)));
}

Progress::EProgressAnswer CBundle::ShowProgress(double percent)
{
    SQueueProgress record;
    record.overallPercent = std::clamp(percent, 0.0, 100.0);
    record.stepPercent = record.overallPercent;
    return GetHandler()->Progress(this, record);
}

void CBundle::ShowProgress(const SQueueProgress& progress) { GetHandler()->Progress(this, progress); }

void CBundle::RefreshLocations(const std::vector<SFileLocation>& locations)
{
    GetHandler()->RefreshLocations(this, locations);
}

bool CBundle::ClearTempFolder() { return m_tempFolder.IsOk() && m_tempFolder.Clear() == 0; }

} // namespace Orsk::FileManager::Feature
