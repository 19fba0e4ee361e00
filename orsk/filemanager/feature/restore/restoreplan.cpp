#include "orsk/filemanager/feature/restore/restoreplan.h"

#include <algorithm>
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

// The instrument file holds the archive file's content, as far as the partition tells: by
// CRC where both are known; where the instrument reports no CRC, by time and size where the
// partition compares times, as a download's comparison does; else by what every instrument
// reports of a file, its kind, version and size (the caller gives a CRC of its own where it
// can read the bytes back). A file of which not even that is known is never taken for
// another, nor is one the instrument cannot read: what it reports of that file is what it
// was to be, not what it holds.
bool SameContent(const SFile& instrument, const SFile& archived)
{
    if (instrument.name != archived.name || instrument.unreadable)
        return false;
    if (instrument.crc != CRestorePlan::kUnknownCrc && archived.crc != CRestorePlan::kUnknownCrc)
        return instrument.crc == archived.crc;
    const bool sizes = instrument.size != CRestorePlan::kUnknown && instrument.size == archived.size;
    if (instrument.time != CRestorePlan::kUnknown && archived.time != CRestorePlan::kUnknown)
        return sizes && instrument.time == archived.time;
    return sizes && instrument.kind != CRestorePlan::kUnknownKind && instrument.kind == archived.kind &&
           instrument.version == archived.version;
}

// A file that records no bank or location goes wherever the instrument finds room: it is
// sent, never swapped or moved to a place.
bool IsWholePlace(const CRestorePlan::SFileLocation& place) { return place.bank >= 0 && place.location >= 0; }

bool HasWholePlace(const SFile& file) { return IsWholePlace(file.location); }

// Swaps exchange two occupied places, so the set of places the moving files occupy stays
// the same while the swaps run: every file whose place is taken by another of the files is
// swapped into it first; every file still away from its place then finds that place free of
// them and moves there, and no move lands on a place that another move has yet to leave.
// Each pair is an instrument file and the place it goes to; no two pairs share a file or a
// place. Where files keep their bank, every pair lies within one bank, and so does every
// swap: a file is only ever displaced to a place of the bank of the file displacing it.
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
        position[i] = target;
    }
    if (!swaps.first.empty())
        commands.push_back(std::move(swaps));
    if (!moves.first.empty())
        commands.push_back(std::move(moves));
}

// What the plan knows of each file while it is made.
struct SState {
    const std::vector<SFile>& instrument;
    const std::vector<SFile>& archive;
    std::map<Place, size_t> occupant;   // instrument file by place
    std::vector<bool> settled;          // an instrument file that stays, or moves into place
    std::vector<bool> done;             // an archive file that needs no download
    CRestorePlan::Locations places;     // where each archive file ends
};

// A file of the archive without a place of its own that the instrument already holds, in its
// bank, at a place no archive file records, stays there: a restore run again finds it where
// the first run put it. The place another file was held at does not count as recorded:
// that file keeps it only where it is still found there (settled before); else the
// instrument may have given the place to a file sent into that bank, as two files held
// outside their banks, each sent into the bank of the other's place, take each other's.
void SettleWithoutPlace(SState& state, const std::set<Place>& recorded)
{
    for (size_t a = 0; a < state.archive.size(); ++a) {
        const SFile& file = state.archive[a];
        if (HasWholePlace(file))
            continue;
        for (size_t i = 0; i < state.instrument.size(); ++i) {
            const SFile& held = state.instrument[i];
            if (!state.settled[i] && SameContent(held, file) &&
                (file.location.bank < 0 || held.location.bank == file.location.bank) &&
                !recorded.count(PlaceOf(held.location))) {
                state.settled[i] = true;
                state.done[a] = true;
                state.places[a] = held.location;
                break;
            }
        }
    }
}

// The files that are already where the archive has them, with its content.
void SettleInPlace(SState& state)
{
    for (size_t a = 0; a < state.archive.size(); ++a) {
        const auto there = state.occupant.find(PlaceOf(state.archive[a].location));
        if (!state.done[a] && HasWholePlace(state.archive[a]) && there != state.occupant.end() &&
            !state.settled[there->second] && SameContent(state.instrument[there->second], state.archive[a])) {
            state.settled[there->second] = true;
            state.done[a] = true;
        }
    }
}

