#pragma once

#include <cstdint>

namespace Orsk::Codec {
class CBinStream;
struct SKeyMap;
struct SSampleFile;
}

namespace Orsk::Codec::UD1 {

class CSectionFraming;

// The map body of the newer container (versions 12 to 21): master and per-key values,
// then the zones, each followed by its entries. Version 13 adds the zones' bottom keys
// and settings, 14 their flags and two bytes per entry, and 21 the key pairs, a block of
// settings and a trailing byte.
class CNewerMapBody {
public:
    // Adds the zones and entries to the file; false when the section cannot hold what a
    // count announces. Zones of a version without bottom keys are ordered by root key,
    // greatest first, each with its own entries, and get their bottom keys from the zone
    // below.
    static bool Read(CSectionFraming& framing, uint32_t version, SSampleFile& file);
    // Writes version 12, 14 or 21. Throws CSmpEncode::EXCEPTION_UNSUPPORTED_SOURCE for more
    // zones or entries than the count fields hold, or zone counts that name more entries
    // than the map has.
    static void Write(CBinStream& out, uint32_t version, const SKeyMap& map);
};

} // namespace Orsk::Codec::UD1
