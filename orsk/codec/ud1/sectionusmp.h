#pragma once

#include "orsk/codec/ud1/sectiongbase.h"

namespace Orsk::Codec::UD1 {

// The section that opens every container ("UDS" for the older container, "USMP" for the
// newer one). The newer container's body names the parameter generation its frames are
// coded with; a reader with another generation refuses the container.
class CSectionUSMP : public CSectionGBase {
public:
    using CSectionGBase::CSectionGBase;

    ESectionResult Read(const SCodecFormat& format, const SCodecParams& params, CBinStream& in) override;
    void Write(const SCodecFormat& format, const SCodecParams& params, CBinStream& out) override;
};

} // namespace Orsk::Codec::UD1
