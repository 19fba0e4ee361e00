#pragma once

#include <wx/string.h>

namespace Orsk::Progress {
class IProgress;
}

namespace Orsk::FileManager {
struct SProgressInfo;
}

namespace Orsk::FileManager::View {

// What a partition page tells the main window's progress: the status line, and whether the
// progress display shows the partition's transfers. A partition counted in bytes turns the
// display on and off with each transfer. One counted in locations keeps it on from its first
// transfer until the partition is ready again, and tells of a success only then, so that
// the status line does not run ahead of the listing.
class CPageProgress {
public:
    // Null: the page stays silent.
    void SetProgress(Progress::IProgress* progress) { m_progress = progress; }
    void SetStatus(const wxString& text);

    void OnTransferStarted(bool countsLocations);
    void OnTransferEnded(bool countsLocations);
    // Shows the end of an operation that failed or is not a transfer's step.
    void OnOperationDone(const SProgressInfo& info, bool countsLocations);
    void OnReady(bool countsLocations);
    void OnFailed(bool countsLocations);
    void OnDisconnected();

private:
    void SetProgressMode(bool on);

    Progress::IProgress* m_progress = nullptr;
    // The display stays on across the transfers of a partition counted in locations.
    bool m_held = false;
    wxString m_pendingStatus;
};

} // namespace Orsk::FileManager::View
