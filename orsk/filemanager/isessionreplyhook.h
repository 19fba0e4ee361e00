#pragma once

#include <cstdint>

#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager {

// What the file manager passes up to the session that owns it: the end of a partition-list
// query and the instrument's change notices and content version, as they come.
class ISessionReplyHook {
public:
    // After every partition-list reply, successful or not.
    virtual void OnPartitionListReceived() = 0;
    virtual void OnInvalidateFile(const Protocol::FileTransfer::SFileLocation& location) = 0;
    // A whole partition (bank not meaningful) or one of its banks changed.
    virtual void OnInvalidatePartition(int32_t partition, int32_t bank) = 0;
    virtual void OnContentVersion(uint32_t version, uint32_t value1, uint32_t value2) = 0;
    virtual ~ISessionReplyHook() = default;
};

} // namespace Orsk::FileManager
