/*
 * Turns a status number into a text by using it as the index of a constant table, with one
 * fallback text for numbers that have no entry.
 */
#include "tavik/protocol/filetransfer/status.h"

#include <iterator>

namespace Tavik::Protocol::FileTransfer {

namespace {

// Indexed by status; null where the code has no text of its own.
const char* const kTexts[] = {
    "Success",
    "Not found",
    "Partition error",
    "File error",
    "File exists",
    "File create error",
    "File open error",
    "File close error",
    "File read error",
    "File write error",
    "File delete error",
    "Erase error",
    "Copy error",
    "Move error",
    "Swap error",
    "Add error",
    "Remove error",
    "Iterate error",
    "Internal error",
    "Too many dependencies error",
    "Rename error",
    "Not supported",
    "FFSFail",
    "FFSInitiationFail",
    "FFSFileExists",
    "FFSNotEnoughSpace",
    "FFSFailedToWriteFile",
    "FFSFileDoesNotExist",
    "FFSFileIsNotOpen",
    "FFSFileIsAlreadyOpen",
    "FFSEraseInProgress",
    "FFSNotEnoughDeletedBlocks",
    "FFSEraseSectorFailed",
    "FFSChecksumError",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "File close error (File incomplete)",
    "USB error",
    "USB CRC error",
    "USB size error",
    "USB unknown protocol",
    "USB unregistered protocol",
    "USB send error",
    "USB unknown message",
    "USB handle data error",
    "USB disconnected",
    "USB timeout",
    "USB overflow",
    "USB reset",
    "USB unknown error",
};

// Stops the build when the table and the status codes differ in length. It cannot see the order,
// so a new text must be put at the index of its code.
static_assert(std::size(kTexts) == STATUS_USB_UNKNOWN_ERROR + 1);

} // namespace

// The result is never null and points to a string literal, so it stays valid and must not be
// freed.
const char* StatusText(int32_t status)
{
    // The range is tested before the table is indexed. -1 and 52 fall outside the 52 entries, and
    // 35 is inside but null, so all three give the fallback.
    if (status < 0 || status >= static_cast<int32_t>(std::size(kTexts)) || !kTexts[status])
        return "Unknown error";
    return kTexts[status];
}

} // namespace Tavik::Protocol::FileTransfer
