#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include <sys/inotify.h>
#include <unistd.h>

#include "orsk/codec/binstreamref.h"
#include "orsk/codec/codecfactory.h"
#include "orsk/codec/detectformat.h"
#include "orsk/codec/encoderesult.h"
#include "orsk/codec/hugepages.h"
#include "orsk/codec/internal/smpstreammemory.h"
#include "orsk/codec/smpdecode.h"
#include "orsk/codec/smpstream.h"
#include "orsk/codec/util/peekbundle.h"
#include "orsk/filesystem/filesystem.h"
#include "tests/orsk/codec/codecjobs.h"
#include "tests/orsk/codec/sectionfixture.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/scratchfolder.h"

using namespace Orsk::Codec;
using namespace Sorvel::Test;
namespace fs = std::filesystem;

namespace {

std::vector<int32_t> Values(const CSmpStream& stream)
{
    std::vector<int32_t> values(stream.GetSize());
    stream.ReadAt(values.data(), uint32_t(values.size()), 0);
    return values;
}

// A stroke's values that its coder reads only once release says so, but for the first read
// (which may come while the run starts): so that a test decides what the run has done by
// then, whatever the scheduling. A release that never comes lets the reads go after a
// minute, for the test's expectations to fail instead of hanging.
class CHeldSource : public CSmpStreamMemory {
public:
    CHeldSource(const CSmpStream& values, std::function<bool()> release) : m_release(std::move(release))
    {
        const std::vector<int32_t> own = Values(values);
        Append(own.data(), uint32_t(own.size()));
        SetHeader(values.GetHeader());
    }

    // Read through ReadAt, where the hold is.
    const int32_t* GetValues() const override { return nullptr; }
    uint32_t ReadAt(int32_t* dst, uint32_t n, uint32_t pos) const override
    {
        if (m_read.exchange(true)) {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (!m_release() && std::chrono::steady_clock::now() < limit)
                std::this_thread::yield();
        }
        return CSmpStreamMemory::ReadAt(dst, n, pos);
    }

private:
    std::function<bool()> m_release;
    mutable std::atomic<bool> m_read{false};
};

// Whether a file has gone from a folder since the watch began, asked from one thread.
class CRemovalWatch {
public:
    explicit CRemovalWatch(const fs::path& folder) : m_watch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_watch < 0 || inotify_add_watch(m_watch, folder.c_str(), IN_DELETE | IN_MOVED_FROM) < 0)
            ADD_FAILURE() << "no watch on " << folder;
    }
    ~CRemovalWatch()
    {
        if (m_watch >= 0)
            close(m_watch);
    }
    CRemovalWatch(const CRemovalWatch&) = delete;
    CRemovalWatch& operator=(const CRemovalWatch&) = delete;

    bool Removed()
    {
        alignas(inotify_event) char events[4096];
        while (read(m_watch, events, sizeof events) > 0)
            m_removed = true;
        return m_removed;
    }

private:
    int m_watch;
    bool m_removed = false;
};

// Renames the stroke section of one sample, so that the key map names a sample whose
// stroke the container does not hold.
void RenameStroke(std::vector<uint8_t>& payload, uint32_t from, uint32_t to)
{
    const uint8_t tag[] = {0, 's', 't', 'k'};
    for (size_t at = 0; at + 16 <= payload.size(); ++at) {
        if (!std::equal(tag, tag + 4, payload.begin() + long(at)))
            continue;
        const uint32_t id = uint32_t(payload[at + 12]) << 24 | uint32_t(payload[at + 13]) << 16 |
                            uint32_t(payload[at + 14]) << 8 | payload[at + 15];
        if (id != from)
            continue;
        for (int i = 0; i < 4; ++i)
            payload[at + 12 + size_t(i)] = uint8_t(to >> (24 - 8 * i));
        return;
    }
    FAIL() << "no stroke section of sample " << from;
}

// A borrowed block that counts the reads starting at each position: the first read after
// a seek to a section starts at its header.
class CCountingStream : public Util::CBinStreamRef {
public:
    using CBinStreamRef::CBinStreamRef;
    uint32_t ReadBlock(uint32_t pos, uint32_t len, uint8_t* dst) override
    {
        ++m_readsAt[pos];
        return CBinStreamRef::ReadBlock(pos, len, dst);
    }

    std::map<uint32_t, int> m_readsAt;
};

class CodecJobs : public testing::Test {
protected:
    wxString Encoded(const std::vector<SCorpusSample>& samples, const char* name = "set.usmp")
    {
        SSampleSet set = MakeSampleSet(samples);
        const wxString path = m_folder.Path(name);
        EXPECT_EQ(EncodeFile(kVariant4, path, set).results, std::vector<int>{0});
        return path;
    }

