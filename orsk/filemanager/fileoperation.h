#pragma once

#include <wx/string.h>

namespace Orsk::FileManager {

// The operation a progress or result notification of the file layer is about.
enum EFileOperation : int {
    OPERATION_BEGIN = 0,
    OPERATION_END = 1,
    OPERATION_DOWNLOAD = 2,
    OPERATION_UPLOAD = 3,
    OPERATION_UPLOAD_CACHED = 4,  // an upload served from the file cache
    OPERATION_DELETE = 5,
    OPERATION_SWAP = 6,
    OPERATION_MOVE = 7,
    OPERATION_RENAME = 8,
    OPERATION_CLEAN = 9,          // erasing a partition's deleted space
    OPERATION_FORMAT = 10,
    OPERATION_QUEUE = 12,         // progress of a whole queue between its steps
    OPERATION_GET_DEPENDENCY = 13,
    OPERATION_SET_DEPENDENCY = 14,
    OPERATION_SELECT = 15,
    OPERATION_GET_SELECTED = 16,
    OPERATION_SET_CATEGORY = 17,
    OPERATION_COPY = 18,
    OPERATION_CONVERT = 19,
};

// The word result messages use for an operation: "Download", "Clean" and so on; "Unknown
// command" for a code without one.
wxString GetOperationName(EFileOperation operation);

} // namespace Orsk::FileManager
