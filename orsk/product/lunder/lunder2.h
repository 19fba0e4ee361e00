#pragma once

#include "orsk/product/lunder/lunderbase.h"

namespace Orsk::Product {

// The stage piano "Ulvo Lunder 2": pianos, pedal sounds, samples (format 2 from OS 1.17
// build 222 on) and programs in rows of five that use one piano and one sample.
class CLunder2 : public CLunderBase {
public:
    explicit CLunder2(const SCaps& caps);

    bool HasRequiredOSBuild() const override;
    // Variants 0 and 1 have 73 keys, variant 3 has 88; others are unknown and change
    // nothing.
    EVariantResult ApplyVariant(uint16_t variant) override;
};

} // namespace Orsk::Product
