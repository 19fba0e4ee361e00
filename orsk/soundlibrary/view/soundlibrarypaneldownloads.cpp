/*
 * Passes a download request on to the library, and answers the panel's questions about downloads
 * and pending transfers with fixed values that do not depend on the URL.
 */
#include "orsk/soundlibrary/view/soundlibrarypanel.h"

#include "orsk/soundlibrary/soundlibrary.h"

namespace Orsk::SoundLibrary::View {

// Needs m_library to be set; no callback is handed over with the URL.
void CSoundLibraryPanel::RequestDownload(const wxString& url)
{
    m_library->DownloadWithCallback(url, nullptr, 0);
}

bool CSoundLibraryPanel::IsDownloadDone(const wxString&) const
{
    return false;
}

bool CSoundLibraryPanel::IsDownloadFailed(const wxString&) const
{
    return false;
}

void CSoundLibraryPanel::QueueTransfer(const wxString&, bool, const Protocol::FileTransfer::SFileLocation&,
                                       const wxString&, std::int32_t)
{
}

std::uint64_t CSoundLibraryPanel::PendingBytes(const wxString&) const
{
    return 0;
}

void CSoundLibraryPanel::ClearPendingTransfers()
{
}

} // namespace Orsk::SoundLibrary::View
