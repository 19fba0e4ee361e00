#pragma once

#include "orsk/codec/internal/smpstreambridge.h"

namespace Orsk::Codec {

// Receives the values of one decoded sample; it has no source to import from.
class CSmpStreamBridgeDecode : public CSmpStreamBridge {
public:
    CSmpStreamBridgeDecode() : CSmpStreamBridge(kFilterNone) {}

    void Import() override {}
    SSmpHeader GetSourceHeader() override { return {}; }
    uint32_t ReadSource(float*, uint32_t) override { return 0; }
};

} // namespace Orsk::Codec
