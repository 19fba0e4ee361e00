/*
 * Builds the USB factory on a virtual bus with held timers, so that a scan runs when a test fires
 * it.
 */
#include "tests/orsk/usb/virtualbus.h"

#include "tests/support/eventpump.h"

namespace Sorvel::Test {

CVirtualBusTest::CVirtualBusTest()
{
    auto bus = std::make_unique<Sim::CVirtualUSBBackend>();
    // The factory takes ownership below, so this pointer is valid only while the factory lives.
    m_bus = bus.get();
    m_factory = std::make_unique<Orsk::USB::CFactory>(&m_log, -1, std::move(bus), Orsk::USB::CUSBTimer::MODE_HELD);
}

CVirtualBusTest::~CVirtualBusTest()
{
    // The factory goes first; whatever it still had posted is pumped while m_log exists.
    m_factory.reset();
    PumpPending();
}

std::shared_ptr<Sim::CVirtualUSBDevice> CVirtualBusTest::Plug(Sim::SInstrumentProfile profile,
                                                              const Orsk::USB::SGuid& guid)
{
    return m_bus->Plug(std::move(profile), guid);
}

void CVirtualBusTest::Rescan()
{
    PumpPending();
    Manager().GetRescanTimer().Notify();
    PumpPending();
}

Sim::SInstrumentProfile CVirtualBusTest::Product(uint16_t productId)
{
    Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic();
    profile.productId = productId;
    return profile;
}

} // namespace Sorvel::Test
