/*
 * Checks what becomes of an instrument when it is let go, with and without a chooser. A recording
 * port manager shows the two ways back to the chooser: LetGo releases the instrument and shows the
 * chooser at once, while Request leaves a wish that ReselectRequested carries out later, unless
 * Withdraw has cancelled it.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orsk/protocolmanager/devicerelease.h"
#include "orsk/protocolmanager/portmanager/portmanagerbase.h"
#include "orsk/usb/portdeviceinfo.h"

using Orsk::ProtocolManager::CDeviceRelease;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// A port manager without a port, whose chooser's operations are recorded.
class CChooserCalls : public Orsk::ProtocolManager::CPortManagerBase {
public:
    Orsk::Port::CPortUSB* GetPort() override { return nullptr; }
    const Orsk::USB::SPortDeviceInfo& GetDeviceDescription() const override
    {
        return Orsk::USB::SPortDeviceInfo::GetEmpty();
    }
    void ShowChooser() override { m_calls.push_back("ShowChooser"); }
    void ReselectChosen() override { m_calls.push_back("ReselectChosen"); }
    void ReleaseInstrument() override { m_calls.push_back("ReleaseInstrument"); }

    // Kept in call order, so a test can tell a release before the chooser from one after it.
    std::vector<std::string> m_calls;
};

} // namespace

TEST(DeviceRelease, WithAChooserTheInstrumentGoesBackToIt)
{
    CChooserCalls ports;
    CDeviceRelease(true).LetGo(ports);
    EXPECT_THAT(ports.m_calls, ElementsAre("ReleaseInstrument", "ShowChooser"));

    // Without a chooser (and here without a port) the chooser is never shown.
    CChooserCalls single;
    // GetPort returns null here, so LetGo has to cope with a missing port.
    CDeviceRelease(false).LetGo(single);
    EXPECT_THAT(single.m_calls, IsEmpty());
}

TEST(DeviceRelease, OnlyARequestedReleaseWithAChooserReselectsOnce)
{
    struct {
        const char* what;
        bool chooser;
        bool request;
        bool withdraw;
        bool reselects;
    } const cases[] = {
        {"requested with a chooser", true, true, false, true},
        {"not requested", true, false, false, false},
        {"withdrawn after the session refused to end", true, true, true, false},
        {"requested without a chooser: the window closes", false, true, false, false},
    };
    for (const auto& c : cases) {
        CChooserCalls ports;
        CDeviceRelease release(c.chooser);
        if (c.request)
            release.Request();
        // Runs after Request, so the third case ends with no request standing.
        if (c.withdraw)
            release.Withdraw();
        EXPECT_EQ(release.ReselectRequested(ports), c.reselects) << c.what;
        // A release reselects at most once.
        EXPECT_FALSE(release.ReselectRequested(ports)) << c.what;
        // Counted after both calls, so a second reselection would show as 2 entries even if the
        // call had returned false.
        EXPECT_EQ(ports.m_calls.size(), c.reselects ? 1u : 0u) << c.what;
    }
}
