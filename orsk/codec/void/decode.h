#pragma once

#include "orsk/codec/smpdecode.h"

namespace Orsk::Codec::Void {

// The decoder of a format without a codec: it reads nothing.
class CDecode final : public CSmpDecode {
public:
    int DecodeHeader(CBinStream&, SSampleFile&) override { return 0; }
    void DecodeStroke(uint32_t, CBinStream&, SStrokeInfo&, CSmpStream&, int32_t) override {}
    void DecodeTrailer(CBinStream&, SSampleFile&) override {}
};

} // namespace Orsk::Codec::Void
