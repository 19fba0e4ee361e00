#pragma once

#include "orsk/codec/ud1/sectiongbase.h"

namespace Orsk::Codec::UD1 {

// The program section ("par") of the older container: a 33-byte name, six 24-bit values
// and an opaque data block of at most 1 MiB. The newer container has none: reading it
// there succeeds without reading, and writing writes nothing.
class CSectionProgram : public CSectionGBase {
public:
    using CSectionGBase::CSectionGBase;

    ESectionResult Read(const SCodecFormat& format, const SCodecParams& params, CBinStream& in) override;
    // Throws CSmpEncode::EXCEPTION_UNSUPPORTED_SOURCE for a data block longer than a
    // reader accepts, rather than writing a length that does not describe it.
    void Write(const SCodecFormat& format, const SCodecParams& params, CBinStream& out) override;
};

} // namespace Orsk::Codec::UD1
