/*
 * Turns a result into a message for people. ResultText picks a fixed text by code, and for codes
 * whose failure comes from a system call it appends what SystemText makes of the errno value.
 */
#include "orsk/usb/result.h"

#include <system_error>

namespace Orsk::USB {

namespace {

// No system error, no system text: a failure is never followed by "Success".
std::string SystemText(std::uint32_t error)
{
    // The generic category reads the number as errno. On Linux, RESULT_READ_FAILED with ENODEV
    // gives "Bulk pipe read failed: No such device".
    return error ? std::error_code(static_cast<int>(error), std::generic_category()).message() : std::string();
}

} // namespace

std::string ResultText(const SResult& result)
{
    // Codes whose text has no colon at its end ignore this value, even when it is set. For the
    // others, 0 leaves the text ending in the colon and a space.
    const std::uint32_t e = result.systemError;
    switch (result.code) {
    case RESULT_SUCCESS: return "Success";
    case RESULT_OPEN_FAILED: return "Unable to open device: " + SystemText(e);
    case RESULT_ACCESS_DENIED: return "Device already opened by another application";
    case RESULT_READ_CANCELLED: return "Bulk pipe read cancelled";
    case RESULT_WRITE_CANCELLED: return "Bulk pipe write cancelled";
    case RESULT_READ_PENDING: return "Unable to start an async bulk read: A read already sent out";
    case RESULT_INTERRUPT_CANCELLED: return "Interrupt pipe read cancelled";
    case RESULT_READ_FAILED: return "Bulk pipe read failed: " + SystemText(e);
    case RESULT_WRITE_FAILED: return "Bulk pipe write failed: " + SystemText(e);
    case RESULT_INTERRUPT_FAILED: return "Interrupt pipe read failed: " + SystemText(e);
    case RESULT_INTERNAL_ERROR: return "Unknown internal error";
    case RESULT_NO_MATCHING_TRANSFER: return "No matching overlapped structure";
    case RESULT_UNDEFINED_PRODUCT: return "Undefined product type";
    case RESULT_NOT_SUPPORTED: return "Device not supported";
    case RESULT_POST_FAILED: return "PostMessage failed: " + SystemText(e);
    case RESULT_WAIT_FAILED: return "WaitForMultiple failed: " + SystemText(e);
    case RESULT_ENUMERATION_FAILED: return "BuildDeviceList failed: " + SystemText(e);
    case RESULT_REGISTER_EVENT_FAILED: return "RegisterEvent failed: " + SystemText(e);
    case RESULT_UNREGISTER_EVENT_FAILED: return "UnregisterEvent failed: " + SystemText(e);
    case RESULT_COMPLETION_PORT_FAILED: return "Unable to create IOCompletionPort: " + SystemText(e);
    case RESULT_NO_FREE_PORT: return "No free USB port left for another device";
    case RESULT_UNKNOWN_ERROR: return "Unknown error";
    // RESULT_UNSET (34) lands here, so a default-made SResult reads "Unknown result", distinct
    // from code 33 above. The code is a plain integer, so other values can arrive too.
    default: return "Unknown result";
    }
}

} // namespace Orsk::USB
