#pragma once

#include <cstddef>

namespace Orsk::Codec::Util {

// What a worker needs of the whole-file decode whose units of strokes it decodes.
class IDecodeUnitRunner {
public:
    virtual ~IDecodeUnitRunner() = default;
    // Decodes the unit of that index on the calling worker, once the memory it will take
    // fits the run's bound: true when every stroke of it decoded, false at the first that
    // did not.
    virtual bool DecodeUnit(size_t unit) = 0;
};

} // namespace Orsk::Codec::Util
