#pragma once

#include <vector>

namespace Orsk::ProtocolManager {

struct SInvalidation;

// The session's side of the invalidation coalescer.
class IInvalidate {
public:
    // True: taken (the receiver queues the re-reads and clears the coalescer); false: not
    // now, the coalescer keeps the list and offers it again.
    virtual bool Invalidate(const std::vector<SInvalidation>& invalidations) = 0;
    virtual ~IInvalidate() = default;
};

} // namespace Orsk::ProtocolManager
