#pragma once

#include <cstdint>

#include "orsk/filemanager/queue/started.h"
#include "orsk/filemanager/queue/state.h"
#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager {
class ICallback;
}
namespace Orsk::Protocol::FileTransfer {
class IFileTransfer;
class IFileTransferClient;
}

namespace Orsk::FileManager::Queue {

class CDownload;
class CEntryQueue;
class CUploadBase;
class CUploadTempFile;
class CUploadToSink;

// The file manager as the running entry sees it: the client its request goes to, the state
// the manager waits in, the working queue a finished step adds steps to. Entries whose start
// needs the manager's own records (the transfers) hand it back through the Start* calls.
class IEntryContext {
public:
    virtual ~IEntryContext() = default;

    virtual Protocol::FileTransfer::IFileTransferClient& GetClient() = 0;
    // Where the client's replies go; a step that needs no request answers itself here.
    virtual Protocol::FileTransfer::IFileTransfer& GetReplies() = 0;
    // The manager waits in this state from now on. Set before the request: the client may
    // call back from inside it.
    virtual void Await(EState state) = 0;
    // The working queue; null when there is none (the listener ended the session).
    virtual CEntryQueue* GetQueue() = 0;
    virtual ICallback& GetListener() = 0;
    // Shows a large file's transfer flag (-1 keeps it) and progress.
    virtual void SetTransferFlag(int partition, const Protocol::FileTransfer::SFileLocation& location, int32_t flag,
                                 int32_t progress) = 0;

    virtual SStarted StartDownload(CDownload& entry) = 0;
    virtual SStarted StartUpload(CUploadBase& entry) = 0;
    // An upload into a temporary file, which the file cache may serve instead of the client.
    virtual SStarted StartUploadTempFile(CUploadTempFile& entry) = 0;
    // An upload into a stream its sink opens now.
    virtual SStarted StartUploadToSink(CUploadToSink& entry) = 0;
};

} // namespace Orsk::FileManager::Queue
