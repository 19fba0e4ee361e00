#pragma once

#include <cstdint>

namespace Orsk::Product {

// The connected unit as the product factory sees it. Version numbers are unsigned;
// 0xFFFFFFFF stands for no version.
struct SCaps {
    uint32_t productId = 0;
    uint32_t osVersion = 0;           // times 100: 250 is 2.50
    uint32_t osBuild = 0;
    uint32_t fileTransferVersion = 0; // of the file-transfer protocol the unit speaks
    uint32_t variant = 0;             // hardware variant; models see its low 16 bits

    // The pair osVersion 1 with osBuild 1 marks a development unit: the first class of a
    // model family takes it whatever its minimum OS.
    constexpr bool IsDevelopmentUnit() const { return osVersion == 1 && osBuild == 1; }
};

} // namespace Orsk::Product
