#pragma once

#include <cstdint>

namespace Orsk::Product {

// The product ids instruments report, for the models the factory serves.
enum EProductId : uint32_t {
    PRODUCT_DREMO = 5,
    PRODUCT_BRALLO2 = 33,
    PRODUCT_VARRO4 = 36,
    PRODUCT_BRALLO3 = 38,
    PRODUCT_OSTRA = 43,
    PRODUCT_BRALLO4 = 46,
    PRODUCT_OSTRA2 = 56,
};

} // namespace Orsk::Product
