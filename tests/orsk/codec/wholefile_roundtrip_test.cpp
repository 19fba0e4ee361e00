#include <gtest/gtest.h>

#include <algorithm>

#include "orsk/codec/categoryinfo.h"
#include "orsk/codec/smpstream.h"
#include "tavik/crc/crc32.h"
#include "tests/orsk/codec/codecjobs.h"
#include "tests/support/scratchfolder.h"

using namespace Orsk::Codec;
using namespace Sorvel::Test;

namespace {

class WholeFileRoundTrip : public testing::TestWithParam<SCodecFormat> {};

std::string Describe(const testing::TestParamInfo<SCodecFormat>& info)
{
    return "Variant" + std::to_string(info.param.variant) + "Map" + std::to_string(info.param.mapFlag);
}

// Stroke gains from well below to well above unity: the loudest need more than the
// mantissa's 24 bits at the exponent the values give them, and all are scaled to the
// loudest stroke on the first write.
void GiveGains(SSampleSet& set)
{
    const float gains[] = {-20.5f, 0.0f, 3.25f, 11.0f, 23.9f, -6.0f, 40.0f, 0.1f};
    for (size_t i = 0; i < set.strokes.size(); ++i)
        set.strokes[i].info.m_gainDb = gains[i % std::size(gains)];
}

std::vector<float> Gains(const SSampleSet& set)
{
    std::vector<float> gains;
    for (const File::SStrokeData& stroke : set.strokes)
        gains.push_back(stroke.info.m_gainDb);
    return gains;
}

std::string Dump(const std::vector<uint8_t>& b, size_t at)
{
    std::string out;
    for (size_t i = at > 16 ? at - 16 : 0; i < at + 8 && i < b.size(); ++i) {
        char buf[4];
        snprintf(buf, 4, " %02x", b[i]);
        out += buf;
    }
    return out;
}

} // namespace

// decode(encode(x)) is x brought to 14 bits, stroke by stroke in key-map order, and
// encoding what was decoded writes the same container again.
TEST_P(WholeFileRoundTrip, DecodedValuesAreTheSourceAt14BitsAndReencodeIsIdentical)
{
    const SCodecFormat format = GetParam();
    CScratchFolder folder;
    const wxString first = folder.Path("corpus.usmp");
    const wxString second = folder.Path("again.usmp");
    SSampleSet source = MakeSampleSet(StandardCorpus());
    GiveGains(source);
    // A decoded file records the variant it was read from; so does the corpus.
    source.file.m_common.SetFormatMarker(format.variant);

    const SEncodeOutcome encoded = EncodeFile(format, first, source);
    ASSERT_EQ(encoded.started, 0);
    ASSERT_EQ(encoded.results, std::vector<int>{0});

    SDecodeOutcome decoded = DecodeFile(first);
    ASSERT_EQ(decoded.started, 0);
    ASSERT_EQ(decoded.results, std::vector<int>{0});
    ASSERT_EQ(decoded.strokes.size(), source.strokes.size());
    ASSERT_EQ(decoded.file.m_map.m_entries.size(), source.strokes.size());
    for (size_t i = 0; i < decoded.strokes.size(); ++i) {
        // The results follow the decoded key map, whose order is the map section's own.
        const uint32_t id = decoded.file.m_map.m_entries[i].m_sampleId;
        SCOPED_TRACE(testing::Message() << "sample " << id);
        EXPECT_EQ(decoded.strokes[i].info.m_id, id);
        const auto original = std::find_if(source.strokes.begin(), source.strokes.end(),
                                           [id](const File::SStrokeData& s) { return s.info.m_id == id; });
        ASSERT_NE(original, source.strokes.end());
        const SSmpHeader& in = original->stream->GetHeader();
        const SSmpHeader& out = decoded.strokes[i].stream->GetHeader();
        EXPECT_EQ(decoded.strokes[i].info.m_loop, original->info.m_loop);
        EXPECT_EQ(out.channels, in.channels);
        EXPECT_EQ(out.rate, in.rate);
        EXPECT_EQ(out.bits, 14);
        EXPECT_TRUE(IsSourceAfterDrop(*original->stream, *decoded.strokes[i].stream));
    }
    ASSERT_TRUE(decoded.file.HasCategory() || format.variant == 1);
    if (format.variant != 1) {
        EXPECT_EQ(decoded.file.GetCategory()->m_category, 3);
    }
    // The newer containers end with a meta record, found behind the strokes.
    EXPECT_EQ(decoded.file.GetMeta() != nullptr, format.IsNewerContainer());

    SSampleSet again{std::move(decoded.file), std::move(decoded.strokes)};
    const SEncodeOutcome reencoded = EncodeFile(format, second, again);
    ASSERT_EQ(reencoded.results, std::vector<int>{0});
    // Byte for byte, the stroke gains included.
    const std::vector<uint8_t> firstBytes = ReadSamplePayload(first);
    ASSERT_FALSE(firstBytes.empty());
    const std::vector<uint8_t> secondBytes = ReadSamplePayload(second);
    size_t at = 0;
    while (at < firstBytes.size() && at < secondBytes.size() && firstBytes[at] == secondBytes[at])
        ++at;
    EXPECT_TRUE(firstBytes == secondBytes) << "first difference at " << at << " of " << firstBytes.size() << "/" << secondBytes.size() << Dump(firstBytes, at) << " /" << Dump(secondBytes, at);
}

