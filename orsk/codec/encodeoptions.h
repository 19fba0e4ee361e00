#pragma once

#include <cstdint>
#include <functional>

namespace Orsk::Codec {

// How an encode treats its sample values. Each encoder keeps its own copy, so encodes
// with different options may run at the same time.
struct SEncodeOptions {
    // The resolution the values are brought down to before coding.
    int32_t targetBits = 16;
    // Every block coded with order 0 (no prediction).
    bool order0Only = false;
    // Every frame coded 16 bits wide. The writer accepts at most 14, so such an encode
    // fails with "bandwidth too low".
    bool fixedWidth16 = false;
    // How a source finer than the target is brought down: 0 by the difference of the
    // resolutions, 2 by as much as its peak needs, 1 not at all.
    int32_t scaleMode = 0;
    // How many threads may code one long stroke together; the output is the same whatever
    // the count.
    int32_t strokeThreads = 1;
    // Called on a coding thread when a long stroke's frames begin to be packed in chunks that
    // EncodeReady can write as they come: a writer waiting for the stroke is then woken.
    std::function<void()> chunksStarted{};
};

} // namespace Orsk::Codec
