#pragma once

#include <wx/string.h>

namespace Orsk::SoundLibrary {

// Texts for the main window's status bar: field 0 is the activity field, field 1 the field
// for download errors. Called on either thread.
class IStatusBarDispatcher {
public:
    virtual void SetStatusText(const wxString& text, int field) = 0;

    virtual ~IStatusBarDispatcher() = default;
};

} // namespace Orsk::SoundLibrary