// Every stroke's gain reads back as written, scaled to the loudest stroke by the first
// write only: from then on decoding and encoding again, ten times over, writes the first
// file again and reads the same gains.
TEST_P(WholeFileRoundTrip, GainsAndBytesStayAfterTheFirstWrite)
{
    const SCodecFormat format = GetParam();
    SSampleSet source = MakeSampleSet(StandardCorpus());
    GiveGains(source);
    source.file.m_common.SetFormatMarker(format.variant);
    const std::vector<uint8_t> first = EncodeSetInMemory(format, source);

    SSampleSet generation = DecodeSetInMemory(first, "corpus");
    const std::vector<float> gains = Gains(generation);
    for (size_t i = 0; i < gains.size(); ++i) {
        // Scaled by the loudest stroke, and by the drop to 14 bits of the 16-bit sources.
        const float written = source.strokes[i].info.m_gainDb;
        EXPECT_NE(gains[i], written) << i;
        EXPECT_NEAR(gains[i], written, 20.0) << i;
    }
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE(round);
        const std::vector<uint8_t> bytes = EncodeSetInMemory(format, generation);
        ASSERT_TRUE(bytes == first);
        generation = DecodeSetInMemory(bytes, "corpus");
        ASSERT_EQ(Gains(generation), gains);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryVariant, WholeFileRoundTrip, testing::ValuesIn(kWholeFileFormats), Describe);

// The corpus written in each variant, as a CRC-32 of the payload: work on the codec's
// speed must leave every byte it writes as it was.
TEST(WholeFileGolden, EveryVariantWritesTheSameBytesAsBefore)
{
    const struct {
        SCodecFormat format;
        uint32_t crc;
    } cases[] = {
        {kWholeFileFormats[0], 0x763A1E7D},
        {kWholeFileFormats[1], 0xD915F07E},
        {kWholeFileFormats[2], 0xBF438E36},
        {kWholeFileFormats[3], 0xC36EAE06},
        {kWholeFileFormats[4], 0x76F60243},
    };
    for (const auto& c : cases) {
        SSampleSet source = MakeSampleSet(StandardCorpus());
        GiveGains(source);
        const std::vector<uint8_t> bytes = EncodeSetInMemory(c.format, source);
        Tavik::CRC::CCRC32X crc;
        crc.Update(bytes.data(), bytes.size());
        EXPECT_EQ(crc.GetValue(), c.crc) << std::hex << "variant " << c.format.variant << " map " << c.format.mapFlag;
    }
}
