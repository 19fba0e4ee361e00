#include "sim/transfercompletions.h"

#include "orsk/usb/completionbatch.h"

namespace Sim {

namespace {

CCompletions& SpareCompletions()
{
    thread_local CCompletions spare;
    return spare;
}

} // namespace

CCompletions TakeSpareCompletions() { return std::exchange(SpareCompletions(), {}); }

void GiveBackCompletions(CCompletions&& completions)
{
    completions.clear();
    CCompletions& spare = SpareCompletions();
    if (completions.capacity() > spare.capacity())
        spare = std::move(completions);
}

// A handle's close waits for the task that makes its cancelled completions, so the streams
// outlive the batch.
void CompleteTransfers(CCompletions& completions)
{
    const Orsk::USB::CCompletionBatch batch;
    for (auto& [done, result] : completions)
        done(result);
    completions.clear();
}

} // namespace Sim
