// Whole sample files decoded and encoded by the job runners, one job per sample, on 1, 2,
// 4 and all processors. Bytes processed are the 16-bit PCM the samples would take, so the
// figures compare with other codecs' MB/s on the same PCM.
//
//   sorvel_wholefile_bench --write-wav=<path>   writes that PCM as one WAV file and exits
//   sorvel_wholefile_bench --make-peak-file-mb=<n>, then --decode-peak-file
//                                               decodes a file of about n MB in a run of
//                                               its own and prints the peak resident memory
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/init.h>

#include "orsk/codec/codecformat.h"
#include "orsk/codec/samplefile.h"
#include "orsk/codec/smpstreammemory.h"
#include "orsk/codec/util/decodebundle.h"
#include "orsk/codec/util/encodebundle.h"
#include "orsk/codec/util/inotifydecode.h"
#include "orsk/codec/util/inotifyencode.h"
#include "orsk/codec/util/strokedata.h"

using namespace Orsk::Codec;

namespace {

constexpr int32_t kSamples = 32;
constexpr int32_t kFramesPerSample = 1 << 17; // about 3 s of stereo at 44.1 kHz each
constexpr int32_t kChannels = 2;
const SCodecFormat kFormat(4, 0, 2, 5);

// A recorded-like stereo sample: two sines and a little noise, 14 bits, looped over its
// second half.
std::unique_ptr<CSmpStreamMemory> MakeSample(int32_t frames, uint32_t seed)
{
    auto stream = std::make_unique<CSmpStreamMemory>();
    stream->Reserve(uint32_t(frames * kChannels));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> noise(-40, 40);
    const double pitch = 0.011 + 0.002 * (seed % 7);
    int32_t peak = 0;
    for (int32_t i = 0; i < frames; ++i) {
        for (int32_t c = 0; c < kChannels; ++c) {
            const int32_t value =
                int32_t(5000 * std::sin(i * pitch * (c + 1)) + 2000 * std::sin(i * 0.21)) + noise(random);
            stream->Push(value);
            peak = std::max(peak, std::abs(value));
        }
    }
    SSmpHeader header;
    header.rate = 44100;
    header.channels = kChannels;
    header.bits = 14;
    header.end = frames * kChannels;
    header.loopStart = header.end / 2;
    header.level = peak;
    header.peak = peak;
    stream->SetHeader(header);
    return stream;
}

struct SSet {
    SSampleFile file;
    std::vector<Util::SStrokeData> strokes;
    int64_t pcmBytes = 0;
};

std::unique_ptr<SSet> MakeSet(int32_t samples, int32_t frames)
{
    auto set = std::make_unique<SSet>();
    for (int32_t s = 0; s < samples; ++s) {
        set->file.AddZone(SMapZone(30 + s));
        SMapEntry entry;
        entry.m_sampleId = uint32_t(s + 1);
        set->file.AddEntry(entry);
        Util::SStrokeData stroke;
        stroke.info.m_id = entry.m_sampleId;
        stroke.info.m_loop = true;
        stroke.stream = MakeSample(frames, uint32_t(s + 1));
        set->pcmBytes += int64_t(frames) * kChannels * 2;
        set->strokes.push_back(std::move(stroke));
    }
    return set;
}

struct CWaiter : Util::INotifyDecode, Util::INotifyEncode {
    void OnDecodeFinished(int r) override { result = r; }
    void OnEncodeFinished(int r) override { result = r; }
    void Wait()
    {
        while (result < 0) {
            wxEventLoopBase::GetActive()->DispatchTimeout(1);
            // The workers' reports are queued events of the pool.
            wxAppConsole::GetInstance()->ProcessPendingEvents();
        }
    }
    int result = -1;
};

wxString TempPath(const char* name) { return wxFileName::GetTempDir() + "/sorvel-bench-" + name; }

int Encode(SSet& set, const wxString& path, int threads)
{
    CWaiter waiter;
    Util::CEncodeBundle bundle(kFormat, path, nullptr, waiter);
    bundle.SetMaxThreads(threads);
    if (bundle.Start(set.file, set.strokes) != 0)
        return 1;
    waiter.Wait();
    return waiter.result;
}

int Decode(const wxString& path, int threads, SSet& into)
{
    CWaiter waiter;
    Util::CDecodeBundle bundle(path, waiter);
    bundle.SetMaxThreads(threads);
    if (bundle.Run(into.file, into.strokes) != 0)
        return 1;
    waiter.Wait();
    return waiter.result;
}

SSet& SharedSet()
{
    static std::unique_ptr<SSet> set = MakeSet(kSamples, kFramesPerSample);
    return *set;
}

const wxString& SharedFile()
{
    static const wxString path = [] {
        const wxString file = TempPath("decode.usmp4");
        if (Encode(SharedSet(), file, 0) != 0)
            std::abort();
        return file;
    }();
    return path;
}

int Threads(const benchmark::State& state)
{
    return state.range(0) != 0 ? int(state.range(0)) : int(std::thread::hardware_concurrency());
}

void EncodeFile(benchmark::State& state)
{
    SSet& set = SharedSet();
    const wxString path = TempPath("encode.usmp4");
    for (auto _ : state) {
        if (Encode(set, path, Threads(state)) != 0)
            state.SkipWithError("encode failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * set.pcmBytes);
    state.counters["threads"] = Threads(state);
    wxRemoveFile(path);
}

void DecodeFile(benchmark::State& state)
{
    const wxString& path = SharedFile();
    for (auto _ : state) {
        SSet decoded;
        if (Decode(path, Threads(state), decoded) != 0)
            state.SkipWithError("decode failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * SharedSet().pcmBytes);
    state.counters["threads"] = Threads(state);
}

// 0 stands for every processor.
BENCHMARK(EncodeFile)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DecodeFile)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void WriteLE(std::ofstream& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(char(value >> (8 * i)));
}

// The benchmark's PCM as one 16-bit stereo WAV file: the samples one after another, each
// value at 16 bits as the encoder reads it.
int WriteWav(const char* path)
{
    const SSet& set = SharedSet();
    std::ofstream out(path, std::ios::binary);
    const uint32_t dataBytes = uint32_t(set.pcmBytes);
    out.write("RIFF", 4);
    WriteLE(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    WriteLE(out, 16, 4);
    WriteLE(out, 1, 2);
    WriteLE(out, kChannels, 2);
    WriteLE(out, 44100, 4);
    WriteLE(out, 44100 * kChannels * 2, 4);
    WriteLE(out, kChannels * 2, 2);
    WriteLE(out, 16, 2);
    out.write("data", 4);
    WriteLE(out, dataBytes, 4);
    std::vector<int32_t> values;
    for (const Util::SStrokeData& stroke : set.strokes) {
        values.resize(stroke.stream->GetSize());
        stroke.stream->ReadAt(values.data(), uint32_t(values.size()), 0);
        for (int32_t value : values)
            WriteLE(out, uint32_t(value * 4), 2);
    }
    return out ? 0 : 1;
}

// A file of about megabytes MB for the memory figure, written by one run so that the
// decoding run's peak holds only what decoding needs.
int MakePeakFile(int megabytes)
{
    // The generated PCM codes at about 7 bits a value.
    const int32_t samples = 16;
    const int64_t values = int64_t(megabytes) * 1024 * 1024 * 8 / 7;
    auto set = MakeSet(samples, int32_t(values / samples / kChannels));
    const wxString path = TempPath("peak.usmp4");
    if (Encode(*set, path, 0) != 0)
        return 1;
    std::printf("%s: %.1f MB\n", static_cast<const char*>(path.utf8_str()),
                double(wxFileName(path).GetSize().GetValue()) / 1048576.0);
    return 0;
}

// Decodes that file and prints the process's peak resident memory beside the sizes of
// the file and of the decoded values.
int DecodePeakFile()
{
    const wxString path = TempPath("peak.usmp4");
    SSet decoded;
    if (Decode(path, 0, decoded) != 0)
        return 1;
    int64_t decodedBytes = 0;
    for (const Util::SStrokeData& stroke : decoded.strokes)
        decodedBytes += int64_t(stroke.stream->GetSize()) * 4;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("file %.1f MB, decoded values %.1f MB (32-bit), peak resident %.1f MB\n",
                double(wxFileName(path).GetSize().GetValue()) / 1048576.0, double(decodedBytes) / 1048576.0,
                double(usage.ru_maxrss) / 1024.0);
    wxRemoveFile(path);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit;
    if (!toolkit.IsOk())
        return 2;
    wxConsoleEventLoop loop;
    wxEventLoopActivator activate(&loop);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--write-wav=", 12) == 0)
            return WriteWav(argv[i] + 12);
        if (std::strncmp(argv[i], "--make-peak-file-mb=", 20) == 0)
            return MakePeakFile(std::atoi(argv[i] + 20));
        if (std::strcmp(argv[i], "--decode-peak-file") == 0)
            return DecodePeakFile();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxRemoveFile(SharedFile());
    return 0;
}
