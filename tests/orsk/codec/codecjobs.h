#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/string.h>

#include "orsk/codec/codecformat.h"
#include "orsk/codec/samplefile.h"
#include "orsk/codec/util/encodestatistics.h"
#include "orsk/codec/file/strokedata.h"
#include "tests/orsk/codec/samplecorpus.h"

namespace Sorvel::Test {

// How a whole-file decode went: what Run answered and every result the listener heard.
struct SDecodeOutcome {
    int started = -1;
    std::vector<int> results;
    Orsk::Codec::SSampleFile file;
    std::vector<Orsk::Codec::File::SStrokeData> strokes;
    // The jobs the workers were given.
    int jobs = 0;
};

// Decodes a file on the worker pool and waits for its report, then until the run can report
// nothing more: results holds every report the run gave. threads as for EncodeFile.
SDecodeOutcome DecodeFile(const wxString& path, int threads = 0);

struct SEncodeOutcome {
    int started = -1;
    std::vector<int> results;
    std::vector<int> progress;
    Orsk::Codec::Util::SEncodeStatistics statistics;
};

// Encodes a sample set into a file the same way, on a pool of threads workers (0: one per
// processor). onLog, when given, hears every log line of the encode with a way to cancel
// it; releaseCoded lets the encode drop each sample's values once coded.
SEncodeOutcome EncodeFile(const Orsk::Codec::SCodecFormat& format, const wxString& path, SSampleSet& set,
                          const std::function<void(const wxString&, const std::function<void()>&)>& onLog = {},
                          int threads = 0, bool releaseCoded = false);

// The same steps on this thread, the container in memory, for runs that need many
// generations: the encoder's options are those of the encode jobs; the decode names its
// file baseName.
std::vector<uint8_t> EncodeSetInMemory(const Orsk::Codec::SCodecFormat& format, SSampleSet& set);
SSampleSet DecodeSetInMemory(const std::vector<uint8_t>& payload, const wxString& baseName);

} // namespace Sorvel::Test
