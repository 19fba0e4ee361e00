#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <wx/filefn.h>

#include "orsk/codec/encoderesult.h"
#include "orsk/codec/internal/smpstreammemory.h"
#include "orsk/codec/smpstream.h"
#include "orsk/filesystem/filesystem.h"
#include "tests/orsk/codec/codecjobs.h"
#include "tests/orsk/codec/samplecorpus.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/scratchfolder.h"

using namespace Orsk::Codec;
using namespace Sorvel::Test;

namespace {

// A stroke long enough to be coded by several threads, whose content changes every few
// thousand frames (tones of rising pitch, noise of several loudnesses, silence), so that the
// frames' orders and widths change often and pieces begin anywhere among them. 16 bits, so
// that the reader shifts the values down.
std::unique_ptr<CSmpStreamMemory> ChangingStroke(int32_t channels, int32_t frames, bool looped)
{
    auto stream = std::make_unique<CSmpStreamMemory>();
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    int32_t peak = 0;
    for (int32_t frame = 0; frame < frames; ++frame) {
        const int32_t part = frame / 3001 % 5;
        for (int32_t channel = 0; channel < channels; ++channel) {
            double value = 0.0;
            if (part == 0 || part == 3)
                value = 30000.0 * std::sin(frame * (0.002 + 0.0001 * (frame / 3001 % 40)) * (1 + channel));
            else if (part == 1)
                value = 30000.0 * unit(random);
            else if (part == 4)
                value = 300.0 * unit(random) + 8000.0 * std::sin(frame * 0.05);
            const auto rounded = int32_t(std::lround(value));
            stream->Push(rounded);
            if (std::abs(rounded) > std::abs(peak))
                peak = rounded;
        }
    }
    SSmpHeader header;
    header.rate = 44100;
    header.channels = channels;
    header.bits = 16;
    header.end = frames * channels;
    header.loopStart = looped ? (frames - 12345) * channels : header.end;
    header.firstEnd = looped ? 50000 * channels : 0;
    header.level = peak;
    header.peak = peak;
    stream->SetHeader(header);
    return stream;
}

std::vector<int32_t> StrokeValues(const CSmpStream& stream)
{
    std::vector<int32_t> values(stream.GetSize());
    stream.ReadAt(values.data(), uint32_t(values.size()), 0);
    return values;
}

// The same values held in 16 bits, as a sample decoded from a file is.
std::unique_ptr<CSmpStreamMemory> HeldNarrow(const CSmpStreamMemory& wide)
{
    auto narrow = std::make_unique<CSmpStreamMemory>();
    narrow->HoldNarrow(nullptr);
    const std::vector<int32_t> values = StrokeValues(wide);
    std::copy(values.begin(), values.end(), narrow->GrowNarrow(uint32_t(values.size())));
    narrow->SetHeader(wide.GetHeader());
    return narrow;
}

SSampleSet LongSet(int32_t channels, bool looped, bool narrow = false)
{
    SSampleSet set = MakeSampleSet({{1, SStrokeSpec{SIGNAL_SILENCE, 16, channels, 8, false, 0, 0, 1}}});
    set.strokes[0].info.m_loop = looped;
    auto stream = ChangingStroke(channels, channels == 2 ? 700'000 : 1'300'000, looped);
    set.strokes[0].stream = narrow ? HeldNarrow(*stream) : std::move(stream);
    return set;
}

// The file decodes to the source on one thread, and to the same values and header on 2
// and 4.
void DecodesAlikeOnEveryThreadCount(const wxString& path, int32_t channels, bool looped)
{
    const SDecodeOutcome alone = DecodeFile(path, 1);
    ASSERT_EQ(alone.results, std::vector<int>{0});
    ASSERT_EQ(alone.strokes.size(), 1u);
    const SSampleSet source = LongSet(channels, looped);
    EXPECT_TRUE(IsSourceAfterDrop(*source.strokes[0].stream, *alone.strokes[0].stream));
    const std::vector<int32_t> expected = StrokeValues(*alone.strokes[0].stream);
    const SSmpHeader& header = alone.strokes[0].stream->GetHeader();
    for (const int threads : {2, 4}) {
        const SDecodeOutcome decoded = DecodeFile(path, threads);
        ASSERT_EQ(decoded.results, std::vector<int>{0}) << threads << " threads";
        ASSERT_EQ(decoded.strokes.size(), 1u);
        const std::vector<int32_t> values = StrokeValues(*decoded.strokes[0].stream);
        const auto differ = std::mismatch(values.begin(), values.end(), expected.begin(), expected.end());
        EXPECT_TRUE(values == expected) << threads << " threads: first value apart at "
                                        << (differ.first - values.begin()) << " of " << expected.size();
        const SSmpHeader& got = decoded.strokes[0].stream->GetHeader();
        EXPECT_EQ(got.end, header.end);
        EXPECT_EQ(got.loopStart, header.loopStart);
        EXPECT_EQ(got.firstEnd, header.firstEnd);
        EXPECT_EQ(got.peak, header.peak);
    }
}

} // namespace

// One long stroke is coded by as many threads as the encode may use, in pieces that start
// anywhere among its frames; the file must be the same byte for byte whatever the count, in
// every variant (3- and 4-byte words, words per channel), looped or not, held in 32 bits
// or in 16 as a decoded sample is, and decode to the source, alike on every thread count.
TEST(LongStroke, TheFileIsTheSameWhateverTheThreadCount)
{
    CScratchFolder folder;
    const struct {
        int32_t channels;
        bool looped;
        bool narrow;
    } shapes[] = {{2, true, false}, {1, false, false}, {2, false, true}};
    for (const SCodecFormat& format : kWholeFileFormats) {
        for (const auto& shape : shapes) {
            SCOPED_TRACE(testing::Message() << "variant " << format.variant << " map " << format.mapFlag << ", "
                                            << shape.channels << " channels" << (shape.looped ? ", looped" : "")
                                            << (shape.narrow ? ", in 16 bits" : ""));
            std::vector<uint8_t> first;
            for (const int threads : {1, 2, 4}) {
                SSampleSet set = LongSet(shape.channels, shape.looped, shape.narrow);
                const wxString path = folder.Path(wxString::Format("long-%d.usmp", threads));
                ASSERT_EQ(EncodeFile(format, path, set, {}, threads).results, std::vector<int>{0})
                    << threads << " threads";
                const std::vector<uint8_t> bytes = ReadSamplePayload(path);
                ASSERT_FALSE(bytes.empty());
                if (first.empty()) {
                    first = bytes;
                    DecodesAlikeOnEveryThreadCount(path, shape.channels, shape.looped);
                    continue;
                }
                ASSERT_EQ(bytes.size(), first.size()) << threads << " threads";
                const auto differ = std::mismatch(bytes.begin(), bytes.end(), first.begin());
                EXPECT_TRUE(differ.first == bytes.end())
                    << threads << " threads: first difference at byte " << (differ.first - bytes.begin()) << " of "
                    << bytes.size();
            }
        }
    }
}

// A cancel while the threads code pieces of the one stroke ends the encode as cancelled,
// once, with no file left behind.
TEST(LongStroke, ACancelWhileThePiecesAreCodedLeavesNoFile)
{
    CScratchFolder folder;
    const wxString path = folder.Path("cancelled.usmp");
    SSampleSet set = LongSet(2, true);
    // The segments are checked once the blocks are planned and before the frames are written.
    const auto cancelAtTheFirstCheck = [](const wxString& text, const std::function<void()>& cancel) {
        if (text.Contains("Segment"))
            cancel();
    };
    const SEncodeOutcome outcome = EncodeFile(SCodecFormat(4, 0, 2, 5), path, set, cancelAtTheFirstCheck, 4);
    EXPECT_EQ(outcome.results, std::vector<int>{7});
    EXPECT_FALSE(wxFileExists(path));
}

// The long stroke's section goes to the file while its chunks are still packed: a cancel
// heard as the section begins, or a disk that fills up halfway through the stroke's bytes,
// ends the encode once with its code, leaves the file that was at the path as it was, and
// leaves no temporary beside it.
TEST(LongStroke, AStrokeStoppedWhileItsSectionIsWrittenLeavesTheEarlierFile)
{
    CScratchFolder folder;
    const wxString path = folder.Path("long.usmp");
    const SCodecFormat format(4, 0, 2, 5);
    SSampleSet whole = LongSet(2, true);
    ASSERT_EQ(EncodeFile(format, path, whole, {}, 4).results, std::vector<int>{ENCODE_SUCCESS});
    const std::string complete = ReadFile(path);
    SSampleSet earlier = MakeSampleSet({{3, SStrokeSpec{SIGNAL_SINE, 14, 1, 300, false, 0, 0, 3}}});
    ASSERT_EQ(EncodeFile(format, path, earlier).results, std::vector<int>{ENCODE_SUCCESS});
    const std::string before = ReadFile(path);

    const auto cancelAtTheStroke = [](const wxString& text, const std::function<void()>& cancel) {
        if (text.StartsWith("Build Stroke"))
            cancel();
    };
    const struct {
        const char* name;
        std::function<void(const wxString&, const std::function<void()>&)> onLog;
        rlim_t sizeLimit;
        int result;
    } cases[] = {
        {"cancelled as the section begins", cancelAtTheStroke, RLIM_INFINITY, ENCODE_CANCELLED},
        {"disk full halfway through the stroke", {}, rlim_t(complete.size() / 2), ENCODE_FAILED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SSampleSet set = LongSet(2, true);
        SEncodeOutcome outcome;
        {
            const CFileSizeLimit limit(c.sizeLimit);
            outcome = EncodeFile(format, path, set, c.onLog, 4);
        }
        EXPECT_EQ(outcome.results, std::vector<int>{c.result});
        EXPECT_EQ(ReadFile(path), before);
        wxArrayString files;
        wxArrayString folders;
        Orsk::FileSystem::ListDir(folder.GetPath(), files, folders);
        EXPECT_EQ(files.size(), 1u) << files[files.size() - 1];
    }
}
