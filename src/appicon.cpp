/*
 * Renders the embedded SVG picture once for each requested size and adds the icons that came out
 * valid to the bundle.
 */
#include "src/appicon.h"

#include <wx/bmpbndl.h>

#include "resources/sorvelicon.h"

void AddAppIcons(wxIconBundle& icons, std::span<const int> sizes)
{
    const wxBitmapBundle picture = wxBitmapBundle::FromSVG(kSorvelIconSvg, wxSize(64, 64));
    for (int size : sizes) {
        wxIcon icon;
        icon.CopyFromBitmap(picture.GetBitmap(wxSize(size, size)));
        if (icon.IsOk())
            icons.AddIcon(icon);
    }
}
