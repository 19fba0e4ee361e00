/*
 * Builds sample sets for codec tests and judges what comes back from coding them. MakeSampleSet
 * turns a list such as StandardCorpus into a map with one zone, one entry and one stroke per
 * sample, where entry and stroke share the sample's id. IsSourceAfterDrop compares a decoded
 * stroke with its source, allowing for lowered resolution and for loops played on past the end.
 * The last two functions carry raw payload bytes from and to files.
 */
#include "tests/orsk/codec/samplecorpus.h"

#include <algorithm>
#include <cstdlib>

#include "orsk/codec/categoryinfo.h"
#include "orsk/codec/internal/presetinfo.h"
#include "orsk/codec/internal/smpstreammemory.h"
#include "orsk/codec/util/internal/bininputulvofile.h"
#include "orsk/codec/file/binoutputulvofile.h"
#include "orsk/filestream/stypecode.h"

using namespace Orsk::Codec;

namespace Sorvel::Test {

namespace {

// Finds the smallest two's complement width that holds the value, at least 1: 8191 and -8192 need
// 14 bits, 8192 needs 15. The 64-bit shifts keep the bounds from overflowing when the width
// reaches 32.
int32_t SignedBits(int32_t value)
{
    int32_t bits = 1;
    while (value < -(int64_t(1) << (bits - 1)) || value >= (int64_t(1) << (bits - 1)))
        ++bits;
    return bits;
}

} // namespace

SSampleSet MakeSampleSet(const std::vector<SCorpusSample>& samples, bool optionalRecords)
{
    SSampleSet set;
    set.file.m_common.m_version = 3;
    set.file.m_common.m_name1 = "Corpus";
    // Zones from the top of the keyboard down, the order a map without bottom keys is read in.
    int32_t key = 100;
    for (const SCorpusSample& sample : samples) {
        // Each zone takes four keys, 100 to 103 and then 96 to 99, so none overlap. The keys stay
        // at 0 or above for up to 26 samples.
        SMapZone zone(key);
        zone.m_bottomKey = key;
        zone.m_topKey = key + 3;
        key -= 4;
        set.file.AddZone(zone);
        SMapEntry entry;
        entry.m_sampleId = sample.id;
        set.file.AddEntry(entry);

        File::SStrokeData stroke;
        stroke.info.m_id = sample.id;
        // Taken from the zone so that map and stroke agree on the root key.
        stroke.info.m_rootKey = zone.m_rootKey;
        stroke.info.m_loop = sample.spec.looped;
        stroke.stream = MakeStroke(sample.spec);
        set.strokes.push_back(std::move(stroke));
    }
    if (optionalRecords) {
        SCategoryInfo* category = set.file.CreateCategory();
        category->m_category = 3;
        category->m_subCategory = 1;
        set.file.CreatePreset();
    }
    return set;
}

// The ids are neither ascending nor equal to the positions, so code that confuses an id with an
// index picks the wrong sample. Three of the eight are looped.
std::vector<SCorpusSample> StandardCorpus()
{
    return {
        {4, {SIGNAL_SINE, 16, 1, 5000, true, 1200, 0, 1}},
        {1, {SIGNAL_NOISE, 14, 2, 3001, true, 900, 300, 2}},
        {9, {SIGNAL_SINE, 14, 2, 4000, false, 0, 0, 3}},
        {2, {SIGNAL_SILENCE, 14, 1, 2047, false, 0, 0, 4}},
        {7, {SIGNAL_NOISE, 16, 1, 1, false, 0, 0, 5}},
        {3, {SIGNAL_SINE, 14, 1, 0, false, 0, 0, 6}},
        {5, {SIGNAL_SINE, 14, 2, 63, false, 0, 0, 7}},
        {6, {SIGNAL_NOISE, 14, 1, 65, true, 0, 0, 8}},
    };
}

// Succeeds when a single right shift, the same for the whole stroke, turns the source into the
// decoded values. The source must hold at least as many values as its header's end says, since
// they are read up to there without a check.
testing::AssertionResult IsSourceAfterDrop(const CSmpStream& source, const CSmpStream& decoded)
{
    const SSmpHeader& in = source.GetHeader();
    const SSmpHeader& out = decoded.GetHeader();
    std::vector<int32_t> values(source.GetSize());
    source.ReadAt(values.data(), uint32_t(values.size()), 0);
    const int64_t loop = in.end - in.loopStart;
    // A looped stroke is coded round its loop; anything else only up to its end.
    const int64_t count = loop > 0 ? out.end : in.end;
    if (out.end < in.end || int64_t(decoded.GetSize()) < count)
        return testing::AssertionFailure() << "decoded stroke ends at " << out.end << ", the source at " << in.end;
    const auto sourceAt = [&](int64_t i) {
        // Past the end the index wraps into the loop: with a loop from 900 to 3000, value 3001 is
        // source value 901. Without a loop, count stops at in.end, so the modulo is never reached
        // with a zero length.
        return values[size_t(i < in.end ? i : in.loopStart + (i - in.loopStart) % loop)];
    };
    // The encoder lowers the resolution further (to 13 or 12 bits) when the coding needs it.
    const int32_t least = std::max(0, SignedBits(in.peak) - 14);
    for (int32_t shift = least; shift <= least + 2; ++shift) {
        int64_t i = 0;
        for (; i < count; ++i) {
            int32_t value = 0;
            decoded.ReadAt(&value, 1, uint32_t(i));
            if (value != sourceAt(i) >> shift)
                break;
        }
        // Reached with i at count only if no value differed; an empty stroke therefore passes at
        // the first shift.
        if (i == count)
            return testing::AssertionSuccess();
    }
    int32_t first = 0;
    decoded.ReadAt(&first, 1, 0);
    return testing::AssertionFailure() << "no shift from " << least << " makes the values match; value 0 is " << first
                                       << ", source " << sourceAt(0);
}

// Gives an empty vector both when the file can't be opened and when its payload can't be read, so
// callers can't tell these from an empty payload. The bytes are copied, as the buffer goes with
// its owner on return.
std::vector<uint8_t> ReadSamplePayload(const wxString& path)
{
    Util::CBinInputUlvoFile input(path);
    if (!input.IsOk())
        return {};
    const auto payload = input.ReadPayload();
    if (!payload)
        return {};
    return std::vector<uint8_t>(payload.get(), payload.get() + input.GetLength());
}

bool WritePayload(const wxString& path, const std::vector<uint8_t>& payload)
{
    Orsk::Codec::File::CBinOutputUlvoFile output(std::string(path.fn_str()), "usmp", 403, 0);
    for (uint8_t byte : payload)
        output.WriteU8(byte);
    // The result is that of Close alone; single writes are not checked on the way.
    return output.Close();
}

} // namespace Sorvel::Test
