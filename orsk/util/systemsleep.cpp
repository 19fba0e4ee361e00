#include "orsk/util/util.h"

#include <mutex>
#include <wx/power.h>

namespace Orsk::Util {

namespace {

std::mutex g_sleepMutex;
bool g_sleepAllowed = true;
bool g_inhibitorHeld = false;

} // namespace

bool AllowSystemSleep(bool allow)
{
    std::lock_guard lock(g_sleepMutex);
    if (allow == g_sleepAllowed)
        return false;
    g_sleepAllowed = allow;

    // Where the toolkit has no inhibitor for this system (a headless machine, or a build
    // without one) Acquire fails and only the flag is tracked.
    if (!allow)
        g_inhibitorHeld = wxPowerResource::Acquire(wxPOWER_RESOURCE_SYSTEM,
                                                   "An operation on the instrument is running");
    else if (g_inhibitorHeld) {
        wxPowerResource::Release(wxPOWER_RESOURCE_SYSTEM);
        g_inhibitorHeld = false;
    }
    return true;
}

bool IsSystemSleepAllowed()
{
    std::lock_guard lock(g_sleepMutex);
    return g_sleepAllowed;
}

} // namespace Orsk::Util
