/*
 * Runs whole encodes and decodes for the tests and hands back what happened as plain values.
 * DecodeFile and EncodeFile start a bundle on its workers, collect its reports in a listener and
 * handle events until the run is idle. The in-memory pair takes the coder through header, strokes
 * and trailer on the calling thread, in that order.
 */
#include "tests/orsk/codec/codecjobs.h"

#include "orsk/codec/binstreammemory.h"
#include "orsk/codec/binstreamref.h"
#include "orsk/codec/codecfactory.h"
#include "orsk/codec/detectformat.h"
#include "orsk/codec/encodeoptions.h"
#include "orsk/codec/internal/smpstreammemory.h"
#include "orsk/codec/progress.h"
#include "orsk/codec/smpdecode.h"
#include "orsk/codec/smpencode.h"

#include "orsk/codec/util/decodebundle.h"
#include "orsk/codec/util/encodebundle.h"
#include "orsk/codec/util/inotifydecode.h"
#include "orsk/codec/util/inotifyencode.h"
#include "orsk/codec/util/iprogress.h"
#include "tests/support/eventpump.h"

using namespace Orsk::Codec;
using namespace Orsk::Codec::Util;
using Orsk::Codec::File::SStrokeData;

namespace Sorvel::Test {

namespace {

// Keeps each report in the order it came, so a run that reports twice leaves two entries instead
// of overwriting the first.
struct CDecodeListener : INotifyDecode {
    void OnDecodeFinished(EDecodeResult result) override { results.push_back(result); }
    std::vector<int> results;
};

// Serves as both the result listener and the progress listener of one run, and passes each log
// line on together with the means to cancel.
struct CEncodeListener : INotifyEncode, IProgress {
    void OnEncodeFinished(EEncodeResult result) override { results.push_back(result); }
    void OnProgress(int percent) override { progress.push_back(percent); }
    void OnLog(const wxString& text) override
    {
        // An empty std::function throws when called, and EncodeFile's default onLog is empty.
        if (onLog)
            onLog(text, cancel);
    }
    std::vector<int> results;
    std::vector<int> progress;
    std::function<void(const wxString&, const std::function<void()>&)> onLog;
    std::function<void()> cancel;
};

// Waits for the run's report, then until the run can report nothing more, and handles what
// it posted, so that a second report would be among the listener's results.
void WaitForTheEnd(const Orsk::Thread::CMultiThreadBase& run, const std::function<bool()>& reported)
{
    PumpUntil(reported, 60000);
    PumpUntil([&] { return run.IsIdle(); }, 60000);
    Drain();
}

} // namespace

SDecodeOutcome DecodeFile(const wxString& path, int threads)
{
    SDecodeOutcome outcome;
    // Declared before the bundle, which is given it by reference, so that it is destroyed after
    // the bundle.
    CDecodeListener listener;
    CDecodeBundle bundle(path, listener);
    bundle.SetMaxThreads(threads);
    outcome.started = bundle.Run(outcome.file, outcome.strokes);
    outcome.jobs = bundle.GetJobCount();
    // Any other answer means that the run was refused at the start and sends no report, so waiting
    // would only run into the limit.
    if (outcome.started == 0) {
        WaitForTheEnd(bundle, [&] { return !listener.results.empty(); });
    }
    outcome.results = listener.results;
    return outcome;
}

SEncodeOutcome EncodeFile(const Orsk::Codec::SCodecFormat& format, const wxString& path, SSampleSet& set,
                          const std::function<void(const wxString&, const std::function<void()>&)>& onLog,
                          int threads, bool releaseCoded)
{
    SEncodeOutcome outcome;
    CEncodeListener listener;
    CEncodeBundle bundle(format, path, &listener, listener);
    bundle.SetMaxThreads(threads);
    bundle.SetReleaseCodedStrokes(releaseCoded);
    listener.onLog = onLog;
    // Refers to the local bundle, so it can be set only now and must not be called after
    // EncodeFile returns. Both callbacks are in place before Start, as log lines may come as soon
    // as the run begins.
    listener.cancel = [&bundle] { bundle.RequestCancel(); };
    // The set is handed over for changing: with releaseCoded the streams of coded strokes come
    // back null.
    outcome.started = bundle.Start(set.file, set.strokes);
    if (outcome.started == 0) {
        WaitForTheEnd(bundle, [&] { return !listener.results.empty(); });
    }
    outcome.results = listener.results;
    outcome.progress = listener.progress;
    bundle.GetStatistics(outcome.statistics);
    return outcome;
}

std::vector<uint8_t> EncodeSetInMemory(const SCodecFormat& format, SSampleSet& set)
{
    CProgress progress;
    SEncodeOptions options;
    // These two values have to stay equal to those of the encode jobs, since tests compare the
    // bytes of both ways.
    options.targetBits = 14;
    options.scaleMode = 2;
    auto encoder = CreateEncoder(format, options, progress);
    encoder->EncodeHeader(set.file);
    for (SStrokeData& stroke : set.strokes)
        encoder->EncodeStroke(stroke.info, *stroke.stream);
    CBinStreamMemory out;
    encoder->EncodeTrailer(out);
    // The length is asked for before the pointer is taken, and the bytes are copied because out
    // ends with this function.
    const uint32_t length = out.GetLength();
    const uint8_t* data = out.GetData();
    return std::vector<uint8_t>(data, data + length);
}

// Gives one stroke per key map entry, in map order, so a sample named by two entries is decoded
// twice and each entry owns its values.
SSampleSet DecodeSetInMemory(const std::vector<uint8_t>& payload, const wxString& baseName)
{
    SSampleSet set;
    CBinStreamRef in(payload.data(), uint32_t(payload.size()));
    auto decoder = CreateDecoder(DetectFormat(in), baseName.utf8_string());
    decoder->DecodeHeader(in, set.file);
    for (const SMapEntry& entry : set.file.m_map.m_entries) {
        SStrokeData stroke;
        auto values = std::make_unique<CSmpStreamMemory>();
        // A separate view of the same payload, so that reading strokes does not move the position
        // of the stream that the trailer is read from.
        CBinStreamRef strokeIn(payload.data(), uint32_t(payload.size()));
        decoder->DecodeStroke(entry.m_sampleId, strokeIn, stroke.info, *values, 1);
        // Only after DecodeStroke has filled the values, because the move leaves the pointer null.
        stroke.stream = std::move(values);
        set.strokes.push_back(std::move(stroke));
    }
    decoder->DecodeTrailer(in, set.file);
    return set;
}

} // namespace Sorvel::Test