// The files that are still where the archive says they were held, with its content, though
// they would be sent elsewhere.
void SettleWhereHeld(SState& state)
{
    for (size_t a = 0; a < state.archive.size(); ++a) {
        const SFile& file = state.archive[a];
        const auto there = state.occupant.find(PlaceOf(file.held));
        if (state.done[a] || HasWholePlace(file) || !IsWholePlace(file.held) ||
            there == state.occupant.end() || state.settled[there->second] ||
            !SameContent(state.instrument[there->second], file))
            continue;
        state.settled[there->second] = true;
        state.done[a] = true;
        state.places[a] = state.instrument[there->second].location;
    }
}

// Each archive file not yet in place paired with an instrument file elsewhere that holds its
// content, where the partition allows the move.
std::vector<Pair> PairMoves(SState& state, CRestorePlan::EMoves moves)
{
    std::vector<Pair> pairs;
    if (moves == CRestorePlan::MOVES_NONE)
        return pairs;
    for (size_t a = 0; a < state.archive.size(); ++a) {
        const SFile& file = state.archive[a];
        if (state.done[a] || !HasWholePlace(file))
            continue;
        for (size_t i = 0; i < state.instrument.size(); ++i) {
            const SFile& held = state.instrument[i];
            if (!state.settled[i] && SameContent(held, file) &&
                (moves == CRestorePlan::MOVES_ANYWHERE || held.location.bank == file.location.bank)) {
                state.settled[i] = true;
                state.done[a] = true;
                pairs.emplace_back(&held, &file);
                break;
            }
        }
    }
    return pairs;
}

// The first archive file that another one repeats by place, or by name where names are
// unique; two such files cannot both be restored.
CRestorePlan::EResult FindRepeats(const std::vector<SFile>& archive, bool uniqueNames, std::vector<wxString>& names)
{
    std::map<Place, const SFile*> places;
    std::map<wxString, const SFile*> named;
    for (const SFile& file : archive) {
        if (HasWholePlace(file)) {
            const auto [first, added] = places.emplace(PlaceOf(file.location), &file);
            if (!added) {
                names = {first->second->name, file.name};
                return CRestorePlan::PLACE_TWICE;
            }
        }
        if (uniqueNames) {
            const auto [first, added] = named.emplace(file.name, &file);
            if (!added) {
                names = {first->second->name, file.name};
                return CRestorePlan::NAME_TWICE;
            }
        }
    }
    return CRestorePlan::PLANNED;
}

// Adds a delete of the files, when there are any.
void AddDelete(std::vector<CRestorePlan::SCommand>& commands, const std::vector<const SFile*>& files, bool makesRoom)
{
    if (files.empty())
        return;
    CRestorePlan::SCommand command;
    command.kind = CRestorePlan::SCommand::DELETE;
    command.makesRoom = makesRoom;
    for (const SFile* file : files) {
        command.first.push_back(file->location);
        command.names.push_back(file->name);
    }
    commands.push_back(std::move(command));
}

// The downloads in an order that keeps the partition's room from going below nothing, each
// after the deletes it needs. Those that free at least the blocks they take go ahead of
// the others, so that room grows before it is spent; a download still short of room has the
// files the archive does not hold deleted first, then, one download's worth at a time, the
// files later downloads replace.
class CDownloadOrder {
public:
    CDownloadOrder(const std::vector<SFile>& instrument, const std::vector<SFile>& archive,
                   std::vector<std::vector<size_t>> needs, std::vector<bool> deleted, std::vector<const SFile*> rest,
                   int64_t room, std::vector<CRestorePlan::SCommand>& commands)
        : m_instrument(instrument), m_archive(archive), m_needs(std::move(needs)), m_deleted(std::move(deleted)),
          m_rest(std::move(rest)), m_room(room), m_commands(commands)
    {
    }

