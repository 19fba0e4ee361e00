#include "orsk/feature/bundle/bundleremovals.h"

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"

namespace Orsk::FileManager::Feature {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SFileLocation;

void CBundleRemovals::Note(const Locations& locations)
{
    for (const SFileLocation& location : locations) {
        const CPartition* live = m_manager.GetPartition(location.partition);
        CFile* file = nullptr;
        if (live != nullptr && live->FindFileByLocation(location, file) == CPartition::PARTITION_DONE && file)
            m_removals.emplace_back(location.partition, file->GetName());
    }
}

wxString CBundleRemovals::LostFiles() const
{
    wxString lost;
    for (const auto& [partition, name] : m_removals) {
        const CPartition* live = m_manager.GetPartition(partition);
        CFile* file = nullptr;
        if (live == nullptr || live->FindFileByName(name, file, false) == CPartition::PARTITION_DONE)
            continue;
        lost += wxString::Format("\n%s (%s)", name, live->GetName());
    }
    return lost.empty() ? lost : "The instrument no longer holds these files it held before the download:" + lost;
}

} // namespace Orsk::FileManager::Feature
