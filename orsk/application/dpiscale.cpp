/*
 * Scales pixel sizes by one factor: the override when it is above 0, otherwise a value computed on
 * first need and kept for the process.
 */
#include "orsk/application/dpiscale.h"

#include <atomic>
#include <mutex>

#include <wx/toplevel.h>

namespace Orsk {

namespace {

// 0 means no override.
std::atomic<double> g_override{0.0};

double ComputeFactor()
{
#ifdef __WXGTK__
    return 1.0;
#else
    // A window that is never shown tells the factor of the display it would open on.
    auto* probe = new wxTopLevelWindow(nullptr, wxID_ANY, wxEmptyString);
    const double factor = probe->GetDPIScaleFactor();
    probe->Destroy();
    return factor > 0 ? factor : 1.0;
#endif
}

} // namespace

double DpiScaleFactor()
{
    const double forced = g_override.load();
    if (forced > 0)
        return forced;
    static std::once_flag once;
    static double factor = 1.0;
    std::call_once(once, [] { factor = ComputeFactor(); });
    return factor;
}

void SetDpiScaleFactor(double factor) { g_override.store(factor > 0 ? factor : 0.0); }

// The cast drops the fraction: at a factor of 1.25, 5 becomes 6 and not 6.25.
int DpiScale(int value) { return static_cast<int>(value * DpiScaleFactor()); }

wxSize DpiScaleSize(int width, int height)
{
    // Without the test, -1 at a factor of 2 would become -2 and lose its meaning as the default.
    return wxSize(width == -1 ? -1 : DpiScale(width), height == -1 ? -1 : DpiScale(height));
}

} // namespace Orsk
