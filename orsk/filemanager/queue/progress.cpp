/*
 * Estimates how far a plan has come and how long it will still take. Add and Remove keep block
 * counts per step type and partition; Compute weighs them by each partition's block size, adds
 * what the running step has left, and derives a percentage and, if all rates are known, a time.
 * ComputeStep serves a running step and first works out its rates, while ComputeQueue serves the
 * gaps between steps. Plans without block steps are measured by the number of steps instead. The
 * running step must already have been removed from the pending counts, or its blocks would weigh
 * twice.
 */
#include "orsk/filemanager/queue/progress.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "orsk/filemanager/queue/entry.h"
#include "orsk/filemanager/queueprogress.h"

namespace Orsk::FileManager::Queue {

namespace {

// The rates assumed for one kind relative to another while only one has been measured.
constexpr double kDefaultRates[CProgress::RATE_KIND_COUNT] = {442.0, 480.0, 475.0, 530.0};

// Stops at zero: 3 less 5 gives 0 instead of wrapping round. An entry's count can change through
// SetBlocks between Add and Remove, so more may be taken off than was put on.
void Subtract(uint32_t& counter, uint32_t amount) { counter = counter > amount ? counter - amount : 0; }

// Call it only after IsBlockType has accepted the type, as the cast is unchecked. A negative count
// becomes 0 here; converted directly it would be a huge unsigned number.
uint32_t BlocksOf(const CEntry& entry)
{
    const int32_t blocks = static_cast<const CBlockBase&>(entry).GetBlocks();
    return blocks > 0 ? static_cast<uint32_t>(blocks) : 0;
}

} // namespace

CProgress::CProgress()
{
    ResetRates();
    Reset();
}

// Leaves rates and block sizes alone: a new queue calls this for its own plan, and what was
// learned about the partitions still serves it.
void CProgress::Reset()
{
    m_hasBlockEntries = false;
    for (auto& row : m_pending)
        row.fill(0);
    m_total.fill(0);
    m_remaining = 0;
    m_totalEntries = 0;
    m_highestPartition = -1;
}

// Forgets what was learned about the partitions: block sizes go back to -1 for unknown, and
// measured rates to kUnknownRate.
void CProgress::ResetRates()
{
    m_blockSize.fill(-1);
    std::copy(std::begin(kDefaultRates), std::end(kDefaultRates), m_defaultRates.begin());
    for (auto& rates : m_rates)
        rates.fill(kUnknownRate);
}

void CProgress::Add(const CEntry& entry)
{
    const int partition = entry.GetPartition();
    if (IsBlockType(entry.GetType()) && IsPartition(partition)) {
        m_hasBlockEntries = true;
        const uint32_t blocks = BlocksOf(entry);
        m_pending[static_cast<size_t>(entry.GetType())][static_cast<size_t>(partition)] += blocks;
        m_total[static_cast<size_t>(partition)] += blocks;
        m_highestPartition = std::max(m_highestPartition, partition);
    }
    ++m_remaining;
    ++m_totalEntries;
}

// A step taken to run keeps its blocks in the total: they count as done, less what the
// running step still reports as left.
void CProgress::Remove(const CEntry& entry, bool finished)
{
    const int partition = entry.GetPartition();
    if (IsBlockType(entry.GetType()) && IsPartition(partition)) {
        const uint32_t blocks = BlocksOf(entry);
        Subtract(m_pending[static_cast<size_t>(entry.GetType())][static_cast<size_t>(partition)], blocks);
        if (finished)
            Subtract(m_total[static_cast<size_t>(partition)], blocks);
    }
    Subtract(m_remaining, 1);
}

void CProgress::SetBlockSize(int partition, uint32_t bytes)
{
    if (!IsPartition(partition))
        return;
    constexpr uint32_t kMax = std::numeric_limits<int32_t>::max();
    // Stored signed so that -1 can mean unknown; larger sizes are capped at the int32_t maximum.
    m_blockSize[static_cast<size_t>(partition)] = bytes == 0 ? -1 : static_cast<int32_t>(std::min(bytes, kMax));
}

int32_t CProgress::GetBlockSize(int partition) const
{
    return IsPartition(partition) ? m_blockSize[static_cast<size_t>(partition)] : -1;
}

// Lowers pending and total by the same amount, so that the dropped blocks do not show up as
// finished work. With 10 pending, a reduction by 15 takes 10 from both. An erase already taken to
// run is no longer pending and is not affected.
void CProgress::ReduceErase(int partition, uint32_t blocks)
{
    if (!IsPartition(partition))
        return;
    // Only blocks still waiting to be erased can leave: the rest of the total is other work.
    uint32_t& pending = m_pending[TYPE_ERASE][static_cast<size_t>(partition)];
    const uint32_t reduced = std::min(pending, blocks);
    pending -= reduced;
    Subtract(m_total[static_cast<size_t>(partition)], reduced);
}

uint32_t CProgress::GetPending(int32_t type, int partition) const
{
    if (type < 0 || type >= TYPE_BETWEEN_STEPS || !IsPartition(partition))
        return 0;
    return m_pending[static_cast<size_t>(type)][static_cast<size_t>(partition)];
}

uint32_t CProgress::GetTotal(int partition) const
{
    return IsPartition(partition) ? m_total[static_cast<size_t>(partition)] : 0;
}

// Both upload types share one rate; -1 marks a type that has none, and callers must test for it
// before indexing.
int CProgress::RateKind(int32_t type)
{
    switch (type) {
    case TYPE_DOWNLOAD: return RATE_DOWNLOAD;
    case TYPE_UPLOAD_TEMP_FILE:
    case TYPE_UPLOAD_STREAM: return RATE_UPLOAD;
    case TYPE_ERASE: return RATE_ERASE;
    case TYPE_FORMAT: return RATE_FORMAT;
    default: return -1;
    }
}

// A rate of zero or less, or not finite, would make the time left infinite or NaN.
bool CProgress::IsKnown(double rate) { return std::isfinite(rate) && rate > 0 && rate < kUnknownRate; }

// Picks a rate for each kind, in this order: the one just measured, the one remembered for the
// partition, then the default scaled by the measured one. If none applies the kind stays unknown,
// which leaves the whole time estimate invalid.
CProgress::Rates CProgress::StepRates(int kind, int partition, double rate)
{
    Rates rates;
    rates.fill(kUnknownRate);
    const bool measured = IsKnown(rate);
    Rates* remembered = IsPartition(partition) ? &m_rates[static_cast<size_t>(partition)] : nullptr;
    // Remembered per partition, so later steps of other kinds there can use it.
    if (measured && kind >= 0 && remembered)
        (*remembered)[static_cast<size_t>(kind)] = rate;
    for (int k = 0; k < RATE_KIND_COUNT; ++k) {
        const auto index = static_cast<size_t>(k);
        if (k == kind && measured)
            rates[index] = rate;
        else if (remembered && IsKnown((*remembered)[index]))
            rates[index] = (*remembered)[index];
        else if (measured && kind >= 0)
            rates[index] = m_defaultRates[index] / m_defaultRates[static_cast<size_t>(kind)] * rate;
    }
    return rates;
}

void CProgress::ComputeStep(const CEntry& step, double stepPercent, double rate, SQueueProgress& progress)
{
    const Rates rates = StepRates(RateKind(step.GetType()), step.GetPartition(), rate);
    const int32_t blocks = IsBlockType(step.GetType()) ? static_cast<const CBlockBase&>(step).GetBlocks() : 0;
    Compute(step.GetType(), step.GetPartition(), blocks, stepPercent, rate, rates, progress);
}

// No step is running, so nothing is added for one, and the unknown rates make Compute report a
// percentage without a time.
void CProgress::ComputeQueue(int partition, SQueueProgress& progress)
{
    Rates unknown;
    unknown.fill(kUnknownRate);
    Compute(TYPE_BETWEEN_STEPS, partition, 0, 0, kUnknownRate, unknown, progress);
}

// Rounds down: 7 steps with 5 remaining give 28. A step leaves the remaining count when it is
// taken, so the running one already counts as done.
double CProgress::EntryPercent() const
{
    if (m_totalEntries == 0)
        return 0;
    return std::floor(static_cast<double>(m_totalEntries - std::min(m_remaining, m_totalEntries)) / m_totalEntries * 100);
}

void CProgress::Compute(int32_t type, int partition, int32_t blocks, double stepPercent, double rate,
                        const Rates& rates, SQueueProgress& progress) const
{
    progress.stepPercent = stepPercent;
    progress.rate = rate;
    progress.timeLeftValid = false;
    progress.secondsLeft = 0;
    // Without block steps there are no bytes to weigh, and the time left stays invalid.
    if (!m_hasBlockEntries) {
        progress.overallPercent = EntryPercent();
        return;
    }

    const bool ratesKnown = std::all_of(rates.begin(), rates.end(), [](double r) { return IsKnown(r); });
    double stepBytesLeft = 0;
    double seconds = 0;
    const int kind = RateKind(type);
    if (IsBlockType(type) && kind >= 0) {
        const int32_t blockSize = GetBlockSize(partition);
        // The clamp keeps a reported percentage outside 0 to 100 from producing negative or excess
        // work.
        const double left = 100 - std::clamp(stepPercent, 0.0, 100.0);
        if (blockSize > 0 && blocks > 0)
            stepBytesLeft = blocks * left / 100 * blockSize;
        // Bytes are divided by 1024 first, so rates are in KiB per second.
        if (ratesKnown)
            seconds = stepBytesLeft / 1024 / rates[static_cast<size_t>(kind)];
    }

    double weightedTotal = 0;
    // Starts with the running step's rest, which the pending counts no longer include.
    double weightedLeft = stepBytesLeft;
    for (int q = 0; q <= m_highestPartition; ++q) {
        const int32_t blockSize = m_blockSize[static_cast<size_t>(q)];
        // A partition of unknown block size is left out of both sums, so it does not distort the
        // ratio.
        if (blockSize <= 0)
            continue;
        const auto column = static_cast<size_t>(q);
        auto pending = [&](int32_t row) { return static_cast<double>(m_pending[static_cast<size_t>(row)][column]); };
        if (ratesKnown) {
            // For example, 100 pending blocks of 4096 bytes at a rate of 400 add one second.
            seconds += blockSize / 1024.0 *
                       (pending(TYPE_ERASE) / rates[RATE_ERASE] + pending(TYPE_DOWNLOAD) / rates[RATE_DOWNLOAD] +
                        pending(TYPE_FORMAT) / rates[RATE_FORMAT] +
                        (pending(TYPE_UPLOAD_TEMP_FILE) + pending(TYPE_UPLOAD_STREAM)) / rates[RATE_UPLOAD]);
        }
        // Multiplied as double, because 1048576 blocks of 4096 bytes would already overflow 32
        // bits.
        weightedTotal += static_cast<double>(blockSize) * m_total[column];
        weightedLeft += blockSize * (pending(TYPE_DOWNLOAD) + pending(TYPE_UPLOAD_TEMP_FILE) +
                                     pending(TYPE_UPLOAD_STREAM) + pending(TYPE_ERASE) + pending(TYPE_FORMAT));
    }
    progress.timeLeftValid = ratesKnown;
    progress.secondsLeft = ratesKnown ? seconds : 0;
    // With nothing to weigh (every block step empty, or no block size known) the steps
    // themselves are counted.
    if (weightedTotal <= 0) {
        progress.overallPercent = EntryPercent();
        return;
    }
    // With 10 blocks in total, 3 pending and a running step of 4 at 50 percent, 5 are left and the
    // result is 50. The clamp covers a running step whose block count no longer matches what was
    // added to the total.
    progress.overallPercent = std::clamp((weightedTotal - weightedLeft) / weightedTotal * 100, 0.0, 100.0);
}

} // namespace Orsk::FileManager::Queue
