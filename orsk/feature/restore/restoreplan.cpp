#include "orsk/feature/restore/restoreplan.h"

#include <map>
#include <set>
#include <utility>

namespace Orsk::FileManager::Feature {

namespace {

using Place = std::pair<int32_t, int32_t>;  // bank, location
using SFile = CRestorePlan::SFile;
// An instrument file and the archive file whose place it moves to.
using Pair = std::pair<const SFile*, const SFile*>;

Place PlaceOf(const Protocol::FileTransfer::SFileLocation& location) { return {location.bank, location.location}; }

// The instrument file holds the archive file's content: a file whose CRC is not known is
// never taken for another.
bool SameContent(const SFile& instrument, const SFile& archived)
{
    return instrument.name == archived.name && instrument.crc != CRestorePlan::kUnknownCrc &&
           instrument.crc == archived.crc;
}

// A file that records no bank or location goes wherever the instrument finds room: it is
// sent, never swapped or moved to a place.
bool HasWholePlace(const SFile& file) { return file.location.bank >= 0 && file.location.location >= 0; }

// Swaps exchange two occupied places, so the places that are free stay free while the swaps
// run: every file whose place is taken by another of the files is swapped into it first;
// every file still away from its place then finds that place free of them and moves there,
// and no move lands on a place that another move has yet to leave. Each pair is an
// instrument file and the place it goes to; no two pairs share a file or a place.
void PlanMovesAndSwaps(const std::vector<Pair>& pairs,
                       std::vector<CRestorePlan::SCommand>& commands)
{
    std::map<Place, size_t> occupant;
    std::vector<CRestorePlan::SFileLocation> position;
    for (size_t i = 0; i < pairs.size(); ++i) {
        occupant[PlaceOf(pairs[i].first->location)] = i;
        position.push_back(pairs[i].first->location);
    }
    CRestorePlan::SCommand swaps;
    swaps.kind = CRestorePlan::SCommand::SWAP;
    for (size_t i = 0; i < pairs.size(); ++i) {
        CRestorePlan::SFileLocation target = pairs[i].second->location;
        target.partition = position[i].partition;
        const auto other = occupant.find(PlaceOf(target));
        if (PlaceOf(position[i]) == PlaceOf(target) || other == occupant.end())
            continue;
        const size_t displaced = other->second;
        swaps.first.push_back(position[i]);
        swaps.second.push_back(target);
        occupant[PlaceOf(target)] = i;
        occupant[PlaceOf(position[i])] = displaced;
        position[displaced] = position[i];
        position[i] = target;
    }
    CRestorePlan::SCommand moves;
    moves.kind = CRestorePlan::SCommand::MOVE;
    for (size_t i = 0; i < pairs.size(); ++i) {
        CRestorePlan::SFileLocation target = pairs[i].second->location;
        target.partition = position[i].partition;
        if (PlaceOf(position[i]) == PlaceOf(target))
            continue;
        moves.first.push_back(position[i]);
        moves.second.push_back(target);
        occupant.erase(PlaceOf(position[i]));
        occupant[PlaceOf(target)] = i;
        position[i] = target;
    }
    if (!swaps.first.empty())
        commands.push_back(std::move(swaps));
    if (!moves.first.empty())
        commands.push_back(std::move(moves));
}

// The files that are already where the archive has them, with its content. A place that the
// archive records twice is given to the first file only.
void SettleInPlace(const std::vector<SFile>& instrument, const std::vector<SFile>& archive,
                   const std::map<Place, size_t>& occupant, std::vector<bool>& settled, std::vector<bool>& done)
{
    std::set<Place> claimed;
    for (size_t a = 0; a < archive.size(); ++a) {
        if (!claimed.insert(PlaceOf(archive[a].location)).second)
            continue;
        const auto there = occupant.find(PlaceOf(archive[a].location));
        if (there != occupant.end() && SameContent(instrument[there->second], archive[a])) {
            settled[there->second] = true;
            done[a] = true;
        }
    }
}

// Each archive file not yet in place paired with an instrument file elsewhere that holds its
// content, where the partition allows the move. Held within their banks, the swaps only ever
// exchange files of one bank, so every file stays in its bank all along.
std::vector<Pair> PairMoves(const std::vector<SFile>& instrument, const std::vector<SFile>& archive,
                            CRestorePlan::EMoves moves, std::vector<bool>& settled, std::vector<bool>& done)
{
    std::vector<Pair> pairs;
    if (moves == CRestorePlan::MOVES_NONE)
        return pairs;
    for (size_t a = 0; a < archive.size(); ++a) {
        if (done[a])
            continue;
        for (size_t i = 0; i < instrument.size(); ++i)
            if (!settled[i] && HasWholePlace(archive[a]) && SameContent(instrument[i], archive[a]) &&
                (moves == CRestorePlan::MOVES_ANYWHERE || instrument[i].location.bank == archive[a].location.bank)) {
                settled[i] = true;
                done[a] = true;
                pairs.emplace_back(&instrument[i], &archive[a]);
                break;
            }
    }
    return pairs;
}

} // namespace

void CRestorePlan::AddDelete(const std::vector<const SFile*>& files, bool makesRoom)
{
    if (files.empty())
        return;
    SCommand command;
    command.kind = SCommand::DELETE;
    command.makesRoom = makesRoom;
    for (const SFile* file : files) {
        command.first.push_back(file->location);
        command.names.push_back(file->name);
    }
    m_commands.push_back(std::move(command));
}

void CRestorePlan::AddPartition(const std::vector<SFile>& instrument, const std::vector<SFile>& archive,
                                EMoves moves, uint64_t freeBlocks)
{
    std::map<Place, size_t> occupant;
    for (size_t i = 0; i < instrument.size(); ++i)
        occupant[PlaceOf(instrument[i].location)] = i;
    std::vector<bool> settled(instrument.size(), false);  // stays, or is moved into place
    std::vector<bool> done(archive.size(), false);
    SettleInPlace(instrument, archive, occupant, settled, done);

    // Files elsewhere with the archive's content go to their places; what the moves land on
    // and does not stay is deleted first: its place is needed, and the moved file follows.
    const std::vector<Pair> pairs = PairMoves(instrument, archive, moves, settled, done);
    std::vector<bool> deleted(instrument.size(), false);
    std::vector<const SFile*> inTheWay;
    for (const auto& [from, to] : pairs) {
        const auto there = occupant.find(PlaceOf(to->location));
        if (there != occupant.end() && !settled[there->second] && !deleted[there->second]) {
            deleted[there->second] = true;
            inTheWay.push_back(&instrument[there->second]);
        }
    }

    // The downloads, each after the delete that frees its place, or its name where a file
    // of that name stays in the way.
    std::vector<std::vector<const SFile*>> freeing(archive.size());
    std::vector<uint64_t> freedBy(archive.size(), 0);
    for (size_t a = 0; a < archive.size(); ++a) {
        if (done[a])
            continue;
        const auto there = occupant.find(PlaceOf(archive[a].location));
        if (there != occupant.end() && !settled[there->second] && !deleted[there->second]) {
            deleted[there->second] = true;
            freeing[a].push_back(&instrument[there->second]);
        }
        for (size_t i = 0; i < instrument.size(); ++i)
            if (!settled[i] && !deleted[i] && instrument[i].name == archive[a].name) {
                deleted[i] = true;
                freeing[a].push_back(&instrument[i]);
            }
        for (const SFile* file : freeing[a])
            freedBy[a] += file->blocks;
    }
    // Files that go wherever there is room follow the others, so as not to take a place
    // another file records. Within each group the downloads that free at least the blocks
    // they take go first: in a full partition a large file whose place holds a small one
    // finds room only once the files it replaces elsewhere are gone.
    std::vector<size_t> order;
    for (const bool whole : {true, false})
        for (const bool gains : {true, false})
            for (size_t a = 0; a < archive.size(); ++a)
                if (!done[a] && HasWholePlace(archive[a]) == whole && (freedBy[a] >= archive[a].blocks) == gains)
                    order.push_back(a);

    // The files the archive does not hold go last, unless some download needs their blocks
    // on the way.
    int64_t room = static_cast<int64_t>(freeBlocks);
    for (const SFile* file : inTheWay)
        room += static_cast<int64_t>(file->blocks);
    bool restFirst = false;
    for (const size_t a : order) {
        room += static_cast<int64_t>(freedBy[a]) - static_cast<int64_t>(archive[a].blocks);
        restFirst = restFirst || room < 0;
    }
    std::vector<const SFile*> rest;
    for (size_t i = 0; i < instrument.size(); ++i)
        if (!settled[i] && !deleted[i])
            rest.push_back(&instrument[i]);

    if (restFirst)
        AddDelete(rest, false);
    AddDelete(inTheWay, true);
    PlanMovesAndSwaps(pairs, m_commands);
    for (const size_t a : order) {
        AddDelete(freeing[a], true);
        SCommand download;
        download.kind = SCommand::DOWNLOAD;
        download.file = archive[a];
        m_commands.push_back(std::move(download));
    }
    if (!restFirst)
        AddDelete(rest, false);
}

size_t CRestorePlan::CountDownloads() const
{
    size_t downloads = 0;
    for (const SCommand& command : m_commands)
        downloads += command.kind == SCommand::DOWNLOAD ? 1 : 0;
    return downloads;
}

} // namespace Orsk::FileManager::Feature
