#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/string.h>

#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::Protocol::FileTransfer {
class CFileMap;
}

namespace Orsk::FileManager::View {

// What a drop of instrument files within a partition does: where each dragged file goes,
// and whether that is a copy, a move or a swap, or why the drop is refused. A refused drop
// sends nothing; a planned one is sent whole or not at all.
struct SDropPlan {
    using SFileLocation = Protocol::FileTransfer::SFileLocation;
    using Locations = std::vector<SFileLocation>;

    enum EKind {
        DROP_NONE = 0,  // refused, or nothing to do
        DROP_COPY = 1,
        DROP_MOVE = 2,
        DROP_SWAP = 3,
    };
    // How the list shows a location: a file of four locations has a head row and three
    // continuation rows.
    enum ERow {
        ROW_PLAIN = 0,
        ROW_HEAD = 1,
        ROW_CONTINUATION = 2,
    };

    // What the plan needs to know of the partition and the list.
    struct SInput {
        Locations sources;                // the dragged locations, in the drag's order
        SFileLocation target;             // the row dropped on
        std::vector<uint32_t> bankSizes;  // locations of each bank
        bool allBanksShown = false;
        bool copy = false;                // the copy modifier was held
        bool multiLocation = false;       // the list shows files of four locations
        bool canDuplicate = true;
        bool canMove = true;
        bool canSwap = true;
        const Protocol::FileTransfer::CFileMap* files = nullptr;
        std::function<ERow(const SFileLocation&)> rowAt;  // needed with multiLocation
    };

    EKind kind = DROP_NONE;
    Locations sources;
    Locations destinations;
    // Locations whose file stays where it is, to be selected after the move.
    Locations unmoved;
    wxString status;      // the status line's text of a refusal
    wxString errorText;   // and its error box, when it has one
    wxString errorTitle;

    static SDropPlan Make(const SInput& input);
    // Orders moves so that each goes to a location that is free by then. Pairs that can
    // never go (they wait on each other in a cycle) leave the result empty.
    static bool OrderMoves(const Locations& sources, const Locations& destinations,
                           const Protocol::FileTransfer::CFileMap& files, Locations& orderedSources,
                           Locations& orderedDestinations, Locations& unmoved);
};

} // namespace Orsk::FileManager::View
