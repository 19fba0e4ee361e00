#pragma once

#include <vector>

namespace Orsk::USB {

class IReportWaker;

// Transfers that a backend completes together on one I/O thread, such as a request's
// write and the reply that follows it: while a batch is open, a stream that needs the GUI
// thread asks for it once the batch closes, so that the GUI thread is woken once for all
// of them. The backend opens it around completions whose streams outlive the batch (the
// closing of a port waits for the whole batch). Batches nest; only the outermost wakes.
class CCompletionBatch {
public:
    CCompletionBatch();
    ~CCompletionBatch();
    CCompletionBatch(const CCompletionBatch&) = delete;
    CCompletionBatch& operator=(const CCompletionBatch&) = delete;

    // False when no batch is open on this thread: the stream wakes the GUI thread itself.
    static bool Defer(IReportWaker* stream);

private:
    struct SState {
        int depth = 0;
        std::vector<IReportWaker*> deferred;
    };
    static SState& State();
};

} // namespace Orsk::USB
