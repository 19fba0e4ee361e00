/*
 * Checks how a window's rectangle is restored from the settings and saved to them, using made-up
 * displays and a configuration held in memory. The fixture stores values, calls the function under
 * test and compares whole rectangles. A display lookup takes a point and gives the client area of
 * the screen holding it, or nothing, so no real screen is needed.
 */
#include <optional>
#include <vector>

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include "orsk/application/windowrect.h"

using Orsk::CDisplayLookup;
using Orsk::SWindowLimits;

namespace {

// The displays of a desk: a primary 1920 x 1080 (a 40-pixel panel at its top) and, in some
// cases, a second one to its left.
CDisplayLookup Displays(std::vector<wxRect> screens, std::vector<wxRect> areas)
{
    // The lists are captured by copy, so the lookup outlives the arguments. They run in parallel:
    // areas[i] belongs to screens[i], and areas must not be the shorter one.
    return [=](const wxPoint& point) -> std::optional<wxRect> {
        for (size_t i = 0; i < screens.size(); ++i)
            if (screens[i].Contains(point))
                return areas[i];
        return std::nullopt;
    };
}

const wxRect kPrimary(0, 0, 1920, 1080);
// The panel takes 40 of the 1080 rows, which leaves 1040 starting at y = 40.
const wxRect kPrimaryArea(0, 40, 1920, 1040);
const wxRect kLeft(-1280, 0, 1280, 1024);

// The minimum and maximum keep their defaults from SWindowLimits; the 100 x 50 that the cases
// below expect as the minimum comes from there.
SWindowLimits ShellLimits()
{
    SWindowLimits limits;
    limits.defaultPosition = wxPoint(100, 100);
    limits.defaultSize = wxSize(1200, 700);
    return limits;
}

struct SStored {
    long x, y, width, height;
};

class WindowRect : public testing::Test {
protected:
    WindowRect() : m_config(m_empty) {}

    void Store(const SStored& stored)
    {
        m_config.Write("/Window/PosX", stored.x);
        m_config.Write("/Window/PosY", stored.y);
        m_config.Write("/Window/SizeX", stored.width);
        m_config.Write("/Window/SizeY", stored.height);
    }
    // The null pointer means that the maximized flag is not asked for.
    wxRect Restore(const CDisplayLookup& displays, const SWindowLimits& limits = ShellLimits())
    {
        wxPoint pos;
        wxSize size;
        Orsk::RestoreWindowRect(m_config, limits, displays, pos, size, nullptr);
        return wxRect(pos, size);
    }
    wxRect Written()
    {
        // No case expects -99, so a key that was not written shows up in the comparison.
        return wxRect(m_config.ReadLong("/Window/PosX", -99), m_config.ReadLong("/Window/PosY", -99),
                      m_config.ReadLong("/Window/SizeX", -99), m_config.ReadLong("/Window/SizeY", -99));
    }

