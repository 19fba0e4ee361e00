#pragma once

#include <vector>

#include <wx/bmpbndl.h>

#include "orsk/art/sartcache.h"

// The program's file and partition icons. Each is drawn once as a picture and rendered on
// first use in the size asked for; the rendered bitmaps and image lists are borrowed by the
// callers and live until the application exits. GUI thread only.
namespace Orsk::Art {

using FileManager::View::EIcon;

// The process's cache, made on the first call (which also registers the exit hook that
// frees it).
SArtCache& GetInstance();
// Whether a cache exists: false before the first GetInstance and after the exit hook ran.
bool HasInstance();
// Frees the cache and everything in it; the exit hook calls it. Every borrowed bitmap and
// list is gone afterwards.
void ReleaseInstance();

// A new bitmap of the icon rendered at size x size pixels; an icon outside the table gives
// an invalid bitmap.
wxBitmap* RenderIcon(EIcon icon, int size);

// The icon at its nominal size, or at twice that size on a display scaled by 1.5 or more
// (16 → 32, 32 → 64, 48 → 96). Rendered once, then the same object every time.
const wxBitmap& GetBitmap16(SArtCache& cache, EIcon icon);
const wxBitmap& GetBitmap32(SArtCache& cache, EIcon icon);
const wxBitmap& GetBitmap48(SArtCache& cache, EIcon icon);
// The icon in every size from minimumSize up, and always the 96-pixel one.
wxBitmapBundle GetBitmapBundle(SArtCache& cache, EIcon icon, int minimumSize = 32);
// All icons in index order, each in every size, for lists that take a bundle per row.
std::vector<wxBitmapBundle> GetBitmapBundles(SArtCache& cache);
// All icons in index order at 16 pixels (32 on a display scaled by 1.5 or more). The list
// stays the cache's: a control takes it with SetImageList, never AssignImageList.
wxImageList* GetImageList(SArtCache& cache);

// The scale the getters choose their size by: the content scale factor of the application's
// top window (1 without one).
double GetContentScaleFactor();
// Replaces that factor for the rest of the process (tests of the scaled sizes); 0 or less
// goes back to the top window's.
void SetContentScaleFactor(double factor);

} // namespace Orsk::Art
