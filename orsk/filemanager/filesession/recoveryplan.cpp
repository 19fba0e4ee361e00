#include "orsk/filemanager/filesession/recoveryplan.h"

#include <algorithm>
#include <memory>

#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/queue/entries.h"
#include "orsk/filemanager/queue/entryqueue.h"
#include "orsk/filemanager/filesession/livepartitions.h"

namespace Orsk::FileManager {

using Protocol::FileTransfer::SFileLocation;

std::vector<wxString> CRecoveryPlan::Fill(Queue::CEntryQueue& queue, int failedPartition, int32_t attempt,
                                          bool erasing) const
{
    // An erase whose reply went astray may still run on the instrument, which refuses
    // every other request until it ends: the repair waits it out before anything else.
    if (erasing && failedPartition >= 0)
        queue.PushBack(std::make_unique<Queue::CAwaitErase>(failedPartition));
    std::vector<wxString> unreadable;
    for (const int index : Order(failedPartition))
        if (!PlanPartition(queue, index, failedPartition, attempt))
            unreadable.push_back(wxString::Format(wxS("Unable to synchronize %s partition. Please re-connect USB cable."),
                                                  m_partitions.Get(index)->GetName()));
    return unreadable;
}

bool CRecoveryPlan::FillReread(Queue::CEntryQueue& queue) const
{
    bool stale = false;
    const int count = std::min(m_partitions.GetCount(), CLivePartitions::kCount);
    for (int index = 0; index < count; ++index) {
        const CPartition& live = *m_partitions.Get(index);
        // A bracket still open is the repair's to close, which has given up on it.
        if (!live.GetSync().NeedsFileList() || live.GetBracket().GetBeginCount() > 0)
            continue;
        const SFileLocation where{index, -1, -1};
        queue.PushBack(std::make_unique<Queue::CBegin>(where));
        queue.PushBack(std::make_unique<Queue::CPartStateAndFileList>(where));
        queue.PushBack(std::make_unique<Queue::CEnd>(where));
        stale = true;
    }
    return stale;
}

void CRecoveryPlan::CloseLeftOpen(Queue::CEntryQueue& queue) const
{
    const int count = std::min(m_partitions.GetCount(), CLivePartitions::kCount);
    for (int index = 0; index < count; ++index)
        if (m_partitions.Get(index)->GetBracket().IsLeftOpen())
            queue.PushFront(std::make_unique<Queue::CEnd>(SFileLocation{index, -1, -1}));
}

wxString CRecoveryPlan::ReconnectAdvice(const std::optional<wxString>& detail)
{
    wxString advice = wxS("Unable to handle error");
    if (detail)
        advice += wxS(" (") + *detail + wxS(")");
    advice += wxS(".\n\nPlease re-connect the USB-cable and try again.");
    return advice;
}

std::vector<int> CRecoveryPlan::Order(int failedPartition) const
{
    std::vector<int> order;
    const int count = std::min(m_partitions.GetCount(), CLivePartitions::kCount);
    for (int index = 0; index < count; ++index)
        if (m_partitions.Get(index)->GetBracket().GetBeginCount() > 0)
            order.insert(order.begin(), index);
    for (int index = 0; index < count; ++index) {
        const CPartition& live = *m_partitions.Get(index);
        if (live.GetBracket().GetBeginCount() <= 0 && (!live.GetSync().IsSynced() || index == failedPartition))
            order.push_back(index);
    }
    return order;
}

// The first attempt reads the partition again inside its bracket; a later one only closes
// the bracket left open.
bool CRecoveryPlan::PlanPartition(Queue::CEntryQueue& queue, int index, int failedPartition, int32_t attempt) const
{
    const CPartition& live = *m_partitions.Get(index);
    const SFileLocation where{index, -1, -1};
    const bool open = live.GetBracket().GetBeginCount() > 0;
    bool begun = false;
    bool readable = true;
    if (attempt == 1) {
        // A partition whose last read was refused was read before: it is read again, not
        // taken for one the session never lists.
        if (live.GetSync().IsValid() || live.GetSync().NeedsFileList()) {
            // The failed step's bracket is closed and opened again: that closes a file the
            // step left open, and a late reply of the step then meets a request it cannot be
            // taken for.
            if (open && index == failedPartition) {
                queue.PushBack(std::make_unique<Queue::CEnd>(where));
                queue.PushBack(std::make_unique<Queue::CBegin>(where));
                begun = true;
            } else if (!open) {
                queue.PushBack(std::make_unique<Queue::CBegin>(where));
                begun = true;
            }
            queue.PushBack(std::make_unique<Queue::CPartStateAndFileList>(where));
        } else if (open) {
            readable = false;
        } else {
            return true;
        }
    }
    if (open || begun)
        queue.PushBack(std::make_unique<Queue::CEnd>(where));
    return readable;
}

} // namespace Orsk::FileManager
