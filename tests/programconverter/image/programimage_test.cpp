// The program image's rules on small layouts of the tests' own.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "programconverter/definitions/layoutfield.h"
#include "programconverter/image/programimage.h"
#include "tests/programconverter/fieldbits.h"

using namespace programConverter;
using Sorvel::Test::StoredBits;
using Bytes = std::vector<uint8_t>;

namespace {

// With the defaults, minimum and maximum are both 0, so a field given by offset and width alone
// accepts no value but 0.
SParamDescriptor ImageField(int32_t offset, int32_t bits, int32_t isSigned = 0, int32_t bias = 0, int32_t min = 0,
                       int32_t max = 0, int32_t def = 0)
{
    return {offset, bits, isSigned, bias, min, max, def};
}

// A definition whose layout is the given rows.
SProgramDefinition ImageDefinition(std::vector<SLayoutField> fields, int readSignedAsUnsigned = 0)
{
    SProgramDefinition definition;
    definition.readSignedAsUnsigned = readSignedAsUnsigned;
    definition.header = SBINHeader::Template("test", 713);
    // The pair {7, 13} is the number 713 in the data, 0x02C9, and matches the version given to the
    // header template.
    definition.formatWord = {7, 13};
    // The rows are captured by value because the layout is built when an image is constructed,
    // after this function and its parameter are gone.
    definition.buildLayout = [fields](CProgramImage& image) { SetLayout(image, fields); };
    return definition;
}

// Only the code kAbsentParameter counts. Another int gives false, and an exception of another type
// passes through and fails the test.
bool Throws(const CProgramImage& image, int buffer, int param)
{
    try {
        image.GetParam(buffer, param);
    } catch (int code) {
        return code == CProgramImage::kAbsentParameter;
    }
    return false;
}

} // namespace

TEST(ProgramImage, BuildSizesTheBlockWritesLengthBytesDefaultsAndTheFormatWord)
{
    struct SCase {
        std::vector<SLayoutField> fields;
        Bytes data;
    };
    // Bytes 2 and 3 hold 0x02C9 once the block is long enough, and byte 4 is the length byte of a
    // buffer starting at bit 40. In the first row 26 bits make 3 whole bytes, and the value 3
    // fills bits 64 and 65, giving 0xC0. In the last row 9 in the upper four bits gives 0x90, byte
    // 7 is the second buffer's length, and -5 with a bias of 5 is stored as 0.
    const std::vector<SCase> cases = {
        // A field ending at bit 65 needs 9 bytes; the length byte counts whole bytes only.
        {{{0, 0, ImageField(40, 26, 0, 0, 0, 100, 3)}}, {0, 0, 0x02, 0xC9, 3, 0, 0, 0, 0xC0}},
        // Four bytes hold no format word; the length byte sits before the first field.
        {{{0, 0, ImageField(24, 8, 0, 0, 0, 255, 0xAB)}}, {0, 0, 1, 0xAB}},
        // The first field is the one with the smallest offset, whatever its index; a
        // default outside its range stays zero.
        {{{0, 2, ImageField(40, 4, 0, 0, 0, 15, 9)}, {0, 1, ImageField(44, 4, 0, 0, 1, 15, 0)}, {0, 0, ImageField(48, 8)},
          {1, 0, ImageField(64, 8, 0, 5, -5, 5, -5)}},
         {0, 0, 0x02, 0xC9, 2, 0x90, 0, 1, 0}},
    };
    for (const SCase& c : cases) {
        const CProgramImage image(ImageDefinition(c.fields));
        EXPECT_EQ(image.GetData(), c.data);
        EXPECT_EQ(image.GetHeader(), SBINHeader::Template("test", 713));
    }
}

