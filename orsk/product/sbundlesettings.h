#pragma once

#include <cstdint>

namespace Orsk::Product {

// What a model asks of a bundle download once its last program is in the instrument.
struct SBundleSettings {
    bool set = false;
    int32_t setDependencies = 0; // 1: write each downloaded program's dependencies
};

} // namespace Orsk::Product
