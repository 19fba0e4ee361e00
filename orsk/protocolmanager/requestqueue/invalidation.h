#pragma once

#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::ProtocolManager {

// One instrument change waiting to be re-read: a whole partition (location {partition,
// -1, -1}) or one file.
struct SInvalidation {
    bool wholePartition = false;
    Protocol::FileTransfer::SFileLocation location;

    bool operator==(const SInvalidation&) const = default;
};

} // namespace Orsk::ProtocolManager
