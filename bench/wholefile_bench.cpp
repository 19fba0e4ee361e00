// Whole sample files decoded and encoded by the job runners, one job per sample, on 1, 2,
// 4 and all processors, for two corpora of 14-bit content: "music" (48 s of stereo notes,
// looped strokes) and "speech" (94 s of a mono voice-like signal). Bytes processed are the
// 16-bit PCM the samples would take, so the figures compare with other codecs' MB/s on the
// same PCM.
//
//   sorvel_wholefile_bench --corpus=<c> --write-wav=<path>
//                              writes the corpus's PCM as one WAV file and exits
//   sorvel_wholefile_bench --corpus=<c> [--threads=<n>] --encode-to=<path>
//                              writes the corpus as a sample file (sorvel_wav_encode encodes the
//                              WAV file --write-wav made of it, as a whole process of its own)
//   sorvel_wholefile_bench --corpus=<c> --threads=<n> --time-encode
//   sorvel_wholefile_bench --threads=<n> --time-decode=<path> [--each]
//                              print the wall and CPU seconds of one whole-file run and the minor
//                              page faults it took (for bench/compare_flac.sh, which interleaves
//                              them with FLAC's runs); --each adds a line with the wall
//                              milliseconds of each run, the first of a process apart from the
//                              rest (bench/long_sample_threads.sh)
//   sorvel_wholefile_bench --spawn <program> <arguments...>
//                              runs the program and prints its wall and CPU seconds and minor page
//                              faults, taken from the child's own resource usage
//   --samples=<n> and --frames=<n> give any corpus n samples or n frames per sample;
//   --repeat=<n> times n runs in a row (the figures are their sums), for a profiler that
//   should see the runs rather than the making of the corpus
//   sorvel_wholefile_bench --golden
//                              prints CRC-32s of the corpora written in every variant and of
//                              their decoded values: any change of the codec's output shows
//   sorvel_wholefile_bench --make-peak-file-mb=<n>, then [--threads=<n>] --decode-peak-file
//                              decodes a file of about n MB in a run of its own and prints the
//                              peak resident memory and what the decode holds once done, beyond
//                              what the process held after a first decode of a short file of
//                              the same --corpus
//   --corpus=<c> names music (the default), speech or quiet (the music a few steps above
//   silence)
//   sorvel_wholefile_bench [--threads=<n>] --touch-fresh-mb=<n>
//                              prints the wall seconds the threads take to touch n MB of fresh
//                              memory from the codec's allocator, one byte a page: what a decode
//                              that fills that much new memory with its values cannot go below,
//                              on one thread and on several
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/init.h>

#include "orsk/codec/codecformat.h"
#include "orsk/codec/hugepages.h"
#include "orsk/codec/internal/smpstreammemory.h"
#include "orsk/codec/samplefile.h"
#include "orsk/codec/splitrun.h"
#include "orsk/codec/util/decodebundle.h"
#include "orsk/codec/util/encodebundle.h"
#include "orsk/codec/util/inotifydecode.h"
#include "orsk/codec/util/inotifyencode.h"
#include "orsk/codec/util/internal/bininputulvofile.h"
#include "orsk/codec/file/strokedata.h"
#include "orsk/thread/pool/workerpool.h"

using namespace Orsk::Codec;

