#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "tavik/protocol/filetransfer/depspec.h"

namespace Orsk::Stream {
class IInput;
class IOutput;
}

namespace Orsk::Protocol::FileTransfer {

class CFile;
struct SFileLocation;

// The requests of the file-transfer client, as the file manager drives them. At most one
// request is outstanding: a request answers RESULT_BUSY while another one runs, after a
// failure until ResetState, or while disconnected, and RESULT_PARTITION_ERROR when it names
// another partition than the one opened by Begin (Begin itself refuses a partition above
// 31). Each sent request ends in exactly one completion callback of IFileTransfer, or in
// OnProtocolError.
// The started callbacks of Download, Delete, Convert, EraseBlock and EraseAll come from
// inside the request, before it is sent; Upload's comes with the first reply.
class IFileTransferClient {
public:
    // What a request returns; nothing is sent unless RESULT_SENT. The numbers stay as they
    // are: logs and the scripted test clients show them. The type is fixed to int so that any
    // number cast to a result (from a log, a script) is a value ResultText may be given.
    enum ERequestResult : int {
        RESULT_SENT = 0,
        RESULT_ERROR = 1,            // the request could not be handed to the port
        RESULT_BUSY = 3,             // another request runs, the client failed, or no device
        RESULT_PARTITION_ERROR = 4,  // not the partition opened by Begin
        RESULT_BLOCK_SIZE_ERROR = 5, // the partition's transfer unit exceeds the largest block
        RESULT_DEVICE_GONE = 6,      // the port reported the instrument gone while sending it
    };

    // The one text of each result, for the messages that report a refused request.
    static const char* ResultText(ERequestResult result);

    virtual ~IFileTransferClient() = default;

    virtual ERequestResult Reset() = 0;
    virtual ERequestResult QueryContentVersion() = 0;
    virtual ERequestResult Begin(int partition) = 0;
    virtual ERequestResult End(int partition) = 0;
    virtual ERequestResult InvalidateEnable(int partition, bool enable) = 0;
    virtual ERequestResult QueryPartitionList() = 0;
    virtual ERequestResult QueryPartitionState(int partition) = 0;
    virtual ERequestResult QueryPartitionStateAndFileList(int partition) = 0;
    virtual ERequestResult GetFileInfo(const SFileLocation& location) = 0;
    virtual ERequestResult GetDependency(const SFileLocation& location) = 0;
    // The record and the stream must outlive the transfer.
    virtual ERequestResult Download(const CFile& file, Stream::IInput& input) = 0;
    virtual ERequestResult Upload(const SFileLocation& location, CFile& target, Stream::IOutput& output) = 0;
    virtual ERequestResult EraseBlock(int partition, uint32_t blocks) = 0;
    virtual ERequestResult EraseAll(int partition) = 0;
    // Polls an erase the instrument may still run after its request failed (a reply lost,
    // late or broken) until it has ended, as the replies of EraseBlock do: until then the
    // instrument refuses everything else. An instrument that runs none says so at once.
    virtual ERequestResult AwaitErase(int partition) = 0;
    virtual ERequestResult Delete(const SFileLocation& location) = 0;
    virtual ERequestResult Copy(const SFileLocation& source, const SFileLocation& destination) = 0;
    virtual ERequestResult Move(const SFileLocation& source, const SFileLocation& destination) = 0;
    virtual ERequestResult Swap(const SFileLocation& first, const SFileLocation& second) = 0;
    virtual ERequestResult Rename(const SFileLocation& location, const wxString& name) = 0;
    virtual ERequestResult Convert(const SFileLocation& location) = 0;
    virtual ERequestResult SetDependency(const SFileLocation& location,
                              const std::vector<Tavik::Protocol::FileTransfer::SDepSpec>& dependencies) = 0;
    virtual ERequestResult SetFocus(const SFileLocation& location) = 0;
    virtual ERequestResult GetFocus(int partition) = 0;
    virtual ERequestResult SetCategory(const SFileLocation& location, int category) = 0;

    // Stops the timers and accepts requests again after a failure; a disconnected client
    // stays disconnected.
    virtual void ResetState() = 0;
    // The protocol version the instrument speaks, and the one the client writes.
    virtual int32_t GetProtocolVersion() const = 0;
    virtual void SetProtocolVersion(int32_t version) = 0;
    // Whether the port is open: between OnConnected and OnDisconnected.
    virtual bool IsConnected() const = 0;
    // The partition opened by the last successful Begin; -1 when none. Any answer to End,
    // a refusal too, clears it.
    virtual int GetCurrentPartition() const = 0;
};

} // namespace Orsk::Protocol::FileTransfer
