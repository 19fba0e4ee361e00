#pragma once

#include <cstdint>

#include <wx/string.h>

#include "orsk/filemanager/fileoperation.h"
#include "orsk/filemanager/resultkind.h"
#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager {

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
