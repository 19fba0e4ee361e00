#pragma once

#include <memory>

#include "orsk/codec/smpstream.h"
#include "orsk/codec/strokeinfo.h"

namespace Orsk::Codec::File {

// One sample's stroke outside a container: what its stroke section says and its values.
// A decode fills one per key-map entry, in entry order; an encode reads them.
struct SStrokeData {
    SStrokeInfo info;
    std::unique_ptr<CSmpStream> stream;
};

} // namespace Orsk::Codec::File
