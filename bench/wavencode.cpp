// Encodes a 16-bit WAV file into a sample file, as a whole process of its own: what
// bench/compare_flac.sh times beside the reference codec's command, which also starts, reads
// its WAV file and writes its output. It links only the codec, so that it starts no more
// than the codec needs; the WAV file is cut into samples of --frames frames each, in its
// order, as sorvel_wholefile_bench --write-wav wrote them, and the output is the same bytes
// as that program's encode of its corpus. It loads no toolkit: its workers are the worker
// pool's standard threads, and it leaves without taking apart what the system frees anyway.
//
//   sorvel_wav_encode [--threads=<n>] [--phases=<file>] --frames=<n> [--looped] <wav> <output>
//                              --looped gives each sample a loop over its second half, as the
//                              music corpus has; --threads the jobs at once (all processors
//                              when left out); --phases appends to the file a line of the CPU
//                              time each step of the run took (bench/encode_phases.sh)
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "orsk/codec/codecformat.h"
#include "orsk/codec/file/encoderun.h"
#include "orsk/codec/file/strokedata.h"
#include "orsk/codec/samplefile.h"
#include "orsk/codec/smpstream.h"

using namespace Orsk::Codec;

namespace {

constexpr int32_t kMaxZones = 255;
const SCodecFormat kFormat(4, 0, 2, 5);

// A WAV file open for reading; closed when the last stream reading it goes. It is read the
// way the reference codec reads its own, by copies into a small buffer: mapped whole, each of
// its pages cost a mapping that took the whole process longer than reading the file did.
class CWavFile {
public:
    explicit CWavFile(const char* path) : m_fd(::open(path, O_RDONLY | O_CLOEXEC))
    {
        struct stat status {};
        if (m_fd >= 0 && ::fstat(m_fd, &status) == 0)
            m_size = uint64_t(status.st_size);
    }
    ~CWavFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CWavFile(const CWavFile&) = delete;
    CWavFile& operator=(const CWavFile&) = delete;

    bool IsOk() const { return m_fd >= 0; }
    uint64_t GetSize() const { return m_size; }
    // Tells this file from every other the process opens, as long as it runs.
    uint64_t GetSerial() const { return m_serial; }

