#pragma once

#include <cstdint>

#include "orsk/protocol/filetransfer/spartitioninfo.h"

namespace Orsk::FileManager::View {

// What a partition's page knows from the partition's last listing: its description (name,
// usage, flags) and whether the page may offer a clean or a rename. A failed listing takes
// both offers back and a disconnect the rename; the description stays, since the page keeps
// showing the partition's name and units.
class CPartitionListing {
public:
    void OnListed(const Protocol::FileTransfer::SPartitionInfo& info);
    void OnListFailed();
    void OnDisconnected();

    const Protocol::FileTransfer::SPartitionInfo& GetInfo() const { return m_info; }
    // Only blocks freed by deletions are worth a clean.
    bool CanClean() const { return m_canClean; }
    bool CanRename() const { return m_canRename; }
    // Whether the partition counts its space in locations rather than bytes.
    bool CountsLocations() const;
    // Bytes a download may still take.
    uint64_t GetFreeBytes() const;

private:
    Protocol::FileTransfer::SPartitionInfo m_info;
    bool m_canClean = false;
    bool m_canRename = false;
};

} // namespace Orsk::FileManager::View
