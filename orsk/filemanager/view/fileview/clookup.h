#pragma once

#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/view/rename/idlgrename.h"

namespace Orsk::FileManager::View {

// The names of a partition as a run of rename dialogs sees them: a private copy of the
// partition, so that a name given in an earlier dialog of the same run counts as used.
class CLookup : public IDlgRename {
public:
    explicit CLookup(const CPartition& partition) : m_partition(partition) {}

    EResult Rename(const Protocol::FileTransfer::SFileLocation& location, const wxString& name) override;
    // Compared without regard to case.
    bool IsNameUsed(const Protocol::FileTransfer::SFileLocation& location, const wxString& name) const override;

private:
    CPartition m_partition;
};

} // namespace Orsk::FileManager::View
