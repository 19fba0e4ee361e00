#include "orsk/codec/util/encodemultithreaded.h"

#include <numeric>

#include <wx/thread.h>

#include "orsk/codec/codecfactory.h"
#include "orsk/codec/encoderesult.h"
#include "orsk/codec/file/encodeunits.h"
#include "orsk/codec/file/outputwriter.h"
#include "orsk/codec/smpencode.h"
#include "orsk/codec/util/encodestatistics.h"
#include "orsk/codec/util/inotifyencode.h"
#include "orsk/codec/util/internal/encodestrokethread.h"
#include "orsk/codec/util/internal/progressex.h"
#include "orsk/codec/util/iprogress.h"

namespace Orsk::Codec::Util {

namespace {

template <size_t N, size_t M>
void FillShares(const std::array<int, N>& counts, std::array<double, M>& shares)
{
    const double sum = std::accumulate(counts.begin(), counts.end(), 0.0);
    for (size_t i = 0; i < N && i < M; ++i)
        shares[i] = sum > 0 ? counts[i] * 100.0 / sum : 0.0;
}

} // namespace

CEncodeMultiThreaded::CEncodeMultiThreaded(const SCodecFormat& format, const wxString& path, IProgress* progress,
                                           INotifyEncode& listener)
    : m_format(format), m_path(path), m_progressSink(progress), m_listener(listener)
{
    File::COutputWriter::SSteps steps;
    steps.ready = [this] { return DoReady(); };
    steps.trailer = [this] { return DoTrailer(); };
    steps.commit = [this] { return DoCommit(); };
    steps.failed = [this](int result) {
        m_writeFailure.store(result);
        // The strokes still coding stop at their next frame instead of coding for nothing.
        m_progress->Cancel();
    };
    steps.discard = [this](int status) { return Finish(status); };
    m_writer = std::make_unique<File::COutputWriter>(std::move(steps), [this](int result, int run) {
        auto* event = new wxThreadEvent(wxEVT_THREAD);
        event->SetInt(result);
        event->SetExtraLong(run);
        wxQueueEvent(&m_inbox, event);
    });
    m_inbox.Bind(wxEVT_THREAD, [this](wxThreadEvent& event) {
        // A report of a run stopped since is dropped.
        if (m_writer->Accept(int(event.GetExtraLong())))
            OnWriterEnded(event.GetInt());
    });
}

// The jobs and the writer use the encoder and the progress object: they must be stopped
// before those go.
CEncodeMultiThreaded::~CEncodeMultiThreaded() { Shutdown(); }

void CEncodeMultiThreaded::Shutdown()
{
    // The writer may wait for a long stroke's frames: their threads stop at their next frame.
    if (m_progress)
        m_progress->Cancel();
    m_writer->Stop();
    CMultiThreadBase::Shutdown();
}

bool CEncodeMultiThreaded::IsIdle() const { return CMultiThreadBase::IsIdle() && !m_writer->IsBusy(); }

EEncodeResult CEncodeMultiThreaded::Start(SSampleFile& file, std::vector<File::SStrokeData>& strokes)
{
    m_writer->Stop();
    Release();
    m_finished = 0;
    m_ending = false;
    m_writeFailure.store(ENCODE_SUCCESS);
    m_progress = std::make_unique<CProgressEx>(m_progressSink);
    const int threads = m_maxThreads > 0 ? m_maxThreads : wxThread::GetCPUCount();
    SEncodeOptions options = File::FileEncodeOptions(threads, File::CountSamples(strokes));
    // A long stroke's section is written while its frames are packed.
    options.chunksStarted = [this] { m_writer->Write(); };
    m_encoder = CreateEncoder(m_format, options, *m_progress);
    m_jobs = File::MakeEncodeJobs(*m_encoder, strokes);
    m_units = File::MakeEncodeUnits(m_jobs);
    Init(int(m_units.size()), m_maxThreads);
    if (const int header = DoHeader(file); header != ENCODE_SUCCESS) {
        Release();
        return static_cast<EEncodeResult>(Finish(header));
    }
    for (const File::SEncodeJob& job : m_jobs)
        m_encoder->PrepareStroke(*job.info, *job.source);
    // A worker that cannot be started stops the run, which then reports through the
    // listener like any other failure.
    StartJobs();
    // No report can come before this returns (they are handled by the event loop), so an
    // output that cannot be made ends the run unheard, with the strokes' work thrown away.
    int opened = DoOpen();
    if (opened == ENCODE_SUCCESS && !m_writer->Start())
        opened = ENCODE_FAILED;
    if (opened != ENCODE_SUCCESS) {
        m_progress->Cancel();
        Shutdown();
        Release();
        return static_cast<EEncodeResult>(Finish(opened));
    }
    return ENCODE_SUCCESS;
}

void CEncodeMultiThreaded::RequestCancel()
{
    if (!m_progress)
        return;
    m_progress->Cancel();
    m_writer->Abort(ENCODE_CANCELLED);
}

Thread::CThreadBase* CEncodeMultiThreaded::CreateJob(int index)
{
    return new CEncodeStrokeThread(m_units[size_t(index)], *m_writer);
}

void CEncodeMultiThreaded::OnJobDone(Thread::CThreadBase* thread)
{
    const std::vector<File::SEncodeJob*>& unit = static_cast<CEncodeStrokeThread*>(thread)->GetUnit();
    m_finished += int(unit.size());
    if (m_releaseCoded) {
        // The coder copied what it keeps of the source; the steps after it read only frames.
        for (File::SEncodeJob* job : unit) {
            job->source = nullptr;
            job->holder->reset();
        }
    }
    // A run a write ended goes no further.
    if (const int failure = m_writeFailure.load(); failure != ENCODE_SUCCESS) {
        EndRun(failure);
        return;
    }
    if (m_progressSink != nullptr)
        m_progressSink->OnProgress(m_finished * 100 / int(m_jobs.size()));
}

void CEncodeMultiThreaded::OnJobFailed(Thread::CThreadBase* thread)
{
    // A stroke stopped by a write that failed ends the run with the write's result.
    const int failure = m_writeFailure.load();
    EndRun(failure != ENCODE_SUCCESS ? failure : static_cast<CEncodeStrokeThread*>(thread)->GetResult());
}

void CEncodeMultiThreaded::EndRun(int result)
{
    Cancel(result);
    // The other strokes stop at their next frame instead of coding for nothing.
    m_progress->Cancel();
}

void CEncodeMultiThreaded::OnAllDone()
{
    m_ending = true;
    m_writer->Finish();
}

void CEncodeMultiThreaded::OnFinished(int status)
{
    m_ending = true;
    const int result = status == kStartFailedStatus ? int(ENCODE_FAILED) : status;
    if (m_writer->IsBusy())
        m_writer->Abort(result);
    else
        Report(Finish(result));
}

void CEncodeMultiThreaded::OnWriterEnded(int result)
{
    if (m_ending)
        Report(result);
    else
        EndRun(result);
}

void CEncodeMultiThreaded::Report(int result)
{
    Release();
    m_listener.OnEncodeFinished(static_cast<EEncodeResult>(result));
}

void CEncodeMultiThreaded::Release()
{
    m_units.clear();
    m_jobs.clear();
    m_encoder.reset();
}

void CEncodeMultiThreaded::GetStatistics(SEncodeStatistics& statistics) const
{
    statistics = {};
    if (!m_progress)
        return;
    statistics.inputBytes = m_progress->GetInputBytes();
    statistics.outputBytes = m_progress->GetOutputBytes();
    statistics.percent = m_progress->GetRatioPercent();
    m_progress->GetMinMaxRatio(statistics.minRatio, statistics.maxRatio);
    if (statistics.minRatio == CProgress::kNoMinRatio)
        statistics.minRatio = 0.0;
    statistics.orderCount = CProgress::kOrders;
    FillShares(m_progress->GetOrderHistogram(), statistics.orderShare);
    statistics.widthCount = CProgress::kWidths;
    FillShares(m_progress->GetWidthHistogram(), statistics.widthShare);
}

} // namespace Orsk::Codec::Util
