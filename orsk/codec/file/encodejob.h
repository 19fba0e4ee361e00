#pragma once

#include <memory>

namespace Orsk::Codec {
class CSmpEncode;
class CSmpStream;
struct SStrokeInfo;
}

namespace Orsk::Codec::File {

// The job of encoding one sample's stroke. The job's worker thread sets the result; the
// runner reads it once the job has reported.
struct SEncodeJob {
    CSmpEncode* encoder = nullptr;
    // An encode result: ENCODE_FAILED until the stroke was encoded.
    int result = 1;
    const SStrokeInfo* info = nullptr;
    CSmpStream* source = nullptr;
    // The caller's holder of the source, for a run that lets each source go once coded.
    std::unique_ptr<CSmpStream>* holder = nullptr;
};

} // namespace Orsk::Codec::File
