#pragma once

#include <cstdint>

#include <wx/string.h>

#include "orsk/filemanager/fileoperation.h"
#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager {

// How a step ended, in result notifications and partition updates.
enum EResultKind : int32_t {
    RESULT_KIND_SUCCESS = 0,
    RESULT_KIND_CANCELLED = 1,
    RESULT_KIND_FAILED = 2,
    RESULT_KIND_LOCAL_FILE_ERROR = 3,
    RESULT_KIND_UNKNOWN = 4,
};

// The result kind of a file-transfer completion status: 0 done and 5 done with the file
// not present succeed, 1 failed, 2 cancelled; anything else is an unknown result.
constexpr EResultKind ResultKindOfStatus(int status)
{
    switch (status) {
    case 0:
    case 5: return RESULT_KIND_SUCCESS;
    case 1: return RESULT_KIND_FAILED;
    case 2: return RESULT_KIND_CANCELLED;
    default: return RESULT_KIND_UNKNOWN;
    }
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
