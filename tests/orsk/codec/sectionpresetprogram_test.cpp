/*
 * Checks that a preset and a program survive being written into a container and read back, and how
 * missing, foreign or overlong sections are reported. Helpers fill one SSampleFile, send it
 * through a section writer and WriteContainer, and read the bytes into a second SSampleFile, so
 * nothing but the bytes passes between the two sides. A layout stores one form of the preset and
 * the reader derives the others, so the expected results are built with the library's own
 * conversions. Where the writer would not produce the wanted bytes, a test frames the section by
 * hand, in the order container, Open, body, Close.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "orsk/codec/internal/presetforms.h"
#include "orsk/codec/internal/presetinfo.h"
#include "orsk/codec/internal/programinfo.h"
#include "orsk/codec/samplefile.h"
#include "orsk/codec/smpencode.h"
#include "orsk/codec/ud1/presetv4body.h"
#include "orsk/codec/ud1/sectiondescriptor.h"
#include "orsk/codec/ud1/sectionframing.h"
#include "orsk/codec/ud1/sectionpreset.h"
#include "orsk/codec/ud1/sectionprogram.h"
#include "tests/orsk/codec/sectionfixture.h"

using namespace Orsk::Codec;
using namespace Orsk::Codec::UD1;
using namespace Sorvel::Test;

namespace {

// The compact, full and variant-4 forms get unrelated values instead of being converted from one
// another. After a round trip the values therefore show which form the layout stored and which
// ones were derived.
SPresetInfo SamplePreset()
{
    SPresetInfo preset;
    preset.m_compact = {2, 3, 4, 1, 2, 1, 7, 8, 9};
    for (size_t i = 0; i < preset.m_full.size(); ++i)
        preset.m_full[i] = int32_t(i * 10);
    for (size_t i = 0; i < 24; ++i)
        preset.m_v4[i] = int32_t(200 + i);
    SPresetV4& v4 = preset.m_v4;
    v4.m_extA = 1, v4.m_extB = 2, v4.m_extC = 3, v4.m_extD = 4;
    for (size_t i = 0; i < v4.m_tab.size(); ++i)
        v4.m_tab[i] = int32_t(255 - i);
    // Holds -1 and both ends of the int32 range, so a word that lost its sign or its top bit would
    // not compare equal.
    v4.m_words = {{{1, 2, 3}, {-1, 0x7FFFFFFF, 6}, {7, 8, int32_t(0x80000000)}}};
    v4.m_bytesA = {1, 2, 3};
    v4.m_bytesB = {4, 5, 6};
    v4.m_bytesC = {7, 8, 255};
    v4.m_flagA = true;
    v4.m_extE = 9;
    v4.m_flagB = true;
    v4.m_flagC = true;
    v4.m_tail = {{{10, 11, 12}, {13, 14, 15}, {16, 17, 18}}};
    return preset;
}

struct SPresetRead {
    ESectionResult result;
    SPresetInfo preset;
    int32_t variant;
};

// A file that got no preset yields a default SPresetInfo, so callers can compare without a null
// check. The variant is asked of the reader after the read, because the read sets it.
SPresetRead ReadPreset(const SCodecFormat& format, const std::vector<uint8_t>& bytes)
{
    SSampleFile file;
    CSectionPreset reader(file);
    const ESectionResult result = ReadSection(format, bytes, reader);
    return {result, file.HasPreset() ? *file.GetPreset() : SPresetInfo(), reader.GetReadVariant()};
}

std::vector<uint8_t> WritePreset(const SCodecFormat& format, const SPresetInfo& preset)
{
    SSampleFile file;
    *file.CreatePreset() = preset;
    CSectionPreset writer(file);
    return WriteContainer(format, {&writer});
}

} // namespace

TEST(SectionPreset, EachLayoutRoundTripsAndDerivesTheOthers)
{
    const SPresetInfo written = SamplePreset();
    // This revision of variant 4 has an empty section body. Reading it succeeds but gives back a
    // default preset, hence the size 0 and the null expectation in the table.
    const SCodecFormat variant4Early(4, 0, 2, 3);
    // What a read gives: the layout's values and the forms derived from them.
    SPresetInfo compact;
    // The full form is computed from the nine compact values, and the variant-4 base is then a
    // copy of that full form, so the second assignment depends on the first.
    compact.m_compact = written.m_compact;
    compact.m_full = CompactToFull(written.m_compact);
    compact.m_v4.m_base = compact.m_full;
    SPresetInfo full;
    full.m_full = written.m_full;
    FullToExtended(full.m_full, full.m_v4);
    full.m_compact = FullToCompact(full.m_full);
    SPresetInfo v4;
    v4.m_v4 = written.m_v4;
    // The base is not carried by the variant-4 body, so it is expected at its default. Values 21
    // and 23 are set again after that reset, and before CopyPresetForm, so that they hold the
    // written values when the full form is made from them.
    v4.m_v4.m_base = SPresetInfo().m_v4.m_base;
    v4.m_v4[21] = written.m_v4[21];
    v4.m_v4[23] = written.m_v4[23];
    CopyPresetForm(v4);
    // Needs the full form that CopyPresetForm has just filled; converting earlier would give the
    // compact form of the defaults.
    v4.m_compact = FullToCompact(v4.m_full);
    const struct {
        SCodecFormat format;
        uint32_t bodySize;
        const SPresetInfo* expected;
    } cases[] = {
        {kVariant1, 9, &compact}, {kVariant2, 9, &compact},  {kVariant3Early, 9, &compact},
        {kVariant3, 24, &full},   {kVariant4, 105, &v4},     {variant4Early, 0, nullptr},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = WritePreset(c.format, written);
        const uint32_t align = uint32_t(c.format.GetParams().bytesPerWord);
        const size_t header = c.format.IsOlderContainer() ? 9 : 12;
        // The size is taken relative to an empty container, so it covers the section alone: header
        // plus body, rounded up to whole words. With 4-byte words a body of 105 bytes takes (105 +
        // 3) / 4 * 4 = 108.
        EXPECT_EQ(bytes.size(), WriteContainer(c.format, {}).size() + header + (c.bodySize + align - 1) / align * align)
            << c.format.variant << "/" << c.format.revision;
        const SPresetRead read = ReadPreset(c.format, bytes);
        ASSERT_EQ(read.result, SECTION_READ);
        EXPECT_EQ(read.variant, c.format.variant);
        EXPECT_TRUE(read.preset == (c.expected != nullptr ? *c.expected : SPresetInfo()))
            << c.format.variant << "/" << c.format.revision;
    }
    // Values 21 and 23 of the variant-4 form reach the full form.
    EXPECT_EQ(v4.m_full[21], 221);
    EXPECT_EQ(v4.m_full[23], 223);
}

// Writes the full 105-byte body, then frames its first 91 bytes as a section of its own. The 14
// bytes left out hold m_flagC and m_tail, which the reader must take as false and default instead
// of reporting a length mismatch.
TEST(SectionPreset, Variant4BodyOfAnOlderWriterWithoutMarker)
{
    const SPresetInfo written = SamplePreset();
    CBinStreamMemory body;
    CPresetV4Body::Write(body, written.m_v4);
    const std::vector<uint8_t> full = Content(body);
    ASSERT_EQ(full.size(), 105u);

    CBinStreamMemory out;
    WriteContainer(kVariant4, out, {});
    CSectionFraming framing(kVariant4, kVariant4.GetParams(), out);
    framing.Open({MakeTag("sty"), 17, -1});
    for (size_t i = 0; i < 91; ++i)
        out.WriteU8(full[i]);
    framing.Close();
    const SPresetRead read = ReadPreset(kVariant4, Content(out));
    ASSERT_EQ(read.result, SECTION_READ);
    EXPECT_FALSE(read.preset.m_v4.m_flagC);
    EXPECT_EQ(read.preset.m_v4.m_tail, SPresetV4().m_tail);
    // The last bytes before the cut still arrive whole, which shows that the body was shortened at
    // a field boundary.
    EXPECT_EQ(read.preset.m_v4.m_bytesC, written.m_v4.m_bytesC);
}

TEST(SectionPreset, MissingOrOtherVersion)
{
    EXPECT_EQ(ReadPreset(kVariant3, WriteContainer(kVariant3, {})).result, SECTION_NOT_FOUND);
    EXPECT_EQ(ReadPreset(kVariant3, WritePreset(kVariant4, SPresetInfo())).result, SECTION_VERSION_MISMATCH);
    // A default format is turned down for its variant, so the empty input does not matter here.
    EXPECT_EQ(ReadPreset(SCodecFormat(), {}).result, SECTION_VARIANT_NOT_HANDLED);
    EXPECT_EQ(ReadPreset(kVariant3, WriteContainer(kVariant3, {})).variant, 0);
}

namespace {

// The name fills its whole array with no terminator, and the second value is the largest that 24
// bits hold. The data bytes wrap at 256, for example index 37 gives 259 and is kept as 3.
SProgramInfo SampleProgram(size_t dataLength)
{
    SProgramInfo program;
    for (size_t i = 0; i < program.m_name.size(); ++i)
        program.m_name[i] = char('A' + i % 26);
    program.m_value1 = 1;
    program.m_value2 = 0xFFFFFF;
    program.m_value3 = 0x123456;
    program.m_value4 = 0;
    program.m_value5 = 5;
    program.m_value6 = 6;
    program.m_data.resize(dataLength);
    for (size_t i = 0; i < dataLength; ++i)
        program.m_data[i] = uint8_t(i * 7);
    return program;
}

std::vector<uint8_t> WriteProgram(const SCodecFormat& format, const SProgramInfo& program)
{
    SSampleFile file;
    *file.CreateProgram() = program;
    CSectionProgram writer(file);
    return WriteContainer(format, {&writer});
}

} // namespace

TEST(SectionProgram, OlderContainersRoundTripNameValuesAndData)
{
    for (const SCodecFormat& format : {kVariant1, kVariant2}) {
        // Covers no data, a single byte and a length above 255. The fixed part is 33 + 18 + 3 = 54
        // bytes, a whole number of 3-byte words, while 1 or 1000 bytes more leave a remainder to
        // pad.
        for (size_t length : {size_t(0), size_t(1), size_t(1000)}) {
            const SProgramInfo written = SampleProgram(length);
            SSampleFile read;
            CSectionProgram reader(read);
            ASSERT_EQ(ReadSection(format, WriteProgram(format, written), reader), SECTION_READ);
            ASSERT_TRUE(read.HasProgram());
            EXPECT_TRUE(*read.GetProgram() == written) << format.variant << " " << length;
        }
    }
    // A value of -1 fills its 24 bits and reads back as those bits.
    const std::vector<uint8_t> bytes = WriteProgram(kVariant1, SProgramInfo());
    // Offset 57 skips the container's 9 bytes, the section header's 9, the 33-byte name and two
    // 3-byte values, so the slice covers the third and fourth stored values.
    EXPECT_EQ(Slice(bytes, 9 + 9 + 33 + 6, 6), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(SectionProgram, NewerContainersHaveNone)
{
    for (const SCodecFormat& format : {kVariant3, kVariant4}) {
        // The writer adds no bytes at all for these formats, so the output equals an empty
        // container.
        EXPECT_EQ(WriteProgram(format, SampleProgram(10)), WriteContainer(format, {}));
        SSampleFile read;
        CSectionProgram reader(read);
        // Reading succeeds even on empty input, because there is no section to look for, and no
        // program is created.
        EXPECT_EQ(ReadSection(format, {}, reader), SECTION_READ);
        EXPECT_FALSE(read.HasProgram());
    }
}

TEST(SectionProgram, DataOverOneMebibyteIsRefused)
{
    // Written by hand: the writer refuses such a block itself.
    CBinStreamMemory out;
    WriteContainer(kVariant2, out, {});
    CSectionFraming framing(kVariant2, kVariant2.GetParams(), out);
    framing.Open({MakeTag("par"), 9, -1});
    // The 33 bytes of the name and six values of 3 bytes, which stand before the data length.
    for (int i = 0; i < 33 + 18; ++i)
        out.WriteU8(0);
    const uint32_t length = SProgramInfo::kMaxDataLength + 1;
    out.WriteU24BE(length);
    // The data is really there, so the refusal comes from the limit and not from a stream that
    // ends too soon.
    for (uint32_t i = 0; i < length; ++i)
        out.WriteU8(1);
    framing.Close();
    SSampleFile read;
    CSectionProgram reader(read);
    EXPECT_EQ(ReadSection(kVariant2, Content(out), reader), SECTION_LENGTH_MISMATCH);
    EXPECT_FALSE(read.HasProgram());

    SSampleFile file;
    *file.CreateProgram() = SampleProgram(length);
    CSectionProgram writer(file);
    CBinStreamMemory refused;
    EXPECT_THROW(writer.Write(kVariant2, kVariant2.GetParams(), refused), CSmpEncode::EException);
}
