#pragma once

#include <wx/event.h>
#include <wx/thread.h>

#include "orsk/soundlibrary/isoundlibraryprogress.h"
#include "src/windowlogic/progressreadout.h"
#include "src/windowlogic/timeleft.h"

namespace Orsk::Widget {
class CProgressBar;
}

class ICommandHost;
struct STransferProgress;
class wxButton;
class wxPanel;
class wxWindow;

// Posted when the sound library reports progress from its worker thread; it carries the
// report (SLibraryProgress), so that nothing of it is shared with the worker.
wxDECLARE_EVENT(EVT_FRAME_LIBRARY_PROGRESS, wxThreadEvent);

// The sound library's progress report as it travels to the GUI thread.
struct SLibraryProgress {
    double percent = 0;
    double weight = 0;  // the library's share of the combined progress, 0 to 1
};

// The progress bar and the Cancel button at the foot of the main window. One bar shows the
// library's downloads and the instrument's transfers together, weighted by the library's
// share of the job, with the rate and the time left once the job has run for a second; the
// time left goes to the status bar's field 2 as well. The library reports
// from its worker thread: the report travels in a posted event, and the cancel flags are the
// only state both threads touch (under the mutex). Everything else runs on the GUI thread.
class CTransferProgress : public Orsk::SoundLibrary::ISoundLibraryProgress {
public:
    // Builds the bar and the button into the area; the button's id is cancelId, its clicks
    // and the library's reports are handled through the host's window.
    CTransferProgress(ICommandHost& host, wxPanel& area, int cancelId);
    ~CTransferProgress() override;
    CTransferProgress(const CTransferProgress&) = delete;
    CTransferProgress& operator=(const CTransferProgress&) = delete;

    // The library's progress, from its worker thread: shown through a posted event.
    void OnProgress(double percent, double downloadShare) override;
    // The bar's value (0 to 100) for the library's and the instrument's transfers together.
    double GetCombinedProgress() const;
    // The user asked to cancel: the session's operation and the library's transfers.
    void RequestCancel();
    // A cancel belongs to the operation it was given in; what follows starts without it.
    void ForgetCancel();
    // Whether the user asked to cancel the running operation.
    bool IsCancelRequested() const;

    // Whether the running operation can be cancelled; an earlier request keeps the button off.
    void SetCancellable(bool cancellable);
    // The instrument's transfer; true when the user asked to cancel it.
    bool OnTransferProgress(const STransferProgress& progress);
    // What the start, the end and an unplug of the instrument's operation do to the bar.
    void OnOperationStart();
    void OnOperationEnd();
    void OnInstrumentDisconnected();

    // The time-left text shows the rate too when showRate.
    void SetShowRate(bool showRate);
    // The clock of the time-left texts; tests set their own.
    void SetTimeLeftClock(CTimeLeft::Clock clock);

    Orsk::Widget::CProgressBar* GetProgressBar() const { return m_progressBar; }
    wxButton* GetCancelButton() const { return m_cancelButton; }

private:
    void OnCancel(wxCommandEvent& event);
    void OnLibraryProgress(wxThreadEvent& event);
    void ApplyCombinedProgress();
    // The job has ended, done or cancelled: the next one starts from nothing.
    void ForgetJob();
    // The rate the bar shows: the instrument's transfer's, else the library's downloads'.
    double RateKBs() const;
    // The cache deletes no file while a transfer may still read or write it.
    void AllowCacheTrim(bool allowed);

    ICommandHost& m_host;
    // Where the library's reports are posted to, named once so that the worker reads no more.
    wxWindow& m_window;
    Orsk::Widget::CProgressBar* m_progressBar = nullptr;
    wxButton* m_cancelButton = nullptr;
    // The cancel flags, guarded by m_mutex: the library's worker reads its own.
    bool m_cancelRequested = false;
    bool m_libraryCancelRequested = false;
    mutable wxMutex m_mutex;
    // The progress values, on the GUI thread only: the library's arrive in its events.
    double m_libraryWeight = 0;
    double m_libraryPercent = 0;
    double m_transferPercent = 0;
    // The session's last rate and estimate of the instrument's transfer.
    double m_transferRate = 0;
    bool m_estimateValid = false;
    double m_secondsLeft = 0;
    bool m_showRate = false;
    CTimeLeft::Clock m_clock;
    CTimeLeft m_timeLeft;
    CProgressReadout m_readout;
};
