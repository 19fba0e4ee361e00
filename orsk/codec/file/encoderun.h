#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "orsk/codec/codecformat.h"
#include "orsk/codec/encoderesult.h"
#include "orsk/codec/file/bundleoutput.h"
#include "orsk/codec/file/encodejob.h"
#include "orsk/codec/file/strokedata.h"
#include "orsk/codec/progress.h"

namespace Orsk::Codec {
class CSmpEncode;
struct SSampleFile;
} // namespace Orsk::Codec

namespace Orsk::Codec::File {

class COutputWriter;

// Encodes a whole sample file into an MBIN container at a path and waits for the end, on the
// worker pool's threads alone: for a program without an event loop. The strokes are coded
// in the units and order every whole-file encode uses, and written on the writer's thread
// as soon as they and those before them are coded, so the file is the same bytes on any
// number of threads. The file appears at the path only when the whole encode succeeded.
class CEncodeRun {
public:
    // path: a native path.
    CEncodeRun(const SCodecFormat& format, std::string path);
    ~CEncodeRun();
    CEncodeRun(const CEncodeRun&) = delete;
    CEncodeRun& operator=(const CEncodeRun&) = delete;

    // Codes the strokes of the file with threads of them at once (at least one) and puts the
    // container in place: the encode's result.
    EEncodeResult Run(SSampleFile& file, std::vector<SStrokeData>& strokes, int threads);

private:
    // Makes the encoder and the jobs and codes the header: the header step's result.
    int Prepare(SSampleFile& file, std::vector<SStrokeData>& strokes, int threads);
    // Starts up to threads workers on the pool: false when none could be had.
    bool StartWorkers(int threads);
    // A worker: codes the next unit not taken until none is left or the run failed.
    void Work();
    // The first failure ends the run: the strokes still coding stop at their next frame.
    void Fail(int result);
    // Waits until every worker has stopped.
    void WaitForWorkers();
    // Waits for the writer's report: the run's result.
    int WaitForWriter();

    SCodecFormat m_format;
    CBundleOutput m_output;
    CProgress m_progress;
    std::unique_ptr<CSmpEncode> m_encoder;
    std::vector<SEncodeJob> m_jobs;
    std::vector<std::vector<SEncodeJob*>> m_units;
    std::unique_ptr<COutputWriter> m_writer;
    std::atomic<size_t> m_nextUnit{0};
    std::atomic<int> m_failure{ENCODE_SUCCESS};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_working = 0;
    // The writer's report: its result and run.
    std::optional<std::pair<int, int>> m_report;
};

} // namespace Orsk::Codec::File
