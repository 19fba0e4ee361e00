#pragma once

#include <cstddef>
#include <vector>

#include "orsk/codec/encodeoptions.h"
#include "orsk/codec/file/encodejob.h"
#include "orsk/codec/file/strokedata.h"

namespace Orsk::Codec {
class CSmpEncode;
}

namespace Orsk::Codec::File {

// How a whole file's strokes are coded, whichever runner runs them: the options of the
// encode, one job a sample and the jobs grouped into the units the workers take.

// The options of an encode of a whole file of samples on threads at once.
SEncodeOptions FileEncodeOptions(int threads, size_t samples);
// How many distinct samples the strokes are of.
size_t CountSamples(const std::vector<SStrokeData>& strokes);
// A job for each distinct sample, from the first stroke given for it, in ascending sample
// id, the order the file holds them (two strokes of one sample would be coded into one
// record by two threads at once). The strokes must outlive the jobs.
std::vector<SEncodeJob> MakeEncodeJobs(CSmpEncode& encoder, std::vector<SStrokeData>& strokes);
// The jobs, in their order, grouped into the units of the workers: short strokes that follow
// each other go several to a unit.
std::vector<std::vector<SEncodeJob*>> MakeEncodeUnits(std::vector<SEncodeJob>& jobs);
// Codes the unit's strokes one after another: ENCODE_SUCCESS, or the result of the first
// that failed, after which none is coded.
int EncodeUnit(const std::vector<SEncodeJob*>& unit);

} // namespace Orsk::Codec::File
