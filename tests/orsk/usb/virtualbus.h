#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "orsk/usb/factory.h"
#include "orsk/usb/usbconfig.h"
#include "orsk/usb/usbman.h"
#include "sim/virtualusbbackend.h"
#include "sim/virtualusbdevice.h"
#include "tests/orsk/usb/usbeventlog.h"

namespace Sorvel::Test {

// A USB factory over the virtual bus, its events recorded by its parent handler.
class CVirtualBusTest : public testing::Test {
protected:
    CVirtualBusTest();
    ~CVirtualBusTest() override;

    std::shared_ptr<Sim::CVirtualUSBDevice> Plug(Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic(),
                                                 const Orsk::USB::SGuid& guid = Orsk::USB::kGuidWinUSB);
    // Lets the device-change notices arrive, then fires the rescan timer and handles what
    // the scan posted.
    void Rescan();
    Orsk::USB::CUSBMan& Manager() { return m_factory->GetUSBMan(); }
    static Sim::SInstrumentProfile Product(uint16_t productId);

    CUSBEventLog m_log;
    Sim::CVirtualUSBBackend* m_bus;
    std::unique_ptr<Orsk::USB::CFactory> m_factory;
};

} // namespace Sorvel::Test
