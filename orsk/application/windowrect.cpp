/*
 * Moves the main window's rectangle between the settings and the screen, correcting it both when
 * saved and when restored, because displays can change between runs. The position is settled
 * first, since it selects the display whose client area then bounds the size. Displays are reached
 * only through the lookup passed in, so the same rules work with any arrangement.
 */
#include "orsk/application/windowrect.h"

#include <algorithm>

#include <wx/config.h>
#include <wx/display.h>

namespace Orsk {

namespace {

constexpr const char* kGroup = "/Window";

// Raised to the minimum when below it, otherwise within the display's area.
int Clip(int value, int minimum, int area) { return value < minimum ? minimum : std::min(value, area); }

} // namespace

CDisplayLookup SystemDisplays()
{
    // GetFromPoint reports a miss as wxNOT_FOUND, which must be caught before the cast to
    // unsigned.
    return [](const wxPoint& point) -> std::optional<wxRect> {
        const int index = wxDisplay::GetFromPoint(point);
        if (index == wxNOT_FOUND)
            return std::nullopt;
        return wxDisplay(static_cast<unsigned>(index)).GetClientArea();
    };
}

// The maximum size is not applied here; RestoreWindowRect does that itself afterwards.
void FitToDisplay(const SWindowLimits& limits, const CDisplayLookup& displays, const wxPoint& pos, wxSize& size)
{
    const std::optional<wxRect> area = displays(pos);
    if (!area) {
        size = limits.defaultSize;
        return;
    }
    size.x = Clip(size.x, limits.minSize.x, area->width);
    size.y = Clip(size.y, limits.minSize.y, area->height);
}

void RestoreWindowRect(wxConfigBase& config, const SWindowLimits& limits, const CDisplayLookup& displays,
                       wxPoint& pos, wxSize& size, bool* maximized)
{
    // The store's current path stays at this group after the call, so relative keys used later
    // resolve inside it.
    config.SetPath(kGroup);
    long x = -1, y = -1, width = 0, height = 0;
    // The chain stops at the first value that is missing or out of range, so a partly stored
    // rectangle is not used at all.
    const bool stored = config.Read("PosX", &x) && x >= 0 && config.Read("PosY", &y) && y >= 0 &&
                        config.Read("SizeX", &width) && width > 0 && config.Read("SizeY", &height) && height > 0;
    if (!stored) {
        pos = limits.defaultPosition;
        size = limits.defaultSize;
        // Centred by halving the spare room: 800 x 600 on a 1920 x 1040 area at (0, 0) gives (560,
        // 220). Adding the area's origin keeps the window on that display when it is not the
        // first. With no display there, the default position stands.
        if (const std::optional<wxRect> area = displays(pos)) {
            pos.x = (area->width - size.x) / 2 + area->x;
            pos.y = (area->height - size.y) / 2 + area->y;
        }
        return;
    }
    if (maximized)
        *maximized = config.ReadBool("IsMaximized", false);
    pos = wxPoint(static_cast<int>(x), static_cast<int>(y));
    if (!displays(pos))
        pos = wxPoint(0, 0);
    size = wxSize(std::max(static_cast<int>(width), limits.minSize.x), std::max(static_cast<int>(height), limits.minSize.y));
    FitToDisplay(limits, displays, pos, size);
    // The -1 pair must be skipped, as std::min would otherwise make the size -1.
    if (limits.maxSize != wxSize(-1, -1)) {
        size.x = std::min(size.x, limits.maxSize.x);
        size.y = std::min(size.y, limits.maxSize.y);
    }
}

void SaveWindowRect(wxConfigBase& config, const SWindowLimits& limits, const CDisplayLookup& displays,
                    const wxPoint& pos, const wxSize& size, bool maximized)
{
    config.SetPath(kGroup);
    config.Write("IsMaximized", maximized ? 1L : 0L);
    // Replaced before the size is fitted, so that the size is measured against the display the
    // window will return to.
    wxPoint stored = pos;
    if (!displays(stored))
        stored = wxPoint(0, 0);
    config.Write("PosX", static_cast<long>(stored.x));
    config.Write("PosY", static_cast<long>(stored.y));
    // Stays the default size when not even (0, 0) lies on a display.
    wxSize written = limits.defaultSize;
    if (const std::optional<wxRect> area = displays(stored))
        written = wxSize(Clip(size.x, limits.minSize.x, area->width), Clip(size.y, limits.minSize.y, area->height));
    config.Write("SizeX", static_cast<long>(written.x));
    config.Write("SizeY", static_cast<long>(written.y));
}

} // namespace Orsk
