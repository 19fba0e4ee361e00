#pragma once

#include <wx/string.h>

class wxEvent;

namespace Orsk::ProtocolManager {

// What the session reports to the main window, on the GUI thread.
class ICallback {
public:
    // The results of OnSessionReady and OnBusyEnd.
    enum EResult : int {
        RESULT_OK = 0,
        RESULT_FAILED = 1,
        RESULT_CANCELLED = 2,
    };

    // The verdicts of OnPartitionCheck.
    enum EVerdict : int {
        CHECK_PASSED = 0,
        CHECK_FAILED = 1,
        CHECK_CONVERTIBLE = 2,  // failed, and converting the partition's files repairs it
    };

    // The status-bar fields the session writes.
    static constexpr int kActivityField = 0;
    static constexpr int kConnectionField = 4;

    // The instrument's partitions are known: one page per partition, built now, before the
    // partitions' contents arrive (the pages register their listeners here).
    virtual void OnPartitionsDefined() = 0;
    // The synchronisation ended.
    virtual void OnSessionReady(EResult result) = 0;
    virtual void OnDisconnected() = 0;
    // A required protocol is missing or of another version: a modal box titled
    // "Protocol Not Supported".
    virtual void OnProtocolNotSupported(const wxString& text) = 0;
    // A queue of requests ended: the controls come back.
    virtual void OnBusyEnd(EResult result) = 0;
    // A queue of requests starts: the controls are disabled while it runs.
    virtual void OnBusyStart() = 0;
    // Quitting is allowed now.
    virtual void CloseWindow() = 0;
    virtual void SetStatusText(const wxString& text, int field) = 0;
    // A stroke or MIDI event of the instrument.
    virtual void OnInstrumentEvent(wxEvent& event) = 0;
    // A modal error box; nothing is shown unless both texts are non-empty.
    virtual void ShowError(const wxString& text, const wxString& title) = 0;
    // The content check of a partition, with the check's text.
    virtual void OnPartitionCheck(int partition, EVerdict verdict, const wxString& text) = 0;
    virtual ~ICallback() = default;
};

} // namespace Orsk::ProtocolManager
