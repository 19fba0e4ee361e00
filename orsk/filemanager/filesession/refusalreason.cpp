/*
 * Maps the client's answer to a request onto one fixed English sentence, which the session steps
 * and the step replies put behind the name of the request that did not go out.
 */
#include "orsk/filemanager/filesession/refusalreason.h"

namespace Orsk::FileManager {

using Protocol::FileTransfer::IFileTransferClient;

wxString RefusalReason(IFileTransferClient::ERequestResult result)
{
    // There is no default label, so a compiler that checks enum switches can point out a result
    // added later. The listed cases return, so only an unlisted number reaches the last line.
    switch (result) {
    case IFileTransferClient::RESULT_SENT: return wxS("The request was sent");
    case IFileTransferClient::RESULT_ERROR: return wxS("The request could not be sent over the USB connection");
    case IFileTransferClient::RESULT_BUSY:
        return wxS("The instrument is still busy with an earlier request, or is no longer connected");
    case IFileTransferClient::RESULT_PARTITION_ERROR:
        return wxS("The request is for another partition than the one the instrument has open");
    case IFileTransferClient::RESULT_BLOCK_SIZE_ERROR:
        return wxS("The partition's transfer unit is larger than the largest block the instrument takes");
    case IFileTransferClient::RESULT_DEVICE_GONE: return wxS("The instrument was disconnected");
    }
    // A number cast from outside the set still gets a sentence.
    return wxS("The request could not be sent to the instrument");
}

} // namespace Orsk::FileManager
