/*
 * Checks format detection by round trip: containers are built in memory, by a real encoder or
 * section by section, and their bytes go through DetectFormat, whose answer must equal the format
 * they were written under. Bytes that are no such container must give a default SCodecFormat. Each
 * detection also checks that the stream is left where it stood.
 */
#include <gtest/gtest.h>

#include "orsk/codec/binstreammemory.h"
#include "orsk/codec/codecfactory.h"
#include "orsk/codec/detectformat.h"
#include "orsk/codec/encodeoptions.h"
#include "orsk/codec/progress.h"
#include "orsk/codec/smpencode.h"
#include "orsk/codec/ud1/sectionmap.h"
#include "tests/orsk/codec/samplecorpus.h"
#include "tests/orsk/codec/sectionfixture.h"

using namespace Orsk::Codec;
using namespace Sorvel::Test;

namespace {

std::vector<uint8_t> EncodeInMemory(const SCodecFormat& format)
{
    SSampleSet set = MakeSampleSet({{1, {SIGNAL_SINE, 14, 1, 300, false, 0, 0, 1}}});
    CProgress progress;
    SEncodeOptions options;
    options.targetBits = 14;
    options.scaleMode = 2;
    auto encoder = CreateEncoder(format, options, progress);
    // The header and stroke calls get no output stream: the whole container reaches out through
    // EncodeTrailer, so that call comes last.
    encoder->EncodeHeader(set.file);
    encoder->EncodeStroke(set.strokes[0].info, *set.strokes[0].stream);
    CBinStreamMemory out;
    encoder->EncodeTrailer(out);
    return Content(out);
}

SCodecFormat Detect(const std::vector<uint8_t>& bytes, uint32_t at = 0)
{
    CBinStreamMemory stream;
    for (uint8_t byte : bytes)
        stream.WriteU8(byte);
    // Puts the reader at a chosen byte, since a caller may ask for the format midway through a
    // stream.
    stream.Seek(at);
    const SCodecFormat format = DetectFormat(stream);
    EXPECT_EQ(stream.Tell(), at);
    return format;
}

} // namespace

TEST(DetectFormat, RecognisesEveryVariantItWrites)
{
    const SCodecFormat cases[][2] = {
        {{1, 0, 1, 0}, {1, 0, 1, 0}},
        {{2, 0, 1, 0}, {2, 0, 1, 0}},
        {{3, 0, 2, 12}, {3, 0, 2, 12}},
        {{3, 1, 2, 12}, {3, 1, 2, 12}},
        {{4, 0, 2, 5}, {4, 0, 2, 5}},
        // A newer container of the first generation keeps its generation and revision.
        {{4, 0, 1, 3}, {4, 0, 1, 3}},
    };
    for (const auto& [written, expected] : cases) {
        SCOPED_TRACE(testing::Message() << "variant " << written.variant << " generation " << written.generation);
        // Starting from byte 17, detection must still look at the container's beginning.
        EXPECT_EQ(Detect(EncodeInMemory(written), 17), expected);
        // Compares addresses, not values: equal formats must share one parameter object that
        // outlives the temporary format.
        EXPECT_EQ(&expected.GetParams(), &Detect(EncodeInMemory(written)).GetParams());
    }
}

TEST(DetectFormat, RefusesWhatIsNoContainerOfItsVariants)
{
    // One byte changed in a complete container, so nothing else can cause the refusal.
    std::vector<uint8_t> usmp35 = EncodeInMemory({4, 0, 2, 5});
    usmp35[7] = 35;
    std::vector<uint8_t> uds9 = EncodeInMemory({2, 0, 1, 0});
    uds9[4] = 9;
    const std::vector<std::vector<uint8_t>> cases = {
        {},
        {'U', 'D', 'S'},
        {'U', 'S', 'M', 'P', 0, 0, 0, 40},
        {'U', 'S', 'M', 'P', 0, 0, 0, 40, 0, 0, 0, 4},
        {'M', 'B', 'I', 'N', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
        usmp35,
        uds9,
        // Variant 3 is recognised by its map section; a container without one is none.
        WriteContainer(SCodecFormat(3, 0, 2, 12), {}),
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(Detect(cases[i]), SCodecFormat()) << "case " << i;
}

TEST(DetectFormat, Variant3MapVersionSetsTheMapFlag)
{
    // Both containers hold the same map of an empty file, so the flag can come only from how the
    // format had it written.
    SSampleFile file;
    Orsk::Codec::UD1::CSectionMap map(file);
    EXPECT_EQ(Detect(WriteContainer(SCodecFormat(3, 0, 2, 12), {&map})), SCodecFormat(3, 0, 2, 12));
    EXPECT_EQ(Detect(WriteContainer(SCodecFormat(3, 1, 2, 12), {&map})), SCodecFormat(3, 1, 2, 12));
}
