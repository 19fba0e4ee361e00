/*
 * An endpoint whose handlers do nothing, which lets the port call a slot without testing for null.
 */
#pragma once

#include "tavik/port/iportendpoint.h"

namespace Tavik::Port {

// Stands in every empty slot and ignores everything.
class CProtocolDummy : public IPortEndpoint {
public:
    // No claim on slot 0: the port writes the dummy into its table directly, without
    // RegisterProtocol.
    int32_t GetProtocolId() const override { return 0; }
    int32_t GetVersion() const override { return 0; }
    void Dispatch(CBitStreamI&, const SMsgHeader&) override {}
    void OnSendComplete(uint32_t) override {}
    void OnConnected() override {}
    void OnDisconnected() override {}
    void OnPortError(const SPortError&) override {}

    static CProtocolDummy* Instance();
};

} // namespace Tavik::Port
