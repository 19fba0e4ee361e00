/*
 * Writes the category and meta sections into in-memory containers, reads them back into separate
 * models, and compares the records and, for meta, exact bytes and sizes. The category tests show
 * what a container variant keeps, drops or remaps. Meta needs more setup because its content
 * depends on where it starts: a filler section first brings the stream to a chosen position, and
 * the section is then written there with or without a source record.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "orsk/codec/categoryinfo.h"
#include "orsk/codec/internal/metainfo.h"
#include "orsk/codec/samplefile.h"
#include "orsk/codec/ud1/sectioncategory.h"
#include "orsk/codec/ud1/sectiondescriptor.h"
#include "orsk/codec/ud1/sectionframing.h"
#include "orsk/codec/ud1/sectionmeta.h"
#include "tests/orsk/codec/sectionfixture.h"

using namespace Orsk::Codec;
using namespace Orsk::Codec::UD1;
using namespace Sorvel::Test;

namespace {

SCategoryInfo Category(int32_t category, uint8_t sub, std::string text1 = {}, std::string text2 = {})
{
    SCategoryInfo info;
    info.m_category = category;
    info.m_subCategory = sub;
    info.m_text1 = std::move(text1);
    info.m_text2 = std::move(text2);
    return info;
}

SCategoryInfo WriteAndRead(const SCodecFormat& format, const SCategoryInfo& category)
{
    // Two separate models are used, so whatever the result holds must have passed through the
    // bytes. When the read makes no record, a default one is returned in place of dereferencing
    // nothing.
    SSampleFile written;
    *written.CreateCategory() = category;
    CSectionCategory writer(written);
    SSampleFile read;
    CSectionCategory reader(read);
    EXPECT_EQ(ReadSection(format, WriteContainer(format, {&writer}), reader), SECTION_READ);
    return read.HasCategory() ? *read.GetCategory() : SCategoryInfo();
}

} // namespace

TEST(SectionCategory, EveryVariantRoundTripsWhatItStores)
{
    SCategoryInfo older = Category(8, 2, "first text", std::string("\xE9\x01 raw bytes"));
    older.m_extra1 = 1;
    older.m_extra2 = 200;
    older.m_extra3 = 255;
    const struct {
        SCodecFormat format;
        SCategoryInfo category;
    } cases[] = {
        {kVariant1, SCategoryInfo()}, // stores nothing and reads as "Misc"
        {kVariant2, older},
        {kVariant3, Category(18, 2)},
        {kVariant4, Category(10, 7)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WriteAndRead(c.format, c.category), c.category) << c.format.variant;
}

TEST(SectionCategory, Variant2StoresTheOlderCategorySetAndAtMost64BytesOfText)
{
    const struct {
        int32_t category;
        uint8_t sub;
        int32_t storedCategory;
        uint8_t storedSub;
    } cases[] = {
        {16, 0, 14, 0}, // Mellotron: Misc
        {10, 7, 10, 0}, // Synth Lead: Synth
        {18, 1, 12, 1}, // Wind Solo: Brass Solo
        {8, 2, 8, 2},
    };
    // Category and subcategory are reduced independently: 10/7 keeps its category and loses the 7,
    // while 18/1 changes its category and keeps the 1.
    for (const auto& c : cases) {
        const SCategoryInfo read = WriteAndRead(kVariant2, Category(c.category, c.sub));
        EXPECT_EQ(read.m_category, c.storedCategory);
        EXPECT_EQ(read.m_subCategory, c.storedSub);
    }
    const std::string text(100, 't');
    const SCategoryInfo read = WriteAndRead(kVariant2, Category(1, 0, text, text));
    EXPECT_EQ(read.m_text1, text.substr(0, 64));
    EXPECT_EQ(read.m_text2, text.substr(0, 64));
}

TEST(SectionCategory, MissingSectionOrRecord)
{
    // A newer container without the section: not found, and no record is made.
    SSampleFile read;
    CSectionCategory reader(read);
    EXPECT_EQ(ReadSection(kVariant3, WriteContainer(kVariant3, {}), reader), SECTION_NOT_FOUND);
    EXPECT_FALSE(read.HasCategory());
    // Variant 1 has no section to look for.
    EXPECT_EQ(ReadSection(kVariant1, WriteContainer(kVariant1, {}), reader), SECTION_READ);
    ASSERT_TRUE(read.HasCategory());
    EXPECT_EQ(read.GetCategory()->m_category, 14);
    EXPECT_EQ(read.GetCategory()->m_subCategory, 0);
    // A model without a record is written with the default category.
    SSampleFile none;
    CSectionCategory writer(none);
    SSampleFile again;
    CSectionCategory rereader(again);
    ASSERT_EQ(ReadSection(kVariant4, WriteContainer(kVariant4, {&writer}), rereader), SECTION_READ);
    EXPECT_EQ(*again.GetCategory(), SCategoryInfo());
}

namespace {

// A container whose next section starts at the position: the header section and a filler.
void FillTo(const SCodecFormat& format, CBinStreamMemory& out, uint32_t position)
{
    WriteContainer(format, out, {});
    CSectionFraming framing(format, format.GetParams(), out);
    framing.Open({MakeTag("fill"), 1, -1});
    while (out.Tell() < position)
        out.WriteU8(0);
    // Closing must add no bytes for the check below to hold, so the position has to suit the
    // section alignment and lie at or past the end of the filler's header. 64000 and 1024 do.
    framing.Close();
    ASSERT_EQ(out.Tell(), position);
}

std::vector<uint8_t> WriteMeta(const SCodecFormat& format, uint32_t position, const SMetaInfo* source)
{
    SSampleFile file;
    if (source != nullptr)
        *file.CreateMeta() = *source;
    CBinStreamMemory out;
    FillTo(format, out, position);
    CSectionMeta(file).Write(format, format.GetParams(), out);
    return Content(out);
}

SMetaInfo ReadMeta(const SCodecFormat& format, const std::vector<uint8_t>& bytes)
{
    SSampleFile file;
    CSectionMeta reader(file);
    EXPECT_EQ(ReadSection(format, bytes, reader), SECTION_READ);
    return file.HasMeta() ? *file.GetMeta() : SMetaInfo();
}

} // namespace

TEST(SectionMeta, WithoutSourceRecordVariant3ReservesOneSixtyFourth)
{
    const std::vector<uint8_t> variant3 = WriteMeta(kVariant3, 64000, nullptr);
    // Header, 10 bytes of fields, 1000 reserved zeros, 2 bytes to the alignment.
    ASSERT_EQ(variant3.size(), 64000u + 12 + 10 + 1000 + 2);
    // The length field counts what follows the 12-byte header: 10 + 1000 + 2 = 1012. The fields
    // after it hold 3, then 64000 as 0x0000FA00, then 1000 as 0x000003E8, which is 64000 / 64.
    EXPECT_EQ(Slice(variant3, 64000 + 8, 4), BigEndian(1012, 4));
    EXPECT_EQ(Slice(variant3, 64000 + 12, 10), (std::vector<uint8_t>{0, 3, 0, 0, 0xFA, 0, 0, 0, 0x03, 0xE8}));
    EXPECT_EQ(Slice(variant3, 64022, 1002), std::vector<uint8_t>(1002, 0));
    EXPECT_EQ(ReadMeta(kVariant3, variant3), (SMetaInfo{3, 64000, 1000}));

    // Variant 4 reserves nothing: its body is the 10 bytes of fields and 2 of padding, and the
    // offset still records 64000.
    const std::vector<uint8_t> variant4 = WriteMeta(kVariant4, 64000, nullptr);
    EXPECT_EQ(variant4.size(), 64000u + 12 + 12);
    EXPECT_EQ(ReadMeta(kVariant4, variant4), (SMetaInfo{4, 64000, 0}));
}

TEST(SectionMeta, SourceRecordEndsTheSectionWhereTheSourceEnded)
{
    const struct {
        const char* name;
        SMetaInfo source;
        uint32_t position;
        SMetaInfo written;
        size_t zeros;
    } cases[] = {
        {"shorter than the source", {3, 2000, 100}, 1024, {3, 2000, 100}, 1076},
        {"as long as the source", {3, 1024, 16}, 1024, {3, 1024, 16}, 16},
        {"longer than the source", {3, 512, 16}, 1024, {3, 512, 16}, 0},
        // Values that do not fit in 32 bits together must not wrap into a small padding.
        {"end beyond 4 GiB", {4, 0xFFFFFFF0u, 0xFFFFFFF0u}, 1024, {3, 1024, 16}, 16},
        {"absurd reserve", {3, 1024, 0x80000000u}, 1024, {3, 1024, 16}, 16},
    };
    // A usable source record keeps its offset and reserve, and zeros run to the point where the
    // source ended: 2000 + 100 - 1024 = 1076, or none if that point lies behind the position. In
    // the last two cases the record gives way to the position and a 64th of it, 1024 and 16. The
    // last one ends at 0x80000400, which still fits in 32 bits, so fitting alone does not make a
    // record usable.
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = WriteMeta(kVariant3, c.position, &c.source);
        EXPECT_EQ(ReadMeta(kVariant3, bytes).m_offset, c.written.m_offset) << c.name;
        EXPECT_EQ(ReadMeta(kVariant3, bytes).m_reserveBytes, c.written.m_reserveBytes) << c.name;
        const size_t body = 10 + c.zeros;
        // The body is rounded up to a multiple of 4: 10 + 1076 = 1086 becomes 1088.
        EXPECT_EQ(bytes.size(), c.position + 12 + (body + 3) / 4 * 4) << c.name;
    }
}
