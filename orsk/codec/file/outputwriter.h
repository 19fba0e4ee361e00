#pragma once

#include <functional>
#include <memory>

namespace Orsk::Codec::File {

// Runs the output steps of a whole-file encode on a thread of the process's worker pool,
// one at a time, so that the thread that runs the encode only starts the writing and hears
// its end: writing a long sample, flushing it to the disk and renaming it take as long as
// coding a good part of it. Each run ends with exactly one report, after its last step has
// returned: the file is then in place, or gone with its temporary. The report leaves the
// writer's thread through the owner's post, and the owner hands it back to Accept on its
// own thread, where a report of a run stopped since is told apart.
class COutputWriter {
public:
    // The steps, each an encode result, all called on the writer's thread.
    struct SSteps {
        // Writes what the strokes coded so far allow.
        std::function<int()> ready;
        // Writes the rest of the file once every stroke is coded.
        std::function<int()> trailer;
        // Puts the finished file in place, durable.
        std::function<int()> commit;
        // A step failed with result: the run ends with it once the output is dropped.
        std::function<void(int result)> failed;
        // Drops the output of a run that did not succeed; returns the status to report.
        std::function<int(int status)> discard;
    };

    // post is called on the writer's thread with each run's result and number, as the run's
    // last use of anything of the owner's; it must not delete the writer.
    COutputWriter(SSteps steps, std::function<void(int result, int run)> post);
    // Stops a run still under way, without a report.
    ~COutputWriter();
    COutputWriter(const COutputWriter&) = delete;
    COutputWriter& operator=(const COutputWriter&) = delete;

    // Starts a run on a thread of the pool, which writes at once what the output allows:
    // false (nothing reported) when no thread could be had.
    bool Start();
    // More strokes are coded: the writer writes what they allow. Any thread.
    void Write();
    // Every stroke is coded: the writer writes the rest, puts the file in place and reports
    // the result.
    void Finish();
    // The run ends with status: the writer drops the output at its next step and reports
    // what the discard step returns. A commit under way is not stopped: the file is then in
    // place and the run reports its result. The first status asked wins, and a run that
    // ended already ignores it. Any thread.
    void Abort(int status);
    // Ends a run under way at its next step, its output dropped, and waits until the
    // writer's thread has let go; the run is not reported.
    void Stop();

    // A run was started and its report has not been handled yet.
    bool IsBusy() const { return m_busy; }
    // A report posted for run has reached the owner's thread: true, and the writer is no
    // longer busy, when it is the report of the run under way; false for one stopped since.
    bool Accept(int run);

private:
    struct SShared;

    // On the pool's thread: runs the steps asked until the run ends, then reports.
    static void Serve(const std::shared_ptr<SShared>& shared, int run);

    // Shared with the writer's thread, which may outlive the writer by its last touch.
    std::shared_ptr<SShared> m_shared;
    // Counts runs, so that the report of a stopped run is ignored.
    int m_run = 0;
    bool m_busy = false;
};

} // namespace Orsk::Codec::File
