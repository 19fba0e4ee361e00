#pragma once

#include <cstdint>
#include <vector>

#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::SoundLibrary::View {

// What the sound-library panel needs of the current partition page of the connected
// instrument: where library files may go and whether the partition may take them now.
class ISoundLibraryPage {
public:
    // The partition's last state: 1 busy, 2 busy with browsing allowed.
    virtual int GetPartitionState() const = 0;
    // The locations of the selected rows that hold a file, in row order.
    virtual void GetSelection(std::vector<Protocol::FileTransfer::SFileLocation>& out) const = 0;
    // The locations of every selected row, empty ones included, in row order.
    virtual void GetSelectedLocations(std::vector<Protocol::FileTransfer::SFileLocation>& out) const = 0;
    // Free and deleted space of the partition.
    virtual std::uint64_t GetFreeBytes() const = 0;

protected:
    ~ISoundLibraryPage() = default;
};

} // namespace Orsk::SoundLibrary::View
