/*
 * Names the numeric ids that key the rows of the model catalogue; the underlying type is fixed at
 * uint32_t, so an id compares directly with the raw number a unit reports, and the values leave
 * gaps that belong to no model here.
 */
#pragma once

#include <cstdint>

namespace Orsk::Product {

// The product ids instruments report, for the models the factory serves.
enum EProductId : uint32_t {
    PRODUCT_BRALLO = 3,
    PRODUCT_DREMO = 5,
    PRODUCT_FENNIK3 = 7,
    PRODUCT_BRALLO_EX = 8,
    PRODUCT_MERK2 = 9,
    PRODUCT_FENNIK3_HP = 11,
    PRODUCT_MERK2D = 12,
    PRODUCT_LUNDER = 32,
    PRODUCT_BRALLO2 = 33,
    PRODUCT_LUNDER2 = 34,
    PRODUCT_FENNIK4 = 35,
    PRODUCT_VARRO4 = 36,
    PRODUCT_VARRO_A1 = 37,
    PRODUCT_BRALLO3 = 38,
    PRODUCT_FENNIK5 = 39,
    PRODUCT_LUNDER3 = 40,
    PRODUCT_FENNIK6 = 41,
    PRODUCT_LUNDER4 = 42,
    PRODUCT_OSTRA = 43,
    PRODUCT_DREMO2 = 44,
    PRODUCT_LUNDER5 = 45,
    PRODUCT_BRALLO4 = 46,
    PRODUCT_OSTRA2 = 56,
    PRODUCT_LUNDER6 = 57,
    PRODUCT_TOLVA3 = 58,
};

} // namespace Orsk::Product
