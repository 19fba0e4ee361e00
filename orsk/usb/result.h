#pragma once

#include <cstdint>
#include <string>

namespace Orsk::USB {

// The result codes of the USB layer. Codes 3, 4, 6, 10, 13 and 33 have texts but no
// operation of this layer raises them; 11, 14, 17 to 19 belong to paths that only some
// platforms have.
enum EResult : std::int32_t {
    RESULT_SUCCESS = 0,
    RESULT_OPEN_FAILED = 1,
    RESULT_ACCESS_DENIED = 2,
    RESULT_READ_CANCELLED = 3,
    RESULT_WRITE_CANCELLED = 4,
    RESULT_READ_PENDING = 5,
    RESULT_INTERRUPT_CANCELLED = 6,
    RESULT_READ_FAILED = 7,
    RESULT_WRITE_FAILED = 8,
    RESULT_INTERRUPT_FAILED = 9,
    RESULT_INTERNAL_ERROR = 10,
    RESULT_NO_MATCHING_TRANSFER = 11,
    RESULT_UNDEFINED_PRODUCT = 12,
    RESULT_NOT_SUPPORTED = 13,
    RESULT_POST_FAILED = 14,
    RESULT_WAIT_FAILED = 15,
    RESULT_ENUMERATION_FAILED = 16,
    RESULT_REGISTER_EVENT_FAILED = 17,
    RESULT_UNREGISTER_EVENT_FAILED = 18,
    RESULT_COMPLETION_PORT_FAILED = 19,
    RESULT_NO_FREE_PORT = 20,
    RESULT_UNKNOWN_ERROR = 33,
    RESULT_UNSET = 34,
};

// The result of a USB operation. The system error is the platform's error number (errno)
// of the failed call, 0 when there is none.
struct SResult {
    std::int32_t code = RESULT_UNSET;
    std::uint32_t systemError = 0;

    bool Ok() const { return code == RESULT_SUCCESS; }
    friend bool operator==(const SResult&, const SResult&) = default;
};

// The text of a result; the codes that carry a system error are followed by the system's
// own message for it.
std::string ResultText(const SResult& result);

} // namespace Orsk::USB
