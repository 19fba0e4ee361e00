#include "orsk/codec/file/encodeunits.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "orsk/codec/encoderesult.h"
#include "orsk/codec/guardedstep.h"
#include "orsk/codec/smpencode.h"
#include "orsk/codec/smpstream.h"

namespace Orsk::Codec::File {

namespace {

// Short strokes that follow each other are coded by one job up to this many values: every
// job costs a worker's hand-over and a report to the runner, which for a stroke of a few
// thousand values is much of its coding time.
constexpr int64_t kUnitValues = 64 * 1024;
// A unit holds at most a hundredth of the strokes, so that the progress, reported in
// percent as units finish, moves as finely as with a job per stroke.
constexpr size_t kProgressSteps = 100;

} // namespace

SEncodeOptions FileEncodeOptions(int threads, size_t samples)
{
    // Every encode of a whole file brings its values to 14 bits, as much as their peak needs.
    // Threads that no stroke of their own would keep busy help code the long ones.
    SEncodeOptions options;
    options.targetBits = 14;
    options.scaleMode = 2;
    options.strokeThreads = std::max(1, threads / int(std::max<size_t>(samples, 1)));
    return options;
}

size_t CountSamples(const std::vector<SStrokeData>& strokes)
{
    std::set<uint32_t> ids;
    for (const SStrokeData& stroke : strokes)
        ids.insert(stroke.info.m_id);
    return ids.size();
}

std::vector<SEncodeJob> MakeEncodeJobs(CSmpEncode& encoder, std::vector<SStrokeData>& strokes)
{
    std::set<uint32_t> ids;
    std::vector<SEncodeJob> jobs;
    jobs.reserve(strokes.size());
    for (SStrokeData& stroke : strokes) {
        if (ids.insert(stroke.info.m_id).second)
            jobs.push_back({&encoder, ENCODE_FAILED, &stroke.info, stroke.stream.get(), &stroke.stream});
    }
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const SEncodeJob& a, const SEncodeJob& b) { return a.info->m_id < b.info->m_id; });
    return jobs;
}

std::vector<std::vector<SEncodeJob*>> MakeEncodeUnits(std::vector<SEncodeJob>& jobs)
{
    // Units keep the strokes in the order they are written, so that a finished unit lets
    // the file grow as a finished stroke did.
    std::vector<std::vector<SEncodeJob*>> units;
    const size_t perUnit = std::max<size_t>(1, jobs.size() / kProgressSteps);
    int64_t values = 0;
    for (SEncodeJob& job : jobs) {
        const int64_t own = job.source != nullptr ? std::max(job.source->GetHeader().end, 0) : 0;
        if (units.empty() || units.back().size() >= perUnit || values + own > kUnitValues) {
            units.emplace_back();
            values = 0;
        }
        units.back().push_back(&job);
        values += own;
    }
    return units;
}

int EncodeUnit(const std::vector<SEncodeJob*>& unit)
{
    for (SEncodeJob* job : unit) {
        job->result = Util::GuardedEncode([job] { job->encoder->EncodeStroke(*job->info, *job->source); });
        if (job->result != ENCODE_SUCCESS)
            return job->result;
    }
    return ENCODE_SUCCESS;
}

} // namespace Orsk::Codec::File
