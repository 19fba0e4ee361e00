#pragma once

#include <vector>

#include <wx/string.h>

#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::FileManager {
class ICommandEx;
}

namespace Orsk::FileManager::Feature {

// The files a bundle download removes, kept by partition index and name rather than by place:
// a run that stops says which of them the instrument lost, wherever the files that stayed
// have moved meanwhile. Where a partition lets files share a name, another file of that name
// does not stand for the one removed: there the name is looked for at the file's place.
// GUI thread only.
class CBundleRemovals {
public:
    using Locations = std::vector<Protocol::FileTransfer::SFileLocation>;

    explicit CBundleRemovals(const ICommandEx& manager) : m_manager(manager) {}

    void Clear() { m_removals.clear(); }
    // Remembers the files at these places as removed by the run, before their removal is
    // queued; a place that holds no file is left out.
    void Note(const Locations& locations);
    // Of the files noted, those the instrument no longer holds, as a paragraph of the error
    // box; empty when none.
    wxString LostFiles() const;

private:
    struct SRemoval {
        Protocol::FileTransfer::SFileLocation location;
        wxString name;
    };
    // Whether the instrument still holds the removed file.
    bool IsHeld(const SRemoval& removal) const;

    const ICommandEx& m_manager;
    std::vector<SRemoval> m_removals;
};

} // namespace Orsk::FileManager::Feature
