#include "src/transferprogress.h"

#include <chrono>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "orsk/application/dpiscale.h"
#include "orsk/filemanager/filecache/filecache.h"
#include "orsk/soundlibrary/view/libraryview/soundlibrarypanel.h"
#include "orsk/soundlibrary/downloadrate.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/widget/progressbar.h"
#include "src/commands/commandhost.h"
#include "src/instrumentsession.h"
#include "src/soundlibrarypanes.h"

wxDEFINE_EVENT(EVT_FRAME_LIBRARY_PROGRESS, wxThreadEvent);

namespace {

long SteadyMilliseconds()
{
    using namespace std::chrono;
    return static_cast<long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

CTransferProgress::CTransferProgress(ICommandHost& host, wxPanel& area, int cancelId)
    : m_host(host),
      m_window(host.GetCommandWindow()),
      m_clock(SteadyMilliseconds),
      m_timeLeft(m_clock, false),
      m_readout(m_clock)
{
    area.SetSizer(nullptr);
    m_progressBar = new Orsk::Widget::CProgressBar(&area);
    m_cancelButton = new wxButton(&area, cancelId, "Cancel");
    m_cancelButton->Disable();
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_progressBar, 1, wxEXPAND);
    sizer->AddSpacer(Orsk::DpiScale(20));
    sizer->Add(m_cancelButton);
    area.SetSizer(sizer);

    m_window.Bind(wxEVT_BUTTON, &CTransferProgress::OnCancel, this, cancelId);
    m_window.Bind(EVT_FRAME_LIBRARY_PROGRESS, &CTransferProgress::OnLibraryProgress, this);
}

CTransferProgress::~CTransferProgress()
{
    m_window.Unbind(wxEVT_BUTTON, &CTransferProgress::OnCancel, this, m_cancelButton->GetId());
    m_window.Unbind(EVT_FRAME_LIBRARY_PROGRESS, &CTransferProgress::OnLibraryProgress, this);
}

void CTransferProgress::SetShowRate(bool showRate)
{
    m_showRate = showRate;
    m_timeLeft = CTimeLeft(m_clock, showRate);
}

void CTransferProgress::SetTimeLeftClock(CTimeLeft::Clock clock)
{
    m_clock = std::move(clock);
    m_timeLeft = CTimeLeft(m_clock, m_showRate);
    m_readout = CProgressReadout(m_clock);
}

void CTransferProgress::OnProgress(double percent, double downloadShare)
{
    {
        // A report after the user cancelled the library's transfers is dropped until the
        // library starts again from nothing.
        wxMutexLocker lock(m_mutex);
        if (percent == 0)
            m_libraryCancelRequested = false;
        else if (m_libraryCancelRequested)
            return;
    }
    auto* event = new wxThreadEvent(EVT_FRAME_LIBRARY_PROGRESS, m_window.GetId());
    event->SetPayload(SLibraryProgress{percent, downloadShare});
    wxQueueEvent(&m_window, event);
}

double CTransferProgress::GetCombinedProgress() const
{
    return (1 - m_libraryWeight) * m_transferPercent + m_libraryWeight * m_libraryPercent;
}

void CTransferProgress::RequestCancel()
{
    wxMutexLocker lock(m_mutex);
    m_cancelRequested = true;
    m_libraryCancelRequested = true;
}

void CTransferProgress::ForgetCancel()
{
    wxMutexLocker lock(m_mutex);
    m_cancelRequested = false;
}

bool CTransferProgress::IsCancelRequested() const
{
    wxMutexLocker lock(m_mutex);
    return m_cancelRequested;
}

void CTransferProgress::OnCancel(wxCommandEvent&)
{
    RequestCancel();
    {
        wxMutexLocker lock(m_mutex);
        m_cancelButton->Disable();
    }
    // The library's queue empties now, even when no instrument operation runs, and with it
    // the transfers waiting for its downloads; the instrument's operation learns of the
    // request with its next progress report.
    if (CSoundLibraryPanes* panes = m_host.FindSoundLibraryPanes())
        panes->GetPanel()->CancelPendingDownloads();
    else if (Orsk::SoundLibrary::CSoundLibrary* library = m_host.GetSoundLibrary())
        library->CancelAllDownloads();
    // The bar says the job was cancelled, with what it had done, and the next job starts
    // from nothing; the reports still on their way are dropped (the cancel flags).
    m_progressBar->ShowCancelled();
    AllowCacheTrim(true);
    ForgetJob();
}

void CTransferProgress::OnLibraryProgress(wxThreadEvent& event)
{
    const auto report = event.GetPayload<SLibraryProgress>();
    m_libraryWeight = report.weight;
    m_libraryPercent = report.percent;
    ApplyCombinedProgress();
}

void CTransferProgress::ApplyCombinedProgress()
{
    const double combined = GetCombinedProgress();
    if (combined <= 0)
        return;
    m_progressBar->SetValue(combined / 100);
    // The session estimates the instrument's part only: with the library's downloads in the
    // job, the time left follows the share of the whole job done so far.
    m_progressBar->SetDetail(
        m_readout.Update(combined, RateKBs(), m_libraryWeight == 0 && m_estimateValid, m_secondsLeft));
    AllowCacheTrim(combined >= 100);
    // Everything is done: the next batch starts from nothing.
    if (combined >= 100)
        ForgetJob();
    wxMutexLocker lock(m_mutex);
    m_cancelButton->Enable(combined < 100);
}

void CTransferProgress::ForgetJob()
{
    m_libraryWeight = m_transferPercent = m_libraryPercent = 0;
    m_transferRate = 0;
    m_estimateValid = false;
    m_readout.Reset();
    Orsk::SoundLibrary::CDownloadRate::ResetTransferRate();
}

double CTransferProgress::RateKBs() const
{
    if (CProgressReadout::IsKnownRate(m_transferRate))
        return m_transferRate;
    const std::int64_t milliseconds = Orsk::SoundLibrary::CDownloadRate::s_timeTotal;
    if (m_libraryWeight == 0 || milliseconds <= 0)
        return 0;
    return static_cast<double>(Orsk::SoundLibrary::CDownloadRate::s_bytesTotal) / 1024 / (milliseconds / 1000.0);
}

void CTransferProgress::AllowCacheTrim(bool allowed)
{
    IInstrumentSession* session = m_host.GetSession();
    if (Orsk::FileManager::CFileCache* cache = session ? session->GetFileCache() : nullptr)
        cache->SetTrimAllowed(allowed);
}

// Every file of an operation sets its own progress mode: a cancel given during one file
// must still stop the files after it, so the request stays until the operation ends and the
// button stays off meanwhile.
void CTransferProgress::SetCancellable(bool cancellable)
{
    wxMutexLocker lock(m_mutex);
    m_cancelButton->Enable(cancellable && !m_cancelRequested);
}

bool CTransferProgress::OnTransferProgress(const STransferProgress& progress)
{
    if (progress.percent == 100) {
        m_host.SetStatus(wxEmptyString, 2);
    } else if (progress.estimateValid && CProgressReadout::IsKnownTime(progress.secondsLeft)) {
        wxString text;
        if (m_timeLeft.Update(progress.secondsLeft, progress.rate, text))
            m_host.SetStatus(text, 2);
    }
    m_transferPercent = progress.percent;
    m_transferRate = progress.rate;
    m_estimateValid = progress.estimateValid;
    m_secondsLeft = progress.secondsLeft;
    {
        wxMutexLocker lock(m_mutex);
        if (m_cancelRequested)
            return true;
    }
    ApplyCombinedProgress();
    wxMutexLocker lock(m_mutex);
    return m_cancelRequested;
}

void CTransferProgress::OnOperationStart()
{
    ForgetCancel();
    m_readout.Start();
    // From its first block on, a transfer may read or write cached files.
    AllowCacheTrim(false);
}

void CTransferProgress::OnOperationEnd()
{
    // An operation whose last report fell short of the end leaves no part-full bar behind
    // (a full or cancelled one empties after its delay); the library's downloads keep theirs.
    if (m_libraryWeight == 0 && m_progressBar->GetValue() < 1 && !m_progressBar->IsCancelled()) {
        m_transferPercent = 0;
        m_progressBar->SetValue(0);
    }
    m_transferRate = 0;
    m_estimateValid = false;
    if (m_libraryWeight == 0)
        m_readout.Reset();
    // The library's downloads, still running, keep the cache from trimming until they end;
    // nor does a time left stay that no longer runs: a cancelled or failed operation never
    // reports its end at 100 %.
    if (m_libraryWeight == 0) {
        AllowCacheTrim(true);
        m_host.SetStatus(wxEmptyString, 2);
    }
}

void CTransferProgress::OnInstrumentDisconnected()
{
    // A transfer cut off by the unplug leaves nothing running: the bar starts from nothing.
    m_transferPercent = 0;
    m_transferRate = 0;
    m_estimateValid = false;
    m_readout.Reset();
    m_progressBar->SetValue(0);
    AllowCacheTrim(m_libraryWeight == 0);
    wxMutexLocker lock(m_mutex);
    m_cancelRequested = false;
    m_cancelButton->Disable();
}