    CScratchFolder m_folder;
};

} // namespace

// The first entry's stroke is by far the longest, so its job finishes last; the results
// still follow the key map, and an entry whose sample an earlier entry shares gets that
// stroke too, decoded once.
TEST_F(CodecJobs, ResultsFollowTheKeyMapWithOneJobPerSample)
{
    const std::vector<SCorpusSample> samples = {
        {8, {SIGNAL_NOISE, 14, 2, 200000, true, 100000, 0, 1}},
        {2, {SIGNAL_SINE, 14, 1, 500, false, 0, 0, 2}},
        {5, {SIGNAL_SINE, 14, 2, 700, false, 0, 0, 3}},
        {2, {SIGNAL_SINE, 14, 1, 500, false, 0, 0, 2}},
    };
    SSampleSet source = MakeSampleSet(samples);
    const wxString path = m_folder.Path("set.usmp");
    const SEncodeOutcome encoded = EncodeFile(kVariant4, path, source);
    ASSERT_EQ(encoded.results, std::vector<int>{0});
    // One job per distinct sample, each counted once.
    EXPECT_EQ(encoded.progress, (std::vector<int>{33, 66, 100}));

    const SDecodeOutcome decoded = DecodeFile(path);
    ASSERT_EQ(decoded.results, std::vector<int>{0});
    const auto& entries = decoded.file.m_map.m_entries;
    ASSERT_EQ(entries.size(), 4u);
    ASSERT_EQ(decoded.strokes.size(), 4u);
    std::vector<size_t> ofSample2;
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(decoded.strokes[i].info.m_id, entries[i].m_sampleId);
        const auto original = std::find_if(samples.begin(), samples.end(),
                                           [&](const SCorpusSample& s) { return s.id == entries[i].m_sampleId; });
        ASSERT_NE(original, samples.end());
        EXPECT_TRUE(IsSourceAfterDrop(*source.strokes[size_t(original - samples.begin())].stream,
                                      *decoded.strokes[i].stream));
        if (entries[i].m_sampleId == 2)
            ofSample2.push_back(i);
    }
    // Both entries of sample 2 have a stroke of their own.
    ASSERT_EQ(ofSample2.size(), 2u);
    EXPECT_NE(decoded.strokes[ofSample2[0]].stream.get(), decoded.strokes[ofSample2[1]].stream.get());
    EXPECT_EQ(Values(*decoded.strokes[ofSample2[0]].stream), Values(*decoded.strokes[ofSample2[1]].stream));
}

// A file large enough to be loaded into a mapping of its own, whose strokes share pages
// at their ends and are long enough to be let go: each job lets go of its stroke's bytes as it finishes, the last
// strokes' values are cut from bytes already decoded, and every stroke still decodes to its source and keeps its
// values once the run has let go of the file, on any count of workers.
TEST_F(CodecJobs, StrokesSharingPagesDecodeWholeWhileTheFileIsLetGo)
{
    std::vector<SCorpusSample> samples;
    // Long enough that each gives its bytes back, short enough that several share a page.
    for (uint32_t id = 1; id <= 20; ++id)
        samples.push_back({id, {SIGNAL_NOISE, 14, 1 + int32_t(id % 2), 40000 + int32_t(id) * 97, false, 0, 0, id}});
    SSampleSet source = MakeSampleSet(samples);
    const wxString path = m_folder.Path("large.usmp");
    ASSERT_EQ(EncodeFile(kVariant4, path, source).results, std::vector<int>{0});
    ASSERT_GE(ReadSamplePayload(path).size(), kHugePageAdviceBytes);
    for (int threads : {1, 4}) {
        const SDecodeOutcome decoded = DecodeFile(path, threads);
        ASSERT_EQ(decoded.results, std::vector<int>{0});
        ASSERT_EQ(decoded.strokes.size(), samples.size());
        for (size_t i = 0; i < samples.size(); ++i)
            EXPECT_TRUE(IsSourceAfterDrop(*source.strokes[i].stream, *decoded.strokes[i].stream))
                << "sample " << samples[i].id << " on " << threads << " workers";
    }
}

