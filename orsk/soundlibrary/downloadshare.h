#pragma once

#include <cstdint>
#include <optional>

namespace Orsk::SoundLibrary {

// What the download share is estimated from.
struct SDownloadTotals {
    std::int64_t queuedBytes = 0;      // every file queued
    std::int64_t instrumentBytes = 0;  // the files that go on to the instrument
    std::int64_t bytesTotal = 0;       // the transfer-rate estimate: bytes over...
    std::int64_t timeTotalMs = 0;      // ...milliseconds
};

// The instrument takes about this many bytes per second.
inline constexpr std::int64_t kInstrumentBytesPerSecond = 300000;

// Which part of the whole job (downloading everything queued at the measured rate, then
// sending the instrument's part) is download time: T / (I + T) in whole seconds. When both
// round to nothing: 1 if nothing goes to the instrument, else 0. nullopt when nothing is
// queued or no rate has been measured.
std::optional<double> EstimateDownloadShare(const SDownloadTotals& totals);

} // namespace Orsk::SoundLibrary
