#pragma once

#include <cstdint>

#include "orsk/protocol/filetransfer/ifiletransferclient.h"

namespace Tavik::Port {
class CProtocolBase;
}
namespace Tavik::Protocol::FileTransfer {
class CFileTransferMsg;
}

namespace Orsk::Protocol::FileTransfer {

class CPartitionTable;

// What a run of requests (a listing, a transfer, an erase) needs of the endpoint it sends
// them through: the one request outstanding with its state, the reply and poll timers, the
// partitions the replies name, and the clock. GUI thread only.
class IRequestHost {
public:
    // The states; the number appears in the malformed-message text.
    enum EState {
        STATE_IDLE = 0,
        STATE_FAILED = 2,
        STATE_DISCONNECTED = 4,
        STATE_RESET = 5,
        STATE_CONTENT_VERSION = 6,
        STATE_BEGIN = 7,
        STATE_END = 8,
        STATE_PARTITION_LIST = 9,
        STATE_BANK_LIST = 10,
        STATE_PARTITION_STATE = 11,
        STATE_PARTITION_STATE_AND_FILES = 12,
        STATE_FILE_ITERATE = 14,
        STATE_LIST_FILE_INFO = 15,
        STATE_FILE_INFO = 16,
        STATE_UPLOAD_INFO = 17,
        STATE_UPLOAD_OPEN = 18,
        STATE_DOWNLOAD_CREATE = 19,
        STATE_UPLOAD_READ = 20,
        STATE_DOWNLOAD_WRITE = 21,
        STATE_UPLOAD_CLOSE = 22,
        STATE_DOWNLOAD_CLOSE = 23,
        STATE_UPLOAD_CANCEL_CLOSE = 24,
        STATE_DOWNLOAD_CANCEL_CLOSE = 25,
        STATE_DOWNLOAD_FAILED_CLOSE = 26,
        STATE_DELETE = 27,
        STATE_DOWNLOAD_CANCEL_DELETE = 28,
        STATE_DOWNLOAD_FAILED_DELETE = 29,
        STATE_ERASE_BLOCK = 30,
        STATE_ERASE_BLOCK_POLL = 31,
        STATE_ERASE_ALL_POLL = 32,
        STATE_ERASE_CANCEL = 33,
        STATE_ERASE_ALL = 34,
        STATE_MOVE = 35,
        STATE_RENAME = 36,
        STATE_SWAP = 37,
        STATE_GET_DEPENDENCY = 38,
        STATE_LIST_FILE_DEPENDENCY = 39,
        STATE_FILE_INFO_DEPENDENCY = 40,
        STATE_SET_DEPENDENCY = 41,
        STATE_INVALIDATE_ENABLE = 42,
        STATE_SET_FOCUS = 43,
        STATE_GET_FOCUS = 44,
        STATE_SET_CATEGORY = 45,
        STATE_COPY = 46,
        STATE_CONVERT = 47,
    };

    using ERequestResult = IFileTransferClient::ERequestResult;

    // The endpoint the run's messages are written and read for.
    virtual Tavik::Port::CProtocolBase* GetEndpoint() = 0;
    // A request that does not fit what the device accepts, or that the port could not
    // start writing, fails at once instead of waiting for a reply that cannot come.
    virtual ERequestResult SendRequest(Tavik::Protocol::FileTransfer::CFileTransferMsg& request, EState state) = 0;
    // A follow-up message of a running request; false when the port did not take it, in
    // which case the caller ends its request, unless the device has gone (IsGone): that
    // dropped the request already and told the listener once.
    virtual bool SendNext(Tavik::Protocol::FileTransfer::CFileTransferMsg& request, EState state) = 0;
    // Writes and hands a message to the port without awaiting a reply: the sequence of its
    // send completion, or -1 when it did not fit or the port did not take it.
    virtual int32_t SendFrame(Tavik::Protocol::FileTransfer::CFileTransferMsg& message) = 0;
    // Whether the reply answers the request outstanding: one is owed, the state awaits its
    // kind, and its own fields do not show it answers an earlier request. Taking it stops
    // the reply timer; any other reply is to be dropped.
    virtual bool Expect(const Tavik::Protocol::FileTransfer::CFileTransferMsg& reply,
                        bool answersThisRequest = true) = 0;
    // One reply answers a whole series of messages sent without waiting (a download's
    // blocks): it is owed from now on.
    virtual void AwaitReply() = 0;

    virtual EState GetState() const = 0;
    bool IsGone() const { return GetState() == STATE_DISCONNECTED; }
    virtual void SetState(EState state) = 0;
    virtual CPartitionTable& Partitions() = 0;
    // Milliseconds from a steady clock.
    virtual int64_t Now() const = 0;

    // The reply timer, restarted while a reply is owed for long.
    virtual void StartReplyTimer() = 0;
    // The poll timer, which runs once; false when it was running or did not start.
    virtual bool StartPollTimer() = 0;
    virtual void StopPollTimer() = 0;

protected:
    ~IRequestHost() = default;
};

} // namespace Orsk::Protocol::FileTransfer
