#pragma once

#include <cstdint>

namespace Tavik::Port {

// The header of the frame being dispatched.
struct SMsgHeader {
    int32_t protocolId = 0;
    int32_t protocolVersion = 0;
    int32_t messageCode = 0;
    bool coding = false;  // true when 16- and 32-bit fields are 7-bit coded
    int32_t payloadLength = 0;
};

} // namespace Tavik::Port
