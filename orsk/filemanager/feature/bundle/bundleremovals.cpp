/*
 * Tracks what a stopped bundle download has taken off the instrument and turns it into text for
 * the user. Note copies names and players while the session can still look them up, so it has to
 * run before the deletions. Queued then fills a second list of bare places, and Deleting and
 * Deleted match the session's reports to the noted files through the first queued place of the
 * reported partition. LostFiles finally weighs the flags set on the way against the partitions as
 * they are listed at that moment.
 */
#include "orsk/filemanager/feature/bundle/bundleremovals.h"

#include <algorithm>

#include "orsk/filemanager/util/depinfo/depinfo.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"

namespace Orsk::FileManager::Feature {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SFileLocation;

void CBundleRemovals::Note(const Locations& locations)
{
    // A place given twice, in one call or in two, is recorded once, because the search also sees
    // the entries this loop has just added. The first record wins, so its flags and names are not
    // overwritten.
    for (const SFileLocation& location : locations) {
        const CPartition* live = m_manager.GetPartition(location.partition);
        CFile* file = nullptr;
        const bool noted = std::any_of(m_removals.begin(), m_removals.end(),
                                       [&](const SRemoval& removal) { return removal.location == location; });
        if (noted || live == nullptr || live->FindFileByLocation(location, file) != CPartition::PARTITION_DONE ||
            file == nullptr)
            continue;
        SRemoval removal;
        removal.location = location;
        removal.name = file->GetName();
        removal.partition = live->GetName();
        // Where the dependency lists cannot be read, nothing is known of who plays it.
        std::vector<SFileLocation> users;
        if (Util::FindReferencingFiles(m_manager, location, users) == Util::REFERENCES_DONE)
            for (const SFileLocation& user : users) {
                // Players are resolved to names here because LostFiles may run when the partition
                // is no longer listed. One that cannot be found now is dropped from the list,
                // while the removal itself is still recorded.
                const CPartition* home = m_manager.GetPartition(user.partition);
                CFile* player = nullptr;
                if (home != nullptr && home->FindFileByLocation(user, player) == CPartition::PARTITION_DONE && player)
                    removal.users.push_back({user, player->GetName(), home->GetName()});
            }
        m_removals.push_back(std::move(removal));
    }
}

void CBundleRemovals::Queued(const Locations& locations)
{
    // Appends, so deletions queued by an earlier call stay ahead of these.
    m_queued.insert(m_queued.end(), locations.begin(), locations.end());
}

void CBundleRemovals::QueuedInPlace(const SFileLocation& location)
{
    for (SRemoval& removal : m_removals)
        if (removal.location == location)
            removal.inPlace = true;
}

void CBundleRemovals::ArrivedInPlace(const SFileLocation& location)
{
    std::erase_if(m_removals, [&](const SRemoval& removal) { return removal.inPlace && removal.location == location; });
}

// The queue mixes partitions, and only the order inside one partition counts. With places queued
// in partitions 1, 2, 1, a report for partition 2 takes the second entry and leaves both entries
// of partition 1 in their order.
CBundleRemovals::Locations::iterator CBundleRemovals::NextQueued(int partition)
{
    return std::find_if(m_queued.begin(), m_queued.end(),
                        [&](const SFileLocation& queued) { return queued.partition == partition; });
}

// Null also when the queued place was never noted. The pointer leads into m_removals, so it must
// not be kept across a call that adds or erases removals.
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
    // The place stays in the queue: Deleted has to find the same entry again to set its gone flag.
    if (SRemoval* removal = Next(partition))
        removal->asked = true;
}

void CBundleRemovals::Deleted(int partition)
{
    // The flag is set before the place leaves the queue, since Next identifies the removal by that
    // very entry.
    if (SRemoval* removal = Next(partition))
        removal->gone = true;
    // Taken off even when no removal was noted for it; otherwise the next report for this
    // partition would be matched to this place again.
    if (const auto next = NextQueued(partition); next != m_queued.end())
        m_queued.erase(next);
}

wxString CBundleRemovals::Paragraph(const wxString& heading, const wxString& names)
{
    return names.empty() ? names : heading + names;
}

