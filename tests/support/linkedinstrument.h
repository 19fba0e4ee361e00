#pragma once

#include <utility>

#include "sim/instrumentprofile.h"
#include "sim/loopbacklink.h"
#include "sim/virtualinstrument.h"
#include "tests/support/eventpump.h"

namespace Sorvel::Test {

// A virtual instrument on the in-process loopback link. Clients are made on the port
// before Plug, as the application makes them before the device opens.
class CLinkedInstrument {
public:
    explicit CLinkedInstrument(Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic())
        : m_instrument(std::move(profile)), m_port(m_instrument)
    {
    }

    // Whether the link opened.
    bool Plug() { return m_port.Plug() && PumpUntil([&] { return m_port.IsOpen(); }); }

    Sim::CVirtualInstrument m_instrument;
    Sim::CLoopbackPort m_port;
};

} // namespace Sorvel::Test