    // Sends the archive files, in the given order where room allows; the deletes later ones
    // need may go first where room is short.
    void Send(std::vector<size_t> pending, const std::vector<size_t>& later = {})
    {
        while (!pending.empty()) {
            size_t pick = Find(pending, [&](size_t a) { return FreedBy(a) >= Blocks(a); });
            if (pick == pending.size())
                pick = Find(pending, [&](size_t a) { return m_room + FreedBy(a) >= Blocks(a); });
            if (pick == pending.size())
                pick = 0;
            const size_t a = pending[pick];
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(pick));
            const auto isShort = [&] { return m_room + FreedBy(a) < Blocks(a); };
            if (isShort())
                DeleteRest();
            for (size_t k = 0; k < pending.size() && isShort(); ++k)
                DeleteFor(pending[k]);
            for (size_t k = 0; k < later.size() && isShort(); ++k)
                DeleteFor(later[k]);
            DeleteFor(a);
            CRestorePlan::SCommand download;
            download.kind = CRestorePlan::SCommand::DOWNLOAD;
            download.file = m_archive[a];
            m_commands.push_back(std::move(download));
            m_room -= Blocks(a);
        }
    }

    // Deletes the files the archive does not hold, and every file the downloads need gone:
    // the instrument finds a place for a file without one only among the places free then.
    void DeleteAllFor(const std::vector<size_t>& pending)
    {
        if (pending.empty())
            return;
        DeleteRest();
        for (const size_t a : pending)
            DeleteFor(a);
    }

    // Deletes the files the archive does not hold, once.
    void DeleteRest()
    {
        for (const SFile* file : m_rest)
            m_room += static_cast<int64_t>(file->blocks);
        AddDelete(m_commands, m_rest, false);
        m_rest.clear();
    }

private:
    template <typename Test>
    static size_t Find(const std::vector<size_t>& pending, Test test)
    {
        return static_cast<size_t>(std::find_if(pending.begin(), pending.end(), test) - pending.begin());
    }

    int64_t Blocks(size_t a) const { return static_cast<int64_t>(m_archive[a].blocks); }

    // The blocks the deletes the archive file still needs give back.
    int64_t FreedBy(size_t a) const
    {
        int64_t blocks = 0;
        for (const size_t i : m_needs[a])
            blocks += m_deleted[i] ? 0 : static_cast<int64_t>(m_instrument[i].blocks);
        return blocks;
    }

    void DeleteFor(size_t a)
    {
        std::vector<const SFile*> files;
        for (const size_t i : m_needs[a])
            if (!m_deleted[i]) {
                m_deleted[i] = true;
                m_room += static_cast<int64_t>(m_instrument[i].blocks);
                files.push_back(&m_instrument[i]);
            }
        AddDelete(m_commands, files, true);
    }

    const std::vector<SFile>& m_instrument;
    const std::vector<SFile>& m_archive;
    std::vector<std::vector<size_t>> m_needs;
    std::vector<bool> m_deleted;
    std::vector<const SFile*> m_rest;
    int64_t m_room;
    std::vector<CRestorePlan::SCommand>& m_commands;
};

} // namespace