// The runner starts the longest strokes first and lets go of each stroke's bytes by where
// the decoder places them: every stroke section, by sample id, in every variant, each
// inside the file and apart from the others; in a container cut short, only what is left.
TEST_F(CodecJobs, TheDecoderPlacesEveryStroke)
{
    const std::vector<SCorpusSample> samples = {
        {4, {SIGNAL_SINE, 14, 1, 300, false, 0, 0, 1}},
        {9, {SIGNAL_NOISE, 14, 2, 30000, true, 10000, 0, 2}},
        {6, {SIGNAL_SINE, 14, 1, 3000, false, 0, 0, 3}},
    };
    for (const SCodecFormat& format :
         {SCodecFormat(1, 0, 1, 0), SCodecFormat(2, 0, 1, 0), SCodecFormat(3, 1, 2, 12), kVariant4}) {
        SSampleSet set = MakeSampleSet(samples);
        const std::vector<uint8_t> payload = EncodeSetInMemory(format, set);
        Util::CBinStreamRef in(payload.data(), uint32_t(payload.size()));
        auto decoder = CreateDecoder(DetectFormat(in), "set");
        SSampleFile file;
        decoder->DecodeHeader(in, file);
        const CStrokeExtents extents = decoder->LocateStrokes();
        SCOPED_TRACE(testing::Message() << "variant " << format.variant);
        ASSERT_EQ(extents.size(), 3u);
        EXPECT_GT(extents.at(9).bytes, extents.at(6).bytes);
        EXPECT_GT(extents.at(6).bytes, extents.at(4).bytes);
        // Apart from one another, each inside the file.
        std::vector<SStrokeExtent> inFile;
        for (const auto& [id, extent] : extents)
            inFile.push_back(extent);
        std::sort(inFile.begin(), inFile.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
        for (size_t i = 1; i < inFile.size(); ++i)
            EXPECT_LE(inFile[i - 1].at + inFile[i - 1].bytes, inFile[i].at);
        EXPECT_LE(inFile.back().at + inFile.back().bytes, payload.size());

        // A cut inside the last stroke: that stroke ends at the cut, the others stay whole.
        const uint32_t cut = inFile.back().at + inFile.back().bytes / 2;
        Util::CBinStreamRef part(payload.data(), cut);
        auto cutDecoder = CreateDecoder(DetectFormat(part), "set");
        SSampleFile cutFile;
        cutDecoder->DecodeHeader(part, cutFile);
        const CStrokeExtents cutExtents = cutDecoder->LocateStrokes();
        EXPECT_EQ(cutExtents.size(), extents.size());
        for (const auto& [id, extent] : cutExtents) {
            if (extent.at == inFile.back().at) {
                EXPECT_EQ(extent.at + extent.bytes, cut);
            } else {
                EXPECT_EQ(extent, extents.at(id));
            }
        }
    }
}

// The header step finds every section in one walk: each stroke's header is read once,
// whether the optional records lie behind the strokes or are missing, and records that are
// there are read all the same. The strokes are longer than what a read after a seek takes
// in, so that no header comes in with the one before it.
TEST_F(CodecJobs, TheHeaderStepReadsEachStrokeHeaderOnce)
{
    std::vector<SCorpusSample> samples;
    for (uint32_t id = 1; id <= 12; ++id)
        samples.push_back({id, {SIGNAL_NOISE, 14, 1, 1000 + int32_t(id), false, 0, 0, id}});
    for (const bool optionalRecords : {true, false}) {
        SCOPED_TRACE(optionalRecords ? "with category and preset" : "without");
        SSampleSet set = MakeSampleSet(samples, optionalRecords);
        const std::vector<uint8_t> payload = EncodeSetInMemory(kVariant4, set);
        CCountingStream in(payload.data(), uint32_t(payload.size()));
        auto decoder = CreateDecoder(DetectFormat(in), "set");
        SSampleFile file;
        decoder->DecodeHeader(in, file);
        EXPECT_EQ(file.HasCategory(), optionalRecords);
        EXPECT_EQ(file.HasPreset(), optionalRecords);
        const CStrokeExtents extents = decoder->LocateStrokes();
        ASSERT_EQ(extents.size(), samples.size());
        for (const auto& [id, extent] : extents)
            EXPECT_EQ(in.m_readsAt[extent.at], 1) << "sample " << id;
    }
}

// Short strokes side by side are decoded several to a job; whatever the count of workers,
// each decodes to its source and the results follow the key map. A stroke that cannot be
// decoded inside such a job fails the whole file with one report.
TEST_F(CodecJobs, ShortStrokesDecodeSeveralToAJob)
{
    std::vector<SCorpusSample> samples;
    for (uint32_t id = 1; id <= 60; ++id)
        samples.push_back({id, {SIGNAL_SINE, 14, 1 + int32_t(id % 2), 200 + int32_t(id) * 31, false, 0, 0, id}});
    samples.push_back({99, {SIGNAL_NOISE, 14, 2, 100000, false, 0, 0, 99}});
    SSampleSet source = MakeSampleSet(samples);
    const wxString path = m_folder.Path("short.usmp");
    ASSERT_EQ(EncodeFile(kVariant4, path, source).results, std::vector<int>{0});
    for (int threads : {1, 3}) {
        const SDecodeOutcome decoded = DecodeFile(path, threads);
        ASSERT_EQ(decoded.results, std::vector<int>{0});
        EXPECT_LT(decoded.jobs, 10) << "the short strokes share jobs";
        ASSERT_EQ(decoded.strokes.size(), samples.size());
        for (size_t i = 0; i < samples.size(); ++i) {
            EXPECT_EQ(decoded.strokes[i].info.m_id, decoded.file.m_map.m_entries[i].m_sampleId);
            const auto original = std::find_if(samples.begin(), samples.end(), [&](const SCorpusSample& s) {
                return s.id == decoded.file.m_map.m_entries[i].m_sampleId;
            });
            ASSERT_NE(original, samples.end());
            EXPECT_TRUE(IsSourceAfterDrop(*source.strokes[size_t(original - samples.begin())].stream,
                                          *decoded.strokes[i].stream))
                << "sample " << original->id << " on " << threads << " workers";
        }
    }

    std::vector<uint8_t> payload = ReadSamplePayload(path);
    RenameStroke(payload, 30, 77);
    ASSERT_TRUE(WritePayload(path, payload));
    const SDecodeOutcome broken = DecodeFile(path, 2);
    EXPECT_EQ(broken.results, std::vector<int>{1});
    EXPECT_TRUE(broken.strokes.empty());
}

TEST_F(CodecJobs, AMissingStrokeFailsTheDecodeWithOneReport)
{
    const wxString path = Encoded({
        {1, {SIGNAL_SINE, 14, 1, 40000, false, 0, 0, 1}},
        {2, {SIGNAL_SINE, 14, 1, 300, false, 0, 0, 2}},
        {3, {SIGNAL_SINE, 14, 1, 40000, false, 0, 0, 3}},
    });
    std::vector<uint8_t> payload = ReadSamplePayload(path);
    RenameStroke(payload, 2, 77);
    ASSERT_TRUE(WritePayload(path, payload));

    const SDecodeOutcome decoded = DecodeFile(path);
    EXPECT_EQ(decoded.started, 0);
    EXPECT_EQ(decoded.results, std::vector<int>{1});
    EXPECT_TRUE(decoded.strokes.empty());
}

TEST_F(CodecJobs, DecodeFailuresBeforeTheJobsAreRunResults)
{
    const wxString good = Encoded({{1, {SIGNAL_SINE, 14, 1, 300, false, 0, 0, 1}}});
    std::vector<uint8_t> payload = ReadSamplePayload(good);
    const wxString noContainer = m_folder.Write("plain.usmp", "not a container at all");
    const wxString notSample = m_folder.Path("other.usmp");
    ASSERT_TRUE(WritePayload(notSample, {'U', 'S', 'M', 'P', 0, 0, 0, 35, 0, 0, 0, 4, 0, 2, 0, 5}));
    // The container header survives, the sections behind it do not.
    const wxString cut = m_folder.Path("cut.usmp");
    ASSERT_TRUE(WritePayload(cut, std::vector<uint8_t>(payload.begin(), payload.begin() + 20)));

    const std::pair<wxString, int> cases[] = {
        {m_folder.Path("missing.usmp"), 2}, {noContainer, 2}, {notSample, 3}, {cut, 16}};
    for (const auto& [path, result] : cases) {
        const SDecodeOutcome decoded = DecodeFile(path);
        EXPECT_EQ(decoded.started, result) << path;
        EXPECT_TRUE(decoded.results.empty()) << path;
    }
}

// Whatever a container is cut to, a decode ends with one failure report or a refusal,
// never a crash; a cut that leaves every stroke (only the closing meta section gone)
// decodes them whole.
TEST_F(CodecJobs, TruncatedContainersFailCleanly)
{
    const wxString good = Encoded({
        {1, {SIGNAL_SINE, 14, 2, 3000, true, 1000, 0, 1}},
        {2, {SIGNAL_NOISE, 16, 1, 2000, false, 0, 0, 2}},
    });
    const std::vector<uint8_t> payload = ReadSamplePayload(good);
    const SDecodeOutcome whole = DecodeFile(good);
    ASSERT_EQ(whole.results, std::vector<int>{0});
    const wxString path = m_folder.Path("cut.usmp");
    for (size_t cut = 1; cut < payload.size(); cut += payload.size() / 9) {
        ASSERT_TRUE(WritePayload(path, std::vector<uint8_t>(payload.begin(), payload.begin() + long(cut))));
        const SDecodeOutcome decoded = DecodeFile(path);
        SCOPED_TRACE(testing::Message() << "cut at " << cut);
        if (decoded.started != 0) {
            EXPECT_TRUE(decoded.results.empty());
            continue;
        }
        ASSERT_EQ(decoded.results.size(), 1u);
        if (decoded.results[0] != 0) {
            EXPECT_EQ(decoded.results[0], 1);
            continue;
        }
        ASSERT_EQ(decoded.strokes.size(), whole.strokes.size());
        for (size_t i = 0; i < whole.strokes.size(); ++i)
            EXPECT_EQ(Values(*decoded.strokes[i].stream), Values(*whole.strokes[i].stream));
    }
}

// The container is checked as its payload is read, before any stroke decodes: a file whose
// payload no longer matches its CRC is refused, wherever it was damaged, and nothing
// decoded from it is reported.
TEST_F(CodecJobs, AFileFailingItsCheckIsRefusedUnheard)
{
    const wxString good = Encoded({
        {1, {SIGNAL_SINE, 14, 1, 40000, false, 0, 0, 1}},
        {2, {SIGNAL_NOISE, 14, 2, 40000, true, 20000, 0, 2}},
        {3, {SIGNAL_SINE, 14, 1, 40000, false, 0, 0, 3}},
    });
    const std::vector<uint8_t> payload = ReadSamplePayload(good);
    const std::string container = ReadFile(good);
    const size_t payloadAt = container.size() - payload.size();
    // In a stroke's frames and in the first byte, where the file is no longer recognised.
    for (const size_t at : {payload.size() / 2, size_t(0)}) {
        std::string damaged = container;
        damaged[payloadAt + at] = char(damaged[payloadAt + at] ^ 0x5A);
        const wxString path = m_folder.Write("damaged.usmp", damaged);
        const SDecodeOutcome decoded = DecodeFile(path);
        EXPECT_EQ(decoded.started, 2) << at;
        EXPECT_TRUE(decoded.results.empty()) << at;
        EXPECT_TRUE(decoded.strokes.empty()) << at;
        EXPECT_EQ(Util::CPeekBundle(path).GetFormat(), SCodecFormat()) << at;
    }
}

TEST_F(CodecJobs, FailedEncodesLeaveNoFile)
{
    struct SCase {
        const char* name;
        std::vector<SCorpusSample> samples;
        uint32_t renameFirstStroke; // 0: keep
        int result;
    };
    const SCase cases[] = {
        // A first segment that ends 10 frames in, before the loop: no stroke can have it.
        {"invalid loop", {{1, {SIGNAL_SINE, 14, 1, 3000, true, 1000, 10, 1}}}, 0, 9},
        // A stroke of a sample the key map does not name.
        {"unknown sample", {{1, {SIGNAL_SINE, 14, 1, 3000, false, 0, 0, 1}}}, 99, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SSampleSet set = MakeSampleSet(c.samples);
        if (c.renameFirstStroke != 0)
            set.strokes[0].info.m_id = c.renameFirstStroke;
        const wxString path = m_folder.Path("failed.usmp");
        const SEncodeOutcome outcome = EncodeFile(kVariant4, path, set);
        EXPECT_EQ(outcome.started, 0);
        EXPECT_EQ(outcome.results, std::vector<int>{c.result});
        EXPECT_FALSE(Orsk::FileSystem::FileExists(path));
    }
}

// The output is made while the first strokes are coded: one that cannot be made ends the
// run unheard, its strokes stopped, and leaves nothing behind.
TEST_F(CodecJobs, AnOutputThatCannotBeMadeEndsTheEncodeUnheard)
{
    SSampleSet set = MakeSampleSet({
        {1, {SIGNAL_NOISE, 14, 2, 200000, false, 0, 0, 1}},
        {2, {SIGNAL_NOISE, 14, 2, 200000, false, 0, 0, 2}},
    });
    const SEncodeOutcome outcome = EncodeFile(kVariant4, m_folder.Path("missing/set.usmp"), set);
    EXPECT_EQ(outcome.started, ENCODE_OPEN_FAILED);
    EXPECT_TRUE(outcome.results.empty());
    EXPECT_TRUE(outcome.progress.empty());
    wxArrayString files;
    wxArrayString folders;
    Orsk::FileSystem::ListDir(m_folder.GetPath(), files, folders);
    EXPECT_TRUE(files.empty() && folders.empty());
}

// The file grows while strokes are still coded, each stroke written once those before it
// in the file are: whatever order the strokes are given and finish in, the bytes are those
// of an encode that writes everything at the end.
TEST_F(CodecJobs, AFileWrittenWhileStrokesAreCodedHasTheBytesOfOneWrittenAtTheEnd)
{
    std::vector<SCorpusSample> samples = StandardCorpus();
    // The highest sample id comes first and is the longest: the others finish before it.
    std::reverse(samples.begin(), samples.end());
    samples.insert(samples.begin(), {200, {SIGNAL_NOISE, 14, 2, 150000, true, 70000, 0, 9}});
    for (const SCodecFormat& format : kWholeFileFormats) {
        SCOPED_TRACE(testing::Message() << "variant " << format.variant << " map " << format.mapFlag);
        SSampleSet set = MakeSampleSet(samples);
        const wxString path = m_folder.Path("streamed.usmp");
        ASSERT_EQ(EncodeFile(format, path, set).results, std::vector<int>{0});
        SSampleSet again = MakeSampleSet(samples);
        EXPECT_EQ(ReadSamplePayload(path), EncodeSetInMemory(format, again));
    }
}

// However many workers share the strokes and whichever finishes first, the file has the
// bytes of an encode on one thread: for strokes of very different lengths that leave the
// workers uneven shares, for a file whose only stroke is empty and for one whose stroke is
// a single frame.
TEST_F(CodecJobs, EveryCountOfWorkersWritesTheBytesOfOne)
{
    const struct {
        const char* name;
        std::vector<SCorpusSample> samples;
    } cases[] = {
        {"uneven",
         {{1, {SIGNAL_SINE, 14, 2, 90001, true, 40000, 0, 3}},
          {2, {SIGNAL_NOISE, 16, 1, 7, false, 0, 0, 4}},
          {3, {SIGNAL_NOISE, 14, 2, 33333, false, 0, 0, 5}},
          {4, {SIGNAL_SILENCE, 14, 1, 5000, true, 10, 0, 6}},
          {5, {SIGNAL_SINE, 16, 1, 150001, true, 149000, 0, 7}},
          {6, {SIGNAL_NOISE, 14, 1, 1, false, 0, 0, 8}},
          {7, {SIGNAL_SINE, 14, 2, 12289, true, 6000, 2000, 9}}}},
        {"empty stroke", {{1, {SIGNAL_SINE, 14, 1, 0, false, 0, 0, 1}}}},
        {"one frame", {{1, {SIGNAL_NOISE, 14, 2, 40, false, 0, 0, 2}}}},
    };
    for (const auto& c : cases) {
        for (const SCodecFormat& format : kWholeFileFormats) {
            SCOPED_TRACE(testing::Message() << c.name << ", variant " << format.variant << " map " << format.mapFlag);
            SSampleSet one = MakeSampleSet(c.samples);
            const wxString onePath = m_folder.Path("one.usmp");
            ASSERT_EQ(EncodeFile(format, onePath, one, {}, 1).results, std::vector<int>{0});
            const std::vector<uint8_t> expected = ReadSamplePayload(onePath);
            ASSERT_FALSE(expected.empty());
            for (int threads : {2, 3, 4}) {
                SSampleSet set = MakeSampleSet(c.samples);
                const wxString path = m_folder.Path("many.usmp");
                ASSERT_EQ(EncodeFile(format, path, set, {}, threads).results, std::vector<int>{0}) << threads;
                EXPECT_EQ(ReadSamplePayload(path), expected) << threads << " threads";
            }
        }
    }
}

// A conversion lets each sample's values go once coded: the file is the one a run that
// keeps them writes, and a second entry of a coded sample keeps the values it shares.
TEST_F(CodecJobs, ReleasingCodedStrokesWritesTheSameFile)
{
    const std::vector<SCorpusSample> samples = {
        {3, {SIGNAL_NOISE, 14, 2, 30000, true, 10000, 0, 1}},
        {1, {SIGNAL_SINE, 14, 1, 5000, false, 0, 0, 2}},
        {3, {SIGNAL_NOISE, 14, 2, 30000, true, 10000, 0, 1}},
    };
    SSampleSet kept = MakeSampleSet(samples);
    const wxString keptPath = m_folder.Path("kept.usmp");
    ASSERT_EQ(EncodeFile(kVariant4, keptPath, kept).results, std::vector<int>{0});
    SSampleSet released = MakeSampleSet(samples);
    const std::vector<int32_t> shared = Values(*released.strokes[2].stream);
    const wxString releasedPath = m_folder.Path("released.usmp");
    ASSERT_EQ(EncodeFile(kVariant4, releasedPath, released, {}, 2, true).results, std::vector<int>{0});
    EXPECT_EQ(ReadSamplePayload(releasedPath), ReadSamplePayload(keptPath));
    EXPECT_EQ(released.strokes[0].stream, nullptr);
    EXPECT_EQ(released.strokes[1].stream, nullptr);
    ASSERT_NE(released.strokes[2].stream, nullptr);
    EXPECT_EQ(Values(*released.strokes[2].stream), shared);
}

// A disk that refuses the first stroke's bytes ends the encode when it is written, not
// after the last stroke, which is still being coded then, and nothing is left behind, not
// even the temporary.
TEST_F(CodecJobs, ADiskRefusingTheStrokesEndsTheEncodeAtOnceAndLeavesNothing)
{
    const std::vector<SCorpusSample> samples = {
        {1, {SIGNAL_NOISE, 14, 2, 200000, false, 0, 0, 1}},
        {2, {SIGNAL_NOISE, 14, 2, 200000, false, 0, 0, 2}},
        {3, {SIGNAL_NOISE, 14, 2, 200000, false, 0, 0, 3}},
    };
    SSampleSet set = MakeSampleSet(samples);
    // The last stroke's coder is held until the failed write has taken the temporary away,
    // however the threads are scheduled. The coders start before the temporary is made, and
    // it may come and go before the coder looks: only what the folder saw tells.
    const fs::path folder = m_folder.GetPath().ToStdString();
    const auto removals = std::make_shared<CRemovalWatch>(folder);
    set.strokes[2].stream = std::make_unique<CHeldSource>(*set.strokes[2].stream, [folder, removals] {
        return removals->Removed() && fs::is_empty(folder);
    });
    SEncodeOutcome outcome;
    {
        const CFileSizeLimit full(64 * 1024);
        outcome = EncodeFile(kVariant4, m_folder.Path("full.usmp"), set);
    }
    EXPECT_EQ(outcome.results, std::vector<int>{ENCODE_FAILED});
    // The last stroke was never reported done: the run ended when the first one was written.
    EXPECT_LT(outcome.progress.size(), samples.size());
    wxArrayString files;
    wxArrayString folders;
    Orsk::FileSystem::ListDir(m_folder.GetPath(), files, folders);
    EXPECT_TRUE(files.empty()) << files[0];
}

TEST_F(CodecJobs, CancelledEncodeGivesItsCodeAndKeepsWhatWasThere)
{
    const std::vector<SCorpusSample> samples = {
        {1, {SIGNAL_NOISE, 14, 2, 100000, false, 0, 0, 1}},
        {2, {SIGNAL_NOISE, 14, 2, 100000, false, 0, 0, 2}},
    };
    const auto cancelAtTheMap = [](const wxString& text, const std::function<void()>& cancel) {
        if (text.StartsWith("Build Map"))
            cancel();
    };
    for (bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "over an earlier file" : "new file");
        const wxString path = m_folder.Path(existed ? "earlier.usmp" : "new.usmp");
        std::vector<uint8_t> before;
        if (existed) {
            Encoded({{3, {SIGNAL_SINE, 14, 1, 300, false, 0, 0, 3}}}, "earlier.usmp");
            before = ReadSamplePayload(path);
        }
        SSampleSet set = MakeSampleSet(samples);
        const SEncodeOutcome outcome = EncodeFile(kVariant4, path, set, cancelAtTheMap);
        EXPECT_EQ(outcome.results, std::vector<int>{7});
        EXPECT_EQ(Orsk::FileSystem::FileExists(path), existed);
        EXPECT_EQ(ReadSamplePayload(path), before);
    }
}

// The file is written on a thread of its own while strokes are coded and after: a cancel
// that comes while a stroke is written, the first or the last, ends the run once, with its
// code, and leaves neither the file nor its temporary, nor harms a file that was there.
TEST_F(CodecJobs, ACancelWhileTheFileIsWrittenLeavesNothing)
{
    const std::vector<SCorpusSample> samples = {
        {1, {SIGNAL_NOISE, 14, 2, 60000, false, 0, 0, 1}},
        {2, {SIGNAL_SINE, 14, 1, 3000, true, 1000, 0, 2}},
        {3, {SIGNAL_NOISE, 14, 2, 60000, false, 0, 0, 3}},
    };
    const std::vector<uint8_t> earlier = [&] {
        Encoded({{3, {SIGNAL_SINE, 14, 1, 300, false, 0, 0, 3}}}, "earlier.usmp");
        return ReadSamplePayload(m_folder.Path("earlier.usmp"));
    }();
    for (int cancelAt : {1, 3}) {
        for (bool existed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "cancelled writing stroke " << cancelAt << (existed ? ", over a file" : ""));
            const wxString path = m_folder.Path(existed ? "earlier.usmp" : "new.usmp");
            std::atomic<int> written{0};
            const auto cancelAtTheStroke = [&](const wxString& text, const std::function<void()>& cancel) {
                if (text.StartsWith("Build Stroke") && ++written == cancelAt)
                    cancel();
            };
            SSampleSet set = MakeSampleSet(samples);
            const SEncodeOutcome outcome = EncodeFile(kVariant4, path, set, cancelAtTheStroke);
            EXPECT_EQ(outcome.results, std::vector<int>{ENCODE_CANCELLED});
            EXPECT_EQ(Orsk::FileSystem::FileExists(path), existed);
            if (existed) {
                EXPECT_EQ(ReadSamplePayload(path), earlier);
            }
            wxArrayString files;
            wxArrayString folders;
            Orsk::FileSystem::ListDir(m_folder.GetPath(), files, folders);
            EXPECT_EQ(files.size(), 1u) << files[files.size() - 1];
        }
    }
}

