#pragma once

#include <wx/string.h>

namespace Orsk::SoundLibrary {

// Told when the list has been read again and when a download queued with it ends. Called on
// the sound library's worker thread as well as on the GUI thread: anything that touches
// windows is handed to the GUI thread.
class ISoundLibraryListener {
public:
    virtual void OnLibraryUpdated() = 0;
    // A download queued with this listener has ended; an empty url with failed false
    // announces that it starts.
    virtual void OnDownloadFinished(const wxString& url, bool failed) = 0;

    virtual ~ISoundLibraryListener() = default;
};

} // namespace Orsk::SoundLibrary
