/*
 * Checks the container header section and the common section by writing them with one format and
 * reading them back, often with deliberately different input. WriteContainer puts the container
 * header first and the given sections after it, and ReadSection returns a result code while the
 * section object fills its SSampleFile. Names, version and mode can take other routes: older
 * variants draw missing values from the file name handed to the reader, and variant 1 passes its
 * mode on to the legacy zone table.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "orsk/codec/internal/codecparams.h"
#include "orsk/codec/internal/legacyzonetable.h"
#include "orsk/codec/samplefile.h"
#include "orsk/codec/ud1/sectioncommon.h"
#include "orsk/codec/ud1/sectionusmp.h"
#include "tests/orsk/codec/sectionfixture.h"

using namespace Orsk::Codec;
using namespace Orsk::Codec::UD1;
using namespace Sorvel::Test;

TEST(SectionUSMP, NewerContainerOpensWithTagVersionLengthGenerationAndRevision)
{
    const std::vector<uint8_t> expected = {'U', 'S', 'M', 'P', 0, 0, 0, 0x1E, 0, 0, 0, 4, 0, 2, 0, 0x0C};
    EXPECT_EQ(WriteContainer(kVariant3, {}), expected);
    const std::vector<uint8_t> older = {'U', 'D', 'S', 0, 8, 0, 0, 0, 0};
    EXPECT_EQ(WriteContainer(kVariant1, {}), older);
}

TEST(SectionUSMP, ReadChecksTagVersionGenerationAndLength)
{
    // The section version 40 is the one variant 4 expects, so it is the generation, 1 instead of
    // 2, that causes the mismatch.
    const std::vector<uint8_t> generation1 = {'U', 'S', 'M', 'P', 0, 0, 0, 40, 0, 0, 0, 4, 0, 1, 0, 5};
    const std::vector<uint8_t> emptyNewerBody = {'U', 'S', 'M', 'P', 0, 0, 0, 0x1E, 0, 0, 0, 0};
    const struct {
        const char* name;
        SCodecFormat written;
        SCodecFormat read;
        ESectionResult expected;
    } cases[] = {
        {"each variant reads its own", kVariant1, kVariant1, SECTION_READ},
        {"variant 2", kVariant2, kVariant2, SECTION_READ},
        {"variant 3", kVariant3, kVariant3, SECTION_READ},
        {"variant 4", kVariant4, kVariant4, SECTION_READ},
        {"variant 3 read as variant 4", kVariant3, kVariant4, SECTION_VERSION_MISMATCH},
        {"variant 1 read as variant 2", kVariant1, kVariant2, SECTION_VERSION_MISMATCH},
        {"older container read as newer", kVariant2, kVariant3, SECTION_NOT_FOUND},
        {"unknown variant", kVariant3, SCodecFormat(), SECTION_VARIANT_NOT_HANDLED},
    };
    // Writing and reading use separate formats. Variants 3 and 4 share the USMP tag and differ by
    // version, 30 against 40, whereas variant 2 writes UDS, a tag that a newer reader does not
    // find at all.
    for (const auto& c : cases) {
        SSampleFile file;
        CSectionUSMP section(file);
        CBinStreamMemory out;
        section.Write(c.written, c.written.GetParams(), out);
        EXPECT_EQ(ReadSection(c.read, Content(out), section), c.expected) << c.name;
    }
    SSampleFile file;
    CSectionUSMP section(file);
    EXPECT_EQ(ReadSection(kVariant3, emptyNewerBody, section), SECTION_LENGTH_MISMATCH);
    EXPECT_EQ(ReadSection(kVariant4, generation1, section), SECTION_VERSION_MISMATCH);
    EXPECT_EQ(ReadSection(kVariant3, {}, section), SECTION_NOT_FOUND);
}

namespace {

// The three names match the parts of the file name used in the round trip, so variant 1, which
// stores none, can be compared with the same structure.
SCommonInfo Common(int32_t flags, int32_t appKind, int32_t appVersion, int32_t version, uint8_t fileFlags)
{
    SCommonInfo common;
    common.m_flags = flags;
    common.m_value1 = 0xABCDEF;
    common.m_encoderInfo.m_appKind = appKind;
    common.m_encoderInfo.m_appVersion = appVersion;
    common.m_version = version;
    common.m_name1 = "Grand";
    common.m_name2 = "Piano";
    common.m_name3 = "Bright";
    common.m_fileFlags = fileFlags;
    return common;
}

} // namespace

TEST(SectionCommon, EveryVariantRoundTripsWhatItStores)
{
    // Variant 1 stores no names and no version: they come from the file name.
    SCommonInfo variant1 = Common(0x123456, 0, 0, 20, 0);
    // The lengths include padding: 18 and 111 are multiples of 3, 112 is a multiple of 4. The
    // whole SCommonInfo is compared, so a row may set only what its variant's reader can get back.
    const struct {
        SCodecFormat format;
        SCommonInfo common;
        uint32_t sectionLength;
    } cases[] = {
        {kVariant1, variant1, 18},
        {kVariant2, Common(0x123456, 0, 0, 42, 0x81), 111},
        {kVariant3, Common(0, 3, 0x1234, 0x10203, 0x81), 112},
        {kVariant4, Common(0, 255, 0xFFFF, 7, 1), 112},
    };
    for (const auto& c : cases) {
        SSampleFile written;
        written.m_common = c.common;
        CSectionCommon writer(written);
        const std::vector<uint8_t> bytes = WriteContainer(c.format, {&writer});

        SSampleFile read;
        CSectionCommon reader(read, "Grand_Piano_Bright 1.2.usmp");
        ASSERT_EQ(ReadSection(c.format, bytes, reader), SECTION_READ) << c.format.variant;
        EXPECT_EQ(read.m_common, c.common) << c.format.variant;
        const uint32_t header = c.format.IsOlderContainer() ? 9 : 12;
        const uint32_t first = uint32_t(WriteContainer(c.format, {}).size());
        // For variant 2 this is 9 + 9 + 111 = 129 bytes, for variant 3 it is 16 + 12 + 112 = 140.
        EXPECT_EQ(bytes.size(), first + header + c.sectionLength) << c.format.variant;
    }
}

TEST(SectionCommon, Variant1ModeByteReachesTheLegacyTable)
{
    SSampleFile written;
    // Variant 1 has one mode byte for the whole section, and these three zones with modes 2, 1 and
    // 0 come back as mode 1.
    for (int32_t mode : {2, 1, 0}) {
        SMapZone zone;
        zone.m_mode = mode;
        written.AddZone(zone);
    }
    CSectionCommon writer(written);
    const std::vector<uint8_t> bytes = WriteContainer(kVariant1, {&writer});

    SSampleFile read;
    CLegacyZoneTable legacy;
    // A leftover record, there to show that reading the common section empties the table. A map's
    // records must therefore be added after this section has been read.
    legacy.AddV2(5, 60, 0);
    CSectionCommon reader(read, "Piano.usmp", &legacy);
    ASSERT_EQ(ReadSection(kVariant1, bytes, reader), SECTION_READ);
    EXPECT_EQ(legacy.GetMode(), 1);
    EXPECT_TRUE(legacy.GetRecords().empty());
    // No underscore: the whole name, extension and all, is name 1.
    EXPECT_EQ(read.m_common.m_name1, "Piano.usmp");
}

TEST(SectionCommon, Variant2WithoutVersionTakesItFromTheFileName)
{
    for (int32_t stored : {0, 7}) {
        SSampleFile written;
        written.m_common.m_version = stored;
        CSectionCommon writer(written);
        const std::vector<uint8_t> bytes = WriteContainer(kVariant2, {&writer});
        SSampleFile read;
        CSectionCommon reader(read, "Piano_Bright_Soft v3.usmp");
        ASSERT_EQ(ReadSection(kVariant2, bytes, reader), SECTION_READ);
        // A stored 0 stands for no version, so v3 in the file name supplies 30; a stored 7 wins
        // over the file name.
        EXPECT_EQ(read.m_common.m_version, stored == 0 ? 30 : 7);
        // The names are the stored ones, not the file name's.
        EXPECT_EQ(read.m_common.m_name1, "");
    }
}
