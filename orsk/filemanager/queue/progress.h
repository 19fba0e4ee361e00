#pragma once

#include <array>
#include <cstdint>

#include "orsk/filemanager/queue/entry.h"
#include "orsk/filemanager/queue/iprogress.h"

namespace Orsk::FileManager {
struct SQueueProgress;
}

namespace Orsk::FileManager::Queue {

// Turns the entries of the working queue into an overall percentage, a time-left estimate
// and the transfer rates. Blocks are weighed by their partition's block size; a partition
// whose block size is unknown counts in neither the percentage nor the time. The rates the
// steps report are remembered per partition until the next connection.
class CProgress : public IProgress {
public:
    static constexpr int kPartitionCount = 32;
    // The rate while it is not known.
    static constexpr double kUnknownRate = 1.7976931348623157e308;

    // What the rates are kept for.
    enum ERateKind : int { RATE_UPLOAD = 0, RATE_DOWNLOAD = 1, RATE_ERASE = 2, RATE_FORMAT = 3, RATE_KIND_COUNT = 4 };

    CProgress();

    void Reset() override;
    void Add(const CEntry& entry) override;
    void Remove(const CEntry& entry, bool finished) override;

    // A block size of 0 is no block size: the partition's size stays unknown.
    void SetBlockSize(int partition, uint32_t bytes);
    int32_t GetBlockSize(int partition) const;
    // A new connection: block sizes and remembered rates are forgotten.
    void ResetRates();
    // An erase freed more than asked: the later erase entries of the partition shrink.
    void ReduceErase(int partition, uint32_t blocks);
    // While a step reports its own progress: percent of the step and its rate (kUnknownRate
    // when it has none).
    void ComputeStep(const CEntry& step, double stepPercent, double rate, SQueueProgress& progress);
    // Between steps, with no transfer running.
    void ComputeQueue(int partition, SQueueProgress& progress);

    bool HasBlockEntries() const { return m_hasBlockEntries; }
    uint32_t GetPending(int32_t type, int partition) const;
    uint32_t GetTotal(int partition) const;
    uint32_t GetRemainingEntries() const { return m_remaining; }
    uint32_t GetTotalEntries() const { return m_totalEntries; }

private:
    using Rates = std::array<double, RATE_KIND_COUNT>;

    static int RateKind(int32_t type);
    static bool IsKnown(double rate);
    static bool IsPartition(int partition) { return partition >= 0 && partition < kPartitionCount; }
    // The step's own rates, and those of the other kinds derived from it (none for -1).
    Rates StepRates(int kind, int partition, double rate);
    void Compute(int32_t type, int partition, int32_t blocks, double stepPercent, double rate, const Rates& rates,
                 SQueueProgress& progress) const;
    double EntryPercent() const;

    bool m_hasBlockEntries = false;
    std::array<std::array<uint32_t, kPartitionCount>, TYPE_BETWEEN_STEPS> m_pending{};
    std::array<uint32_t, kPartitionCount> m_total{};
    std::array<int32_t, kPartitionCount> m_blockSize{};
    uint32_t m_remaining = 0;
    uint32_t m_totalEntries = 0;
    int m_highestPartition = -1;
    Rates m_defaultRates{};
    std::array<Rates, kPartitionCount> m_rates{};
};

} // namespace Orsk::FileManager::Queue
