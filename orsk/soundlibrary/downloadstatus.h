#pragma once

#include <wx/string.h>

namespace Orsk::SoundLibrary {

// Where a library file stands, from its queueing through its download and on through its
// transfer to the instrument.
enum EDownloadState : int {
    DOWNLOAD_WAITING = 0,
    DOWNLOAD_RUNNING = 1,
    DOWNLOAD_FAILED = 2,      // also cancelled while running
    DOWNLOAD_DONE = 3,
    DOWNLOAD_QUEUED = 4,      // queued for the instrument
    DOWNLOAD_ERASING = 5,
    DOWNLOAD_TRANSFERRING = 6,
    DOWNLOAD_TRANSFERRED = 7,
    DOWNLOAD_TRANSFER_ERROR = 8,
    DOWNLOAD_ABORTED = 9,     // cancelled while waiting
};

// The text the Downloads pane shows for a state; "Unknown Status" for any other value.
wxString GetDownloadStatusName(EDownloadState state);

// Whether an entry in that state has ended (CDownloadList::Clear's mode 1 removes those).
bool IsFinishedDownloadState(EDownloadState state);

// The URL a dropped local file is listed under: no library address starts so.
inline constexpr const char* kDroppedFilePrefix = "http://local.files.invalid/";

// One entry of the download status list.
struct SDownloadStatus {
    wxString m_url;           // as queued, blanks not escaped; the key of status changes
    wxString m_displayName;   // the key of re-queueing
    wxString m_libraryType;   // empty when the list does not hold the file
    wxString m_bankName;
    EDownloadState m_state = DOWNLOAD_WAITING;
    int m_size = -1;          // bytes; -1 unknown
    int m_done = 0;           // bytes received, or the instrument's share of m_size
    wxString m_reason;        // why a failed entry failed; empty when unknown or not failed
    bool m_forInstrument = false;  // downloaded to go on into the instrument
    // The computer's file handed to the instrument, by which its arrival is told: the name
    // the instrument gives it may be another than the entry's.
    wxString m_localPath;
};

} // namespace Orsk::SoundLibrary
