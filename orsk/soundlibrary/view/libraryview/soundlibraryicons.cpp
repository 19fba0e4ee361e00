/*
 * Turns the embedded SVG drawings into bitmap bundles, recoloured on request by plain text
 * replacement before they are rendered.
 */
#include "orsk/soundlibrary/view/libraryview/soundlibraryicons.h"

#include "resources/soundlibrary/cached.h"
#include "resources/soundlibrary/download_inst.h"
#include "resources/soundlibrary/on_instrument.h"
#include "resources/soundlibrary/save_to_cache.h"
#include "resources/soundlibrary/sound_lib.h"
#include "resources/soundlibrary/substitute.h"

namespace Orsk::SoundLibrary::View {

namespace {

struct SPicture {
    const char* svg;
    const char* mainColour;
};

// In the order of ESoundLibraryIcon.
const SPicture kPictures[] = {
    {kSoundLibSvg, "#606060"},     {kDownloadInstSvg, "#8c1b10"}, {kSubstituteSvg, "#8c1b10"},
    {kSaveToCacheSvg, "#8c1b10"},  {kOnInstrumentSvg, "#8c1b10"}, {kCachedSvg, "#8c1b10"},
};

} // namespace

wxString SoundLibraryIconSvg(ESoundLibraryIcon icon, const wxColour& fill)
{
    const SPicture& picture = kPictures[icon];
    wxString svg = wxString::FromUTF8(picture.svg);
    // Replaces every occurrence, so ICON_SUBSTITUTE with the fill (0xdd, 0x51, 0x4a) has each
    // "#8c1b10" turned into "#dd514a". The match is case-sensitive: the table must spell the
    // colour as the drawing does. An invalid fill leaves the drawing's own colours.
    if (fill.IsOk())
        svg.Replace(picture.mainColour, fill.GetAsString(wxC2S_HTML_SYNTAX).Lower());
    return svg;
}

wxBitmapBundle SoundLibraryIcon(ESoundLibraryIcon icon, const wxSize& size, const wxColour& fill)
{
    return wxBitmapBundle::FromSVG(SoundLibraryIconSvg(icon, fill).utf8_str(), size);
}

} // namespace Orsk::SoundLibrary::View
