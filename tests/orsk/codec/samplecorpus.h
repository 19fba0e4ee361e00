#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/string.h>

#include "orsk/codec/codecformat.h"
#include "orsk/codec/samplefile.h"
#include "orsk/codec/file/strokedata.h"
#include "tests/orsk/codec/framecodingfixtures.h"

namespace Sorvel::Test {

// Every container variant a whole file is written in.
inline const Orsk::Codec::SCodecFormat kWholeFileFormats[] = {
    Orsk::Codec::SCodecFormat(1, 0, 1, 0),  Orsk::Codec::SCodecFormat(2, 0, 1, 0),
    Orsk::Codec::SCodecFormat(3, 0, 2, 12), Orsk::Codec::SCodecFormat(3, 1, 2, 12),
    Orsk::Codec::SCodecFormat(4, 0, 2, 5),
};

struct SCorpusSample {
    uint32_t id;
    SStrokeSpec spec;
};

// A sample set in memory: the file's records and one stroke per key-map entry.
struct SSampleSet {
    Orsk::Codec::SSampleFile file;
    std::vector<Orsk::Codec::File::SStrokeData> strokes;
};

// A sample file whose key map has one zone and entry per sample, in the order given (zones
// from the top of the keyboard down), and one stroke each; with the optional records (category, preset) when asked.
SSampleSet MakeSampleSet(const std::vector<SCorpusSample>& samples, bool optionalRecords = true);

// Several samples: mono and stereo, looped and not, sine, noise and silence, 14 and 16
// bits, lengths of 0, 1, odd, and a block of frames plus and minus one.
std::vector<SCorpusSample> StandardCorpus();

// Whether decoded holds source's values brought down to 14 bits or less: value i of a
// looped source read round its loop as far as decoded goes, each shifted right by one
// amount for the whole stroke, at least what the peak needs. Explains a mismatch.
testing::AssertionResult IsSourceAfterDrop(const Orsk::Codec::CSmpStream& source,
                                           const Orsk::Codec::CSmpStream& decoded);

// The payload of an MBIN container file; empty when it cannot be read.
std::vector<uint8_t> ReadSamplePayload(const wxString& path);
// Writes bytes as the payload of an MBIN container of type "usmp".
bool WritePayload(const wxString& path, const std::vector<uint8_t>& payload);

} // namespace Sorvel::Test
