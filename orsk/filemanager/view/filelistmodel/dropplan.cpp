/*
 * Turns a drop into a complete plan before anything is sent. Make lays the dragged files out from
 * the target onwards, lets the occupancy of those places and the copy modifier choose the kind,
 * drops the rows that are not files of their own, and for a move puts the pairs in a workable
 * order. Occupancy is read from the file map, while rowAt tells which rows belong to a file of
 * four locations. A plan of kind DROP_NONE with an empty status means there is nothing to do; with
 * a status it is a refusal.
 */
#include "orsk/filemanager/view/filelistmodel/dropplan.h"

#include <algorithm>

#include "orsk/protocol/filetransfer/filemap.h"

namespace Orsk::FileManager::View {

using Protocol::FileTransfer::CFileMap;
using Protocol::FileTransfer::SFileLocation;

namespace {

bool SamePlace(const SFileLocation& a, const SFileLocation& b)
{
    // The partition is left out of the comparison, since a drop stays within one.
    return a.bank == b.bank && a.location == b.location;
}

bool Holds(const CFileMap& files, const SFileLocation& where)
{
    return files.Find(where) != nullptr;
}

SDropPlan Refuse(const wxString& status, const wxString& errorText = wxString(), const wxString& errorTitle = wxString())
{
    // The kind stays at its default, DROP_NONE, and that is what marks the plan as refused.
    SDropPlan plan;
    plan.status = status;
    plan.errorText = errorText;
    plan.errorTitle = errorTitle;
    return plan;
}

// The locations after a place within its bank must all be empty locations of the bank.
bool FollowersEmpty(const SDropPlan::SInput& in, const SFileLocation& first)
{
    if (first.bank < 0 || static_cast<size_t>(first.bank) >= in.bankSizes.size())
        return false;
    // The three followers may not run over the bank's end: in a bank of 128 locations, 124 is the
    // last place that passes, as 125 would need location 128.
    for (int32_t i = 1; i <= 3; ++i) {
        const SFileLocation next(first.partition, first.bank, first.location + i);
        if (static_cast<uint32_t>(next.location) >= in.bankSizes[static_cast<size_t>(first.bank)] ||
            Holds(*in.files, next))
            return false;
    }
    return true;
}

// Asked only when some destination is occupied by a file that is not being dragged. Two shapes of
// drag can swap: a single location, or the four rows of one file that takes four. Any other
// selection is turned down, even if each pair could be exchanged by itself.
bool CanSwap(const SDropPlan::SInput& in, const SDropPlan::Locations& destinations)
{
    const SDropPlan::Locations& sources = in.sources;
    if (sources.size() == 1) {
        if (!Holds(*in.files, sources[0]) || !Holds(*in.files, destinations[0]))
            return false;
        if (!in.multiLocation || in.rowAt(destinations[0]) != SDropPlan::ROW_HEAD)
            return true;
        // The file at the destination takes four locations, so the three after the source must be
        // empty for it to fit there.
        return FollowersEmpty(in, sources[0]);
    }
    if (!in.multiLocation || sources.size() != 4 || in.rowAt(sources[0]) != SDropPlan::ROW_HEAD)
        return false;
    for (size_t i = 1; i < 4; ++i)
        if (in.rowAt(sources[i]) != SDropPlan::ROW_CONTINUATION)
            return false;
    // With these three empty, the occupied destination can only be the first one, so one file is
    // exchanged for one file.
    return FollowersEmpty(in, destinations[0]);
}

// Each dragged file goes to the next place after the target, through the banks in order;
// false when they do not all fit in the target's bank (or in the banks shown).
bool PlaceAfterTarget(const SDropPlan::SInput& in, SDropPlan::Locations& destinations)
{
    // The target becomes a position counted through all the banks, which lets the files run on
    // from one bank into the next. With banks of 128 and a target at bank 0, location 126, three
    // files get positions 126, 127 and 128, which turn back into locations 126 and 127 of bank 0
    // and location 0 of bank 1.
    uint64_t start = static_cast<uint64_t>(in.target.location);
    for (size_t bank = 0; bank < static_cast<size_t>(in.target.bank); ++bank)
        start += in.bankSizes[bank];
    // The first file has i = 0 and so lands on the target itself.
    for (size_t i = 0; i < in.sources.size(); ++i) {
        uint64_t position = start + i;
        size_t bank = 0;
        while (bank < in.bankSizes.size() && position >= in.bankSizes[bank])
            position -= in.bankSizes[bank++];
        // The first destination fixes the bank the others must stay in, unless all banks are
        // shown; the list must therefore come in empty.
        const bool fits = bank < in.bankSizes.size() &&
                          (destinations.empty() || static_cast<int32_t>(bank) == destinations.front().bank ||
                           in.allBanksShown);
        if (!fits)
            return false;
        destinations.emplace_back(in.target.partition, static_cast<int32_t>(bank), static_cast<int32_t>(position));
    }
    return true;
}

// Whether every destination is empty or one of the dragged files' own places.
bool DestinationsFree(const SDropPlan::SInput& in, const SDropPlan::Locations& destinations)
{
    bool free = true;
    for (const SFileLocation& where : destinations) {
        // In a move, a dragged file's own place counts as free because the file will leave it.
        // Whether the moves can be ordered that way is settled later, by OrderMoves.
        const bool isSource = std::any_of(in.sources.begin(), in.sources.end(),
                                          [&](const SFileLocation& source) { return SamePlace(source, where); });
        free = free && (isSource || !Holds(*in.files, where));
    }
    return free;
}

SDropPlan RefuseOccupiedMove()
{
    return Refuse("Move failed.",
                  "The move operation could not be completed since the destination is occupied.\n\n"
                  "Please try again with empty any destination.",
                  "Move Failed");
}

// A plan of the drop's kind, or the refusal that says why the file system cannot do it.
SDropPlan ChooseKind(const SDropPlan::SInput& in, const SDropPlan::Locations& destinations)
{
    // A free destination makes a drop without the copy modifier a move, and an occupied one makes
    // it a swap; a copy has no such alternative and is refused when its destination is occupied.
    const bool free = DestinationsFree(in, destinations);
    SDropPlan plan;
    if (in.copy) {
        if (!free)
            return Refuse("Duplicate failed: The destination is occupied.",
                          "The duplicate operation could not be completed since the destination is occupied.\n\n"
                          "Please try again with an empty destination.",
                          "Duplicate Failed");
        if (!in.canDuplicate)
            return Refuse("Duplicate is not supported on this file system.");
        plan.kind = SDropPlan::DROP_COPY;
    } else if (free) {
        if (!in.canMove)
            return Refuse("Move is not supported on this file system.");
        plan.kind = SDropPlan::DROP_MOVE;
    } else {
        // Tested before canSwap, so an impossible exchange is reported as such even where the file
        // system has no swap.
        if (!CanSwap(in, destinations)) {
            if (in.sources.size() == 1)
                return Refuse("Move / swap failed.", "The move / swap operation could not be completed.",
                              "Move/Swap Failed");
            return RefuseOccupiedMove();
        }
        if (!in.canSwap)
            return Refuse("Swap is not supported on this file system.");
        plan.kind = SDropPlan::DROP_SWAP;
    }
    return plan;
}

} // namespace

// Works in passes: each pass sends the pairs whose destination is free, and each file sent may
// free the place another waits for. Moving 5, 6, 7 to 6, 7, 8 with only 8 empty gives 7 to 8, then
// 6 to 7, then 5 to 6, one in each pass. The three output lists are appended to, so they should
// come in empty.
bool SDropPlan::OrderMoves(const Locations& sources, const Locations& destinations, const CFileMap& files,
                           Locations& orderedSources, Locations& orderedDestinations, Locations& unmoved)
{
    const size_t n = sources.size();
    std::vector<bool> pending(n, true);
    std::vector<bool> free(n);
    size_t left = 0;
    for (size_t i = 0; i < n; ++i) {
        if (SamePlace(sources[i], destinations[i])) {
            // A pair that stays put is neither ordered nor counted in left, so it cannot hold up
            // the result.
            unmoved.push_back(sources[i]);
            pending[i] = false;
            continue;
        }
        free[i] = !Holds(files, destinations[i]);
        ++left;
    }
    // As long as any pair can go, a pass sends at least one, so n passes are enough; pairs still
    // left after that are blocked for good.
    for (size_t pass = 0; pass < n && left > 0; ++pass) {
        for (size_t i = 0; i < n; ++i) {
            if (!pending[i] || !free[i])
                continue;
            orderedSources.push_back(sources[i]);
            orderedDestinations.push_back(destinations[i]);
            pending[i] = false;
            --left;
            // The file leaves its place: a pair waiting for that place may go now.
            for (size_t j = 0; j < n; ++j)
                if (pending[j] && SamePlace(destinations[j], sources[i]))
                    free[j] = true;
        }
    }
    if (left == 0)
        return true;
    orderedSources.clear();
    orderedDestinations.clear();
    return false;
}

SDropPlan SDropPlan::Make(const SInput& in)
{
    // This also keeps the later steps in range: PlaceAfterTarget indexes bankSizes up to the
    // target's bank, and the file map is dereferenced without another test.
    if (in.sources.empty() || in.files == nullptr || (in.target.bank == -1 && in.target.location == -1) ||
        in.target.bank < 0 || in.target.location < 0 || static_cast<size_t>(in.target.bank) >= in.bankSizes.size())
        return SDropPlan();

    Locations destinations;
    if (!PlaceAfterTarget(in, destinations))
        return Refuse("Files will not fit in this bank.");
    // Files dropped exactly where they already are give an empty plan, with no message.
    bool stays = true;
    for (size_t i = 0; i < in.sources.size(); ++i)
        stays = stays && SamePlace(in.sources[i], destinations[i]);
    if (stays)
        return SDropPlan();

    // The kind is chosen from the full selection, continuation rows included, because CanSwap
    // recognises a file of four locations by its four rows.
    SDropPlan plan = ChooseKind(in, destinations);
    if (plan.kind == DROP_NONE)
        return plan;

    // The continuation rows of a file of four locations move with their head.
    Locations sources;
    Locations targets;
    for (size_t i = 0; i < in.sources.size(); ++i) {
        if (in.multiLocation) {
            // A plain file aimed at a continuation row is left out as well, since that location is
            // taken up by a file of four. Sources and targets are skipped in pairs, so their
            // indexes keep matching.
            const ERow source = in.rowAt(in.sources[i]);
            if (source == ROW_CONTINUATION ||
                (source == ROW_PLAIN && in.rowAt(destinations[i]) == ROW_CONTINUATION))
                continue;
        }
        sources.push_back(in.sources[i]);
        targets.push_back(destinations[i]);
    }
    if (sources.empty())
        return SDropPlan();

    if (plan.kind == DROP_MOVE) {
        // Fails when files wait on each other: location 6 then 5, dragged in that order onto 5,
        // would have to trade places.
        if (!OrderMoves(sources, targets, *in.files, plan.sources, plan.destinations, plan.unmoved))
            return RefuseOccupiedMove();
        if (plan.sources.empty())
            return SDropPlan();
        return plan;
    }
    // Copies and swaps keep the order of the drag; only moves depend on which place is freed
    // first.
    plan.sources = sources;
    plan.destinations = targets;
    return plan;
}

} // namespace Orsk::FileManager::View
