#include "src/appicon.h"

#include <wx/bmpbndl.h>

#include "resources/sorvelicon.h"

wxIconBundle MakeAppIcons()
{
    wxIconBundle icons;
    const wxBitmapBundle picture = wxBitmapBundle::FromSVG(kSorvelIconSvg, wxSize(64, 64));
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        wxIcon icon;
        icon.CopyFromBitmap(picture.GetBitmap(wxSize(size, size)));
        if (icon.IsOk())
            icons.AddIcon(icon);
    }
    return icons;
}
