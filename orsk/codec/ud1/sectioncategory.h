#pragma once

#include "orsk/codec/ud1/sectiongbase.h"

namespace Orsk::Codec::UD1 {

// The sound category ("cat"). Variant 1 stores none and reads as "Misc"; variant 2 stores
// the older category set with two texts; variants 3 and 4 store category and
// sub-category as they are.
class CSectionCategory : public CSectionGBase {
public:
    using CSectionGBase::CSectionGBase;

    ESectionResult Read(const SCodecFormat& format, const SCodecParams& params, CBinStream& in) override;
    // A model without a category record is written with the default category.
    void Write(const SCodecFormat& format, const SCodecParams& params, CBinStream& out) override;
};

} // namespace Orsk::Codec::UD1
