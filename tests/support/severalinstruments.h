#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "orsk/protocolmanager/portmanager/iportmanager.h"
#include "orsk/protocolmanager/portmanager/portmanagermulti.h"
#include "orsk/protocolmanager/portmanager/probe.h"
#include "orsk/protocolmanager/portmanager/probechooser.h"
#include "orsk/usb/factory.h"
#include "orsk/usb/usbdevicefilter.h"
#include "orsk/usb/usbdeviceinfo.h"
#include "orsk/usb/usbman.h"
#include "sim/instrumentprofile.h"
#include "sim/virtualusbbackend.h"
#include "tests/support/eventpump.h"

namespace Sorvel::Test {

// A generic virtual instrument as the USB bus and the instrument chooser show it.
inline Sim::SInstrumentProfile ListedInstrument(uint16_t productId, const std::string& name, uint32_t serial,
                                                uint16_t osVersion = 100, uint16_t osBuild = 1)
{
    Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic(7);
    profile.productId = productId;
    profile.productString = name;
    profile.serial = serial;
    profile.osVersion = osVersion;
    profile.osBuild = osBuild;
    return profile;
}

// The port manager of several instruments over the virtual USB bus, knowing the products 35
// and 36, for a test's session and chooser. Nothing waits for real time: the tests fire the
// USB manager's rescan. A fixture's destructor resets m_portManager while its session lives.
class CSeveralInstrumentsTest : public testing::Test {
protected:
    static constexpr std::int32_t kKnownProducts[] = {35, 36};

    void Start(Orsk::ProtocolManager::IPortManager* session,
               std::unique_ptr<Orsk::ProtocolManager::IProbeChooser> chooser)
    {
        auto bus = std::make_unique<Sim::CVirtualUSBBackend>();
        m_bus = bus.get();
        m_portManager = std::make_unique<Orsk::ProtocolManager::CPortManagerMulti>(
            session, Orsk::USB::SUSBDeviceFilter(Orsk::USB::SUSBDeviceInfo::INTERFACE_MAIN, kKnownProducts),
            std::move(bus), std::move(chooser), Orsk::USB::CUSBTimer::MODE_HELD);
    }
    // Lets the device changes arrive, fires the rescan and handles what it posted.
    void Rescan()
    {
        PumpPending();
        m_portManager->GetFactory()->GetUSBMan().GetRescanTimer().Notify();
        PumpPending();
    }
    // Whether count probes finished before the wait ran out.
    bool AwaitFinished(int count)
    {
        return PumpUntil(
            [&] {
                int finished = 0;
                for (const auto& probe : m_portManager->GetProbes())
                    finished += probe->IsFinished() ? 1 : 0;
                return finished >= count;
            },
            3000);
    }

    Sim::CVirtualUSBBackend* m_bus = nullptr;
    std::unique_ptr<Orsk::ProtocolManager::CPortManagerMulti> m_portManager;
};

} // namespace Sorvel::Test
