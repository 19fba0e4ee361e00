/*
 * Counts the open batches per thread and collects the streams that ask to be woken meanwhile.
 * Closing the outermost batch wakes each collected stream once, however often it asked; the
 * thread-local state needs no lock.
 */
#include "orsk/usb/completionbatch.h"

#include <algorithm>

#include "orsk/usb/ireportwaker.h"

namespace Orsk::USB {

CCompletionBatch::SState& CCompletionBatch::State()
{
    thread_local SState state;
    return state;
}

CCompletionBatch::CCompletionBatch() { ++State().depth; }

CCompletionBatch::~CCompletionBatch()
{
    SState& state = State();
    if (--state.depth > 0)
        return;
    // A stream's wake may run another batch's completions on this thread: take the list.
    std::vector<IReportWaker*> deferred;
    deferred.swap(state.deferred);
    for (IReportWaker* stream : deferred)
        stream->WakeForReports();
    // Hands the emptied list back so that its memory serves the next batch, unless new entries
    // have arrived.
    deferred.clear();
    if (state.deferred.empty())
        state.deferred.swap(deferred);
}

bool CCompletionBatch::Defer(IReportWaker* stream)
{
    SState& state = State();
    if (state.depth == 0)
        return false;
    if (std::find(state.deferred.begin(), state.deferred.end(), stream) == state.deferred.end())
        state.deferred.push_back(stream);
    return true;
}

} // namespace Orsk::USB