TEST(ProgramImage, TablesGrowUpToTheIndexLimitAndNoFurther)
{
    CProgramImage image;
    // Asking for a layout creates it: index 3 on an empty image makes four tables, three of them
    // as mere placeholders.
    EXPECT_EQ(image.GetBufferLayout(3).size(), 0u);
    EXPECT_EQ(image.GetBufferCount(), 4u);
    image.GetBufferLayout(kMaxIndex);
    EXPECT_EQ(image.GetBufferCount(), size_t(kMaxIndex) + 1);
    for (int outside : {kMaxIndex + 1, -1, INT_MAX}) {
        // An index outside the limit yields a layout whose changes are not kept. The pushed field
        // is gone on the next call, so it can neither grow the image nor show up for a later
        // caller.
        image.GetBufferLayout(outside).push_back(ImageField(40, 8));
        EXPECT_TRUE(image.GetBufferLayout(outside).empty());
        EXPECT_EQ(image.GetBufferCount(), size_t(kMaxIndex) + 1);
    }

    CBufferLayout table;
    EXPECT_EQ(GetDescriptor(table, 5), kAbsentDescriptor);
    EXPECT_EQ(table.size(), 6u);
    for (int outside : {kMaxIndex + 1, -1}) {
        // The same rule holds for a single descriptor: the assignment goes through without harm,
        // but the next lookup returns the absent descriptor again and the table stays at six.
        GetDescriptor(table, outside) = ImageField(40, 8);
        EXPECT_EQ(GetDescriptor(table, outside), kAbsentDescriptor);
        EXPECT_EQ(table.size(), 6u);
    }
    EXPECT_EQ(kAbsentDescriptor, (SParamDescriptor{-1, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(kEmptyBufferLayout.empty());
}

TEST(ProgramImage, AbsentParametersFailToReadWithoutGrowingAndRefuseWrites)
{
    // The single field has index 1, so index 0 exists as an absent placeholder. The pairs below
    // cover that placeholder, indexes past the end of both tables and negative ones.
    CProgramImage image(ImageDefinition({{0, 1, ImageField(40, 8, 0, 0, 0, 255)}}));
    for (auto [buffer, param] : std::vector<std::pair<int, int>>{{0, 0}, {0, 2}, {1, 0}, {-1, 0}, {0, -1}}) {
        EXPECT_TRUE(Throws(image, buffer, param)) << buffer << "," << param;
        EXPECT_EQ(image.GetBufferCount(), 1u);
        EXPECT_EQ(image.GetBufferLayout(0).size(), 2u);
    }
    const Bytes before = image.GetData();
    // A refused write still enlarges the tables, unlike a read: parameter 2 makes three
    // descriptors and buffer 2 makes three buffers. The data must not change with them.
    EXPECT_FALSE(image.SetParam(0, 2, 0));
    EXPECT_EQ(image.GetBufferLayout(0).size(), 3u);
    EXPECT_FALSE(image.SetParam(2, 0, 0));
    EXPECT_EQ(image.GetBufferCount(), 3u);
    EXPECT_EQ(image.GetData(), before);
}

TEST(ProgramImage, SignExtensionFollowsTheDefinition)
{
    const std::vector<SLayoutField> fields = {{0, 0, ImageField(40, 4, 1, 0, -8, 7)}, {0, 1, ImageField(44, 4)}};
    for (int unsignedReads : {0, 1}) {
        CProgramImage image(ImageDefinition(fields, unsignedReads));
        ASSERT_TRUE(image.SetParam(0, 0, -6));
        // In four bits -6 is 1010, the upper half of byte 5, hence 0xA0. Reading it with the sign
        // gives 10 - 16 = -6, and without it 10. The stored bits are the same for both
        // definitions.
        EXPECT_EQ(image.GetData()[5], 0xA0);
        EXPECT_EQ(image.GetParam(0, 0), unsignedReads ? 10 : -6);
    }
}

TEST(ProgramImage, ThirtyTwoBitFieldsWrapAroundTheirBias)
{
    // The bias is added on writing: -2147483647 becomes 0 and 2147483647 becomes 4294967294, or
    // 0xFFFFFFFE, which no longer fits a signed 32-bit number. Offset 43 also makes the field
    // straddle five bytes. INT_MIN lies one below the minimum and is refused.
    CProgramImage image(ImageDefinition({{0, 0, ImageField(43, 32, 0, 2147483647, -2147483647, 2147483647)}}));
    const SParamDescriptor& d = image.FindDescriptor(0, 0);
    ASSERT_TRUE(image.SetParam(0, 0, -2147483647));
    EXPECT_EQ(StoredBits(image.GetData(), d), 0u);
    EXPECT_EQ(image.GetParam(0, 0), -2147483647);
    ASSERT_TRUE(image.SetParam(0, 0, 2147483647));
    EXPECT_EQ(StoredBits(image.GetData(), d), 0xFFFFFFFEu);
    EXPECT_EQ(image.GetParam(0, 0), 2147483647);
    EXPECT_FALSE(image.SetParam(0, 0, INT_MIN));
}
