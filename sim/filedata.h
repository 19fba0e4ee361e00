#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/bytes.h"
#include "sim/storedfile.h"
#include "tavik/protocol/filetransfer/depspec.h"

namespace Sim {

// What an instrument learns from a file's own bytes once they are all in: the format
// version the data carries, the category a sample names in it, and the sounds a program
// names. Only the payload travels (a container's header stays on the computer), so these
// are read from the payload:
// - a piano sound ("MUSP"): the format code at 4 (0x0440, 0x0450, 0x0464 for 4, 5, 6) and
//   the minor digit at 26, as major x 100 + minor x 10;
// - a sample ("UDS" or "USMP" container): the variant from the container section, the
//   version number of the "hdr" section (200, 300 or 400 + it; 8 for the first variant)
//   and the "cat" section's category x 65536 + sub-category;
// - a program or preset: the format number in bytes 2 and 3 (type x 100 + version), and
//   its sounds from the dependency block at its end (contentdependencies.h).
// What the data does not carry stays unknown, and the create request's value stands.
struct SFileFacts {
    std::optional<uint32_t> version;
    std::optional<int32_t> category;
    std::optional<std::vector<Tavik::Protocol::FileTransfer::SDepSpec>> dependencies;
};

SFileFacts ReadFileFacts(uint32_t typeCode, const Bytes& data);

// Sets what the file's data says of it; its dependencies only where the partition keeps
// dependency lists. Whether the data carries a version.
bool TakeFactsFromData(SStoredFile& file, bool keepsDependencies);

// Whether the type code is one of the sound kinds (pianos, samples, pedal and pipe sounds),
// whose data carries no program format number.
bool IsSoundKind(uint32_t typeCode);

} // namespace Sim