// Sorts every removal into lost, unconfirmed or still held. For example, with the partition
// unlisted, a removal that is gone counts as lost, one only asked for as unconfirmed, and one
// never asked for nor replaced in place as held.
wxString CBundleRemovals::LostFiles() const
{
    wxString lost;
    wxString unconfirmed;
    std::vector<const SRemoval*> missing;
    for (const SRemoval& removal : m_removals) {
        // Once the instrument is gone, a deletion it never confirmed may or may not have
        // happened; so may one that a download's start makes, whose end never came. The
        // session may still list the partition then, with the transfer under way in the
        // file's place.
        const bool unsure = (Listed(removal) == nullptr || IsInTransfer(removal)) &&
                            (removal.asked || removal.inPlace) && !removal.gone;
        // The unsure case has to be tested first: for an unlisted partition IsHeld answers true as
        // long as gone is unset, which would drop an unconfirmed file from the report.
        if (!unsure && IsHeld(removal))
            continue;
        (unsure ? unconfirmed : lost) += wxString::Format("\n\"%s\" (%s)", removal.name, removal.partition);
        // Both lost and unconfirmed files go in. The pointers must lead to the elements of
        // m_removals themselves, because Unplayable recognises a removal by its address.
        missing.push_back(&removal);
    }
    wxString text;
    for (const wxString& paragraph :
         {Paragraph("The instrument no longer holds these files it held before the download:", lost),
          Paragraph("The instrument was disconnected before it confirmed the deletion of these files, which may have "
                    "been deleted:",
                    unconfirmed),
          Paragraph("These files are left without a sound they play:", Unplayable(missing))})
        if (!paragraph.empty())
            text += (text.empty() ? "" : "\n\n") + paragraph;
    return text;
}

// Works from the players remembered by Note. A player of two lost files is listed once, since its
// place is kept in named after the first.
wxString CBundleRemovals::Unplayable(const std::vector<const SRemoval*>& lost) const
{
    std::vector<SFileLocation> named;
    wxString lines;
    for (const SRemoval& removal : m_removals)
        for (const SNamed& user : removal.users) {
            // A player that went with the run is named among the lost files already. The run
            // removes no other file, and the session's list of a partition may be half read
            // when the run stops: every other player stays.
            const bool removed = std::any_of(lost.begin(), lost.end(), [&](const SRemoval* other) {
                return other->location == user.location && other->name == user.name;
            });
            // A file of the removed one's name may stand for it elsewhere (the bundle's copy
            // came in), while a player that names its place still finds nothing there.
            const bool unplayed = std::find(lost.begin(), lost.end(), &removal) != lost.end() ||
                                  (removal.gone && PlaysEmptyPlace(user, removal.location));
            if (!unplayed || removed || std::find(named.begin(), named.end(), user.location) != named.end())
                continue;
            named.push_back(user.location);
            lines += wxString::Format("\n\"%s\" (%s)", user.name, user.partition);
        }
    return lines;
}

// Answers true only when everything needed is known: the partitions are listed, the same named
// file is still at the player's place, and its dependencies are valid. Any file found at the
// removed one's place, whatever its name, makes the answer false.
bool CBundleRemovals::PlaysEmptyPlace(const SNamed& user, const SFileLocation& place) const
{
    const CPartition* home = Listed(user);
    const CPartition* sounds = m_manager.GetPartition(place.partition);
    CFile* player = nullptr;
    CFile* held = nullptr;
    if (home == nullptr || sounds == nullptr || home->FindFileByLocation(user.location, player) != CPartition::PARTITION_DONE ||
        player == nullptr || player->GetName() != user.name ||
        player->GetDependencyStatus() != CFile::DEPENDENCIES_VALID ||
        sounds->FindFileByLocation(place, held) == CPartition::PARTITION_DONE)
        return false;
    const auto& entries = player->GetDependencies();
    return std::any_of(entries.begin(), entries.end(), [&](const Protocol::FileTransfer::SDepSpec& entry) {
        return entry.depType == Protocol::FileTransfer::SDepSpec::DEP_BY_LOCATION && entry.partition == place.partition &&
               entry.bank == place.bank && entry.location == place.location;
    });
}

bool CBundleRemovals::IsInTransfer(const SNamed& file) const
{
    const CPartition* live = Listed(file);
    CFile* held = nullptr;
    if (live == nullptr || live->FindFileByLocation(file.location, held) != CPartition::PARTITION_DONE || held == nullptr)
        return false;
    return held->GetTransferFlag() != CFile::TRANSFER_NONE && held->GetTransferFlag() != CFile::TRANSFER_COMPLETED;
}

// The index alone is not enough, as another partition may have taken it. Both index and name must
// match what Note stored.
const CPartition* CBundleRemovals::Listed(const SNamed& file) const
{
    const CPartition* live = m_manager.GetPartition(file.location.partition);
    return live != nullptr && live->GetName() == file.partition ? live : nullptr;
}

bool CBundleRemovals::IsHeld(const SRemoval& removal) const
{
    const CPartition* live = Listed(removal);
    // Without a listing only a confirmed deletion counts against the file.
    if (live == nullptr)
        return !removal.gone;
    CFile* file = nullptr;
    // With unique names the file is found even after it moved to another place, so the noted
    // location is not consulted.
    if (live->HasUniqueNames())
        return live->FindFileByName(removal.name, file, false) == CPartition::PARTITION_DONE;
    return live->FindFileByLocation(removal.location, file) == CPartition::PARTITION_DONE && file != nullptr &&
           file->GetName() == removal.name;
}

} // namespace Orsk::FileManager::Feature
