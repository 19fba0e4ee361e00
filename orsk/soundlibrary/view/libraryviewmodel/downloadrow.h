#pragma once

#include <vector>
#include <wx/string.h>

#include "orsk/soundlibrary/downloadstatus.h"

namespace Orsk::SoundLibrary::View {

// One row of the downloads pane.
struct SDownloadRow {
    wxString name;
    wxString status;
    wxString size;
    wxString category;
    wxString type;
    bool active = false;      // shown bold; finished entries are not

    static SDownloadRow For(const SDownloadStatus& entry);
};

// The rows of a copy of the download list, newest first.
std::vector<SDownloadRow> DownloadRows(const std::vector<SDownloadStatus>& entries);

// Whether "Clear Finished" has anything to clear.
bool HasFinishedDownload(const std::vector<SDownloadStatus>& entries);

} // namespace Orsk::SoundLibrary::View
