/*
 * Checks how codec sections are framed, found and validated, together with the descriptor table
 * behind their tags and versions and the number and name encodings used in their bodies.
 * CContainer builds byte images by running Open, the body bytes and Close through the framing, and
 * Seek and Find read such images back through a fresh framing. Older containers use 9-byte section
 * headers and pad bodies to multiples of 3, newer ones use 12-byte headers and multiples of 4, and
 * the expected offsets follow from that. Some tests patch finished bytes to get lengths that the
 * walk has to correct or stop at.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <wx/string.h>

#include "orsk/codec/binstreammemory.h"
#include "orsk/codec/binstreamref.h"
#include "orsk/codec/codecformat.h"
#include "orsk/codec/internal/codecparams.h"
#include "orsk/codec/ud1/sectiondescriptor.h"
#include "orsk/codec/ud1/sectionframing.h"
#include "orsk/codec/ud1/sectionvalues.h"
#include "tests/orsk/codec/sectionfixture.h"

using namespace Orsk::Codec;
using namespace Orsk::Codec::UD1;

namespace {

using Sorvel::Test::Content;
using Sorvel::Test::kVariant1;
using Sorvel::Test::kVariant2;
using Sorvel::Test::kVariant3;
using Sorvel::Test::kVariant4;
// Default-constructed, so it selects no variant; the walk must answer SECTION_NOT_FOUND for it
// even on well-formed bytes.
const SCodecFormat kUnknown;

// Sections written one after another through the framing under test.
class CContainer {
public:
    explicit CContainer(const SCodecFormat& format) : m_format(format), m_framing(format, format.GetParams(), m_out) {}

    // Appends one framed section and returns the container, so chained calls give the sections in
    // file order. An expectedLength of -1 means the body has no fixed size; the container headers
    // pass 0 or 4.
    CContainer& Section(uint32_t tag, uint32_t version, std::vector<uint8_t> body, int32_t expectedLength = -1)
    {
        m_framing.Open({tag, version, expectedLength});
        for (uint8_t byte : body)
            m_out.WriteU8(byte);
        // Close pads the body with zeros and patches the length into the header, so it has to
        // follow the last body byte and precede the next Open.
        m_framing.Close();
        return *this;
    }
    std::vector<uint8_t> Bytes() { return Content(m_out); }

private:
    SCodecFormat m_format;
    CBinStreamMemory m_out;
    // Must stay declared after m_out: members are constructed in declaration order, and the
    // framing is bound to that stream.
    CSectionFraming m_framing;
};

struct SFound {
    ESectionResult result;
    SSectionHeader header;
    uint32_t bodyStart;
};

// Walks the chain by tag alone, without checking version or length. OpenFirst has to succeed
// before SeekSection can step on from the container header; if it fails, its result is returned.
// Header and body start describe the wanted section only when the result is SECTION_READ.
SFound Seek(const SCodecFormat& format, const std::vector<uint8_t>& bytes, uint32_t tag)
{
    Util::CBinStreamRef in(bytes.data(), uint32_t(bytes.size()));
    CSectionFraming framing(format, format.GetParams(), in);
    ESectionResult result = framing.OpenFirst();
    if (result == SECTION_READ)
        result = framing.SeekSection(tag);
    return {result, framing.GetHeader(), framing.GetBodyStart()};
}

// Goes through the framing's own Find, which also compares version and expected length. Stream and
// framing are new for each call, so no check depends on where an earlier one stopped.
ESectionResult Find(const SCodecFormat& format, const std::vector<uint8_t>& bytes, const SSectionDescriptor& descriptor)
{
    Util::CBinStreamRef in(bytes.data(), uint32_t(bytes.size()));
    return CSectionFraming(format, format.GetParams(), in).Find(descriptor);
}

} // namespace

TEST(SectionDescriptors, OneTableOfFortyEightWithTheirTags)
{
    std::map<uint32_t, int> perTag;
    for (const SSectionDescriptor& descriptor : kSectionDescriptors)
        ++perTag[descriptor.tag];
    // The counts add up to 48: 2 + 3 + 4 + 13 + 4 + 1 + 15 + 5 + 1. A descriptor added to or
    // dropped from the table has to be reflected here.
    const std::map<uint32_t, int> expected = {
        {MakeTag("UDS"), 2}, {MakeTag("USMP"), 3}, {MakeTag("hdr"), 4}, {MakeTag("map"), 13}, {MakeTag("stk"), 4},
        {MakeTag("par"), 1}, {MakeTag("sty"), 15}, {MakeTag("cat"), 5}, {MakeTag("meta"), 1},
    };
    EXPECT_EQ(perTag, expected);
    // Characters are packed with the last one in the lowest byte, so a three-letter tag leaves the
    // top byte 0, while a four-letter one such as USMP fills it.
    EXPECT_EQ(MakeTag("cat"), 0x00636174u);
    EXPECT_EQ(MakeTag("hdr"), 0x686472u);
    EXPECT_EQ(MakeTag("USMP") >> 24, uint32_t('U'));
    const auto withLength = std::count_if(kSectionDescriptors.begin(), kSectionDescriptors.end(),
                                          [](const SSectionDescriptor& d) { return d.expectedLength != -1; });
    EXPECT_EQ(withLength, 5);
}

TEST(SectionDescriptors, EachVariantUsesItsOwnVersions)
{
    // Also variant 3, but its other numbers select newer sections: map 14 instead of 12, and stk
    // 11 instead of 10.
    const SCodecFormat variant3Later(3, 1, 2, 12);
    const struct {
        ESectionKind kind;
        const SCodecFormat* format;
        const char* tag;
        uint32_t version;
        int32_t expectedLength;
    } cases[] = {
        {SECTION_CONTAINER_HEADER, &kVariant1, "UDS", 8, 0},   {SECTION_CONTAINER_HEADER, &kVariant2, "UDS", 11, 0},
        {SECTION_CONTAINER_HEADER, &kVariant3, "USMP", 30, 4}, {SECTION_CONTAINER_HEADER, &kVariant4, "USMP", 40, 4},
        {SECTION_COMMON, &kVariant1, "hdr", 8, -1},            {SECTION_COMMON, &kVariant4, "hdr", 11, -1},
        {SECTION_CATEGORY, &kVariant1, "cat", 4, -1},          {SECTION_CATEGORY, &kVariant2, "cat", 5, -1},
        {SECTION_CATEGORY, &kVariant4, "cat", 7, -1},          {SECTION_MAP, &kVariant1, "map", 9, -1},
        {SECTION_MAP, &kVariant2, "map", 10, -1},              {SECTION_MAP, &kVariant3, "map", 12, -1},
        {SECTION_MAP, &variant3Later, "map", 14, -1},          {SECTION_MAP, &kVariant4, "map", 21, -1},
        {SECTION_PRESET, &kVariant2, "sty", 5, -1},            {SECTION_PRESET, &kVariant3, "sty", 7, -1},
        {SECTION_PRESET, &kVariant4, "sty", 17, -1},           {SECTION_PROGRAM, &kVariant1, "par", 9, -1},
        {SECTION_STROKE, &kVariant1, "stk", 8, -1},            {SECTION_STROKE, &kVariant2, "stk", 9, -1},
        {SECTION_STROKE, &kVariant3, "stk", 10, -1},           {SECTION_STROKE, &variant3Later, "stk", 11, -1},
        {SECTION_STROKE, &kVariant4, "stk", 11, -1},           {SECTION_META, &kVariant3, "meta", 1, -1},
    };
    for (const auto& row : cases) {
        const auto descriptor = SelectDescriptor(row.kind, *row.format);
        ASSERT_TRUE(descriptor) << row.tag << " " << row.version;
        EXPECT_EQ(*descriptor, (SSectionDescriptor{MakeTag(row.tag), row.version, row.expectedLength}))
            << row.tag << " " << row.version;
    }
    // No descriptor is an ordinary outcome: variant 3 has no par section, and a default format has
    // no sections to choose from.
    EXPECT_FALSE(SelectDescriptor(SECTION_PROGRAM, kVariant3));
    EXPECT_FALSE(SelectDescriptor(SECTION_COMMON, SCodecFormat()));
}

TEST(SectionFraming, ContainerHeadersAtOffsetZero)
{
    CContainer newer(kVariant3);
    newer.Section(MakeTag("USMP"), 30, {0x00, 0x02, 0x00, 0x0C}, 4);
    EXPECT_EQ(newer.Bytes(), (std::vector<uint8_t>{'U', 'S', 'M', 'P', 0, 0, 0, 0x1E, 0, 0, 0, 4, 0, 2, 0, 0x0C}));

    // Nine header bytes and an empty body are already a multiple of three.
    CContainer older(kVariant1);
    older.Section(MakeTag("UDS"), 8, {}, 0);
    EXPECT_EQ(older.Bytes(), (std::vector<uint8_t>{'U', 'D', 'S', 0, 8, 0, 0, 0, 0}));
}

TEST(SectionFraming, BodiesArePaddedAndTheLengthPatched)
{
    const struct {
        const SCodecFormat* format;
        size_t body;
        uint32_t length;
    } cases[] = {
        {&kVariant3, 5, 8}, {&kVariant3, 8, 8}, {&kVariant3, 0, 0},
        {&kVariant2, 5, 6}, {&kVariant2, 6, 6}, {&kVariant1, 1, 3},
    };
    for (const auto& row : cases) {
        CContainer container(*row.format);
        container.Section(MakeTag("hdr"), 9, std::vector<uint8_t>(row.body, 0xAB));
        const std::vector<uint8_t> bytes = container.Bytes();
        const size_t header = row.format->IsOlderContainer() ? 9 : 12;
        ASSERT_EQ(bytes.size(), header + row.length) << row.format->variant << "/" << row.body;
        // The length is big-endian and fills the last four header bytes in both layouts, which is
        // why it can be addressed backwards from the header's end.
        const uint32_t stored = uint32_t(bytes[header - 4]) << 24 | uint32_t(bytes[header - 3]) << 16 |
                                uint32_t(bytes[header - 2]) << 8 | bytes[header - 1];
        EXPECT_EQ(stored, row.length);
        EXPECT_TRUE(std::all_of(bytes.begin() + long(header + row.body), bytes.end(), [](uint8_t b) { return b == 0; }));
    }
}

TEST(SectionFraming, SectionsAreFoundInAnyOrderAndChecked)
{
    CContainer container(kVariant4);
    // The zzz section is one no descriptor names, so the walk has to step over it by its length.
    // Its 3 body bytes are padded to 4, which makes it 16 bytes long and puts the first stk header
    // at offset 32 and its body at 44.
    container.Section(MakeTag("USMP"), 40, {0, 2, 0, 5}, 4)
        .Section(MakeTag("zzz"), 1, {1, 2, 3})
        .Section(MakeTag("stk"), 11, {0, 0, 0, 7})
        .Section(MakeTag("hdr"), 11, std::vector<uint8_t>(109, 1))
        .Section(MakeTag("stk"), 11, {0, 0, 0, 9});
    const std::vector<uint8_t> bytes = container.Bytes();

    const SFound hdr = Seek(kVariant4, bytes, MakeTag("hdr"));
    EXPECT_EQ(hdr.result, SECTION_READ);
    // 109 body bytes are padded to 112, the next multiple of 4, and the stored length includes the
    // padding.
    EXPECT_EQ(hdr.header.length, 112u);
    // A tag that occurs twice is found first where it first occurs.
    const SFound stroke = Seek(kVariant4, bytes, MakeTag("stk"));
    EXPECT_EQ(stroke.result, SECTION_READ);
    EXPECT_EQ(stroke.bodyStart, 16u + 16u + 12u);
    // The container header itself is never matched by the walk.
    EXPECT_EQ(Seek(kVariant4, bytes, MakeTag("USMP")).result, SECTION_NOT_FOUND);
    EXPECT_EQ(Seek(kVariant4, bytes, MakeTag("map")).result, SECTION_NOT_FOUND);

    EXPECT_EQ(Find(kVariant4, bytes, {MakeTag("hdr"), 11, -1}), SECTION_READ);
    // A section with the right tag but the wrong version or length gets its own result, distinct
    // from SECTION_NOT_FOUND.
    EXPECT_EQ(Find(kVariant4, bytes, {MakeTag("hdr"), 10, -1}), SECTION_VERSION_MISMATCH);
    EXPECT_EQ(Find(kVariant4, bytes, {MakeTag("stk"), 11, 8}), SECTION_LENGTH_MISMATCH);
    EXPECT_EQ(Find(kVariant4, bytes, {MakeTag("stk"), 11, 4}), SECTION_READ);
    EXPECT_EQ(Find(kVariant4, bytes, {MakeTag("meta"), 1, -1}), SECTION_NOT_FOUND);
}

TEST(SectionFraming, OldMapLengthsAreCorrectedWhereverTheWalkMeetsThem)
{
    // A variant-1 map of version 8 with two entries: its length field counts 6 bytes more
    // than its body has.
    std::vector<uint8_t> body(786 + 2 * 9, 0);
    body[785] = 2; // the entry count, at body offset 783
    CContainer container(kVariant1);
    container.Section(MakeTag("UDS"), 8, {}, 0).Section(MakeTag("map"), 8, body).Section(MakeTag("stk"), 8, {0, 0, 1});
    std::vector<uint8_t> bytes = container.Bytes();
    // The empty UDS section takes 9 bytes, and the map's 3-byte tag and 2-byte version come before
    // its length.
    const size_t lengthField = 9 + 5;
    // Two low bytes are enough, because 804 grows to just 810 and the upper half stays 0. The 6
    // comes from 3 surplus bytes for each of the two entries.
    const uint32_t stored = uint32_t(bytes[lengthField + 2]) << 8 | bytes[lengthField + 3];
    const uint32_t inflated = stored + 6;
    bytes[lengthField + 2] = uint8_t(inflated >> 8);
    bytes[lengthField + 3] = uint8_t(inflated);

    EXPECT_EQ(Seek(kVariant1, bytes, MakeTag("stk")).result, SECTION_READ);
    EXPECT_EQ(Seek(kVariant1, bytes, MakeTag("map")).result, SECTION_READ);
    // Variant 2 knows no such correction: the inflated length leads past the stroke.
    EXPECT_EQ(Seek(kVariant2, bytes, MakeTag("stk")).result, SECTION_NOT_FOUND);
}

TEST(SectionFraming, CorruptChainsEndTheWalk)
{
    CContainer container(kVariant3);
    container.Section(MakeTag("USMP"), 30, {0, 2, 0, 12}, 4).Section(MakeTag("hdr"), 10, {1, 2, 3, 4});
    const std::vector<uint8_t> good = container.Bytes();
    // The length field of the section after the container header.
    auto withLength = [&good](uint32_t length) {
        std::vector<uint8_t> bytes = good;
        const std::vector<uint8_t> field = {uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8),
                                            uint8_t(length)};
        // Offset 24 is the 16-byte container section plus the 4-byte tag and 4-byte version of
        // hdr.
        std::copy(field.begin(), field.end(), bytes.begin() + 24);
        return bytes;
    };

    // A variant-1 map whose correction exceeds its length would lead backwards.
    std::vector<uint8_t> mapBody(786, 0);
    // Sets the top byte of the big-endian count, giving 0xFF0000 entries. At 3 bytes each the
    // correction is far larger than the 786-byte body.
    mapBody[783] = 0xFF;
    CContainer backwards(kVariant1);
    backwards.Section(MakeTag("UDS"), 8, {}, 0).Section(MakeTag("map"), 8, mapBody).Section(MakeTag("stk"), 8, {});
    // A variant-1 map too short to hold its entry count.
    CContainer shortMap(kVariant1);
    shortMap.Section(MakeTag("UDS"), 8, {}, 0).Section(MakeTag("map"), 8, {1, 2, 3}).Section(MakeTag("stk"), 8, {});

    // The hdr body starts at 28. Added in 32 bits, 0xFFFFFFF4 leads back to 16, the same header
    // again, so a walk without a range check would never end; 0xFFFFFFFF leads to 27. The two map
    // rows do have a stroke section after the map, so SECTION_NOT_FOUND there shows that the walk
    // stopped at the map instead of using its uncorrected length.
    const struct {
        const char* name;
        const SCodecFormat* format;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"length of all bits set", &kVariant3, withLength(0xFFFFFFFF)},
        {"length that wraps to the header", &kVariant3, withLength(0xFFFFFFF4)},
        {"length to the stream's end", &kVariant3, withLength(uint32_t(good.size() - 28))},
        {"header cut short", &kVariant3, std::vector<uint8_t>(good.begin(), good.end() - 10)},
        {"no first header", &kVariant3, {'U', 'S', 'M'}},
        {"empty stream", &kVariant3, {}},
        {"map correction below zero", &kVariant1, backwards.Bytes()},
        {"map too short for its count", &kVariant1, shortMap.Bytes()},
        {"unknown variant", &kUnknown, good},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(Seek(*row.format, row.bytes, MakeTag("stk")).result, SECTION_NOT_FOUND) << row.name;
    }
}

TEST(SectionFraming, SkipsToAlignmentAndKnowsWhatIsLeft)
{
    CContainer container(kVariant2);
    container.Section(MakeTag("UDS"), 11, {}, 0).Section(MakeTag("cat"), 5, {1, 2, 3, 4}).Section(MakeTag("hdr"), 9, {7});
    const std::vector<uint8_t> bytes = container.Bytes();
    Util::CBinStreamRef in(bytes.data(), uint32_t(bytes.size()));
    CSectionFraming framing(kVariant2, kVariant2.GetParams(), in);
    ASSERT_EQ(framing.Find({MakeTag("cat"), 5, -1}), SECTION_READ);
    EXPECT_EQ(framing.GetBodyStart(), 18u);
    // The four body bytes count as 6, since the padding belongs to the section.
    EXPECT_EQ(framing.BytesLeftInSection(), 6u);
    in.ReadU8();
    EXPECT_EQ(framing.BytesLeftInSection(), 5u);
    // From 19 the next step of 3 is 21. The second call must not move, because the position is
    // already aligned.
    framing.SkipToAlignment();
    EXPECT_EQ(in.Tell(), 21u);
    framing.SkipToAlignment();
    EXPECT_EQ(in.Tell(), 21u);
    in.Seek(0);
    // A position before the body start yields 0, not a difference wrapped around to a huge
    // unsigned number.
    EXPECT_EQ(framing.BytesLeftInSection(), 0u);
}

TEST(SectionValues, SignedFloatAndNarrowValues)
{
    CBinStreamMemory stream;
    // The lowest signed 24-bit value. Only the low three bytes are stored, so the reader has to
    // extend the sign: FF FC 18 must come back as -1000, not as 16776216.
    stream.WriteU24BE(uint32_t(-8388608));
    stream.WriteU24BE(uint32_t(-1000));
    WriteFloatBE(stream, -2.5f);
    EXPECT_EQ(Content(stream), (std::vector<uint8_t>{0x80, 0, 0, 0xFF, 0xFC, 0x18, 0xC0, 0x20, 0, 0}));
    stream.Seek(0);
    EXPECT_EQ(ReadS24BE(stream), -8388608);
    EXPECT_EQ(ReadS24BE(stream), -1000);
    EXPECT_EQ(ReadFloatBE(stream), -2.5f);
}

TEST(SectionValues, NameFieldsAreThirtyThreeBytes)
{
    // Names are UTF-8: a character of several bytes is one "_" and counts once toward the 32.
    const struct {
        std::string text;
        std::string stored; // the first bytes; zeros follow up to 33
        std::string read;
    } cases[] = {
        {"", "", ""},
        {std::string(40, 'x'), std::string(32, 'x'), std::string(32, 'x')},
        {"Bl\xC3\xBCt", "Bl_t", "Bl_t"},
        {"\xE2\x82\xAC" + std::string(31, 'x') + "yz", "_" + std::string(31, 'x'), "_" + std::string(31, 'x')},
        {"Grand Piano", "Grand Piano", "Grand Piano"},
    };
    for (const auto& row : cases) {
        CBinStreamMemory stream;
        // At most 32 characters are stored, so the 33rd byte remains 0 even for the 40-letter
        // name. The cut is made by characters, not bytes: the three-byte sign still leaves room
        // for 31 letters.
        WriteName33(stream, row.text);
        std::vector<uint8_t> expected(33, 0);
        std::copy(row.stored.begin(), row.stored.end(), expected.begin());
        EXPECT_EQ(Content(stream), expected) << row.text;
        stream.Seek(0);
        EXPECT_EQ(ReadName33(stream), row.read);
        EXPECT_EQ(stream.Tell(), 33u);
    }

    // Read back, the field is 8-bit text of up to 32 characters.
    CBinStreamMemory stream;
    for (int i = 0; i < 33; ++i)
        stream.WriteU8(i == 1 ? 0xE9 : 'a');
    stream.Seek(0);
    // The lone byte 0xE9 becomes the two UTF-8 bytes C3 A9, and the 33rd byte is dropped although
    // it is not zero.
    EXPECT_EQ(ReadName33(stream), "a\xC3\xA9" + std::string(30, 'a'));
}
