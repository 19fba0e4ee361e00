#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include <wx/event.h>
#include <wx/string.h>

#include "orsk/codec/codecformat.h"
#include "orsk/codec/encoderesult.h"
#include "orsk/codec/file/encodejob.h"
#include "orsk/codec/file/strokedata.h"
#include "orsk/thread/multithreadbase.h"

namespace Orsk::Codec {
class CSmpEncode;
struct SSampleFile;
}

namespace Orsk::Codec::File {
class COutputWriter;
}

namespace Orsk::Codec::Util {

class CProgressEx;
class INotifyEncode;
class IProgress;
struct SEncodeStatistics;

// Encodes a whole sample file: the header step on the GUI thread, the strokes on the
// worker pool (the output is made meanwhile), then the trailer step, which finishes the
// file. Each distinct sample is encoded once, from the first stroke given for it, in the
// jobs and units of File::MakeEncodeJobs and File::MakeEncodeUnits. The output is written
// on a thread of its own, each stroke as soon as it and those before it
// are coded, so that the file grows while later strokes are coded; the GUI thread only
// opens the output and hears the end, once the file is in place or gone.
class CEncodeMultiThreaded : public Thread::CMultiThreadBase {
public:
    // The progress sink may be null; it and the listener must outlive the run.
    CEncodeMultiThreaded(const SCodecFormat& format, const wxString& path, IProgress* progress,
                         INotifyEncode& listener);
    ~CEncodeMultiThreaded() override;

    // Runs the header step and starts the stroke jobs: ENCODE_SUCCESS when the jobs are
    // under way (the final result then reaches the listener), otherwise the header step's
    // failure, and the listener hears nothing. file and strokes must outlive the run.
    EEncodeResult Start(SSampleFile& file, std::vector<File::SStrokeData>& strokes);
    // Asks the running strokes to stop at their next frame and the writing at its next step;
    // the run ends with ENCODE_CANCELLED and leaves no file, unless the file was being put in
    // place already. Any thread.
    void RequestCancel();

    // The figures of the last encode; all zero before one started.
    void GetStatistics(SEncodeStatistics& statistics) const;

    const SCodecFormat& GetFormat() const { return m_format; }

    // Also waits for the writing's report.
    bool IsIdle() const override;
    // Also stops the writing, whose output is dropped.
    void Shutdown() override;

    // How many strokes run at once; 0 (the default) means one per processor.
    void SetMaxThreads(int maxThreads) { m_maxThreads = maxThreads; }
    const wxString& GetPath() const { return m_path; }
    // For a caller that needs the strokes' values no more once they are coded (a
    // conversion): the values of each sample coded go at once, its stream left null, so
    // that the run holds the values of the strokes still to code, not of the whole file.
    void SetReleaseCodedStrokes(bool release) { m_releaseCoded = release; }

protected:
    CSmpEncode& GetEncoder() { return *m_encoder; }

    // An encode result each. The header step and DoOpen run on the GUI thread, the others on
    // the writer's thread, one at a time.
    virtual int DoHeader(SSampleFile& file) = 0;
    // Makes the output, while the first strokes are coded.
    virtual int DoOpen() = 0;
    // Writes what the strokes coded so far allow.
    virtual int DoReady() = 0;
    // Writes the rest of the file.
    virtual int DoTrailer() = 0;
    // Puts the finished file in place.
    virtual int DoCommit() = 0;
    // Ends a run that did not succeed (on the GUI thread when the writing never started);
    // returns the status to report.
    virtual int Finish(int status) = 0;

    Thread::CThreadBase* CreateJob(int index) override;
    void OnJobDone(Thread::CThreadBase* thread) override;
    void OnJobFailed(Thread::CThreadBase* thread) override;
    void OnAllDone() override;
    void OnFinished(int status) override;

private:
    // Ends the run with this result.
    void EndRun(int result);
    // The writing ended: a write that failed while strokes are coded ends the run, else
    // the run reports.
    void OnWriterEnded(int result);
    void Report(int result);
    void Release();

    SCodecFormat m_format;
    wxString m_path;
    IProgress* m_progressSink;
    INotifyEncode& m_listener;
    std::unique_ptr<CSmpEncode> m_encoder;
    // Kept after the run for its statistics.
    std::unique_ptr<CProgressEx> m_progress;
    int m_finished = 0;
    int m_maxThreads = 0;
    bool m_releaseCoded = false;
    std::vector<File::SEncodeJob> m_jobs;
    // The workers' jobs: strokes of m_jobs that follow each other, coded by one worker.
    std::vector<std::vector<File::SEncodeJob*>> m_units;
    // Where the writer's thread posts its report: declared before the writer, so that the
    // writer, which waits for its thread when it goes, goes first.
    wxEvtHandler m_inbox;
    std::unique_ptr<File::COutputWriter> m_writer;
    // Every stroke is coded or the run stopped: the writing's end is the run's.
    bool m_ending = false;
    // Set by the writer's thread when a write failed.
    std::atomic<int> m_writeFailure{0};
};

} // namespace Orsk::Codec::Util
