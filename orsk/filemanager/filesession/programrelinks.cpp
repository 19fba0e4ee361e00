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

// The index of the shift of the name an entry by name plays its sound by; none when that
// name did not shift.
std::optional<size_t> ShiftIndex(const SDepSpec& entry, const std::vector<SNameShift>& shifts)
{
    if (entry.depType != SDepSpec::DEP_BY_NAME)
        return std::nullopt;
    const wxString name = Protocol::FromInstrumentText(entry.GetName());
    for (size_t s = 0; s < shifts.size(); ++s)
        if (shifts[s].partition == entry.partition && shifts[s].name == name)
            return s;
    return std::nullopt;
}

// The name no longer tells the files apart: the entry keeps to the file it played by its
// place, or strands its shift where entries by place cannot be written. Whether it changed.
bool KeepToThePlace(SDepSpec& entry, size_t shift, const std::vector<SNameShift>& shifts, bool byPlace,
                    SFollowedPlaces& followed)
{
    if (!byPlace) {
        followed.stranded[shift] = true;
        return false;
    }
    entry.depType = SDepSpec::DEP_BY_LOCATION;
    entry.bank = shifts[shift].played.bank;
    entry.location = shifts[shift].played.location;
    return true;
}

// A file of the partition that takes a new name.
struct SRenamed {
    SFileLocation place;
    wxString oldName;
    wxString newName;
};

std::vector<SRenamed> RenamesOf(const CLivePartitions& partitions, const std::vector<SFileLocation>& renamed,
                                const std::vector<wxString>& names)
{
    std::vector<SRenamed> renames;
    for (size_t i = 0; i < renamed.size() && i < names.size(); ++i) {
        const CPartition* live = partitions.Get(renamed[i].partition);
        CFile* file = nullptr;
        // A file that keeps its name changes no program's list.
        if (live != nullptr && live->FindFileByLocation(renamed[i], file) == CPartition::PARTITION_DONE &&
            file->GetName() != names[i])
            renames.push_back({renamed[i], file->GetName(), names[i]});
    }
    return renames;
}

// The name of the file at the place once renamed, or its own.
wxString NameAfter(const CFile& file, const std::vector<SRenamed>& renames)
{
    const SFileLocation place = file.GetFileLocation();
    for (const SRenamed& rename : renames)
        if (rename.place == place)
            return rename.newName;
    return file.GetName();
}

// Where the first file of the name is, the files renamed when renamed, else as they are.
std::optional<SFileLocation> FirstOfName(const CPartition& live, const wxString& name,
                                         const std::vector<SRenamed>& renames, bool renamed)
{
    std::optional<SFileLocation> first;
    for (auto it = live.FilesBegin(); it != live.FilesEnd(); ++it) {
        const CFile& file = *it->second;
        const SFileLocation place = file.GetFileLocation();
        if ((renamed ? NameAfter(file, renames) : file.GetName()) == name && (!first || ComesFirst(place, *first)))
            first = place;
    }
    return first;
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
    followed.stranded.assign(shifts.size(), false);
    followed.relinks = EachList(partitions, [&](std::vector<SDepSpec>& dependencies) {
        bool changed = false;
        for (SDepSpec& entry : dependencies) {
            if (entry.depType == SDepSpec::DEP_BY_NAME) {
                if (const auto shift = ShiftIndex(entry, shifts))
                    changed = KeepToThePlace(entry, *shift, shifts, byPlace, followed) || changed;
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

std::vector<SNameShift> RenameShifts(const CLivePartitions& partitions, const std::vector<SFileLocation>& renamed,
                                     const std::vector<wxString>& names)
{
    const std::vector<SRenamed> renames = RenamesOf(partitions, renamed, names);
    std::vector<SNameShift> shifts;
    for (const SRenamed& rename : renames) {
        const CPartition& live = *partitions.Get(rename.place.partition);
        for (const wxString& name : {rename.oldName, rename.newName}) {
            const bool seen = std::any_of(shifts.begin(), shifts.end(), [&](const SNameShift& shift) {
                return shift.partition == rename.place.partition && shift.name == name;
            });
            const std::optional<SFileLocation> played = FirstOfName(live, name, renames, false);
            CFile* file = nullptr;
            if (seen || !played || live.FindFileByLocation(*played, file) != CPartition::PARTITION_DONE)
                continue;
            // The programs that play the name follow the file to its new name: it must be the
            // first of that.
            if (FirstOfName(live, NameAfter(*file, renames), renames, true) != played)
                shifts.push_back({rename.place.partition, name, *played});
        }
    }
    return shifts;
}

SFollowedPlaces FollowRenames(const CLivePartitions& partitions, const std::vector<SFileLocation>& renamed,
                              const std::vector<wxString>& names, const std::vector<SNameShift>& shifts, bool byPlace)
{
    struct SFollowed {
        SRenamed rename;
        bool foundByName;  // programs that name the old name find this file
    };
    std::vector<SFollowed> renames;
    const std::vector<SRenamed> all = RenamesOf(partitions, renamed, names);
    for (const SRenamed& rename : all) {
        // Programs find the first file of a name: when that is another one, they keep playing it.
        const CPartition& live = *partitions.Get(rename.place.partition);
        renames.push_back({rename, FirstOfName(live, rename.oldName, all, false) == rename.place});
    }
    SFollowedPlaces followed;
    followed.stranded.assign(shifts.size(), false);
    if (renames.empty())
        return followed;
    followed.relinks = EachList(partitions, [&](std::vector<SDepSpec>& dependencies) {
        bool changed = false;
        for (SDepSpec& entry : dependencies) {
            if (const auto shift = ShiftIndex(entry, shifts)) {
                // Kept to its file by place, the entry takes that file's new name below.
                if (!KeepToThePlace(entry, *shift, shifts, byPlace, followed))
                    continue;
                changed = true;
            }
            for (const SFollowed& one : renames) {
                const SRenamed& rename = one.rename;
                if (entry.partition != rename.place.partition ||
                    Protocol::FromInstrumentText(entry.GetName()) != rename.oldName)
                    continue;
                const bool atThePlace = entry.depType == SDepSpec::DEP_BY_LOCATION && entry.bank == rename.place.bank &&
                                        entry.location == rename.place.location;
                if (!atThePlace && !(entry.depType == SDepSpec::DEP_BY_NAME && one.foundByName))
                    continue;
                Util::SetDependencyName(entry, rename.newName);
                changed = true;
                break;
            }
        }
        return changed;
    });
    return followed;
}

} // namespace Orsk::FileManager
