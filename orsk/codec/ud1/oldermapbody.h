#pragma once

#include <cstdint>

namespace Orsk::Codec {
class CBinStream;
class CLegacyZoneTable;
struct SKeyMap;
struct SSampleFile;
}

namespace Orsk::Codec::UD1 {

class CSectionFraming;

// The map body of the older container (variants 1 and 2): master and per-key gain and
// tune, then one entry per sample with its top key (and, for variant 2, its zone mode),
// from which the zones are built once the samples were read.
class COlderMapBody {
public:
    // Adds the entries to the file and one legacy zone record per entry to the table;
    // false when the section cannot hold what its entry count announces.
    static bool Read(CSectionFraming& framing, int32_t variant, SSampleFile& file, CLegacyZoneTable& legacy);
    // Throws CSmpEncode::EXCEPTION_UNSUPPORTED_SOURCE for more entries than the count
    // field holds.
    static void Write(CBinStream& out, int32_t variant, const SKeyMap& map);
};

} // namespace Orsk::Codec::UD1
