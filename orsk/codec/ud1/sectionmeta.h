#pragma once

#include <cstdint>

#include "orsk/codec/ud1/sectiongbase.h"

namespace Orsk::Codec::UD1 {

// The meta section ("meta") that closes a newer container and reserves zero bytes behind
// it. A meta record read from a source file makes the new section end where the source's
// ended; without one a variant-3 container reserves 1/64 of what precedes the section.
class CSectionMeta : public CSectionGBase {
public:
    // More padding than this is not a reserve but a corrupt source record: a variant-3
    // container of the largest size reserves 32 MiB.
    static constexpr uint64_t kMaxPadding = 64ull * 1024 * 1024;

    using CSectionGBase::CSectionGBase;

    ESectionResult Read(const SCodecFormat& format, const SCodecParams& params, CBinStream& in) override;
    // A source record whose padding would exceed kMaxPadding is not followed: the section
    // is written as for a model without one.
    void Write(const SCodecFormat& format, const SCodecParams& params, CBinStream& out) override;
};

} // namespace Orsk::Codec::UD1
