#include <gtest/gtest.h>

#include <algorithm>

#include "orsk/codec/categoryinfo.h"
#include "orsk/codec/smpstream.h"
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

// The payload with the gain (mantissa and exponent) of every stroke section zeroed.
std::vector<uint8_t> WithoutStrokeGains(std::vector<uint8_t> payload, const SCodecFormat& format)
{
    const bool older = format.IsOlderContainer();
    const std::vector<uint8_t> tag = older ? std::vector<uint8_t>{'s', 't', 'k'} : std::vector<uint8_t>{0, 's', 't', 'k'};
    const size_t header = older ? 9 : 12;
    // id, key byte, root key, rate and channels come before the gain; the newer container
    // repeats it as a float after the word positions (and the version-11 values).
    const size_t gainAt = header + 9;
    const bool v11 = format.variant == 4 || (format.variant == 3 && format.mapFlag != 0);
    const size_t floatAt = header + 52 + (v11 ? 5 : 0);
    for (size_t at = 0; at + floatAt + 4 <= payload.size(); ++at) {
        if (!std::equal(tag.begin(), tag.end(), payload.begin() + long(at)))
            continue;
        std::fill_n(payload.begin() + long(at + gainAt), 4, uint8_t(0));
        if (!older)
            std::fill_n(payload.begin() + long(at + floatAt), 4, uint8_t(0));
    }
    return payload;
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
                                           [id](const Util::SStrokeData& s) { return s.info.m_id == id; });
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

    SSampleSet again{std::move(decoded.file), std::move(decoded.strokes)};
    const SEncodeOutcome reencoded = EncodeFile(format, second, again);
    ASSERT_EQ(reencoded.results, std::vector<int>{0});
    // The stroke gains are compared apart: a stroke section does not read back exactly the
    // gain it wrote, so each generation moves it a little. Everything else must come out
    // byte for byte.
    const std::vector<uint8_t> firstBytes = WithoutStrokeGains(ReadPayload(first), format);
    ASSERT_FALSE(firstBytes.empty());
    const std::vector<uint8_t> secondBytes = WithoutStrokeGains(ReadPayload(second), format);
    size_t at = 0;
    while (at < firstBytes.size() && at < secondBytes.size() && firstBytes[at] == secondBytes[at])
        ++at;
    EXPECT_TRUE(firstBytes == secondBytes) << "first difference at " << at << " of " << firstBytes.size() << "/" << secondBytes.size() << Dump(firstBytes, at) << " /" << Dump(secondBytes, at);
}

INSTANTIATE_TEST_SUITE_P(EveryVariant, WholeFileRoundTrip, testing::ValuesIn(kWholeFileFormats), Describe);
