#pragma once

#include <atomic>
#include <cstdint>

namespace Orsk::SoundLibrary {

// The process-wide measure of the library's downloads, from which the share of a job that
// is download time (the rest being the transfer into the instrument) is estimated. It
// outlives any one library service.
class CDownloadRate {
public:
    // The transfer-rate estimate: at every block, the running file's bytes so far and its
    // time so far (milliseconds) are added. Both only grow.
    static std::atomic<std::int64_t> s_bytesTotal;
    static std::atomic<std::int64_t> s_timeTotal;
    // Bytes of every file queued, and of those that go on to the instrument afterwards.
    static std::atomic<std::int64_t> s_queuedBytes;
    static std::atomic<std::int64_t> s_instrumentBytes;
    // The share of the whole job that is download time, as last estimated.
    static std::atomic<double> s_downloadShare;

    // A block of the running file arrived: its bytes and milliseconds so far.
    static void AddBlock(std::int64_t received, std::int64_t elapsedMs);
    // A file was queued; toInstrument: it goes on to the instrument afterwards.
    static void AddQueued(std::int64_t bytes, bool toInstrument);
    // Forgets the queued sizes and the last download share.
    static void ResetTransferRate();
    // Forgets the measured rate as well.
    static void ResetAll();
    // Estimates the download share from the totals; keeps the last value when there is
    // nothing to estimate from.
    static double UpdateDownloadShare();
};

} // namespace Orsk::SoundLibrary
