#pragma once

#include <wx/bmpbndl.h>
#include <wx/colour.h>

namespace Orsk::SoundLibrary::View {

// The pictures of the sound-library views, drawn for this program as SVG.
enum ESoundLibraryIcon : int {
    ICON_SOUND_LIB = 0,       // 34×34
    ICON_DOWNLOAD_INST,       // 66×66
    ICON_SUBSTITUTE,          // 66×66
    ICON_SAVE_TO_CACHE,       // 66×66
    ICON_ON_INSTRUMENT,       // 30×30, list image 0
    ICON_CACHED,              // 30×30, list image 1
};

// The picture at a size; a valid fill replaces its main colour (the buttons' states, the
// title's light and dark variants).
wxBitmapBundle SoundLibraryIcon(ESoundLibraryIcon icon, const wxSize& size, const wxColour& fill = wxNullColour);

// The SVG text of a picture with its main colour replaced, for the tests of the drawings.
wxString SoundLibraryIconSvg(ESoundLibraryIcon icon, const wxColour& fill = wxNullColour);

} // namespace Orsk::SoundLibrary::View