// A disk that fills up with the file's last bytes, written after every stroke was coded,
// fails the run and leaves nothing, not even the temporary.
TEST_F(CodecJobs, ADiskFullAtTheLastBytesLeavesNothing)
{
    const std::vector<SCorpusSample> samples = {
        {1, {SIGNAL_NOISE, 14, 2, 20000, false, 0, 0, 1}},
        {2, {SIGNAL_SINE, 14, 1, 3000, true, 1000, 0, 2}},
    };
    const size_t whole = ReadFile(Encoded(samples, "whole.usmp")).size();
    ASSERT_TRUE(Orsk::FileSystem::RemoveFile(m_folder.Path("whole.usmp")));
    SSampleSet set = MakeSampleSet(samples);
    SEncodeOutcome outcome;
    {
        const CFileSizeLimit full(whole - 1);
        outcome = EncodeFile(kVariant4, m_folder.Path("full.usmp"), set);
    }
    EXPECT_EQ(outcome.results, std::vector<int>{ENCODE_FAILED});
    wxArrayString files;
    wxArrayString folders;
    Orsk::FileSystem::ListDir(m_folder.GetPath(), files, folders);
    EXPECT_TRUE(files.empty()) << files[0];
}

TEST_F(CodecJobs, EncodeStatisticsDescribeTheFrames)
{
    SSampleSet set = MakeSampleSet(StandardCorpus());
    const SEncodeOutcome outcome = EncodeFile(kVariant4, m_folder.Path("stats.usmp"), set);
    ASSERT_EQ(outcome.results, std::vector<int>{0});
    const auto& statistics = outcome.statistics;
    EXPECT_GT(statistics.inputBytes, 0);
    EXPECT_GT(statistics.outputBytes, 0);
    EXPECT_GT(statistics.percent, 0.0);
    EXPECT_GT(statistics.maxRatio, statistics.minRatio);
    EXPECT_EQ(statistics.orderCount, 8);
    EXPECT_EQ(statistics.widthCount, 15);
    double orders = 0;
    double widths = 0;
    for (double share : statistics.orderShare)
        orders += share;
    for (double share : statistics.widthShare)
        widths += share;
    EXPECT_NEAR(orders, 100.0, 1e-6);
    EXPECT_NEAR(widths, 100.0, 1e-6);
}

