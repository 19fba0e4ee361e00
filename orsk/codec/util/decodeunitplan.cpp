#include "orsk/codec/util/internal/decodeunitplan.h"

#include <algorithm>
#include <bit>

namespace Orsk::Codec::Util {

namespace {

// Short strokes side by side are decoded together, up to this many bytes or to the share of
// the file that gives each worker kUnitsPerThread units, whichever is larger: every job costs
// a hand-over to a worker and a report to the GUI thread, which for a stroke of a few
// kilobytes is much of its decoding time, and on few threads the reports of units of this
// size alone cost a tenth of the decoding. That many units a worker still lets the workers
// finish close together.
constexpr uint32_t kUnitBytes = 128u << 10;
constexpr uint32_t kUnitsPerThread = 8;
// The units under way as a decode ends hold the payload's last huge pages until they are
// done, when nearly all the values are written: the file's last stretch, this many units
// a worker, goes in units of kUnitBytes, whose pages go back one after another, and its
// workers finish closer together. A file of 357 strokes of 140 KB each then peaked at 1.07
// times its values on four threads and 1.08 on eight (the medians of 20 runs). A stretch of
// three units a worker left the medians at 1.11 and 1.12: the longer units in front of it
// were still under way when its last values were written.
constexpr uint32_t kLastUnitsPerThread = 8;

} // namespace

std::vector<SDecodeUnit> PlanDecodeUnits(const std::vector<SStrokeExtent>& places, uint32_t length, int threads)
{
    const auto workers = uint32_t(std::max(threads, 1));
    const uint32_t unitBytes = std::max(kUnitBytes, length / (workers * kUnitsPerThread));
    const uint64_t lastStretch = uint64_t(kUnitBytes) * kLastUnitsPerThread * workers;
    const uint32_t lastFrom = length - uint32_t(std::min<uint64_t>(length, lastStretch));
    std::vector<SDecodeUnit> units;
    for (size_t stroke = 0; stroke < places.size(); ++stroke) {
        const SStrokeExtent& place = places[stroke];
        const uint32_t most = place.at >= lastFrom ? kUnitBytes : unitBytes;
        SDecodeUnit* last = units.empty() ? nullptr : &units.back();
        if (last && place.bytes > 0 && last->extent.bytes > 0 && last->extent.bytes + place.bytes <= most &&
            last->extent.at + last->extent.bytes == place.at) {
            last->strokes.push_back(stroke);
            last->extent.bytes += place.bytes;
        } else {
            units.push_back({{stroke}, place});
        }
    }
    // The long strokes first, so that the workers finish close together instead of one of
    // them decoding a long stroke taken last: the units go by how many times they halve the
    // largest, and within that in the file's order, so that the pages they are read from
    // are done with one after another. Taken by their exact sizes, strokes of about one
    // size came from all over the file, each holding its huge pages of the payload until
    // its neighbours there were done too: a file of 16 strokes of 3 MB each peaked at 1.15
    // times its values on four threads (the median of 15 runs), against 1.11 in the file's
    // order.
    uint32_t largest = unitBytes;
    for (const SDecodeUnit& unit : units)
        largest = std::max(largest, unit.extent.bytes);
    const auto halvings = [&](const SDecodeUnit& unit) {
        return std::bit_width(largest / std::max(unit.extent.bytes, unitBytes));
    };
    std::stable_sort(units.begin(), units.end(),
                     [&](const SDecodeUnit& a, const SDecodeUnit& b) { return halvings(a) < halvings(b); });
    return units;
}

} // namespace Orsk::Codec::Util
