#pragma once

#include <vector>

#include <wx/string.h>

#include "orsk/progress/progressanswer.h"

namespace Orsk::Protocol::FileTransfer {
struct SFileLocation;
}

namespace Orsk::Progress {

struct SOverallProgress;

// What the session shows in the main window while it works. GUI thread only.
class IProgress {
public:
    virtual ~IProgress() = default;

    // The status bar's activity field.
    virtual void SetStatusText(const wxString& text) = 0;
    // A modal error box; nothing is shown unless both texts are non-empty.
    virtual void ShowError(const wxString& text, const wxString& title) = 0;
    // Clears any pending cancel request and switches the progress display.
    virtual void SetProgressMode(bool on) = 0;
    // Every partition page selects the listed locations of its partition.
    virtual void RefreshLocations(const std::vector<Protocol::FileTransfer::SFileLocation>& locations) = 0;
    // Brings the partition's page forward with the bank selected (-1, -2: the current one).
    virtual void ShowPartition(int partition, int bank) = 0;
    // Whether the operation goes on or is cancelled.
    virtual EProgressAnswer OnProgress(const SOverallProgress& progress) = 0;
};

} // namespace Orsk::Progress
