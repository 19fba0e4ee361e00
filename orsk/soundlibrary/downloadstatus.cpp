/*
 * Gives each download state its display text and tells which states are final, so a new
 * EDownloadState value concerns both functions.
 */
#include "orsk/soundlibrary/downloadstatus.h"

#include <array>

namespace Orsk::SoundLibrary {

wxString GetDownloadStatusName(EDownloadState state)
{
    // Indexed by the state's number, so the order must match EDownloadState: 9, DOWNLOAD_ABORTED,
    // picks "Aborted".
    static const std::array<const char*, 10> names = {
        "Waiting For Download", "Downloading",           "Download Failed", "Download Done",
        "Queued",               "Erasing...",            "Transfer To Instrument",
        "Transfer Complete",    "Transfer Error",        "Aborted",
    };
    if (state < 0 || state >= int(names.size()))
        return wxS("Unknown Status");
    return wxString::FromAscii(names[size_t(state)]);
}

bool IsFinishedDownloadState(EDownloadState state)
{
    switch (state) {
    case DOWNLOAD_FAILED:
    case DOWNLOAD_DONE:
    case DOWNLOAD_TRANSFERRED:
    case DOWNLOAD_TRANSFER_ERROR:
    case DOWNLOAD_ABORTED:
        return true;
    // A state not listed above, even one outside the enum, counts as unfinished.
    default:
        return false;
    }
}

} // namespace Orsk::SoundLibrary
