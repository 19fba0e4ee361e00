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
// request is outstanding: a request answers 0 when sent, 3 while another one runs, after a
// failure until ResetState, or while disconnected, and 4 when it names another partition
// than the one opened by Begin (Begin itself refuses a partition above 31). Each sent
// request ends in exactly one completion callback of IFileTransfer, or in OnProtocolError.
// The started callbacks of Download, Delete, Convert, EraseBlock and EraseAll come from
// inside the request, before it is sent; Upload's comes with the first reply.
class IFileTransferClient {
public:
    virtual ~IFileTransferClient() = default;

    virtual int Reset() = 0;
    virtual int QueryContentVersion() = 0;
    virtual int Begin(int partition) = 0;
    virtual int End(int partition) = 0;
    virtual int InvalidateEnable(int partition, bool enable) = 0;
    virtual int QueryPartitionList() = 0;
    virtual int QueryPartitionState(int partition) = 0;
    virtual int QueryPartitionStateAndFileList(int partition) = 0;
    virtual int GetFileInfo(const SFileLocation& location) = 0;
    virtual int GetDependency(const SFileLocation& location) = 0;
    // The record and the stream must outlive the transfer.
    virtual int Download(const CFile& file, Stream::IInput& input) = 0;
    virtual int Upload(const SFileLocation& location, CFile& target, Stream::IOutput& output) = 0;
    virtual int EraseBlock(int partition, uint32_t blocks) = 0;
    virtual int EraseAll(int partition) = 0;
    virtual int Delete(const SFileLocation& location) = 0;
    virtual int Copy(const SFileLocation& source, const SFileLocation& destination) = 0;
    virtual int Move(const SFileLocation& source, const SFileLocation& destination) = 0;
    virtual int Swap(const SFileLocation& first, const SFileLocation& second) = 0;
    virtual int Rename(const SFileLocation& location, const wxString& name) = 0;
    virtual int Convert(const SFileLocation& location) = 0;
    virtual int SetDependency(const SFileLocation& location,
                              const std::vector<Tavik::Protocol::FileTransfer::SDepSpec>& dependencies) = 0;
    virtual int SetFocus(const SFileLocation& location) = 0;
    virtual int GetFocus(int partition) = 0;
    virtual int SetCategory(const SFileLocation& location, int category) = 0;

    // Stops the timers and accepts requests again after a failure; a disconnected client
    // stays disconnected.
    virtual void ResetState() = 0;
    // The protocol version the instrument speaks, and the one the client writes.
    virtual int32_t GetProtocolVersion() const = 0;
    virtual void SetProtocolVersion(int32_t version) = 0;
    // Whether the port is open: between OnConnected and OnDisconnected.
    virtual bool IsConnected() const = 0;
};

} // namespace Orsk::Protocol::FileTransfer
