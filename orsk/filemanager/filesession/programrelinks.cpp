#include "orsk/filemanager/filesession/programrelinks.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "orsk/filemanager/filesession/livepartitions.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/transfercheck/dependencyedit.h"
#include "orsk/protocol/instrumenttext.h"

namespace Orsk::FileManager {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SFileLocation;
using Tavik::Protocol::FileTransfer::SDepSpec;

namespace {

// Calls visit with every file whose list the session has read; visit returns whether it
// changed the list it is given, and a changed list is kept with the program's place.
template <class Visit>
ProgramRelinks EachList(const CLivePartitions& partitions, const Visit& visit)
{
    ProgramRelinks relinks;
    for (int index = 0; index < partitions.GetCount(); ++index) {
        const CPartition* live = partitions.Get(index);
        if (live == nullptr)
            continue;
        for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
            const CFile& file = *it->second;
            if (file.GetDependencyStatus() != CFile::DEPENDENCIES_VALID || file.GetDependencies().empty())
                continue;
            std::vector<SDepSpec> dependencies = file.GetDependencies();
            if (visit(dependencies))
                relinks.push_back({file.GetFileLocation(), std::move(dependencies)});
        }
    }
    return relinks;
}

// Where the file at place is once the files at from went to to.
SFileLocation After(const SFileLocation& place, const std::vector<SFileLocation>& from,
                    const std::vector<SFileLocation>& to)
{
    for (size_t i = 0; i < from.size() && i < to.size(); ++i)
        if (place == from[i] && to[i].bank >= 0 && to[i].location >= 0)
            return to[i];
    return place;
}

bool ComesFirst(const SFileLocation& a, const SFileLocation& b)
{
    return a.bank != b.bank ? a.bank < b.bank : a.location < b.location;
}

// The shift of one name of the partition, if its first file changes.
std::optional<SNameShift> ShiftOf(const CPartition& live, int partition, const wxString& name,
                                  const std::vector<SFileLocation>& from, const std::vector<SFileLocation>& to)
{
    std::optional<SFileLocation> firstBefore;
    std::optional<SFileLocation> firstAfter;
    SFileLocation firstAfterWasAt;
    for (auto it = live.FilesBegin(); it != live.FilesEnd(); ++it) {
        const CFile& file = *it->second;
        if (file.GetName() != name)
            continue;
        const SFileLocation place = file.GetFileLocation();
        const SFileLocation moved = After(place, from, to);
        if (!firstBefore || ComesFirst(place, *firstBefore))
            firstBefore = place;
        if (!firstAfter || ComesFirst(moved, *firstAfter)) {
            firstAfter = moved;
            firstAfterWasAt = place;
        }
    }
    if (!firstBefore || firstAfterWasAt == *firstBefore)
        return std::nullopt;
    return SNameShift{partition, name, After(*firstBefore, from, to)};
}

} // namespace

std::vector<SNameShift> NameShifts(const CLivePartitions& partitions, const std::vector<SFileLocation>& from,
                                   const std::vector<SFileLocation>& to)
{
    std::vector<SNameShift> shifts;
    for (size_t i = 0; i < from.size() && i < to.size(); ++i) {
        const CPartition* live = partitions.Get(from[i].partition);
        CFile* file = nullptr;
        if (live == nullptr || live->FindFileByLocation(from[i], file) != CPartition::PARTITION_DONE)
            continue;
        const bool seen = std::any_of(shifts.begin(), shifts.end(), [&](const SNameShift& shift) {
            return shift.partition == from[i].partition && shift.name == file->GetName();
        });
        if (seen)
            continue;
        if (auto shift = ShiftOf(*live, from[i].partition, file->GetName(), from, to))
            shifts.push_back(std::move(*shift));
    }
    return shifts;
}

SFollowedPlaces FollowPlaces(const CLivePartitions& partitions, const std::vector<SFileLocation>& from,
                             const std::vector<SFileLocation>& to, const std::vector<SNameShift>& shifts, bool byPlace)
{
    SFollowedPlaces followed;
    followed.relinks = EachList(partitions, [&](std::vector<SDepSpec>& dependencies) {
        bool changed = false;
        for (SDepSpec& entry : dependencies) {
            if (entry.depType == SDepSpec::DEP_BY_NAME) {
                const wxString name = Protocol::FromInstrumentText(entry.GetName());
                const auto shift = std::find_if(shifts.begin(), shifts.end(), [&](const SNameShift& s) {
                    return s.partition == entry.partition && s.name == name;
                });
                if (shift == shifts.end())
                    continue;
                if (!byPlace) {
                    followed.stranded = true;
                    continue;
                }
                // The name no longer tells the two apart: the entry keeps to the file by its place.
                entry.depType = SDepSpec::DEP_BY_LOCATION;
                entry.bank = shift->played.bank;
                entry.location = shift->played.location;
                changed = true;
                continue;
            }
            // Each entry follows one change only: after a swap the place a file went to is the
            // place the other one left.
            for (size_t i = 0; i < from.size() && i < to.size(); ++i) {
                if (to[i].bank < 0 || to[i].location < 0)
                    continue;
                std::vector<SDepSpec> one{entry};
                if (Util::MoveInDependencies(one, from[i], to[i]) == 0)
                    continue;
                entry = one.front();
                changed = true;
                break;
            }
        }
        return changed;
    });
    for (SProgramRelink& relink : followed.relinks)
        relink.program = After(relink.program, from, to);
    return followed;
}

ProgramRelinks FollowRenames(const CLivePartitions& partitions, const std::vector<SFileLocation>& renamed,
                             const std::vector<wxString>& names)
{
    struct SRename {
        SFileLocation place;
        wxString oldName;
        wxString newName;
        bool foundByName;  // programs that name the old name find this file
    };
    std::vector<SRename> renames;
    for (size_t i = 0; i < renamed.size() && i < names.size(); ++i) {
        const CPartition* live = partitions.Get(renamed[i].partition);
        CFile* file = nullptr;
        if (live == nullptr || live->FindFileByLocation(renamed[i], file) != CPartition::PARTITION_DONE)
            continue;
        // Programs find the first file of a name: when that is another one, they keep playing it.
        CFile* first = nullptr;
        const bool found = live->FindFileByName(file->GetName(), first, false) == CPartition::PARTITION_DONE &&
                           first->GetFileLocation() == renamed[i];
        renames.push_back({renamed[i], file->GetName(), names[i], found});
    }
    if (renames.empty())
        return {};
    return EachList(partitions, [&](std::vector<SDepSpec>& dependencies) {
        bool changed = false;
        for (SDepSpec& entry : dependencies)
            for (const SRename& rename : renames) {
                if (entry.partition != rename.place.partition ||
                    Protocol::FromInstrumentText(entry.GetName()) != rename.oldName)
                    continue;
                const bool byPlace = entry.depType == SDepSpec::DEP_BY_LOCATION && entry.bank == rename.place.bank &&
                                     entry.location == rename.place.location;
                if (!byPlace && !(entry.depType == SDepSpec::DEP_BY_NAME && rename.foundByName))
                    continue;
                Util::SetDependencyName(entry, rename.newName);
                changed = true;
                break;
            }
        return changed;
    });
}

} // namespace Orsk::FileManager
