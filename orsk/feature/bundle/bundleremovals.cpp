#include "orsk/feature/bundle/bundleremovals.h"

#include <algorithm>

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
        const bool noted = std::any_of(m_removals.begin(), m_removals.end(),
                                       [&](const SRemoval& removal) { return removal.location == location; });
        if (!noted && live != nullptr && live->FindFileByLocation(location, file) == CPartition::PARTITION_DONE && file)
            m_removals.push_back({location, file->GetName(), live->GetName()});
    }
}

void CBundleRemovals::Queued(const Locations& locations)
{
    m_queued.insert(m_queued.end(), locations.begin(), locations.end());
}

void CBundleRemovals::Deleted(int partition)
{
    const auto next = std::find_if(m_queued.begin(), m_queued.end(),
                                   [&](const SFileLocation& queued) { return queued.partition == partition; });
    if (next == m_queued.end())
        return;
    for (SRemoval& removal : m_removals)
        if (removal.location == *next)
            removal.gone = true;
    m_queued.erase(next);
}

wxString CBundleRemovals::LostFiles() const
{
    wxString lost;
    for (const SRemoval& removal : m_removals) {
        if (IsHeld(removal))
            continue;
        lost += wxString::Format("\n%s (%s)", removal.name, removal.partition);
    }
    return lost.empty() ? lost : "The instrument no longer holds these files it held before the download:" + lost;
}

const CPartition* CBundleRemovals::Listed(const SRemoval& removal) const
{
    const CPartition* live = m_manager.GetPartition(removal.location.partition);
    return live != nullptr && live->GetName() == removal.partition ? live : nullptr;
}

bool CBundleRemovals::IsHeld(const SRemoval& removal) const
{
    const CPartition* live = Listed(removal);
    if (live == nullptr)
        return !removal.gone;
    CFile* file = nullptr;
    if (live->HasUniqueNames())
        return live->FindFileByName(removal.name, file, false) == CPartition::PARTITION_DONE;
    return live->FindFileByLocation(removal.location, file) == CPartition::PARTITION_DONE && file != nullptr &&
           file->GetName() == removal.name;
}

} // namespace Orsk::FileManager::Feature
