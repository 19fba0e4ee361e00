#include "orsk/protocol/filetransfer/ifiletransferclient.h"

#include "orsk/protocol/filetransfer/filetransfertexts.h"

namespace Orsk::Protocol::FileTransfer {

const char* IFileTransferClient::ResultText(ERequestResult result)
{
    switch (result) {
    case RESULT_SENT: return kSuccess;
    case RESULT_ERROR: return "Error";
    case RESULT_BUSY: return "Busy";
    case RESULT_PARTITION_ERROR: return "Partition error";
    case RESULT_BLOCK_SIZE_ERROR: return "Transfer unit larger than the largest block";
    case RESULT_DEVICE_GONE: return "Disconnected";
    }
    // A number cast from outside the set still gets a text rather than a null pointer.
    return "Unknown error";
}

} // namespace Orsk::Protocol::FileTransfer