namespace {

constexpr int32_t kRate = 44100;
// Samples per corpus; --samples sets another count of samples of the same length, and
// --frames another length (frames per sample).
int32_t g_strokes = 16;
int32_t g_frames = 0;
constexpr int32_t kMaxBenchZones = 255;
const SCodecFormat kFormat(4, 0, 2, 5);

enum ECorpus { CORPUS_MUSIC = 0, CORPUS_SPEECH = 1, CORPUS_QUIET = 2, CORPUS_COUNT = 3 };

struct SCorpusShape {
    const char* name;
    int32_t channels;
    int32_t framesPerStroke;
    bool looped;
    int32_t peak;  // the loudest value
};

// 14-bit content with some headroom; the quiet corpus is the music a few steps above silence,
// as the fading tails and the room tone of recorded samples are.
constexpr SCorpusShape kShapes[] = {
    {"music", 2, 1 << 17, true, 6000},          // 16 x 2.97 s = 47.6 s of stereo
    {"speech", 1, 94 * kRate / 16, false, 6000}, // 94 s of mono
    {"quiet", 2, 1 << 17, true, 12},            // as the music
};

// Notes of a few decaying partials each, a new one every quarter to half second, panned
// across the two channels, over a faint noise floor.
std::vector<double> MusicSignal(int64_t frames)
{
    std::vector<double> out(size_t(frames) * 2, 0.0);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double scale[] = {0, 2, 4, 5, 7, 9, 11};
    for (int64_t start = 0; start < frames;) {
        const double semitone = 36 + scale[random() % 7] + 12 * double(random() % 3);
        const double pitch = 440.0 * std::pow(2.0, (semitone - 57) / 12.0);
        const double pan = unit(random);
        const double decay = 0.4 + 1.2 * unit(random);
        const int64_t length = std::min<int64_t>(frames - start, int64_t(decay * 4 * kRate));
        for (int partial = 1; partial <= 6; ++partial) {
            const double w = 2 * M_PI * pitch * partial * (1 + 0.0004 * partial * partial) / kRate;
            if (w >= M_PI)
                break;
            const double amplitude = 1.0 / partial;
            // A rotating phasor: sin and cos of the partial without a call per value.
            const double c = std::cos(w);
            const double s = std::sin(w);
            double x = 0.0;
            double y = 1.0;
            double envelope = amplitude;
            const double fall = std::exp(-1.0 / (decay * kRate * (1 + 0.3 * partial)));
            for (int64_t i = 0; i < length; ++i) {
                const double value = x * envelope;
                out[size_t(start + i) * 2] += value * (1 - pan);
                out[size_t(start + i) * 2 + 1] += value * pan;
                const double nx = x * c + y * s;
                y = y * c - x * s;
                x = nx;
                envelope *= fall;
            }
        }
        start += int64_t((0.25 + 0.25 * unit(random)) * kRate);
    }
    std::normal_distribution<double> floor(0.0, 0.002);
    for (double& value : out)
        value += floor(random);
    return out;
}

// A voice-like signal: syllables of a glottal pulse train through two formant resonators,
// some of them fricative noise, with gaps between words and phrases over a faint noise
// floor.
std::vector<double> SpeechSignal(int64_t frames)
{
    std::vector<double> out(size_t(frames), 0.0);
    std::mt19937 random(23);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::normal_distribution<double> noise(0.0, 1.0);
    double pitchPhase = 0.0;
    int64_t at = 0;
    int syllable = 0;
    while (at < frames) {
        const int64_t length = int64_t((0.12 + 0.23 * unit(random)) * kRate);
        const bool voiced = unit(random) > 0.2;
        const double f1 = voiced ? 300 + 500 * unit(random) : 4000 + 2000 * unit(random);
        const double f2 = 900 + 1400 * unit(random);
        const double r = voiced ? 0.995 : 0.96;
        double a1 = 0, a2 = 0, b1 = 0, b2 = 0;
        const double c1 = 2 * r * std::cos(2 * M_PI * f1 / kRate);
        const double c2 = 2 * r * std::cos(2 * M_PI * f2 / kRate);
        const double f0 = 100 + 60 * unit(random);
        for (int64_t i = 0; i < length && at + i < frames; ++i) {
            const double t = double(i) / double(length);
            const double envelope = std::min(1.0, t * 8) * std::min(1.0, (1 - t) * 5);
            double excitation = 0.0;
            if (voiced) {
                pitchPhase += f0 * (1 + 0.05 * std::sin(2 * M_PI * t)) / kRate;
                if (pitchPhase >= 1.0) {
                    pitchPhase -= 1.0;
                    excitation = 1.0;
                }
            } else {
                excitation = 0.05 * noise(random);
            }
            const double a = excitation + c1 * a1 - r * r * a2;
            a2 = a1;
            a1 = a;
            const double b = a + c2 * b1 - r * r * b2;
            b2 = b1;
            b1 = b;
            out[size_t(at + i)] = envelope * (voiced ? 0.004 * b : 0.03 * a);
        }
        at += length;
        ++syllable;
        // A short gap after most syllables, a long one after a phrase.
        at += int64_t((syllable % 9 == 0 ? 0.3 + 0.4 * unit(random) : 0.06 * unit(random)) * kRate);
    }
    std::normal_distribution<double> floor(0.0, 0.0003);
    for (double& value : out)
        value += floor(random);
    return out;
}

struct SSet {
    SSampleFile file;
    std::vector<File::SStrokeData> strokes;
    int64_t pcmBytes = 0;
};

std::unique_ptr<SSet> MakeSet(ECorpus corpus, int32_t framesPerStroke = 0, int32_t strokes = 0)
{
    const SCorpusShape& shape = kShapes[corpus];
    const int32_t frames = framesPerStroke != 0 ? framesPerStroke : g_frames != 0 ? g_frames : shape.framesPerStroke;
    const int32_t count = strokes != 0 ? strokes : g_strokes;
    const int64_t total = int64_t(frames) * count;
    const std::vector<double> signal = corpus == CORPUS_SPEECH ? SpeechSignal(total) : MusicSignal(total);
    double loudest = 1e-9;
    for (double value : signal)
        loudest = std::max(loudest, std::fabs(value));

    auto set = std::make_unique<SSet>();
    // A zone per sample up to the 255 zones a map holds; beyond, the zones take turns.
    const int32_t perZone = (count + kMaxBenchZones - 1) / kMaxBenchZones;
    for (int32_t s = 0; s < count; ++s) {
        if (s % perZone == 0)
            set->file.AddZone(SMapZone(30 + s / perZone % 90));
        SMapEntry entry;
        entry.m_sampleId = uint32_t(s + 1);
        set->file.AddEntry(entry);
        auto stream = std::make_unique<CSmpStreamMemory>();
        const uint32_t values = uint32_t(frames * shape.channels);
        stream->Reserve(values);
        int32_t peak = 0;
        for (uint32_t i = 0; i < values; ++i) {
            const int32_t value = int32_t(std::lround(signal[size_t(s) * values + i] / loudest * shape.peak));
            stream->Push(value);
            if (std::abs(value) > std::abs(peak))
                peak = value;
        }
        SSmpHeader header;
        header.rate = kRate;
        header.channels = shape.channels;
        header.bits = 14;
        header.end = int32_t(values);
        header.loopStart = shape.looped ? int32_t(values / 2 / uint32_t(shape.channels) * uint32_t(shape.channels))
                                        : header.end;
        header.level = std::abs(peak);
        header.peak = peak;
        stream->SetHeader(header);
        File::SStrokeData stroke;
        stroke.info.m_id = entry.m_sampleId;
        stroke.info.m_loop = shape.looped;
        stroke.stream = std::move(stream);
        set->pcmBytes += int64_t(values) * 2;
        set->strokes.push_back(std::move(stroke));
    }
    return set;
}

struct CWaiter : Util::INotifyDecode, Util::INotifyEncode {
    void OnDecodeFinished(Orsk::Codec::EDecodeResult r) override { result = r; }
    void OnEncodeFinished(Orsk::Codec::EEncodeResult r) override { result = r; }
    void Wait()
    {
        while (result < 0) {
            // The pool's reports wake the loop; the timeout only bounds a missed wake-up.
            // Waking every millisecond would add the waiting thread's polls to the CPU time
            // of the run, which an application's idle event loop does not spend.
            wxEventLoopBase::GetActive()->DispatchTimeout(50);
            // The workers' reports are queued events of the pool.
            wxAppConsole::GetInstance()->ProcessPendingEvents();
        }
    }
    int result = -1;
};

wxString TempPath(const std::string& name)
{
    return wxFileName::GetTempDir() + "/sorvel-bench-" + wxString::Format("%d-", int(getpid())) + name;
}

int Encode(SSet& set, const wxString& path, int threads, const SCodecFormat& format = kFormat)
{
    CWaiter waiter;
    Util::CEncodeBundle bundle(format, path, nullptr, waiter);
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

SSet& SharedSet(ECorpus corpus)
{
    static std::unique_ptr<SSet> sets[CORPUS_COUNT];
    if (!sets[corpus])
        sets[corpus] = MakeSet(corpus);
    return *sets[corpus];
}

wxString g_sharedFiles[CORPUS_COUNT];

const wxString& SharedFile(ECorpus corpus)
{
    wxString* paths = g_sharedFiles;
    if (paths[corpus].empty()) {
        paths[corpus] = TempPath(std::string(kShapes[corpus].name) + ".usmp4");
        if (Encode(SharedSet(corpus), paths[corpus], 0) != 0)
            std::abort();
    }
    return paths[corpus];
}

int Threads(int64_t arg) { return arg != 0 ? int(arg) : int(std::thread::hardware_concurrency()); }

void EncodeFile(benchmark::State& state)
{
    const auto corpus = ECorpus(state.range(0));
    SSet& set = SharedSet(corpus);
    const wxString path = TempPath("encode.usmp4");
    for (auto _ : state) {
        if (Encode(set, path, Threads(state.range(1))) != 0)
            state.SkipWithError("encode failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * set.pcmBytes);
    state.counters["threads"] = Threads(state.range(1));
    wxRemoveFile(path);
}

void DecodeFile(benchmark::State& state)
{
    const auto corpus = ECorpus(state.range(0));
    const wxString& path = SharedFile(corpus);
    for (auto _ : state) {
        SSet decoded;
        if (Decode(path, Threads(state.range(1)), decoded) != 0)
            state.SkipWithError("decode failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * SharedSet(corpus).pcmBytes);
    state.counters["threads"] = Threads(state.range(1));
}

// Corpus (0 music, 1 speech) and threads (0 stands for every processor).
BENCHMARK(EncodeFile)
    ->ArgsProduct({{CORPUS_MUSIC, CORPUS_SPEECH}, {1, 2, 4, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(DecodeFile)
    ->ArgsProduct({{CORPUS_MUSIC, CORPUS_SPEECH}, {1, 2, 4, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same music, about 25 MB of 16-bit PCM, in a file of as many samples as the argument:
// a decode that does per sample work which grows with the file shows here as time that
// grows faster than the count. One thread, so that the figures compare across counts; the
// process CPU time beside the real time, which a busy machine stretches.
constexpr int64_t kSplitPcmBytes = 25'000'000;

std::map<int32_t, wxString> g_splitFiles;

const wxString& SplitFile(int32_t strokes)
{
    wxString& path = g_splitFiles[strokes];
    if (path.empty()) {
        const auto frames = int32_t(kSplitPcmBytes / 4 / strokes);
        auto set = MakeSet(CORPUS_MUSIC, frames, strokes);
        path = TempPath(wxString::Format("split-%d.usmp4", int(strokes)).ToStdString());
        if (Encode(*set, path, 0) != 0)
            std::abort();
    }
    return path;
}

void DecodeSplitFile(benchmark::State& state)
{
    const auto strokes = int32_t(state.range(0));
    const wxString& path = SplitFile(strokes);
    for (auto _ : state) {
        SSet decoded;
        if (Decode(path, 1, decoded) != 0)
            state.SkipWithError("decode failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * (kSplitPcmBytes / 4 / strokes) * strokes * 4);
    state.counters["samples"] = double(strokes);
}

BENCHMARK(DecodeSplitFile)
    ->Arg(357)
    ->Arg(714)
    ->Arg(1427)
    ->Arg(2853)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// One stereo sample of five minutes, on 1, 2 and 4 threads: the threads share the one
// sample in pieces, so the figures show how far they speed it up.
constexpr int32_t kLongFrames = 300 * kRate;

SSet& LongSet()
{
    static const std::unique_ptr<SSet> set = MakeSet(CORPUS_MUSIC, kLongFrames, 1);
    return *set;
}

wxString g_longFile;

const wxString& LongFile()
{
    if (g_longFile.empty()) {
        g_longFile = TempPath("long.usmp4");
        if (Encode(LongSet(), g_longFile, 0) != 0)
            std::abort();
    }
    return g_longFile;
}

void EncodeLongSample(benchmark::State& state)
{
    SSet& set = LongSet();
    const wxString path = TempPath("encode-long.usmp4");
    for (auto _ : state) {
        if (Encode(set, path, Threads(state.range(0))) != 0)
            state.SkipWithError("encode failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * set.pcmBytes);
    state.counters["threads"] = Threads(state.range(0));
    wxRemoveFile(path);
}

void DecodeLongSample(benchmark::State& state)
{
    const wxString& path = LongFile();
    for (auto _ : state) {
        SSet decoded;
        if (Decode(path, Threads(state.range(0)), decoded) != 0)
            state.SkipWithError("decode failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * LongSet().pcmBytes);
    state.counters["threads"] = Threads(state.range(0));
}

// The same sample as decoded from its file, held in 16 bits: what a program encodes again
// after converting it.
void EncodeDecodedLongSample(benchmark::State& state)
{
    static SSet decoded;
    if (decoded.strokes.empty() && Decode(LongFile(), 0, decoded) != 0)
        std::abort();
    const wxString path = TempPath("encode-decoded-long.usmp4");
    for (auto _ : state) {
        if (Encode(decoded, path, Threads(state.range(0))) != 0)
            state.SkipWithError("encode failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * LongSet().pcmBytes);
    state.counters["threads"] = Threads(state.range(0));
    wxRemoveFile(path);
}

BENCHMARK(EncodeLongSample)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EncodeDecodedLongSample)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DecodeLongSample)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void WriteLE(std::ofstream& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(char(value >> (8 * i)));
}

// The corpus's PCM as one 16-bit WAV file: the samples one after another, each value at
// 16 bits as the encoder reads it.
int WriteWav(ECorpus corpus, const char* path)
{
    const SSet& set = SharedSet(corpus);
    const int32_t channels = kShapes[corpus].channels;
    std::ofstream out(path, std::ios::binary);
    const uint32_t dataBytes = uint32_t(set.pcmBytes);
    out.write("RIFF", 4);
    WriteLE(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    WriteLE(out, 16, 4);
    WriteLE(out, 1, 2);
    WriteLE(out, uint32_t(channels), 2);
    WriteLE(out, kRate, 4);
    WriteLE(out, uint32_t(kRate * channels * 2), 4);
    WriteLE(out, uint32_t(channels * 2), 2);
    WriteLE(out, 16, 2);
    out.write("data", 4);
    WriteLE(out, dataBytes, 4);
    std::vector<int32_t> values;
    for (const File::SStrokeData& stroke : set.strokes) {
        values.resize(stroke.stream->GetSize());
        stroke.stream->ReadAt(values.data(), uint32_t(values.size()), 0);
        for (int32_t value : values)
            WriteLE(out, uint32_t(value * 4), 2);
    }
    return out ? 0 : 1;
}

double Seconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double CpuSeconds(const rusage& usage)
{
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The process's CPU time (every thread's) and minor page faults so far: on a virtual
// machine the first touch of each fresh page is what a whole-file run costs most.
struct SUsage {
    double cpu = 0;
    long faults = 0;
};

SUsage Usage()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return {CpuSeconds(usage), usage.ru_minflt};
}

// Runs a program as a child of its own and prints its wall seconds, its own CPU seconds
// and minor page faults as the kernel counted them for it: the same measure for the
// reference codec and for a whole run of ours, with no shell or timing program between.
int Spawn(char** command)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        return 1;
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execvp(command[0], command);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return 1;
    const double seconds = Seconds(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return 1;
    std::printf("%.6f %.6f %ld\n", seconds, CpuSeconds(usage), usage.ru_minflt);
    return 0;
}

// The application starts its worker threads when it starts: a run finds them waiting.
void ReserveWorkers(int threads)
{
    if (!Orsk::Thread::CWorkerPool::Shared().Reserve(threads))
        std::fprintf(stderr, "could not start %d threads\n", threads);
}

int TimeEncode(ECorpus corpus, int threads, int repeat)
{
    SSet& set = SharedSet(corpus);
    // The file's writer takes a thread beside the strokes' workers.
    ReserveWorkers(threads + 1);
    const wxString path = TempPath("timed.usmp4");
    const SUsage before = Usage();
    const auto start = std::chrono::steady_clock::now();
    int result = 0;
    for (int r = 0; r < repeat && result == 0; ++r)
        result = Encode(set, path, threads);
    const double seconds = Seconds(start);
    const SUsage after = Usage();
    wxRemoveFile(path);
    if (result != 0)
        return 1;
    std::printf("%.6f %.6f %ld\n", seconds, after.cpu - before.cpu, after.faults - before.faults);
    return 0;
}

int TimeDecode(const char* path, int threads, int repeat, bool each)
{
    ReserveWorkers(threads);
    const SUsage before = Usage();
    const auto start = std::chrono::steady_clock::now();
    std::vector<double> runs;
    for (int r = 0; r < repeat; ++r) {
        const auto runStart = std::chrono::steady_clock::now();
        {
            SSet decoded;
            if (Decode(wxString::FromUTF8(path), threads, decoded) != 0)
                return 1;
        }
        runs.push_back(Seconds(runStart) * 1000);
    }
    const double seconds = Seconds(start);
    const SUsage after = Usage();
    std::printf("%.6f %.6f %ld\n", seconds, after.cpu - before.cpu, after.faults - before.faults);
    if (each) {
        for (const double run : runs)
            std::printf("%.4f ", run);
        std::printf("\n");
    }
    return 0;
}

uint32_t Crc(uint32_t crc, const void* data, size_t n)
{
    return uint32_t(crc32(crc, static_cast<const Bytef*>(data), uInt(n)));
}

// CRC-32s of each corpus written in every variant (its payload) and of the values and
// headers decoded from it.
int Golden()
{
    const SCodecFormat formats[] = {{1, 0, 1, 0}, {2, 0, 1, 0}, {3, 0, 2, 12}, {3, 1, 2, 12}, {4, 0, 2, 5}};
    for (ECorpus corpus : {CORPUS_MUSIC, CORPUS_SPEECH}) {
        // A quarter of the corpus, long strokes all the same.
        auto set = MakeSet(corpus, kShapes[corpus].framesPerStroke / 4);
        for (const SCodecFormat& format : formats) {
            const wxString path = TempPath("golden.usmp");
            if (Encode(*set, path, 0, format) != 0)
                return 1;
            uint32_t payloadCrc = 0;
            {
                Util::CBinInputUlvoFile input(path);
                const auto payload = input.ReadPayload();
                if (!payload)
                    return 1;
                payloadCrc = Crc(0, payload.get(), input.GetLength());
            }
            SSet decoded;
            if (Decode(path, 0, decoded) != 0)
                return 1;
            uint32_t valuesCrc = 0;
            std::vector<int32_t> values;
            for (const File::SStrokeData& stroke : decoded.strokes) {
                values.resize(stroke.stream->GetSize());
                stroke.stream->ReadAt(values.data(), uint32_t(values.size()), 0);
                valuesCrc = Crc(valuesCrc, values.data(), values.size() * sizeof(int32_t));
                const SSmpHeader& header = stroke.stream->GetHeader();
                valuesCrc = Crc(valuesCrc, &header, sizeof(header));
                valuesCrc = Crc(valuesCrc, &stroke.info.m_gainDb, sizeof(float));
            }
            wxRemoveFile(path);
            std::printf("%-6s variant %d map %d: file %08x values %08x\n", kShapes[corpus].name, format.variant,
                        format.mapFlag, payloadCrc, valuesCrc);
        }
    }
    return 0;
}

// A file of megabytes Mi values (about as many MB of music), or of --frames a sample, of the
// corpus for the memory figure, written by one run so that the decoding run's peak holds
// only what decoding needs.
int MakePeakFile(ECorpus corpus, int megabytes)
{
    // The music corpus codes at about 8 bits a value.
    const int64_t values = int64_t(megabytes) * 1024 * 1024;
    auto set = MakeSet(corpus, g_frames != 0 ? g_frames : int32_t(values / g_strokes / kShapes[corpus].channels));
    const wxString path = wxFileName::GetTempDir() + "/sorvel-bench-peak.usmp4";
    if (Encode(*set, path, 0) != 0)
        return 1;
    std::printf("%s: %.1f MB, %.1f MB of 16-bit PCM\n", static_cast<const char*>(path.utf8_str()),
                double(wxFileName(path).GetSize().GetValue()) / 1048576.0, double(set->pcmBytes) / 1048576.0);
    return 0;
}

// The process's resident memory now, in MB.
double ResidentMB()
{
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// Decodes a file of two short samples of the corpus on threads: what the decoder's code
// and tables take in memory once the program has decoded anything at all. Answers the
// resident memory that added, in MB.
double DecodeShortFile(ECorpus corpus, int threads)
{
    const double before = ResidentMB();
    const wxString path = TempPath("warm.usmp4");
    {
        auto set = MakeSet(corpus, 4410, 2);
        SSet decoded;
        if (Encode(*set, path, threads) != 0 || Decode(path, threads, decoded) != 0)
            std::abort();
    }
    wxRemoveFile(path);
    return ResidentMB() - before;
}

// Decodes that file (on all processors, or --threads) and prints the process's peak
// resident memory beside the sizes of the file and of the decoded values, and what the
// decode added to what the process held before it, as a multiple of the 16-bit PCM: the
// program's own few megabytes are not the decode's.
int DecodePeakFile(ECorpus corpus, int threads)
{
    const wxString path = wxFileName::GetTempDir() + "/sorvel-bench-peak.usmp4";
    // The program's workers are waiting before it decodes anything, their stacks and heaps
    // set up, as in TimeDecode: they are the program's memory, not the decode's.
    ReserveWorkers(threads);
    // So are the pages of the decoder's code and tables, which the program's first decode
    // brings in (about 0.8 MB: 0.06 times the PCM of 25 samples of 3 s, 0.1 of 16 of speech)
    // and every later one shares: a short file decoded first, of the same corpus, takes
    // them, as a program that has decoded before holds them. Its own values are gone by
    // now, and its peak lies far below the one measured.
    const double code = DecodeShortFile(corpus, threads);
    const double before = ResidentMB();
    SSet decoded;
    if (Decode(path, threads, decoded) != 0)
        return 1;
    int64_t decodedBytes = 0;
    int64_t pcmBytes = 0;
    for (const File::SStrokeData& stroke : decoded.strokes) {
        const auto* memory = dynamic_cast<const CSmpStreamMemory*>(stroke.stream.get());
        decodedBytes += int64_t(stroke.stream->GetSize()) * (memory != nullptr && memory->IsNarrow() ? 2 : 4);
        pcmBytes += int64_t(stroke.stream->GetSize()) * 2;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peak = double(usage.ru_maxrss) / 1024.0;
    // What the decode still holds once done, besides the values: what the finished run
    // keeps, apart from what only its units under way held at the peak.
    const double held = ResidentMB();
    const double pcm = double(pcmBytes) / 1048576.0;
    std::printf("file %.1f MB, decoded values %.1f MB as held, peak resident %.1f MB, of which %.1f MB before "
                "decoding (%.1f MB of them the first decode's): the decode took %.2fx the PCM and holds %.2fx "
                "once done\n",
                double(wxFileName(path).GetSize().GetValue()) / 1048576.0, double(decodedBytes) / 1048576.0, peak,
                before, code, (peak - before) / pcm, (held - before) / pcm);
    wxRemoveFile(path);
    return 0;
}

int TouchFresh(int megabytes, int threads)
{
    ReserveWorkers(threads);
    const size_t bytes = size_t(std::max(megabytes, 1)) << 20;
    const TLargeBlock block = MakeLargeBlock(bytes);
    const size_t share = (bytes + size_t(threads) - 1) / size_t(threads);
    const auto start = std::chrono::steady_clock::now();
    RunSplit(threads, [&](int32_t thread) {
        const size_t end = std::min(bytes, size_t(thread + 1) * share);
        for (size_t at = size_t(thread) * share; at < end; at += 4096)
            block[at] = 1;
    });
    std::printf("%.6f\n", Seconds(start));
    return 0;
}

const char* Option(int argc, char** argv, const char* name)
{
    const size_t length = std::strlen(name);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, length) == 0 && (argv[i][length] == '=' || argv[i][length] == 0))
            return argv[i][length] == '=' ? argv[i] + length + 1 : "";
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    // Everything after --spawn belongs to the program it runs.
    if (argc > 2 && std::strcmp(argv[1], "--spawn") == 0)
        return Spawn(argv + 2);
    wxInitializer toolkit;
    if (!toolkit.IsOk())
        return 2;
    wxConsoleEventLoop loop;
    wxEventLoopActivator activate(&loop);
    const char* corpusName = Option(argc, argv, "--corpus");
    ECorpus corpus = CORPUS_MUSIC;
    for (const ECorpus named : {CORPUS_SPEECH, CORPUS_QUIET}) {
        if (corpusName && std::strcmp(corpusName, kShapes[named].name) == 0)
            corpus = named;
    }
    if (const char* samples = Option(argc, argv, "--samples"))
        g_strokes = std::max(1, std::atoi(samples));
    if (const char* frames = Option(argc, argv, "--frames"))
        g_frames = std::max(1, std::atoi(frames));

    const char* threadsText = Option(argc, argv, "--threads");
    const int threads = Threads(threadsText ? std::atoi(threadsText) : 0);
    if (const char* path = Option(argc, argv, "--write-wav"))
        return WriteWav(corpus, path);
    if (const char* path = Option(argc, argv, "--encode-to"))
        return Encode(SharedSet(corpus), wxString::FromUTF8(path), threads);
    const char* repeatText = Option(argc, argv, "--repeat");
    const int repeat = repeatText ? std::max(1, std::atoi(repeatText)) : 1;
    if (Option(argc, argv, "--time-encode"))
        return TimeEncode(corpus, threads, repeat);
    if (const char* path = Option(argc, argv, "--time-decode"))
        return TimeDecode(path, threads, repeat, Option(argc, argv, "--each") != nullptr);
    if (Option(argc, argv, "--golden"))
        return Golden();
    if (const char* megabytes = Option(argc, argv, "--make-peak-file-mb"))
        return MakePeakFile(corpus, std::atoi(megabytes));
    if (Option(argc, argv, "--decode-peak-file"))
        return DecodePeakFile(corpus, threads);
    if (const char* megabytes = Option(argc, argv, "--touch-fresh-mb"))
        return TouchFresh(std::atoi(megabytes), threads);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const wxString& path : g_sharedFiles) {
        if (!path.empty())
            wxRemoveFile(path);
    }
    for (const auto& [strokes, path] : g_splitFiles)
        wxRemoveFile(path);
    if (!g_longFile.empty())
        wxRemoveFile(g_longFile);
    return 0;
}
