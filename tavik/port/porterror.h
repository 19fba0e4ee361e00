#pragma once

#include <cstdint>

namespace Tavik::Port {

enum EPortError : int32_t {
    PORT_OK = 0,
    PORT_FAILURE = 1,
    PORT_CRC_ERROR = 2,
    PORT_BUFFER_SIZE_ERROR = 3,
    PORT_UNKNOWN_PROTOCOL = 4,
    PORT_UNREGISTERED_PROTOCOL = 5,
    PORT_SEND_FAILED = 6,
    PORT_UNKNOWN_MESSAGE = 7,
    // The device has gone: nothing reaches it until it is connected again.
    PORT_DEVICE_GONE = 8,
};

struct SPortError {
    int32_t code = PORT_OK;
    uint32_t systemError = 0;  // the operating system's error number, where it came from it
};

} // namespace Tavik::Port
