#pragma once

namespace Orsk::Protocol::FileTransfer {
struct SPartitionInfo;
}

namespace Orsk::Product {

// Lets a model adjust a live partition's description each time the instrument has sent a
// new one, for instance to give its banks the labels the model uses in messages.
class IPostInfoHook {
public:
    // info is the partition's own description; changes stay in the partition.
    virtual void PostInfo(Protocol::FileTransfer::SPartitionInfo& info) = 0;
    virtual ~IPostInfoHook() = default;
};

} // namespace Orsk::Product
