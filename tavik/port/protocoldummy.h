#pragma once

#include "tavik/port/protocolbase.h"

namespace Tavik::Port {

// Stands in every empty slot and ignores everything.
class CProtocolDummy : public CProtocolBase {
public:
    CProtocolDummy() : CProtocolBase(nullptr, 0) {}

    void Dispatch(CBitStreamI&, const SMsgHeader&) override {}
    int32_t GetProtocolId() const override { return 0; }

    static CProtocolDummy* Instance();
};

} // namespace Tavik::Port
