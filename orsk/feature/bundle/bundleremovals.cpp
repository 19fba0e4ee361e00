/*
 * Keeps account of the files a run deletes from the instrument, so that a run that stops can name
 * the lost ones. Note must come before the deletion, while the file is still in place to give its
 * name; Queued then records the order of the deletions. Deleting and Deleted are told only a
 * partition, and match it to the oldest place queued there. LostFiles weighs these marks against
 * what the instrument lists now.
 */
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
        // A place noted twice keeps its first entry, so its file is reported once.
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

// Deletions are matched in queue order within a partition: with places queued in partitions 2, 1,
// 2, the first Deleted(2) takes the first entry and the second one the third.
CBundleRemovals::Locations::iterator CBundleRemovals::NextQueued(int partition)
{
    return std::find_if(m_queued.begin(), m_queued.end(),
                        [&](const SFileLocation& queued) { return queued.partition == partition; });
}

CBundleRemovals::SRemoval* CBundleRemovals::Next(int partition)
{
    const auto next = NextQueued(partition);
    if (next == m_queued.end())
        return nullptr;
    const auto removal = std::find_if(m_removals.begin(), m_removals.end(),
                                      [&](const SRemoval& noted) { return noted.location == *next; });
    return removal == m_removals.end() ? nullptr : &*removal;
}

void CBundleRemovals::Deleting(int partition)
{
    if (SRemoval* removal = Next(partition))
        removal->asked = true;
}

void CBundleRemovals::Deleted(int partition)
{
    // The mark comes before the erase, since Next finds the removal through the entry about to go.
    if (SRemoval* removal = Next(partition))
        removal->gone = true;
    if (const auto next = NextQueued(partition); next != m_queued.end())
        m_queued.erase(next);
}

wxString CBundleRemovals::Paragraph(const wxString& heading, const wxString& names)
{
    return names.empty() ? names : heading + names;
}

wxString CBundleRemovals::LostFiles() const
{
    wxString lost;
    wxString unconfirmed;
    for (const SRemoval& removal : m_removals) {
        // Once the instrument is gone, a deletion it never confirmed may or may not have
        // happened.
        const bool unsure = Listed(removal) == nullptr && removal.asked && !removal.gone;
        if (!unsure && IsHeld(removal))
            continue;
        (unsure ? unconfirmed : lost) += wxString::Format("\n%s (%s)", removal.name, removal.partition);
    }
    const wxString gone = Paragraph("The instrument no longer holds these files it held before the download:", lost);
    const wxString maybe = Paragraph(
        "The instrument was disconnected before it confirmed the deletion of these files, which may have been "
        "deleted:",
        unconfirmed);
    return gone.empty() || maybe.empty() ? gone + maybe : gone + "\n\n" + maybe;
}

// The name is compared too, as the index alone could now stand for another partition.
const CPartition* CBundleRemovals::Listed(const SRemoval& removal) const
{
    const CPartition* live = m_manager.GetPartition(removal.location.partition);
    return live != nullptr && live->GetName() == removal.partition ? live : nullptr;
}

// Without the partition, only a confirmed deletion counts as lost, so a file whose deletion was
// never asked for passes as held. With it, the live lookup decides and the marks play no part.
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
