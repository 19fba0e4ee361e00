#pragma once

#include <wx/colour.h>

namespace Orsk::FileManager::View {

// The list colours shared by the file lists, the sound-library panel and the simple file
// lists. One record for the process; filled on first use and again when the system's
// colours change.
struct SViewPalette {
    wxColour transferText;
    wxColour queueText;
    wxColour highlightBack;
    wxColour errorBack;
    wxColour warningBack;
    wxColour windowBack;

    void Fill();
};

SViewPalette& GetViewPalette();

} // namespace Orsk::FileManager::View
