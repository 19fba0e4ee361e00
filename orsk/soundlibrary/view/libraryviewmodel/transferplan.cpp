/*
 * Decides from the figures it is handed whether a transfer or a substitute may go ahead, without
 * touching the instrument. The checks run in a fixed order and the first that fails names the
 * refusal, so PlanTransfer reports an empty selection before a missing instrument.
 */
#include "orsk/soundlibrary/view/libraryviewmodel/transferplan.h"

namespace Orsk::SoundLibrary::View {

namespace {

constexpr int kPartitionBusy = 1;
constexpr int kPartitionBrowsable = 2;

} // namespace

STransferPlan PlanTransfer(const STransferRequest& request)
{
    STransferPlan plan;
    if (request.items == 0) {
        plan.refusal = MESSAGE_SELECT_TO_TRANSFER;
        return plan;
    }
    if (!request.hasPage) {
        plan.refusal = MESSAGE_NO_INSTRUMENT;
        return plan;
    }
    if (request.partitionState == kPartitionBusy) {
        plan.refusal = MESSAGE_TRANSFER_BUSY;
        return plan;
    }
    // Some selected rows hold files and others do not: 1 file in 3 locations is refused, 3 in 3 is
    // not.
    if (!request.files.empty() && request.files.size() < request.locations.size()) {
        plan.refusal = MESSAGE_MIXED_TARGETS;
        return plan;
    }
    // Empty locations are targets; occupied ones are not overwritten by a Transfer.
    if (request.files.empty())
        plan.targets = request.locations;
    // Pads only the shortfall: 5 items and 2 empty locations give those 2, then 3 open targets.
    if (plan.targets.size() < request.items)
        plan.targets.resize(request.items, Protocol::FileTransfer::SFileLocation{-1, -1, -1});
    if (request.freeBytes < request.neededBytes) {
        plan.refusal = MESSAGE_NO_SPACE;
        plan.freeMB = static_cast<std::int64_t>(request.freeBytes / 1048576);
        plan.neededMB = static_cast<std::int64_t>(request.neededBytes / 1048576);
        plan.targets.clear();
    }
    return plan;
}

std::optional<EPanelMessage> CheckSubstitute(std::size_t items, bool hasPage, std::size_t files, int partitionState)
{
    if (!hasPage)
        return MESSAGE_NO_INSTRUMENT;
    if (items != 1 || files != 1)
        return MESSAGE_SELECT_TO_SUBSTITUTE;
    // Stricter than PlanTransfer, which refuses only kPartitionBusy.
    if (partitionState == kPartitionBusy || partitionState == kPartitionBrowsable)
        return MESSAGE_SUBSTITUTE_BUSY;
    return std::nullopt;
}

} // namespace Orsk::SoundLibrary::View
