#pragma once

#include <cstdint>
#include <vector>

#include "orsk/filemanager/view/fileview/spaneservices.h"

namespace Orsk::FileManager::View {

// What a partition page tells its panes, kept for panes it makes later (CPartitionCtrl,
// PANES_LATER), so that they start as panes made with the page would be by then.
struct SPaneSettings {
    SPaneServices services;
    bool organize = false;
    bool autoSelect = false;
    // The panes take commands (the instrument is there and not busy), and their lists show
    // the download queue.
    bool enabled = false;
    bool queueMode = false;
    // The model's order of the banks; empty: none.
    std::vector<uint32_t> bankOrder;
    // A notice about the files asks that those in trouble come first.
    bool sortByStatus = false;
    // The file layer has told the page its partition's files: panes made later show them.
    bool listed = false;
};

} // namespace Orsk::FileManager::View
