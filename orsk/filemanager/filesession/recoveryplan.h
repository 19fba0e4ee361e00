#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <wx/string.h>

namespace Orsk::FileManager {

namespace Queue {
class CEntryQueue;
}

class CLivePartitions;

// The queue that repairs the instrument's picture after a failed or cancelled step: an erase
// the step may have left running is waited out, then the partitions the queue had touched are
// read again inside their brackets (first attempt) or their open brackets only closed (later
// attempts). It reads the live partitions and changes nothing but the queue.
class CRecoveryPlan {
public:
    explicit CRecoveryPlan(const CLivePartitions& partitions) : m_partitions(partitions) {}

    // Fills the queue for the attempt (1 for the first); failedPartition is -1 when the
    // failed step had none. Returns, in order, the words for each partition that has a
    // bracket open but cannot be read: the user has to reconnect.
    std::vector<wxString> Fill(Queue::CEntryQueue& queue, int failedPartition, int32_t attempt, bool erasing) const;

    // Fills the queue with a reading of each partition that a finished queue left needing its
    // file list (a listing that could not describe a file, a reading the repair could not
    // repeat), each in its own bracket: the next run plans on what the instrument holds.
    // False when no partition is left so.
    bool FillReread(Queue::CEntryQueue& queue) const;
    // The attempt that reading counts as: its failure gives up as a repair that failed
    // twice does, and its end reads nothing more.
    static constexpr int32_t kRereadAttempt = 3;

    // Puts an end first into a queue that has not started for each bracket left open: the
    // instrument holds it and refuses the queue's other requests until it ends, while no run
    // holds it. A bracket a run holds stays open.
    void CloseLeftOpen(Queue::CEntryQueue& queue) const;

    // The words when the repair failed too; detail is the last failure's, none when no
    // failure gave any.
    static wxString ReconnectAdvice(const std::optional<wxString>& detail);

private:
    // Open brackets first, the last opened first, then the partitions not read since they
    // changed, and the failed step's partition in any case.
    std::vector<int> Order(int failedPartition) const;
    // False when the partition's bracket is open and the partition cannot be read.
    bool PlanPartition(Queue::CEntryQueue& queue, int index, int failedPartition, int32_t attempt) const;

    const CLivePartitions& m_partitions;
};

} // namespace Orsk::FileManager
