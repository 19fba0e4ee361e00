#pragma once

#include <cstdint>

#include <wx/string.h>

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

// A finished step, as ICallback::OnOperationDone reports it.
struct SProgressInfo {
    int32_t operation = 0;  // EFileOperation
    int32_t result = RESULT_KIND_SUCCESS;
    // Where the step acted; for a swap the second location.
    Protocol::FileTransfer::SFileLocation location;
    // The operation's name with " completed successfully.", " cancelled." or " failed: ...".
    wxString message;
    // A download's local file or an upload's written file, as a full path; else empty.
    wxString detail;
};

} // namespace Orsk::FileManager