    // Reads up to count 16-bit values from byte at; answers how many it read, 0 at the end
    // of the file or on a failure.
    size_t Read(int16_t* to, size_t count, uint64_t at) const
    {
        size_t done = 0;
        while (done < count * 2) {
            const ssize_t got = ::pread(m_fd, reinterpret_cast<char*>(to) + done, count * 2 - done, off_t(at + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += size_t(got);
        }
        return done / 2;
    }

private:
    static inline std::atomic<uint64_t> s_opened{0};

    int m_fd;
    uint64_t m_size = 0;
    const uint64_t m_serial = ++s_opened;
};

// The values a thread read from a WAV file last. The encoder reads a sample a few thousand
// values at a time and in order, so that one read of the file serves many of its calls; a
// window of each thread's own, so that threads sharing a long sample read it apart.
constexpr size_t kWindowValues = 32 * 1024;

struct SWindow {
    uint64_t file = 0;
    uint64_t at = 0;
    size_t count = 0;
    int16_t values[kWindowValues];
};

// Made by the threads that read: every thread's block of thread-local storage is cleared
// when the thread starts, and the writer's thread never reads the file.
thread_local std::unique_ptr<SWindow> t_window;

// Windows no thread holds: the main thread's, once it has found every sample's peak, goes
// to the first thread of the encode, which then touches no fresh pages for one of its own.
std::mutex g_spareMutex;
std::vector<std::unique_ptr<SWindow>> g_spareWindows;

SWindow& ThreadWindow()
{
    if (!t_window) {
        const std::lock_guard lock(g_spareMutex);
        if (g_spareWindows.empty()) {
            t_window = std::make_unique_for_overwrite<SWindow>();
        } else {
            t_window = std::move(g_spareWindows.back());
            g_spareWindows.pop_back();
        }
    }
    return *t_window;
}

// Hands the thread's window, if it has one, to the next thread that reads.
void GiveWindowBack()
{
    if (!t_window)
        return;
    const std::lock_guard lock(g_spareMutex);
    g_spareWindows.push_back(std::move(t_window));
}

// The values of the file from byte at on, as many as count at most and at least one while
// the file has any, in the thread's window; their count (0 past the end or on a failure).
size_t WindowAt(const CWavFile& file, uint64_t at, size_t count, const int16_t*& values)
{
    SWindow& window = ThreadWindow();
    if (window.file != file.GetSerial() || at < window.at || at >= window.at + window.count * 2 || (at - window.at) % 2 != 0) {
        window.file = file.GetSerial();
        window.at = at;
        window.count = file.Read(window.values, kWindowValues, at);
    }
    const size_t first = size_t(at - window.at) / 2;
    values = window.values + first;
    return std::min(count, window.count - first);
}

// Calls run (values, count) on the count values of the file from byte at on, a window at a
// time; false when the file holds fewer.
template <typename TRun>
bool ForEachRun(const CWavFile& file, uint64_t at, size_t count, TRun run)
{
    while (count > 0) {
        const int16_t* values = nullptr;
        const size_t got = WindowAt(file, at, count, values);
        if (got == 0)
            return false;
        run(values, got);
        at += got * 2;
        count -= got;
    }
    return true;
}

// The loops over a sample's values run in runs of this many, which the compiler turns into
// vector code at the optimisation the benchmarks are built with, and the rest one by one.
constexpr size_t kRun = 64;

// 16-bit PCM as the 14-bit values it was written from; in AVX2's registers of eight values
// where the processor has them, twice as many a step as SSE2's.
__attribute__((target_clones("avx2", "default"))) void Narrow(const int16_t* from, int32_t* to, size_t count)
{
    size_t at = 0;
    for (; at + kRun <= count; at += kRun) {
        for (size_t i = 0; i < kRun; ++i)
            to[at + i] = int16_t(from[at + i] / 4);
    }
    for (; at < count; ++at)
        to[at] = int16_t(from[at] / 4);
}

// A sample's 16-bit PCM where the WAV file holds it, read as the 14-bit values it was
// written from. The encoder reads a sample through ReadAt alone, so the PCM is never held
// whole: a copy went into fresh memory, and the kernel clearing those pages for it cost the
// whole process more than the encode did. Nothing may change it.
class CWavPcmStream : public CSmpStream {
public:
    CWavPcmStream(std::shared_ptr<const CWavFile> file, uint64_t at, uint32_t count)
        : m_file(std::move(file)), m_at(at), m_count(count)
    {
    }

    uint32_t GetCursor() const override { return m_cursor; }
    void SetCursor(uint32_t cursor) override { m_cursor = cursor; }
    int32_t* At(uint32_t) override { throw std::logic_error("a WAV sample is read-only"); }
    void Push(int32_t) override { throw std::logic_error("a WAV sample is read-only"); }
    uint32_t GetSize() const override { return m_count; }
    void Append(const int32_t*, uint32_t) override { throw std::logic_error("a WAV sample is read-only"); }
    void WriteAt(uint32_t, const int32_t*, uint32_t) override
    {
        throw std::logic_error("a WAV sample is read-only");
    }
    uint32_t ReadAt(int32_t* dst, uint32_t n, uint32_t pos) const override
    {
        if (pos >= m_count)
            return 0;
        n = std::min(n, m_count - pos);
        uint32_t done = 0;
        ForEachRun(*m_file, m_at + uint64_t(pos) * 2, n, [&](const int16_t* values, size_t count) {
            Narrow(values, dst + done, count);
            done += uint32_t(count);
        });
        return done;
    }
    uint32_t Read(int32_t* dst, uint32_t n) override
    {
        const uint32_t copied = ReadAt(dst, n, m_cursor);
        m_cursor += copied;
        return copied;
    }
    const int32_t* GetValues() const override { return nullptr; }

private:
    std::shared_ptr<const CWavFile> m_file;
    uint64_t m_at;
    uint32_t m_count;
    uint32_t m_cursor = 0;
};

// Sixteen 16-bit values at once: one AVX2 register, or two SSE2 ones on any x86-64.
using TShorts = int16_t __attribute__((vector_size(32)));
constexpr size_t kShorts = 16;

// The least and most of a run of 16-bit values, kept in accumulators of the caller's: minima
// and maxima of sixteen lanes at a time, folded at the end. Kept value by value, the loop stayed
// scalar at the optimisation the benchmarks are built with, a tenth of a whole encode.
__attribute__((target_clones("avx2", "default"))) void RangeOfRun(const int16_t* values, size_t count, int16_t& low,
                                                                  int16_t& high)
{
    size_t at = 0;
    if (count >= kShorts) {
        TShorts lanesLow;
        std::memcpy(&lanesLow, values, sizeof lanesLow);
        TShorts lanesHigh = lanesLow;
        for (; at + kShorts <= count; at += kShorts) {
            TShorts run;
            std::memcpy(&run, values + at, sizeof run);
            lanesLow = run < lanesLow ? run : lanesLow;
            lanesHigh = run > lanesHigh ? run : lanesHigh;
        }
        for (size_t i = 0; i < kShorts; ++i) {
            low = std::min(low, lanesLow[i]);
            high = std::max(high, lanesHigh[i]);
        }
    }
    for (; at < count; ++at) {
        low = std::min(low, values[at]);
        high = std::max(high, values[at]);
    }
}

// The peak of a sample's values, 14-bit as its stream reads them: the first value of the
// largest size, as the corpus's own is, counting from 0; false when the file holds fewer
// values. The division that makes a 16-bit value 14-bit keeps the order, so the range of
// the 16-bit values gives the size; only a tie between a positive and a negative value
// needs the values again, to find which comes first.
bool PeakOf14Bits(const CWavFile& file, uint64_t at, size_t count, int32_t& peak)
{
    int16_t low = 0;
    int16_t high = 0;
    if (!ForEachRun(file, at, count, [&](const int16_t* values, size_t n) { RangeOfRun(values, n, low, high); }))
        return false;
    const auto least = int16_t(low / 4);
    const auto most = int16_t(high / 4);
    peak = most >= -least ? most : least;
    if (most != -least || most == 0)
        return true;
    bool found = false;
    return ForEachRun(file, at, count, [&](const int16_t* values, size_t n) {
        for (size_t i = 0; i < n && !found; ++i) {
            const auto value = int16_t(values[i] / 4);
            if (value == most || value == least) {
                peak = value;
                found = true;
            }
        }
    });
}

// The canonical 44-byte header of a 16-bit PCM WAV file, as the bench writes it.
struct SWavShape {
    int32_t channels = 0;
    int32_t rate = 0;
    uint64_t dataBytes = 0;
};

constexpr uint64_t kWavHeader = 44;

bool ReadWavShape(const CWavFile& file, SWavShape& shape)
{
    int16_t words[kWavHeader / 2];
    const auto* header = reinterpret_cast<const uint8_t*>(words);
    if (file.Read(words, kWavHeader / 2, 0) != kWavHeader / 2 ||
        std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVEfmt ", 8) != 0 ||
        std::memcmp(header + 36, "data", 4) != 0 || header[34] != 16)
        return false;
    const auto word = [&](size_t at, int bytes) {
        uint32_t value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = value << 8 | header[at + size_t(i)];
        return value;
    };
    shape.channels = int32_t(word(22, 2));
    shape.rate = int32_t(word(24, 4));
    shape.dataBytes = std::min<uint64_t>(word(40, 4), file.GetSize() - kWavHeader);
    return shape.channels > 0;
}

// One sample of the WAV file: its stroke, read where the file holds it.
File::SStrokeData MakeStroke(const std::shared_ptr<const CWavFile>& file, const SWavShape& shape, uint64_t at,
                             uint32_t values, uint32_t id, bool looped, int32_t peak)
{
    auto stream = std::make_unique<CWavPcmStream>(file, at, values);
    SSmpHeader header;
    header.rate = shape.rate;
    header.channels = shape.channels;
    header.bits = 14;
    header.end = int32_t(values);
    header.loopStart =
        looped ? int32_t(values / 2 / uint32_t(shape.channels) * uint32_t(shape.channels)) : header.end;
    header.level = std::abs(peak);
    header.peak = peak;
    stream->SetHeader(header);
    File::SStrokeData stroke;
    stroke.info.m_id = id;
    stroke.info.m_loop = looped;
    stroke.stream = std::move(stream);
    return stroke;
}

// The WAV file cut into samples of frames frames each, a zone a sample up to the zones a map
// holds and beyond them the zones taking turns; false when the file is no 16-bit WAV file
// or holds no whole sample.
bool ReadSamples(const char* path, int32_t frames, bool looped, SSampleFile& file,
                 std::vector<File::SStrokeData>& strokes)
{
    const auto wav = std::make_shared<const CWavFile>(path);
    SWavShape shape;
    if (!wav->IsOk() || !ReadWavShape(*wav, shape))
        return false;
    const uint32_t values = uint32_t(frames) * uint32_t(shape.channels);
    const auto count = int32_t(shape.dataBytes / 2 / values);
    if (count == 0)
        return false;
    const int32_t perZone = (count + kMaxZones - 1) / kMaxZones;
    for (int32_t s = 0; s < count; ++s) {
        if (s % perZone == 0)
            file.AddZone(SMapZone(30 + s / perZone % 90));
        SMapEntry entry;
        entry.m_sampleId = uint32_t(s + 1);
        file.AddEntry(entry);
        const uint64_t at = kWavHeader + uint64_t(s) * values * 2;
        int32_t peak = 0;
        if (!PeakOf14Bits(*wav, at, values, peak))
            return false;
        strokes.push_back(MakeStroke(wav, shape, at, values, entry.m_sampleId, looped, peak));
    }
    return true;
}

// The CPU time the process has taken so far, of all its threads, in milliseconds.
double CpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// What each step of a run takes of the process's CPU time, appended as one line to a file when
// asked for (a file, so that the run's whole CPU time can be taken by the program that started
// it): the start up to main (the kernel's exec, the dynamic loader binding the libraries,
// their static initialisers), then each step as it ends. The output's writer runs beside the
// encode's jobs, so the encode and the write are one step.
class CPhases {
public:
    // path: the file, or null for none.
    explicit CPhases(const char* path) : m_path(path), m_last(CpuMs()) { Add("start", m_last); }

    // The step called name has ended now.
    void Ended(const char* name)
    {
        const double now = CpuMs();
        Add(name, now - m_last);
        m_last = now;
    }

    // Appends the steps to the file, if one was asked for.
    void Write() const
    {
        if (m_path == nullptr)
            return;
        std::FILE* out = std::fopen(m_path, "a");
        if (out == nullptr || std::fprintf(out, "phases (CPU ms):%s\n", m_line.c_str()) < 0)
            std::perror(m_path);
        if (out != nullptr)
            std::fclose(out);
    }

private:
    void Add(const char* name, double ms)
    {
        char part[64];
        std::snprintf(part, sizeof part, " %s %.2f", name, ms);
        m_line += part;
    }

    const char* m_path;
    double m_last;
    std::string m_line;
};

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
    CPhases phases(Option(argc, argv, "--phases"));
    const char* framesText = Option(argc, argv, "--frames");
    if (argc < 3 || framesText == nullptr || std::atoi(framesText) <= 0) {
        std::fprintf(stderr, "usage: %s [--threads=<n>] [--phases=<file>] --frames=<n> [--looped] <wav> <output>\n",
                     argv[0]);
        return 2;
    }
    SSampleFile file;
    std::vector<File::SStrokeData> strokes;
    if (!ReadSamples(argv[argc - 2], std::atoi(framesText), Option(argc, argv, "--looped") != nullptr, file, strokes)) {
        std::fprintf(stderr, "%s: not a 16-bit WAV file of whole samples of that length\n", argv[argc - 2]);
        return 1;
    }
    GiveWindowBack();
    phases.Ended("wav-read");
    const char* threadsText = Option(argc, argv, "--threads");
    const int threads = threadsText ? std::max(1, std::atoi(threadsText))
                                    : std::max(1, int(std::thread::hardware_concurrency()));
    // Never taken apart: the file is in place or gone once Run has returned, and the system
    // frees the samples, the encoder and the pool's threads faster than their destructors.
    auto* run = new File::CEncodeRun(kFormat, argv[argc - 1]);
    const EEncodeResult result = run->Run(file, strokes, threads);
    phases.Ended("encode+write");
    phases.Write();
    if (result != ENCODE_SUCCESS)
        std::fprintf(stderr, "%s: the encode failed (%d)\n", argv[argc - 1], int(result));
    std::fflush(nullptr);
    std::_Exit(result == ENCODE_SUCCESS ? 0 : 1);
}