namespace {

// The archive's files against the instrument's: which stay, which move into place, and
// where each archive file ends.
SState Settle(const std::vector<SFile>& instrument, const std::vector<SFile>& archive)
{
    SState state{instrument, archive, {}, std::vector<bool>(instrument.size(), false),
                 std::vector<bool>(archive.size(), false), {}};
    std::set<Place> recorded;
    for (const SFile& file : archive) {
        state.places.push_back(file.location);
        if (HasWholePlace(file))
            recorded.insert(PlaceOf(file.location));
    }
    for (size_t i = 0; i < instrument.size(); ++i)
        state.occupant[PlaceOf(instrument[i].location)] = i;
    SettleInPlace(state);
    // A file still where it was held keeps that place before a file without one may take it.
    SettleWhereHeld(state);
    SettleWithoutPlace(state, recorded);
    return state;
}

// Files without a place of their own go into their bank (or any bank) where the archive's
// other files leave a place; the others cannot go back and are left out, unless the
// instrument already holds one elsewhere, at a place no archive file records: it stays
// there, taking that place, and the files are counted again. bankPlaces empty: the
// instrument's to find.
void LeaveOutWhereBanksAreFull(SState& state, const std::vector<int32_t>& bankPlaces, std::vector<SFile>& leftOut)
{
    if (bankPlaces.empty())
        return;
    std::set<Place> recorded;
    for (const SFile& file : state.archive)
        if (HasWholePlace(file))
            recorded.insert(PlaceOf(file.location));
    // The first file without a place that finds no room, else the archive's size.
    const auto firstWithoutRoom = [&] {
        std::vector<int64_t> room(bankPlaces.begin(), bankPlaces.end());
        const auto take = [&](int32_t bank) {
            if (bank >= 0 && static_cast<size_t>(bank) < room.size())
                --room[static_cast<size_t>(bank)];
        };
        for (size_t a = 0; a < state.archive.size(); ++a)
            if (IsWholePlace(state.places[a]))
                take(state.places[a].bank);
        for (size_t a = 0; a < state.archive.size(); ++a) {
            const SFile& file = state.archive[a];
            if (state.done[a] || HasWholePlace(file))
                continue;
            int32_t bank = file.location.bank;
            if (bank < 0) {
                const auto free = std::find_if(room.begin(), room.end(), [](int64_t places) { return places > 0; });
                bank = free == room.end() ? -1 : static_cast<int32_t>(free - room.begin());
            } else if (static_cast<size_t>(bank) >= room.size()) {
                continue;  // a bank the plan is not told of
            }
            if (bank < 0 || room[static_cast<size_t>(bank)] <= 0)
                return a;
            take(bank);
        }
        return state.archive.size();
    };
    for (size_t a = firstWithoutRoom(); a < state.archive.size(); a = firstWithoutRoom()) {
        state.done[a] = true;
        for (size_t i = 0; i < state.instrument.size(); ++i)
            if (!state.settled[i] && SameContent(state.instrument[i], state.archive[a]) &&
                !recorded.count(PlaceOf(state.instrument[i].location))) {
                state.settled[i] = true;
                state.places[a] = state.instrument[i].location;
                break;
            }
        if (!IsWholePlace(state.places[a]))
            leftOut.push_back(state.archive[a]);
    }
}

// Whether what the partition holds in the end, the files that stay and the downloads, fits
// into it.
bool FitsInTheEnd(const SState& state, uint64_t freeBlocks, uint64_t keptBlocks = 0)
{
    uint64_t capacity = freeBlocks;
    uint64_t taken = keptBlocks;
    for (size_t i = 0; i < state.instrument.size(); ++i) {
        capacity += state.instrument[i].blocks;
        taken += state.settled[i] ? state.instrument[i].blocks : 0;
    }
    for (size_t a = 0; a < state.archive.size(); ++a)
        taken += state.done[a] ? 0 : state.archive[a].blocks;
    return taken <= capacity;
}

// The instrument files that do not stay, by when they go: the ones the moves land on, before
// the moves; the ones an archive file's download needs gone (the file at its place, and where
// names are unique the file of its name), before that download; the rest.
struct SLeaving {
    std::vector<bool> deleted;
    int64_t room = 0;
    std::vector<const SFile*> inTheWay;
    std::vector<std::vector<size_t>> needs;
    std::vector<bool> needed;
    std::vector<const SFile*> rest;
};

SLeaving Leaving(const SState& state, const std::vector<Pair>& pairs, const CRestorePlan::SPartition& partition)
{
    const std::vector<SFile>& instrument = state.instrument;
    const std::vector<SFile>& archive = state.archive;
    SLeaving leaving{std::vector<bool>(instrument.size(), false), static_cast<int64_t>(partition.freeBlocks), {},
                     std::vector<std::vector<size_t>>(archive.size()), std::vector<bool>(instrument.size(), false), {}};
    const auto goes = [&](size_t i) { return !state.settled[i] && !leaving.deleted[i]; };
    for (const auto& [from, to] : pairs) {
        const auto there = state.occupant.find(PlaceOf(to->location));
        if (there != state.occupant.end() && goes(there->second)) {
            leaving.deleted[there->second] = true;
            leaving.inTheWay.push_back(&instrument[there->second]);
            leaving.room += static_cast<int64_t>(instrument[there->second].blocks);
        }
    }
    for (size_t a = 0; a < archive.size(); ++a) {
        if (state.done[a])
            continue;
        std::vector<size_t>& needs = leaving.needs[a];
        const auto there = state.occupant.find(PlaceOf(archive[a].location));
        if (HasWholePlace(archive[a]) && there != state.occupant.end() && goes(there->second))
            needs.push_back(there->second);
        for (size_t i = 0; partition.uniqueNames && i < instrument.size(); ++i)
            if (goes(i) && instrument[i].name == archive[a].name && std::find(needs.begin(), needs.end(), i) == needs.end())
                needs.push_back(i);
        for (const size_t i : needs)
            leaving.needed[i] = true;
    }
    for (size_t i = 0; i < instrument.size(); ++i)
        if (goes(i) && !leaving.needed[i])
            leaving.rest.push_back(&instrument[i]);
    return leaving;
}

// The unreadable files among rest, the files that go; taken out of rest where the partition
// has room for them in the end. None of them is one the archive holds: an archive file that
// records its place, or carries its name where names are unique, needs it gone first, and
// where names repeat another file of its name is another file.
std::vector<CRestorePlan::SUnreadable> KeepUnreadable(const SState& state, uint64_t freeBlocks,
                                                      std::vector<const SFile*>& rest)
{
    std::vector<const SFile*> lacked;
    uint64_t blocks = 0;
    for (const SFile* file : rest)
        if (file->unreadable) {
            lacked.push_back(file);
            blocks += file->blocks;
        }
    // Where the archive's files need their room they go, and the run names them as gone.
    const bool kept = FitsInTheEnd(state, freeBlocks, blocks);
    std::vector<CRestorePlan::SUnreadable> unreadable;
    for (const SFile* file : lacked)
        unreadable.push_back({*file, kept});
    if (kept)
        rest.erase(std::remove_if(rest.begin(), rest.end(),
                                  [&](const SFile* file) {
                                      return std::find(lacked.begin(), lacked.end(), file) != lacked.end();
                                  }),
                   rest.end());
    return unreadable;
}

} // namespace

