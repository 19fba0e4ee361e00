/*
 * Drives one whole-file encode from the calling thread, which codes no units itself. Prepare
 * builds the encoder, jobs and units and codes the header; pool workers then take units through
 * m_nextUnit while the writer's thread puts finished strokes into the container. The caller waits
 * for the workers on m_working, then for the writer on m_report, both under m_mutex. m_failure
 * keeps the first failure, from a worker or the writer.
 */
#include "orsk/codec/file/encoderun.h"

#include <algorithm>

#include "orsk/codec/codecfactory.h"
#include "orsk/codec/smpencode.h"
#include "orsk/codec/file/encodeunits.h"
#include "orsk/codec/file/outputwriter.h"
#include "orsk/thread/pool/workerpool.h"

namespace Orsk::Codec::File {

CEncodeRun::CEncodeRun(const SCodecFormat& format, std::string path) : m_format(format), m_output(std::move(path))
{
    // The steps look up m_encoder when they run: it is null until Prepare, which comes before the
    // writer starts.
    COutputWriter::SSteps steps;
    steps.ready = [this] { return m_output.Ready(*m_encoder); };
    steps.trailer = [this] { return m_output.Trailer(*m_encoder); };
    steps.commit = [this] { return m_output.Commit(); };
    steps.failed = [this](int result) { Fail(result); };
    steps.discard = [this](int status) {
        m_output.Drop();
        return status;
    };
    m_writer = std::make_unique<COutputWriter>(std::move(steps), [this](int result, int run) {
        // Serve posts while holding the writer's own mutex, so calling Write, Finish or Abort with
        // m_mutex held could deadlock.
        const std::lock_guard lock(m_mutex);
        m_report = {result, run};
        m_wake.notify_all();
    });
}

// The writer's steps use the encoder and the output: it must be stopped before those go.
CEncodeRun::~CEncodeRun() { m_writer.reset(); }

EEncodeResult CEncodeRun::Run(SSampleFile& file, std::vector<SStrokeData>& strokes, int threads)
{
    threads = std::max(1, threads);
    if (const int header = Prepare(file, strokes, threads); header != ENCODE_SUCCESS) {
        m_output.Drop();
        return static_cast<EEncodeResult>(header);
    }
    if (!StartWorkers(threads))
        return ENCODE_FAILED;
    int opened = m_output.Open();
    // Workers may have called Write already; nothing is lost, as Start itself asks for a first
    // pass.
    if (opened == ENCODE_SUCCESS && !m_writer->Start())
        opened = ENCODE_FAILED;
    if (opened != ENCODE_SUCCESS) {
        Fail(opened);
        // Workers still use the encoder and the jobs, so the run may not return before they stop.
        WaitForWorkers();
        m_output.Drop();
        return static_cast<EEncodeResult>(opened);
    }
    WaitForWorkers();
    if (const int failure = m_failure.load(); failure != ENCODE_SUCCESS)
        m_writer->Abort(failure);
    else
        m_writer->Finish();
    return static_cast<EEncodeResult>(WaitForWriter());
}

int CEncodeRun::Prepare(SSampleFile& file, std::vector<SStrokeData>& strokes, int threads)
{
    // Samples are counted by distinct id: 8 threads for 3 samples give a stroke 2 threads, for 5
    // samples 1.
    SEncodeOptions options = FileEncodeOptions(threads, CountSamples(strokes));
    // A long stroke's section is written while its frames are packed.
    options.chunksStarted = [this] { m_writer->Write(); };
    m_encoder = CreateEncoder(m_format, options, m_progress);
    m_jobs = MakeEncodeJobs(*m_encoder, strokes);
    // The units point into m_jobs, which must not grow or be reordered afterwards.
    m_units = MakeEncodeUnits(m_jobs);
    if (const int header = m_output.Header(m_format, *m_encoder, file); header != ENCODE_SUCCESS)
        return header;
    for (const SEncodeJob& job : m_jobs)
        m_encoder->PrepareStroke(*job.info, *job.source);
    return ENCODE_SUCCESS;
}

bool CEncodeRun::StartWorkers(int threads)
{
    const int wanted = int(std::min<size_t>(size_t(threads), m_units.size()));
    for (int i = 0; i < wanted; ++i) {
        {
            // Counted before the hand-over, or WaitForWorkers could see zero while a worker is
            // about to start.
            const std::lock_guard lock(m_mutex);
            ++m_working;
        }
        if (!Thread::CWorkerPool::Shared().Run([this] { Work(); })) {
            const std::lock_guard lock(m_mutex);
            --m_working;
            // The workers under way code every unit all the same; without one, nothing would.
            return i > 0;
        }
    }
    return true;
}

void CEncodeRun::Work()
{
    for (size_t unit = m_nextUnit++; unit < m_units.size() && m_failure.load() == ENCODE_SUCCESS;
         unit = m_nextUnit++) {
        if (const int result = EncodeUnit(m_units[unit]); result != ENCODE_SUCCESS) {
            Fail(result);
            break;
        }
        // The unit is written as soon as those before it are.
        m_writer->Write();
    }
    // Notified under the lock, so that the waiter cannot go on and destroy m_wake during the call.
    const std::lock_guard lock(m_mutex);
    --m_working;
    m_wake.notify_all();
}

void CEncodeRun::Fail(int result)
{
    int none = ENCODE_SUCCESS;
    // Swaps only while no failure is stored, so results of strokes stopped by the cancel cannot
    // replace its cause.
    m_failure.compare_exchange_strong(none, result);
    m_progress.Cancel();
}

void CEncodeRun::WaitForWorkers()
{
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return m_working == 0; });
}

int CEncodeRun::WaitForWriter()
{
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return m_report.has_value(); });
    const auto [result, run] = *m_report;
    lock.unlock();
    m_writer->Accept(run);
    return result;
}

} // namespace Orsk::Codec::File
