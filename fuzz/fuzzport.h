#pragma once

#include <string>

#include "tavik/port/portusbbase.h"

namespace Sorvel::Fuzz {

// A USB-framed port whose sends go nowhere: the fuzz targets only receive.
class CFuzzPort : public Tavik::Port::CPortUSBBase {
public:
    Tavik::Port::EPortError SendSync(Tavik::Port::IPortEndpoint*, Tavik::CBitStreamO&) override
    {
        return Tavik::Port::PORT_OK;
    }
    int32_t Send(Tavik::Port::IPortEndpoint*, Tavik::CBitStreamO&) override { return 0; }
    uint32_t MaxMessageSize() const override { return 0xC000; }
    std::string GetPortErrorText(const Tavik::Port::SPortError&) const override { return {}; }
};

} // namespace Sorvel::Fuzz
