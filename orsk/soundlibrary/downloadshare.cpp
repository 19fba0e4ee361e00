/*
 * Divides the estimated download seconds by the seconds of the whole job, with a guard ahead of
 * each division by a variable.
 */
#include "orsk/soundlibrary/downloadshare.h"

namespace Orsk::SoundLibrary {

std::optional<double> EstimateDownloadShare(const SDownloadTotals& totals)
{
    if (totals.queuedBytes == 0 || totals.timeTotalMs == 0)
        return std::nullopt;
    const std::int64_t rate = totals.bytesTotal * 1000 / totals.timeTotalMs;
    if (rate == 0)
        return std::nullopt;
    // 900000 queued bytes at 200000 per second give 4, the half second being dropped.
    const double download = double(totals.queuedBytes / rate);
    const double instrument = double(totals.instrumentBytes / kInstrumentBytesPerSecond);
    if (download + instrument == 0)
        return totals.instrumentBytes == 0 ? 1.0 : 0.0;
    return download / (instrument + download);
}

} // namespace Orsk::SoundLibrary
