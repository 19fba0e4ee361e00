/*
 * Adds up download bytes, time and queued sizes for the whole process in atomic counters, and has
 * EstimateDownloadShare turn them into the last known share.
 */
#include "orsk/soundlibrary/downloadrate.h"

#include <optional>

#include "orsk/soundlibrary/downloadshare.h"

namespace Orsk::SoundLibrary {

std::atomic<std::int64_t> CDownloadRate::s_bytesTotal{0};
std::atomic<std::int64_t> CDownloadRate::s_timeTotal{0};
std::atomic<std::int64_t> CDownloadRate::s_queuedBytes{0};
std::atomic<std::int64_t> CDownloadRate::s_instrumentBytes{0};
std::atomic<double> CDownloadRate::s_downloadShare{0.0};

void CDownloadRate::AddBlock(std::int64_t received, std::int64_t elapsedMs)
{
    // Both arguments are running figures, so early bytes count again with each block: 100000 at
    // 1000 ms, then 200000 at 2000 ms, sum to 300000 over 3000 ms, still 100000 per second.
    s_bytesTotal += received;
    s_timeTotal += elapsedMs;
}

void CDownloadRate::AddQueued(std::int64_t bytes, bool toInstrument)
{
    s_queuedBytes += bytes;
    if (toInstrument)
        s_instrumentBytes += bytes;
}

void CDownloadRate::ResetTransferRate()
{
    // The measured bytes and time stay, so the next estimate can use the speed already seen.
    s_queuedBytes = 0;
    s_instrumentBytes = 0;
    s_downloadShare = 0;
}

void CDownloadRate::ResetAll()
{
    s_bytesTotal = 0;
    s_timeTotal = 0;
    ResetTransferRate();
}

double CDownloadRate::UpdateDownloadShare()
{
    const std::optional<double> share = EstimateDownloadShare(
        {s_queuedBytes, s_instrumentBytes, s_bytesTotal, s_timeTotal});
    if (share)
        s_downloadShare = *share;
    return s_downloadShare;
}

} // namespace Orsk::SoundLibrary
