#include "orsk/protocol/filetransfer/ifiletransfer.h"

namespace Orsk::Protocol::FileTransfer {

// Each table ends with a text for a number cast from outside the set, rather than a null
// pointer.

const char* IFileTransfer::StatusText(EStatus status)
{
    switch (status) {
    case STATUS_DONE: return "Done";
    case STATUS_FAILED: return "Failed";
    case STATUS_CANCELLED: return "Cancelled";
    }
    return "Unknown status";
}

const char* IFileTransfer::FileInfoText(EFileInfo result)
{
    switch (result) {
    case FILE_INFO_FOUND: return "Found";
    case FILE_INFO_FAILED: return "Failed";
    case FILE_INFO_NOT_FOUND: return "Not found";
    }
    return "Unknown result";
}

} // namespace Orsk::Protocol::FileTransfer
