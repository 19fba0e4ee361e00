#include "orsk/filemanager/feature/restoreplan.h"

#include <map>
#include <set>
#include <utility>

namespace Orsk::FileManager::Feature {

namespace {

using Place = std::pair<int32_t, int32_t>;  // bank, location

Place PlaceOf(const Protocol::FileTransfer::SFileLocation& location) { return {location.bank, location.location}; }

} // namespace

void CRestorePlan::AddPartition(const std::vector<SFile>& instrument, const std::vector<SFile>& archive,
                                bool fullRestore)
{
    if (fullRestore) {
        for (const SFile& file : instrument)
            m_deletes.push_back(file.location);
        return;
    }
    std::set<wxString> archived;
    for (const SFile& file : archive)
        archived.insert(file.name);
    std::vector<SFile> kept;
    for (const SFile& file : instrument) {
        if (archived.count(file.name))
            kept.push_back(file);
        else
            m_deletes.push_back(file.location);
    }
    PlanMovesAndSwaps(kept, archive);
}

// Swaps exchange two occupied places, so the places that are free stay free while the swaps
// run: every file whose place is taken by another file is swapped into it first; every file
// still away from its place then finds that place free and moves there, and no move lands on
// a place that another move has yet to leave.
void CRestorePlan::PlanMovesAndSwaps(const std::vector<SFile>& kept, const std::vector<SFile>& archive)
{
    std::map<Place, wxString> occupant;
    std::map<wxString, SFileLocation> position;
    for (const SFile& file : kept) {
        occupant[PlaceOf(file.location)] = file.name;
        position[file.name] = file.location;
    }
    // Each file that stays on the instrument with the place the archive records; a place
    // that the archive records twice is given to the first file only.
    std::vector<std::pair<wxString, SFileLocation>> targets;
    std::set<Place> claimed;
    std::set<wxString> placed;
    for (const SFile& file : archive) {
        const auto found = position.find(file.name);
        if (found == position.end() || placed.count(file.name) || !claimed.insert(PlaceOf(file.location)).second)
            continue;
        placed.insert(file.name);
        SFileLocation target = file.location;
        target.partition = found->second.partition;
        targets.emplace_back(file.name, target);
    }

    for (const auto& [name, target] : targets) {
        const SFileLocation current = position[name];
        if (PlaceOf(current) == PlaceOf(target))
            continue;
        const auto other = occupant.find(PlaceOf(target));
        if (other == occupant.end())
            continue;
        const wxString displaced = other->second;
        m_swapA.push_back(current);
        m_swapB.push_back(target);
        occupant[PlaceOf(target)] = name;
        occupant[PlaceOf(current)] = displaced;
        position[name] = target;
        position[displaced] = current;
    }
    for (const auto& [name, target] : targets) {
        const SFileLocation current = position[name];
        if (PlaceOf(current) == PlaceOf(target))
            continue;
        m_moveFrom.push_back(current);
        m_moveTo.push_back(target);
        occupant.erase(PlaceOf(current));
        occupant[PlaceOf(target)] = name;
        position[name] = target;
    }
}

} // namespace Orsk::FileManager::Feature