    // Must stay declared before m_config, which reads from it while being constructed; being
    // empty, it gives a configuration without entries.
    wxStringInputStream m_empty{wxString()};
    wxFileConfig m_config;
};

TEST_F(WindowRect, FirstStartIsTheDefaultCentredOnTheDisplayOfTheDefaultPosition)
{
    // Centred in the client area, not the screen: x is (1920 - 1200) / 2 = 360, y is 40 + (1040 -
    // 700) / 2 = 210.
    EXPECT_EQ(Restore(Displays({kPrimary}, {kPrimaryArea})), wxRect(360, 210, 1200, 700));
    // Centred on the display that holds (100, 100), not on the primary one.
    EXPECT_EQ(Restore(Displays({kLeft, kPrimary}, {kLeft, kPrimaryArea}), [] {
                  SWindowLimits limits = ShellLimits();
                  // This point lies on the left display, which has no panel: x is -1280 + (1280 -
                  // 1200) / 2 = -1240, y is (1024 - 700) / 2 = 162.
                  limits.defaultPosition = wxPoint(-1000, 100);
                  return limits;
              }()),
              wxRect(-1280 + 40, 162, 1200, 700));
}

TEST_F(WindowRect, StoredRectanglesComeBackWithinTheDisplayAndTheMinimum)
{
    const CDisplayLookup desk = Displays({kPrimary}, {kPrimaryArea});
    // Position and size are treated apart. The oversized window keeps (10, 10) though it then
    // reaches past the display's edge, and the one at x = 5000 moves to (0, 0) but keeps its 1000
    // x 600.
    struct SCase {
        const char* what;
        SStored stored;
        wxRect expected;
    } cases[] = {
        {"as stored", {50, 60, 1000, 600}, {50, 60, 1000, 600}},
        {"a negative position means none stored", {-1, 60, 1000, 600}, {360, 210, 1200, 700}},
        {"a zero size means none stored", {50, 60, 0, 600}, {360, 210, 1200, 700}},
        {"below the minimum", {50, 60, 50, 20}, {50, 60, 100, 50}},
        {"larger than the display is clipped to its client area", {10, 10, 4000, 3000}, {10, 10, 1920, 1040}},
        {"a position on no display becomes (0, 0)", {5000, 60, 1000, 600}, {0, 0, 1000, 600}},
    };
    for (const SCase& c : cases) {
        Store(c.stored);
        EXPECT_EQ(Restore(desk), c.expected) << c.what;
    }
}

TEST_F(WindowRect, AStoredRectangleOnAGoneMonitorFallsBackToTheDefault)
{
    // A window left on a monitor to the left of the primary one stores a negative position.
    Store({-900, 100, 800, 600});
    // The negative x counts as nothing stored, so the result is the centred default and not the
    // (0, 0) that a positive position off the displays gets.
    EXPECT_EQ(Restore(Displays({kPrimary}, {kPrimaryArea})), wxRect(360, 210, 1200, 700));
}

TEST_F(WindowRect, TheMaximumLowersTheRestoredSize)
{
    SWindowLimits limits = ShellLimits();
    limits.maxSize = wxSize(900, 500);
    Store({10, 10, 1000, 600});
    // The position stays as stored; the smaller window is not centred again.
    EXPECT_EQ(Restore(Displays({kPrimary}, {kPrimaryArea}), limits), wxRect(10, 10, 900, 500));
}

TEST_F(WindowRect, TheMaximizedFlagIsReadOnlyWhenAsked)
{
    Store({10, 10, 1000, 600});
    m_config.Write("/Window/IsMaximized", 1L);
    // Starts as false, so that true can only come from the stored 1.
    bool maximized = false;
    wxPoint pos;
    wxSize size;
    Orsk::RestoreWindowRect(m_config, ShellLimits(), Displays({kPrimary}, {kPrimaryArea}), pos, size, &maximized);
    EXPECT_TRUE(maximized);
}

TEST_F(WindowRect, SavedRectanglesAreKeptOnADisplayAndWithinTheLimits)
{
    const CDisplayLookup desk = Displays({kPrimary}, {kPrimaryArea});
    struct SCase {
        const char* what;
        wxRect window;
        wxRect expected;
    } cases[] = {
        {"as it is", {50, 60, 1000, 600}, {50, 60, 1000, 600}},
        {"below the minimum", {50, 60, 40, 10}, {50, 60, 100, 50}},
        {"larger than the display", {50, 60, 3000, 2000}, {50, 60, 1920, 1040}},
        {"off every display", {-3000, 60, 1000, 600}, {0, 0, 1000, 600}},
    };
    for (const SCase& c : cases) {
        // The cases share one configuration, and each save must overwrite the four values of the
        // case before.
        Orsk::SaveWindowRect(m_config, ShellLimits(), desk, c.window.GetPosition(), c.window.GetSize(), false);
        EXPECT_EQ(Written(), c.expected) << c.what;
        // A flag of false has to be written as 0; a missing key would read as -1.
        EXPECT_EQ(m_config.ReadLong("/Window/IsMaximized", -1), 0);
    }
    // With no display at all the default size is written.
    Orsk::SaveWindowRect(m_config, ShellLimits(), Displays({}, {}), wxPoint(50, 60), wxSize(1000, 600), false);
    // The given 1000 x 600 is not kept here, unlike in the case off every display, where a display
    // still exists at (0, 0).
    EXPECT_EQ(Written(), wxRect(0, 0, 1200, 700));
}

} // namespace