TEST_F(CodecJobs, PeekReadsVariantAndHeaderFlag)
{
    SSampleSet flagged = MakeSampleSet({{1, {SIGNAL_SINE, 14, 1, 300, false, 0, 0, 1}}});
    flagged.file.m_common.SetFileFlag(true);
    const wxString withFlag = m_folder.Path("flag.usmp3");
    ASSERT_EQ(EncodeFile(SCodecFormat(3, 1, 2, 12), withFlag, flagged).results, std::vector<int>{0});
    const wxString plain = Encoded({{1, {SIGNAL_SINE, 14, 1, 300, false, 0, 0, 1}}});

    struct SCase {
        wxString path;
        SCodecFormat format;
        int flag;
    };
    const SCase cases[] = {
        {withFlag, SCodecFormat(3, 1, 2, 12), 1},
        {plain, kVariant4, 0},
        {m_folder.Write("text.usmp", "no sample file"), SCodecFormat(), 0},
        {m_folder.Path("missing.usmp"), SCodecFormat(), 0},
    };
    for (const SCase& c : cases) {
        const Util::CPeekBundle peek(c.path);
        EXPECT_EQ(peek.GetFormat(), c.format) << c.path;
        EXPECT_EQ(peek.GetHeaderFlag(), c.flag) << c.path;
    }
}

TEST_F(CodecJobs, AFileWithoutSamplesStillReportsOnce)
{
    SSampleSet empty = MakeSampleSet({});
    const wxString path = m_folder.Path("empty.usmp");
    EXPECT_EQ(EncodeFile(kVariant4, path, empty).results, std::vector<int>{0});
    const SDecodeOutcome decoded = DecodeFile(path);
    EXPECT_EQ(decoded.results, std::vector<int>{0});
    EXPECT_TRUE(decoded.strokes.empty());
}
