#pragma once

#include <cstdint>

#include "tavik/protocol/filetransfer/depspecv1.h"

namespace Tavik::Protocol::FileTransfer {

// One dependency of a file with the fields of protocol version 9 and later: how it is
// found, and where. The wire messages write those fields only at those versions.
struct SDepSpec : SDepSpec_v1 {
    enum EDepType : int32_t {
        DEP_BY_NAME = 0,      // by name in its partition
        DEP_BY_LOCATION = 1,  // by partition, bank and location
    };

    SDepSpec() = default;
    // A dependency on the file at a location, present on the instrument.
    SDepSpec(int32_t partition_, int32_t bank_, int32_t location_);
    SDepSpec(const SDepSpec&) = default;
    SDepSpec& operator=(const SDepSpec&) = default;
    // Takes the fields an older protocol carries; dep type, bank and location stay.
    SDepSpec& operator=(const SDepSpec_v1& other);

    int32_t depType = DEP_BY_NAME;
    int32_t bank = -1;
    int32_t location = -1;
};

} // namespace Tavik::Protocol::FileTransfer
