#pragma once

#include <cstdint>

#include <wx/string.h>

#include "orsk/filemanager/fileoperation.h"
#include "orsk/protocol/filetransfer/filelocation.h"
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

// A finished step, as ICallback::OnOperationDone reports it.
struct SProgressInfo {
    EFileOperation operation = OPERATION_BEGIN;
    int32_t result = RESULT_KIND_SUCCESS;
    // Where the step acted; for a swap the second location.
    Protocol::FileTransfer::SFileLocation location;
    // The operation's name with " completed successfully.", " cancelled." or " failed: ...".
    wxString message;
    // A download's local file or an upload's written file, as a full path; else empty.
    wxString detail;
};

} // namespace Orsk::FileManager
