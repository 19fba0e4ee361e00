/*
 * Feeds damaged containers to the section readers and checks that they report an error; where a
 * target is compared afterwards, it must still hold its defaults. Valid bytes come from the real
 * writers and are then either cut at successive lengths down to the start of the section or
 * patched in a single field. One table of factories drives both the writer and the reader of a
 * section type, and each read starts on a default-constructed target, which is what gives the
 * comparison with a fresh one its meaning.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orsk/codec/categoryinfo.h"
#include "orsk/codec/internal/legacyzonetable.h"
#include "orsk/codec/internal/presetinfo.h"
#include "orsk/codec/internal/programinfo.h"
#include "orsk/codec/internal/strokelayout.h"
#include "orsk/codec/keymap.h"
#include "orsk/codec/samplefile.h"
#include "orsk/codec/smpheader.h"
#include "orsk/codec/strokeinfo.h"
#include "orsk/codec/ud1/sectioncategory.h"
#include "orsk/codec/ud1/sectioncommon.h"
#include "orsk/codec/ud1/sectionmap.h"
#include "orsk/codec/ud1/sectionmeta.h"
#include "orsk/codec/ud1/sectionpreset.h"
#include "orsk/codec/ud1/sectionprogram.h"
#include "orsk/codec/ud1/sectionstroke.h"
#include "tests/orsk/codec/sectionfixture.h"

using namespace Orsk::Codec;
using namespace Orsk::Codec::UD1;
using namespace Sorvel::Test;

namespace {

// A sample file with a little of everything, so that every section has a body to cut.
SSampleFile SampleFile()
{
    SSampleFile file;
    file.m_common.m_name1 = "Cut";
    SMapZone zone(60);
    zone.m_topKey = 127;
    file.AddZone(zone);
    // The number of entries matters further down: a patched count of 4 is then one more than the
    // section holds.
    for (uint32_t id = 1; id <= 3; ++id) {
        SMapEntry entry;
        entry.m_sampleId = id;
        file.AddEntry(entry);
    }
    SCategoryInfo* category = file.CreateCategory();
    category->m_text1 = "abc";
    category->m_text2 = "de";
    file.CreatePreset();
    file.CreateProgram()->m_data.assign(10, 0x5A);
    return file;
}

// Reads one section into a fresh model; whether the model is as it was before.
struct SReadCase {
    const char* name;
    SCodecFormat format;
    // Builds the section over the given model. The section goes on using that model after
    // construction, so the model must outlive it.
    std::function<std::unique_ptr<CSectionBase>(SSampleFile&)> make;
};

bool Untouched(const SSampleFile& file)
{
    // The optional records are checked by presence, not content, which is enough because each
    // target starts without them.
    const SSampleFile fresh;
    return file.m_common == fresh.m_common && file.m_map == fresh.m_map && !file.HasCategory() && !file.HasPreset()
           && !file.HasProgram() && !file.HasMeta();
}

template <class T>
std::function<std::unique_ptr<CSectionBase>(SSampleFile&)> Make()
{
    return [](SSampleFile& file) { return std::make_unique<T>(file); };
}

} // namespace

TEST(SectionCorrupt, EverySectionCutShortFailsAndLeavesTheModelAlone)
{
    const SReadCase cases[] = {
        {"common 1", kVariant1, Make<CSectionCommon>()},     {"common 2", kVariant2, Make<CSectionCommon>()},
        {"common 4", kVariant4, Make<CSectionCommon>()},     {"category 2", kVariant2, Make<CSectionCategory>()},
        {"category 3", kVariant3, Make<CSectionCategory>()}, {"map 1", kVariant1, Make<CSectionMap>()},
        {"map 2", kVariant2, Make<CSectionMap>()},           {"map 3", kVariant3, Make<CSectionMap>()},
        {"map 3 later", kVariant3Later, Make<CSectionMap>()}, {"map 4", kVariant4, Make<CSectionMap>()},
        {"preset 1", kVariant1, Make<CSectionPreset>()},     {"preset 3", kVariant3, Make<CSectionPreset>()},
        {"preset 4", kVariant4, Make<CSectionPreset>()},     {"program 1", kVariant1, Make<CSectionProgram>()},
        {"meta 4", kVariant4, Make<CSectionMeta>()},
    };
    for (const SReadCase& c : cases) {
        SSampleFile source = SampleFile();
        const std::unique_ptr<CSectionBase> writer = c.make(source);
        const std::vector<uint8_t> whole = WriteContainer(c.format, {writer.get()});
        const size_t sectionStart = WriteContainer(c.format, {}).size();
        // The shortest cut that still holds every byte the reader takes.
        size_t complete = whole.size() + 1;
        // Cuts go from the full length downwards, and complete follows the shortest successful
        // one. Starting it at size + 1 lets the uncut bytes pass the first check.
        for (size_t cut = whole.size(); cut > sectionStart; --cut) {
            const std::vector<uint8_t> bytes(whole.begin(), whole.begin() + long(cut));
            SSampleFile read;
            const std::unique_ptr<CSectionBase> reader = c.make(read);
            const ESectionResult result = ReadSection(c.format, bytes, *reader);
            if (result == SECTION_READ) {
                // Success must be one unbroken run from the full length down. If cuts of 100 and
                // 99 bytes read but 98 fails, complete stays at 99, and a success at 97 compares
                // 99 with 98 and stops the test.
                ASSERT_EQ(complete, cut + 1) << c.name << ": read after a failure at " << cut + 1;
                complete = cut;
                continue;
            }
            EXPECT_TRUE(result == SECTION_LENGTH_MISMATCH || result == SECTION_NOT_FOUND) << c.name << " " << cut;
            EXPECT_TRUE(Untouched(read)) << c.name << " " << cut;
        }
        // At most the padding may be cut off.
        EXPECT_GE(complete + 4, whole.size()) << c.name;
    }
}

TEST(SectionCorrupt, StrokeCutBeforeItsFramesFails)
{
    for (const SCodecFormat& format : {kVariant1, kVariant2, kVariant3, kVariant4}) {
        SStrokeInfo info;
        info.m_id = 1;
        SSmpHeader header;
        header.rate = 44100;
        SStrokeLayout layout;
        CBinStreamMemory frames;
        for (int i = 0; i < 40; ++i)
            frames.WriteU8(uint8_t(i));
        CBinStreamMemory out;
        WriteContainer(format, out, {});
        const uint32_t sectionStart = out.Tell();
        CSectionStroke(info, header, layout, frames, {}).Write(format, format.GetParams(), out);
        const std::vector<uint8_t> whole = Content(out);
        for (size_t cut = sectionStart + 1; cut < whole.size(); ++cut) {
            const std::vector<uint8_t> bytes(whole.begin(), whole.begin() + long(cut));
            SStrokeInfo readInfo;
            SSmpHeader readHeader;
            SStrokeLayout readLayout;
            CSectionStroke reader(1, readInfo, readHeader, readLayout);
            Util::CBinStreamRef in(bytes.data(), uint32_t(bytes.size()));
            const ESectionResult result = reader.Read(format, format.GetParams(), in);
            // The layout's start counts words, so it is turned into a byte offset, in 64 bits so
            // that the product cannot wrap. A successful read may have lost frame bytes at the
            // end, but not the position where the frames begin.
            const bool framesInside = uint64_t(readLayout.m_start) * uint64_t(format.GetParams().bytesPerWord) <= cut;
            if (result == SECTION_READ) {
                EXPECT_TRUE(framesInside) << format.variant << " " << cut;
                continue;
            }
            // A cut inside the id leaves no section of the sample.
            EXPECT_TRUE(result == SECTION_LENGTH_MISMATCH || result == SECTION_NOT_FOUND
                        || result == SECTION_NO_SUCH_STROKE)
                << cut;
            // On failure neither the info nor the layout may be left partly filled in.
            EXPECT_EQ(readInfo, SStrokeInfo()) << format.variant << " " << cut;
            EXPECT_EQ(readLayout, SStrokeLayout()) << format.variant << " " << cut;
        }
    }
}

namespace {

void Patch(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int width)
{
    // Overwrites width bytes in place, highest byte first. The vector is not grown, so at + width
    // must stay within it.
    const std::vector<uint8_t> field = BigEndian(value, width);
    std::copy(field.begin(), field.end(), bytes.begin() + long(at));
}

} // namespace

TEST(SectionCorrupt, CountsThatCannotFitInTheSectionFail)
{
    SSampleFile source = SampleFile();
    CSectionMap mapWriter(source);
    CSectionProgram programWriter(source);
    CSectionCategory categoryWriter(source);

    const std::vector<uint8_t> olderMap = WriteContainer(kVariant2, {&mapWriter});
    // Offset of the section body from the start of the container: a 9-byte container header and a
    // 9-byte section header here, 16 and 12 bytes in the newer variant below. The bare 18 in the
    // table is the same 9 + 9.
    const size_t olderBody = 9 + 9;
    const std::vector<uint8_t> newerMap = WriteContainer(kVariant3Later, {&mapWriter});
    const size_t newerBody = 16 + 12;
    // 28 + 6 + 768 = 802, the one-byte zone count. The entry count of the first zone lies 7 bytes
    // further on.
    const size_t zoneCountAt = newerBody + 6 + 128 * 6;
    const std::vector<uint8_t> program = WriteContainer(kVariant1, {&programWriter});
    const std::vector<uint8_t> category = WriteContainer(kVariant2, {&categoryWriter});

    const struct {
        const char* name;
        SCodecFormat format;
        const std::vector<uint8_t>* bytes;
        // Counted from the start of the container, not of the section. The patched counts replace
        // true ones of 3 map entries, 1 zone and 10 program bytes, among others.
        size_t at;
        uint32_t value;
        int width;
        std::function<std::unique_ptr<CSectionBase>(SSampleFile&)> make;
    } cases[] = {
        {"older map entries", kVariant2, &olderMap, olderBody + 783, 0xFFFFFF, 3, Make<CSectionMap>()},
        {"older map one entry too many", kVariant2, &olderMap, olderBody + 783, 4, 3, Make<CSectionMap>()},
        {"newer map zones", kVariant3Later, &newerMap, zoneCountAt, 255, 1, Make<CSectionMap>()},
        {"newer map zone entries", kVariant3Later, &newerMap, zoneCountAt + 7, 0xFFFF, 2, Make<CSectionMap>()},
        {"program data", kVariant1, &program, 18 + 51, 1000, 3, Make<CSectionProgram>()},
        {"category text", kVariant2, &category, 18 + 5, 200, 1, Make<CSectionCategory>()},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = *c.bytes;
        SSampleFile intact;
        // Reading the unpatched bytes first shows that the later failure comes from the patched
        // field alone. The temporary section lives until the end of the full expression, so it is
        // still there while ReadSection uses it.
        ASSERT_EQ(ReadSection(c.format, bytes, *c.make(intact)), SECTION_READ) << c.name;
        Patch(bytes, c.at, c.value, c.width);
        SSampleFile read;
        CLegacyZoneTable legacy;
        EXPECT_EQ(ReadSection(c.format, bytes, *c.make(read)), SECTION_LENGTH_MISMATCH) << c.name;
        EXPECT_TRUE(Untouched(read)) << c.name;
    }
}

TEST(SectionCorrupt, StrokeWhoseFramesLieOutsideTheStreamFails)
{
    SStrokeInfo info;
    info.m_id = 1;
    SSmpHeader header;
    SStrokeLayout layout;
    CBinStreamMemory frames;
    CBinStreamMemory out;
    WriteContainer(kVariant4, out, {});
    CSectionStroke(info, header, layout, frames, {}).Write(kVariant4, kVariant4.GetParams(), out);
    std::vector<uint8_t> bytes = Content(out);
    // Byte 46 is 18 bytes into the body, after the 16-byte container header and the 12-byte
    // section header. 0x40000000 is over a billion, far past the end of a stream this small
    // whatever the word size. No frame bytes were written, so the position alone decides the
    // failure.
    Patch(bytes, 16 + 12 + 18, 0x40000000, 4);
    SStrokeInfo readInfo;
    SSmpHeader readHeader;
    SStrokeLayout readLayout;
    CSectionStroke reader(1, readInfo, readHeader, readLayout);
    EXPECT_EQ(ReadSection(kVariant4, bytes, reader), SECTION_LENGTH_MISMATCH);
}
