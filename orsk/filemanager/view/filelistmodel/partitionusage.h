#pragma once

#include <cstddef>
#include <cstdint>

#include <wx/string.h>

namespace Orsk::Protocol::FileTransfer {
struct SPartitionInfo;
}

namespace Orsk::FileManager::View {

// How full a partition is, as its page shows it: a short text, a longer tooltip and the
// three shares of the usage display. Memory is counted in the partition's units (in MB, or
// KB below one MB), in 64 bits so that large partitions do not wrap; a partition counted in
// locations shows files over locations.
struct SPartitionUsage {
    wxString label;
    wxString tooltip;
    double freePercent = 0;
    double deletedPercent = 0;
    double usedPercent = 0;

    static SPartitionUsage Make(const Protocol::FileTransfer::SPartitionInfo& info, size_t files, bool compact);
    // The text of a page that knows no usage.
    static SPartitionUsage Reset(const Protocol::FileTransfer::SPartitionInfo& info, bool compact);
    // Bytes a download may still take: free and deleted units.
    static uint64_t FreeBytes(const Protocol::FileTransfer::SPartitionInfo& info);
};

} // namespace Orsk::FileManager::View
