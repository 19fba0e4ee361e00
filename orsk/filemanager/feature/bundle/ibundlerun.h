#pragma once

#include <wx/string.h>

namespace Orsk::FileManager::Feature {

// How the collaborators of a bundle run end it. GUI thread only.
class IBundleRun {
public:
    // Ends the run: the status line gets status, the error box message with the files the
    // instrument lost.
    virtual void Fail(const wxString& status, const wxString& message) = 0;
    // The session's detail of its last failure, or text where it has none.
    virtual wxString Detail(const wxString& text) const = 0;

protected:
    ~IBundleRun() = default;
};

} // namespace Orsk::FileManager::Feature
