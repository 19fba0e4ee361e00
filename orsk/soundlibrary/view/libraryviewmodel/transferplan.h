#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "orsk/protocol/filetransfer/filelocation.h"
#include "orsk/soundlibrary/view/libraryviewmodel/panelmessage.h"

namespace Orsk::SoundLibrary::View {

// What a Transfer of library items to the instrument is asked with.
struct STransferRequest {
    std::size_t items = 0;                 // library rows selected
    bool hasPage = false;                  // an instrument is connected with a current page
    int partitionState = 0;                // the page's; 1 is busy
    std::vector<Protocol::FileTransfer::SFileLocation> files;      // selected rows holding a file
    std::vector<Protocol::FileTransfer::SFileLocation> locations;  // every selected row
    std::uint64_t freeBytes = 0;
    std::uint64_t neededBytes = 0;         // the selected files and the transfers still waiting
};

// Where the items go, in row order, or why nothing goes.
struct STransferPlan {
    std::optional<EPanelMessage> refusal;
    std::int64_t freeMB = 0;
    std::int64_t neededMB = 0;
    // At least one per item; {-1, -1, -1} lets the library choose the partition by the
    // file's kind and its first free location.
    std::vector<Protocol::FileTransfer::SFileLocation> targets;
};

STransferPlan PlanTransfer(const STransferRequest& request);

// Why a Substitute of one library row for one instrument file is refused, if it is.
std::optional<EPanelMessage> CheckSubstitute(std::size_t items, bool hasPage, std::size_t files, int partitionState);

} // namespace Orsk::SoundLibrary::View