CRestorePlan::EResult CRestorePlan::AddPartition(const std::vector<SFile>& instrument,
                                                 const std::vector<SFile>& archive, const SPartition& partition,
                                                 Locations* places)
{
    m_refusedNames.clear();
    if (const EResult repeats = FindRepeats(archive, partition.uniqueNames, m_refusedNames))
        return repeats;
    SState state = Settle(instrument, archive);
    const std::vector<Pair> pairs = PairMoves(state, partition.moves);
    std::vector<SFile> leftOut;
    LeaveOutWhereBanksAreFull(state, partition.bankPlaces, leftOut);
    if (!FitsInTheEnd(state, partition.freeBlocks))
        return TOO_BIG;
    m_leftOut.insert(m_leftOut.end(), leftOut.begin(), leftOut.end());

    // Every instrument file that does not stay goes, but one the instrument cannot read that
    // the archive lacks: a backup leaves such a file out, and its restore must not take the
    // instrument's only copy, broken as it is, without a word.
    SLeaving leaving = Leaving(state, pairs, partition);
    const std::vector<SUnreadable> unreadable = KeepUnreadable(state, partition.freeBlocks, leaving.rest);
    m_unreadable.insert(m_unreadable.end(), unreadable.begin(), unreadable.end());
    AddDelete(m_commands, leaving.inTheWay, true);
    PlanMovesAndSwaps(pairs, m_commands);
    // Files with a place first, in the archive's order; then the files without one, once
    // every file that goes has left the places the instrument may give them.
    std::vector<size_t> placed;
    std::vector<size_t> unplaced;
    for (size_t a = 0; a < archive.size(); ++a)
        if (!state.done[a])
            (HasWholePlace(archive[a]) ? placed : unplaced).push_back(a);
    CDownloadOrder order(instrument, archive, std::move(leaving.needs), std::move(leaving.deleted),
                         std::move(leaving.rest), leaving.room, m_commands);
    order.Send(std::move(placed), unplaced);
    order.DeleteAllFor(unplaced);
    order.Send(std::move(unplaced));
    order.DeleteRest();
    if (places)
        places->insert(places->end(), state.places.begin(), state.places.end());
    return PLANNED;
}

size_t CRestorePlan::CountDownloads() const
{
    size_t downloads = 0;
    for (const SCommand& command : m_commands)
        downloads += command.kind == SCommand::DOWNLOAD ? 1 : 0;
    return downloads;
}

} // namespace Orsk::FileManager::Feature
