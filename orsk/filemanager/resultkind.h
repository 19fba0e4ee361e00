#pragma once

#include <cstdint>

#include "orsk/protocol/filetransfer/ifiletransfer.h"

namespace Orsk::FileManager {

// How a step ended, in result notifications and partition updates.
enum EResultKind : int32_t {
    RESULT_KIND_SUCCESS = 0,
    RESULT_KIND_CANCELLED = 1,
    RESULT_KIND_FAILED = 2,
    RESULT_KIND_LOCAL_FILE_ERROR = 3,
    RESULT_KIND_UNKNOWN = 4,
};

// The result kind of a file-transfer completion status; a number cast from outside the set
// is an unknown result.
constexpr EResultKind ResultKindOfStatus(Protocol::FileTransfer::IFileTransfer::EStatus status)
{
    using Protocol::FileTransfer::IFileTransfer;
    switch (status) {
    case IFileTransfer::STATUS_DONE: return RESULT_KIND_SUCCESS;
    case IFileTransfer::STATUS_FAILED: return RESULT_KIND_FAILED;
    case IFileTransfer::STATUS_CANCELLED: return RESULT_KIND_CANCELLED;
    }
    return RESULT_KIND_UNKNOWN;
}

} // namespace Orsk::FileManager
