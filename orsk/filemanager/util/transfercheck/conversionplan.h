#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager {
class ICommandEx;
}

namespace Orsk::FileManager::Util {

// The programs the instrument is to convert itself: those of an older format version than
// their partition's model converts below. GUI thread only.
struct SConversionPlan {
    // Per partition asked for, in that order: the programs, in location order.
    std::vector<std::vector<Protocol::FileTransfer::SFileLocation>> programs;
    // Per partition asked for: the version its converted programs reach at least.
    std::vector<uint32_t> versions;
    // The programs with at least one dependency that does not resolve.
    int missing = 0;

    size_t Count() const;

    // Looks at the live partitions at those indices: a file whose status is sound and whose
    // version (read unsigned, so an undefined one is never old) is below the model's
    // conversion version is to be converted.
    static SConversionPlan Make(ICommandEx& command, const std::vector<uint32_t>& partitions);
};

} // namespace Orsk::FileManager::Util
