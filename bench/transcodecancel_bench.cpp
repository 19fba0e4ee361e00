// How long a sample conversion takes to end after the user cancels it: from the cancel to
// the report that it ended, with a long stereo sample under way on every processor. The
// target is 100 ms (the "cancel_ms" counter); a dialog's Cancel button must feel immediate.
#include <benchmark/benchmark.h>

#include <chrono>


#include "orsk/codec/codecformat.h"
#include "orsk/codec/util/encodestatistics.h"
#include "orsk/transcode/itranscode.h"
#include "orsk/transcode/transcodemulti.h"
#include "tests/orsk/codec/codecjobs.h"
#include "tests/orsk/codec/samplecorpus.h"
#include "tests/support/eventpump.h"
#include "tests/support/scratchfolder.h"

using namespace Orsk::Transcode;
using namespace Sorvel::Test;

namespace {

struct CEnd : ITranscode {
    void OnFinished(ETranscodeResult result, const Orsk::Codec::Util::SEncodeStatistics&) override
    {
        ended = true;
        cancelled = result == TRANSCODE_CANCELLED;
    }
    void OnProgress(int percent) override { progress = percent; }
    void OnMessage(int, const wxString&) override {}

    bool ended = false;
    bool cancelled = false;
    int progress = 0;
};

void CancelAConversion(benchmark::State& state)
{
    CScratchFolder folder;
    const wxString input = folder.Path("long.usmp3");
    SSampleSet set = MakeSampleSet({{1, {SIGNAL_SINE, 16, 2, 600000, true, 300000, 0, 1}},
                                    {2, {SIGNAL_NOISE, 16, 2, 600000, true, 300000, 0, 2}}});
    if (EncodeFile(Orsk::Codec::SCodecFormat(3, 0, 2, 12), input, set).results != std::vector<int>{0}) {
        state.SkipWithError("the input could not be written");
        return;
    }
    wxArrayString inputs;
    inputs.Add(input);
    double worstMs = 0;
    for (auto _ : state) {
        CEnd end;
        CTranscodeMulti multi(&end, {{3, 1}, Orsk::Codec::SCodecFormat(4, 0, 2, 5)}, inputs, CTranscodeMulti::PLACE_TEMPORARY);
        if (multi.Start() != TRANSCODE_SUCCESS) {
            state.SkipWithError("the conversion did not start");
            return;
        }
        // Cancel once the encode is under way, as a user would.
        PumpUntil([&] { return end.progress > 0 || end.ended; }, 60000);
        const auto clicked = std::chrono::steady_clock::now();
        multi.Cancel();
        PumpUntil([&] { return end.ended; }, 60000);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - clicked).count();
        state.SetIterationTime(ms / 1000);
        worstMs = std::max(worstMs, ms);
        if (!end.cancelled)
            state.SkipWithError("the conversion ended before the cancel");
        PumpUntil([&] { return multi.IsIdle(); }, 60000);
    }
    state.counters["cancel_ms"] = worstMs;
}
BENCHMARK(CancelAConversion)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace
