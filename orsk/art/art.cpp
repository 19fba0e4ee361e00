/*
 * Renders the program's icons from SVG on first request and keeps them in one cache of bitmaps by
 * size row and icon. The single bitmap getters and the image list choose the normal or double size
 * by the content scale factor, while bundles carry several sizes and leave the choice to the
 * toolkit. Cache, bitmaps and image lists are freed together by ReleaseInstance, so references and
 * pointers handed out end there. Nothing here locks.
 */
#include "orsk/art/art.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/imaglist.h>
#include <wx/window.h>

#include "orsk/art/exithook.h"
#include "orsk/art/iconsvgs.h"

namespace Orsk::Art {

namespace {

// The pictures are indexed by icon value, so a missing one would make RenderIcon read past the
// table.
static_assert(std::size(kIconSvgs) == FileManager::View::ICON_COUNT, "one picture per icon");

SArtCache* g_instance = nullptr;
double g_scaleOverride = 0.0;

// The display scale from which a getter hands out the double size.
constexpr double kDoubleSizeScale = 1.5;

// Gives the row of a size in the cache, or the number of rows when the size is not listed; callers
// must test for that.
constexpr size_t Row(int size)
{
    for (size_t row = 0; row < kIconSizes.size(); ++row)
        if (kIconSizes[row] == size)
            return row;
    return kIconSizes.size();
}

// Renders an entry once and then returns the same bitmap. An unlisted size or icon gives a shared
// invalid bitmap instead of an index outside the table.
const wxBitmap& Get(SArtCache& cache, EIcon icon, int size)
{
    static const wxBitmap invalid;
    const size_t row = Row(size);
    if (row >= kIconSizes.size() || icon >= FileManager::View::ICON_COUNT)
        return invalid;
    wxBitmap*& entry = cache.m_bitmaps[row][icon];
    if (!entry)
        entry = RenderIcon(icon, size);
    return *entry;
}

const wxBitmap& GetScaled(SArtCache& cache, EIcon icon, int size)
{
    // At a scale of 2.0 a request for 16 is served from the 32 row; at 1.25 it stays 16. The
    // doubled size must be listed in kIconSizes too, or the result is the invalid bitmap.
    return Get(cache, icon, GetContentScaleFactor() >= kDoubleSizeScale ? 2 * size : size);
}

wxImageList* BuildImageList(SArtCache& cache, int size)
{
    auto* list = new wxImageList(size, size, true, FileManager::View::ICON_COUNT);
    // Added in the order of the icon values, so that an icon's value is also its index in the
    // list.
    for (unsigned icon = 0; icon < FileManager::View::ICON_COUNT; ++icon)
        list->Add(Get(cache, static_cast<EIcon>(icon), size));
    return list;
}

} // namespace

SArtCache& GetInstance()
{
    // Static, so it is made once even when the cache is released and built again.
    static CExitHook hook(&ReleaseInstance);
    if (!g_instance)
        g_instance = new SArtCache;
    return *g_instance;
}

bool HasInstance() { return g_instance != nullptr; }

// Does nothing without a cache, so a second call is harmless; the next GetInstance starts with an
// empty one.
void ReleaseInstance()
{
    if (!g_instance)
        return;
    for (auto& row : g_instance->m_bitmaps)
        for (wxBitmap*& bitmap : row) {
            delete bitmap;
            bitmap = nullptr;
        }
    delete g_instance->m_imageList16;
    delete g_instance->m_imageList32;
    delete g_instance;
    g_instance = nullptr;
}

// The caller owns the result, which is never null: an icon out of range gives an empty bitmap.
wxBitmap* RenderIcon(EIcon icon, int size)
{
    if (icon >= FileManager::View::ICON_COUNT)
        return new wxBitmap;
    const wxSize pixels(size, size);
    return new wxBitmap(wxBitmapBundle::FromSVG(kIconSvgs[icon], pixels).GetBitmap(pixels));
}

const wxBitmap& GetBitmap16(SArtCache& cache, EIcon icon) { return GetScaled(cache, icon, 16); }
const wxBitmap& GetBitmap32(SArtCache& cache, EIcon icon) { return GetScaled(cache, icon, 32); }
const wxBitmap& GetBitmap48(SArtCache& cache, EIcon icon) { return GetScaled(cache, icon, 48); }

wxBitmapBundle GetBitmapBundle(SArtCache& cache, EIcon icon, int minimumSize)
{
    wxVector<wxBitmap> bitmaps;
    // The last listed size is always taken, so a minimum above every size still gives a bundle
    // with one bitmap.
    for (int size : kIconSizes)
        if (size >= minimumSize || size == kIconSizes.back())
            bitmaps.push_back(Get(cache, icon, size));
    return wxBitmapBundle::FromBitmaps(bitmaps);
}

std::vector<wxBitmapBundle> GetBitmapBundles(SArtCache& cache)
{
    std::vector<wxBitmapBundle> bundles;
    bundles.reserve(FileManager::View::ICON_COUNT);
    for (unsigned icon = 0; icon < FileManager::View::ICON_COUNT; ++icon)
        bundles.push_back(GetBitmapBundle(cache, static_cast<EIcon>(icon), kIconSizes.front()));
    return bundles;
}

// The lists for both scales are kept side by side, so a change of scale switches lists without
// rebuilding. The cache owns them; a control must not be given ownership.
wxImageList* GetImageList(SArtCache& cache)
{
    if (GetContentScaleFactor() >= kDoubleSizeScale) {
        if (!cache.m_imageList32)
            cache.m_imageList32 = BuildImageList(cache, 32);
        return cache.m_imageList32;
    }
    if (!cache.m_imageList16)
        cache.m_imageList16 = BuildImageList(cache, 16);
    return cache.m_imageList16;
}

double GetContentScaleFactor()
{
    if (g_scaleOverride > 0)
        return g_scaleOverride;
    // Before there is an application or a top window the scale counts as 1.0.
    const wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return top ? top->GetContentScaleFactor() : 1.0;
}

void SetContentScaleFactor(double factor) { g_scaleOverride = factor > 0 ? factor : 0.0; }

} // namespace Orsk::Art
