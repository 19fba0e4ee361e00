#pragma once

#include "orsk/protocol/filetransfer/ifiletransferclient.h"

namespace Orsk::FileManager::Queue {

// What starting a step did: the client's result for its request (RESULT_SENT also when no
// request was needed, or when the failure is reported already) and the format ("...: %s") a
// refusal is reported in with the result's text.
struct SStarted {
    Protocol::FileTransfer::IFileTransferClient::ERequestResult result =
        Protocol::FileTransfer::IFileTransferClient::RESULT_SENT;
    const char* refusal = "";
};

} // namespace Orsk::FileManager::Queue
