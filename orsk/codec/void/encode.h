#pragma once

#include "orsk/codec/smpencode.h"

namespace Orsk::Codec::Void {

// The encoder of a format without a codec: it writes nothing.
class CEncode final : public CSmpEncode {
public:
    void EncodeHeader(SSampleFile&) override {}
    void PrepareStroke(const SStrokeInfo&, const CSmpStream&) override {}
    void EncodeStroke(const SStrokeInfo&, CSmpStream&) override {}
    void EncodeReady(CBinStream&) override {}
    void EncodeTrailer(CBinStream&) override {}
};

} // namespace Orsk::Codec::Void
