#pragma once

#include "orsk/codec/ud1/sectionresult.h"

namespace Orsk::Codec {
class CBinStream;
struct SCodecFormat;
struct SCodecParams;
}

namespace Orsk::Codec::UD1 {

// One kind of section of a sample container, read from and written to a stream with the
// framing of CSectionFraming. Read never throws: it returns its result and leaves the
// fields it had not reached unchanged.
class CSectionBase {
public:
    virtual ~CSectionBase() = default;

    virtual ESectionResult Read(const SCodecFormat& format, const SCodecParams& params, CBinStream& in) = 0;
    virtual void Write(const SCodecFormat& format, const SCodecParams& params, CBinStream& out) = 0;
};

} // namespace Orsk::Codec::UD1
