// One suite for all six program formats: the same checks over a table of formats, then
// the particular cases each layout is known for.
#include <gtest/gtest.h>

#include <climits>
#include <span>
#include <string>
#include <vector>

#include "programconverter/definitions/brallo3.h"
#include "programconverter/definitions/brallo3type2.h"
#include "programconverter/definitions/brallo4.h"
#include "programconverter/definitions/lunder5.h"
#include "programconverter/definitions/lunder6.h"
#include "programconverter/definitions/ostra2.h"
#include "programconverter/image/programimage.h"
#include "tests/programconverter/fieldbits.h"

using namespace programConverter;
using Sorvel::Test::DifferOnlyIn;
using Sorvel::Test::StoredBits;
using Bytes = std::vector<uint8_t>;

namespace {

// What one format is expected to look like, written out by hand so that the layout code is checked
// against independent numbers. The definition is held by reference and must outlive the table.
struct SFormat {
    std::string label;
    const SProgramDefinition& definition;
    std::span<const SLayoutField> (*fields)();
    std::span<const SSameLayout> (*same)();
    std::string typeCode;
    uint16_t formatNumber;
    int readSignedAsUnsigned;
    int buffers;
    int params;
    size_t descriptors;
    size_t dataSize;
    Bytes prefix;
    // Each buffer starts with a byte that counts the bytes after it, so the next one sits at index
    // + value + 1: in Brallo4, 4 + 44 + 1 = 49, and the last, 769 + 54 + 1, gives the data size of
    // 824. Some rows also list ordinary data bytes, such as 58 and 59 in Lunder5 and 547 in
    // Brallo3Type3.
    std::vector<std::pair<size_t, int>> lengthBytes; // byte index, value
    std::string lastBufferName;
};

// Shared by Lunder6 and Ostra2, whose buffers have the same lengths; a change here affects both
// rows.
std::vector<std::pair<size_t, int>> Lunder6Lengths()
{
    return {{4, 10}, {15, 5}, {21, 13}, {35, 13}, {49, 21}, {71, 21}, {93, 5}, {99, 20}, {120, 20}, {141, 21}, {163, 21}};
}

// Built on the first call and then shared, so an index stands for the same format in the fixture,
// the label function and the suite's range. The two Brallo3 rows agree in format number, buffer
// count and size, and so do Lunder6 and Ostra2; the type code tells such pairs apart.
const std::vector<SFormat>& Formats()
{
    static const std::vector<SFormat> formats = {
        {"Brallo4", brallo4::kDefinition, brallo4::GetLayoutFields, brallo4::GetSameLayouts, "ub4p", 313, 0,
         24, 377, 1015, 824, {0x00, 0x00, 0x01, 0x39, 0x2C, 0x21, 0x47, 0x00, 0x2B, 0x42},
         {{4, 44}, {49, 17}, {67, 3}, {71, 23}, {95, 2}, {98, 3}, {102, 23}, {126, 2}, {129, 54}, {184, 12},
          {197, 11}, {209, 11}, {221, 54}, {276, 54}, {331, 30}, {362, 50}, {413, 50}, {464, 50}, {515, 47},
          {563, 47}, {611, 47}, {659, 54}, {714, 54}, {769, 54}},
         "SynC_fx"},
        {"Brallo3Type3", brallo3::kDefinition, brallo3::GetLayoutFields, brallo3::GetSameLayouts, "ub3f", 304, 1,
         19, 272, 615, 548,
         {0x00, 0x00, 0x01, 0x30, 0x11, 0x04, 0x28, 0xE0, 0x00, 0xB6, 0xC0, 0x00, 0x3A, 0xD0, 0x00, 0x10, 0x00,
          0x00, 0x00, 0x00, 0x00, 0x00},
         {{4, 17}, {22, 14}, {37, 45}, {83, 53}, {137, 7}, {145, 26}, {172, 26}, {199, 22}, {222, 56}, {279, 5},
          {285, 14}, {300, 45}, {346, 53}, {400, 7}, {408, 26}, {435, 26}, {462, 22}, {485, 56}, {542, 5}, {547, 0}},
         "MixerB"},
        {"Brallo3Type2", brallo3::kDefinitionType2, brallo3::GetLayoutFieldsType2, brallo3::GetSameLayoutsType2,
         "ub3p", 304, 0, 19, 282, 636, 548, {0x00, 0x00, 0x01, 0x30},
         {{4, 17}, {22, 15}, {38, 42}, {81, 53}, {135, 9}, {145, 26}, {172, 26}, {199, 22}, {222, 56}, {279, 5},
          {285, 15}, {301, 42}, {344, 53}, {398, 9}, {408, 26}, {435, 26}, {462, 22}, {485, 56}, {542, 5}},
         "MixerB"},
        {"Lunder5", lunder5::kDefinition, lunder5::GetLayoutFields, lunder5::GetSameLayouts, "ul5p", 101, 0,
         6, 75, 113, 237, {0x00, 0x00, 0x00, 0x65, 0x0C, 0x10, 0x30, 0x20},
         {{4, 12}, {17, 39}, {57, 31}, {58, 0xBF}, {59, 0x80}, {89, 31}, {121, 57}, {179, 57}}, "SynthB"},
        {"Lunder6", lunder6::kDefinition, lunder6::GetLayoutFields, lunder6::GetSameLayouts, "ul6p", 102, 0,
         11, 87, 219, 185, {0x00, 0x00, 0x00, 0x66, 0x0A, 0x10, 0x14, 0x03}, Lunder6Lengths(), "SynFxB"},
        {"Ostra2", ostra2::kDefinition, ostra2::GetLayoutFields, ostra2::GetSameLayouts, "uo2p", 102, 0,
         11, 84, 216, 185, {0x00, 0x00, 0x00, 0x66, 0x0A, 0x18, 0x10, 0x06}, Lunder6Lengths(), "SynFxB"},
    };
    return formats;
}

// The test parameter is an index into the table rather than a format itself, which keeps it cheap
// to copy and print.
class Layouts : public ::testing::TestWithParam<size_t> {
protected:
    const SFormat& Format() const { return Formats()[GetParam()]; }
};

// GoogleTest builds test names from these labels, so they must be unique and hold just letters,
// digits and underscores.
std::string Label(const ::testing::TestParamInfo<size_t>& info) { return Formats()[info.param].label; }

} // namespace

TEST_P(Layouts, FreshImageHasTheStatedSizePrefixLengthBytesAndHeader)
{
    const SFormat& format = Format();
    const CProgramImage image(format.definition);
    const Bytes& data = image.GetData();
    // Stops the test on a wrong size, because the lines below index into the data without further
    // checks.
    ASSERT_EQ(data.size(), format.dataSize);
    EXPECT_EQ(Bytes(data.begin(), data.begin() + std::ptrdiff_t(format.prefix.size())), format.prefix);
    for (const auto& [index, value] : format.lengthBytes)
        EXPECT_EQ(data[index], value) << "byte " << index;

    // The expected header is put together byte by byte: an 8-byte start, the 4-character type
    // code, 8 fixed bytes, then the format number, with zeros up to 44 bytes.
    Bytes header = {'M', 'B', 'I', 'N', 1, 0, 0, 0};
    header.insert(header.end(), format.typeCode.begin(), format.typeCode.end());
    header.insert(header.end(), {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    // The number is stored low byte first here, so 313 becomes 0x39, 0x01. The image data has it
    // the other way round, as the 0x01, 0x39 in Brallo4's prefix shows.
    header.insert(header.end(), {uint8_t(format.formatNumber), uint8_t(format.formatNumber >> 8), 0, 0});
    header.resize(44, 0);
    const auto encoded = format.definition.header.Encode();
    EXPECT_EQ(Bytes(encoded.begin(), encoded.end()), header);
    EXPECT_EQ(image.GetHeader(), format.definition.header);
    EXPECT_EQ(format.definition.formatWord.Number(), format.formatNumber);
    EXPECT_EQ(format.definition.readSignedAsUnsigned, format.readSignedAsUnsigned);
}

TEST_P(Layouts, NameFunctionsCoverTheirIndicesAndFallBackOutside)
{
    const SFormat& format = Format();
    const auto& bufferName = format.definition.bufferName;
    const auto& paramName = format.definition.paramName;
    // Buffer and parameter numbers run from 0 without a gap at the end, so the last valid index is
    // the count minus one. A name added to an enum needs the counts in the table raised too.
    EXPECT_EQ(bufferName(format.buffers - 1), format.lastBufferName);
    EXPECT_EQ(paramName(format.params - 1), "XXX_Reserved");
    // The count itself is the first invalid index; the extreme values catch a bounds test that
    // handles just one side or overflows.
    for (int outside : {format.buffers, -1, INT_MIN, INT_MAX})
        EXPECT_EQ(bufferName(outside), "Unknown_Buffer") << outside;
    for (int outside : {format.params, -1, INT_MIN, INT_MAX})
        EXPECT_EQ(paramName(outside), "Unknown_Parameter") << outside;
    // A field whose buffer or parameter has no name would turn up in messages as unknown, so each
    // index used by the layout must be covered.
    for (const SLayoutField& field : format.fields()) {
        EXPECT_NE(paramName(field.param), "Unknown_Parameter");
        EXPECT_NE(bufferName(field.buffer), "Unknown_Buffer");
    }
}

// Reads every field, writes its bounds and the values just outside them, and checks
// that no write touches a bit outside its field.
TEST_P(Layouts, EveryDescriptorReadsItsDefaultAndTakesExactlyItsRange)
{
    const SFormat& format = Format();
    CProgramImage image(format.definition);
    ASSERT_EQ(image.GetBufferCount(), size_t(format.buffers));

    size_t present = 0;
    for (int buffer = 0; buffer < format.buffers; ++buffer) {
        // Each buffer's table has a slot for every parameter of the format, and a parameter the
        // buffer lacks is marked as not present. That is why the size is the same for all buffers.
        const CBufferLayout table = image.GetBufferLayout(buffer);
        EXPECT_EQ(table.size(), size_t(format.params)) << "buffer " << buffer;
        for (int param = 0; param < int(table.size()); ++param) {
            const SParamDescriptor& d = table[size_t(param)];
            if (!d.IsPresent())
                continue;
            ++present;
            SCOPED_TRACE(format.definition.bufferName(buffer) + " " + format.definition.paramName(param));
            // Every field starts from the same bytes, since the end of the loop body puts the
            // default back and checks the result.
            const Bytes fresh = image.GetData();
            EXPECT_EQ(image.GetParam(buffer, param), d.defaultValue);

            for (int value : {d.minValue, d.maxValue}) {
                ASSERT_TRUE(image.SetParam(buffer, param, value)) << value;
                EXPECT_EQ(image.GetParam(buffer, param), value);
                EXPECT_TRUE(DifferOnlyIn(fresh, image.GetData(), d)) << value;
            }
            // Computed in 64 bits because one step past an int bound would overflow. A field
            // ranging from -2147483647 to 2147483647 has INT_MIN tried as its lower outside value,
            // while the upper one does not fit an int and is skipped.
            for (int64_t outside : {int64_t(d.minValue) - 1, int64_t(d.maxValue) + 1}) {
                if (outside < INT_MIN || outside > INT_MAX)
                    continue;
                const Bytes before = image.GetData();
                EXPECT_FALSE(image.SetParam(buffer, param, int(outside))) << outside;
                // A refused write must leave the data as it was, not clamp the value or store part
                // of it.
                EXPECT_EQ(image.GetData(), before);
            }
            // Writing the default has to restore the image bit for bit; this proves the encoding
            // of the default and readies the image for the next field.
            ASSERT_TRUE(image.SetParam(buffer, param, d.defaultValue));
            ASSERT_EQ(image.GetData(), fresh);
        }
    }
    // The slots found in the image and the entries in the field list must both match the stated
    // count. An entry listed twice for one buffer and parameter would add to the list but not to
    // the slots.
    EXPECT_EQ(present, format.descriptors);
    EXPECT_EQ(format.fields().size(), format.descriptors);
}

TEST_P(Layouts, BuffersOfOneFamilyHoldTheSameFieldsShifted)
{
    const SFormat& format = Format();
    CProgramImage image(format.definition);
    // With an empty list the loop below would check nothing and still pass.
    ASSERT_FALSE(format.same().empty());
    for (const SSameLayout& same : format.same()) {
        SCOPED_TRACE(testing::Message() << "buffer " << same.buffer << " like " << same.base);
        const CBufferLayout base = image.GetBufferLayout(same.base);
        const CBufferLayout other = image.GetBufferLayout(same.buffer);
        ASSERT_EQ(base.size(), other.size());
        for (size_t param = 0; param < base.size(); ++param) {
            // The shift is in bits, so a buffer laid out 3 bytes after its base has a shift of 24.
            // Absent slots are compared unshifted, as they have no position to move, and every
            // other member of the descriptor must be equal.
            SParamDescriptor shifted = base[param];
            if (shifted.IsPresent())
                shifted.bitOffset += same.shift;
            EXPECT_EQ(other[param], shifted) << "param " << param;
        }
    }
}

// The range stops before the table's size, so a format added to the table is tested without a
// change here.
INSTANTIATE_TEST_SUITE_P(Formats, Layouts, ::testing::Range(size_t(0), Formats().size()), Label);

namespace {

// Parameters named by the layouts' enums.
template <class B, class P>
struct SAt {
    B buffer;
    P param;
};

template <class B, class P>
const SParamDescriptor& Descriptor(const CProgramImage& image, SAt<B, P> at)
{
    return image.FindDescriptor(int(at.buffer), int(at.param));
}

template <class B, class P>
int Get(const CProgramImage& image, SAt<B, P> at)
{
    return image.GetParam(int(at.buffer), int(at.param));
}

template <class B, class P>
bool Set(CProgramImage& image, SAt<B, P> at, int value)
{
    return image.SetParam(int(at.buffer), int(at.param), value);
}

// Returns the raw bits from the image data, before any bias or sign is applied. Comparing it with
// Get shows how a value is encoded, which a plain write and read back would not.
template <class B, class P>
uint64_t Stored(const CProgramImage& image, SAt<B, P> at)
{
    return StoredBits(image.GetData(), Descriptor(image, at));
}

// True when reading throws the absent code and writing is refused without changing a byte. Another
// int code makes it false; an exception of another type passes through to the test. The write is
// tried just when the read threw as expected.
template <class B, class P>
bool Absent(CProgramImage& image, SAt<B, P> at)
{
    bool threw = false;
    try {
        Get(image, at);
    } catch (int code) {
        threw = code == CProgramImage::kAbsentParameter;
    }
    const Bytes before = image.GetData();
    return threw && !Set(image, at, 0) && image.GetData() == before;
}

} // namespace

TEST(Brallo4Layout, StoresBiasedSignedAndSymmetricFieldsAsStated)
{
    using namespace brallo4;
    using brallo4::EBuffer;
    using brallo4::EParam;
    CProgramImage image(kDefinition);
    const SAt<EBuffer, EParam> clock{EBuffer::MultiCom, EParam::Edt_Com_kMasterClockRate};
    const SAt<EBuffer, EParam> transpose{EBuffer::MultiCom, EParam::Edt_Com_kTransposeValue};
    const SAt<EBuffer, EParam> hash{EBuffer::MultiCom, EParam::Edt_Com_kOrgPresetNameHash};
    const SAt<EBuffer, EParam> reserved{EBuffer::MultiCom, EParam::XXX_Reserved};
    EXPECT_EQ(Stored(image, clock), 90u);
    EXPECT_FALSE(Set(image, clock, 241));
    EXPECT_FALSE(Set(image, clock, 29));
    ASSERT_TRUE(Set(image, transpose, -6));
    // Kept as 4-bit two's complement: 16 - 6 = 10, or 0b1010, and reading extends the sign to get
    // -6 back.
    EXPECT_EQ(Stored(image, transpose), 0b1010u);
    EXPECT_EQ(Get(image, transpose), -6);
    // The range is symmetric, so INT_MIN, which has no positive counterpart in an int, is refused
    // while the value one above it is taken.
    EXPECT_FALSE(Set(image, hash, INT_MIN));
    ASSERT_TRUE(Set(image, hash, -2147483647));
    EXPECT_EQ(Get(image, hash), -2147483647);
    // Wider than an int, so code that handles descriptors cannot assume a field fits in 32 bits.
    EXPECT_EQ(Descriptor(image, reserved).bitCount, 42);

    // A symmetric field reads 0 while it holds its bias.
    for (EBuffer buffer : {EBuffer::OrgFx, EBuffer::SynC_fx}) {
        const SAt<EBuffer, EParam> symmetric{buffer, EParam::Edt_Effects_kFx1Amt_Whl};
        ASSERT_EQ(Descriptor(image, symmetric).maxValue, 127);
        EXPECT_EQ(Get(image, symmetric), 0);
        // Stored as value + 127: 0 becomes 127, -127 becomes 0 and 127 becomes 254. A value of
        // -128 would need -1, which is why it is refused.
        EXPECT_EQ(Stored(image, symmetric), 127u);
        EXPECT_FALSE(Set(image, symmetric, -128));
        ASSERT_TRUE(Set(image, symmetric, -127));
        EXPECT_EQ(Stored(image, symmetric), 0u);
        ASSERT_TRUE(Set(image, symmetric, 127));
        EXPECT_EQ(Stored(image, symmetric), 254u);
    }
}

TEST(Brallo3Layout, Type3ReadsSignedFieldsWithoutSignExtension)
{
    using namespace brallo3;
    using brallo3::EBuffer;
    using brallo3::EParam;
    CProgramImage image(kDefinition);
    const SAt<EBuffer, EParam> transpose{EBuffer::MultiCommon, EParam::Param_Com_kTransposeValue};
    const SAt<EBuffer, EParam> name1{EBuffer::SynthCommonA, EParam::Param_Syn_kName1_Private};
    const SAt<EBuffer, EParam> slot{EBuffer::MultiCommon, EParam::Param_Com_kSlotEnable};
    const SAt<EBuffer, EParam> clock{EBuffer::MultiCommon, EParam::Param_Com_kMasterClockRate};

    ASSERT_TRUE(Set(image, transpose, 6));
    // This format adds a bias of 6 rather than using two's complement: 6 is stored as 12 and -6 as
    // 0. Extending the sign on reading would turn 0b1100 into a negative number.
    EXPECT_EQ(Stored(image, transpose), 0b1100u);
    EXPECT_EQ(Get(image, transpose), 6);
    ASSERT_TRUE(Set(image, transpose, -6));
    EXPECT_EQ(Stored(image, transpose), 0u);
    EXPECT_FALSE(Set(image, transpose, 7));
    EXPECT_FALSE(Set(image, transpose, -7));

    // The untouched field holds its bias, 2147483647, and so reads as 0. The lowest value,
    // -2147483647, is stored as 0, and INT_MIN would fall one below that.
    EXPECT_EQ(Stored(image, name1), 2147483647u);
    ASSERT_TRUE(Set(image, name1, -2147483647));
    EXPECT_EQ(Stored(image, name1), 0u);
    EXPECT_EQ(Get(image, name1), -2147483647);
    EXPECT_FALSE(Set(image, name1, INT_MIN));

    // The stored form is the value minus 1, so 1 becomes 0. Zero is refused even though it looks
    // like a natural "off" value.
    EXPECT_FALSE(Set(image, slot, 0));
    EXPECT_FALSE(Set(image, slot, 4));
    ASSERT_TRUE(Set(image, slot, 1));
    EXPECT_EQ(Stored(image, slot), 0u);

    // Offset 101 is 12 * 8 + 5, so the field starts inside byte 12. Storing 210 takes 8 bits, so
    // the value runs on into byte 13, and this field also tests access across a byte boundary.
    EXPECT_EQ(Descriptor(image, clock).bitOffset, 101);
    EXPECT_EQ(Stored(image, clock), 90u);
    ASSERT_TRUE(Set(image, clock, 30));
    EXPECT_EQ(Stored(image, clock), 0u);
    ASSERT_TRUE(Set(image, clock, 240));
    // The lower bound of 30 is subtracted before storing: 240 - 30 = 210, and the stored 90 of a
    // fresh image stands for 120.
    EXPECT_EQ(Stored(image, clock), 210u);

    // The enum has this parameter, but this buffer does not, so it must behave as absent rather
    // than read as 0.
    EXPECT_TRUE(Absent(image, SAt<EBuffer, EParam>{EBuffer::MultiCommon, EParam::Edt_Syn_kDualOscDetune}));
}

TEST(Brallo3Layout, Type3HalvesRepeatEachOther)
{
    const Bytes data = CProgramImage(brallo3::kDefinition).GetData();
    // Bytes 22 to 284 and 285 to 547 are 263 bytes each and start with the same length byte, 14.
    // The 22 bytes before them stand apart from both halves. Comparing whole ranges covers
    // defaults and length bytes at once.
    EXPECT_EQ(Bytes(data.begin() + 285, data.end()), Bytes(data.begin() + 22, data.begin() + 285));
}

TEST(Brallo3Layout, Type2StoresEveryBiasAboveZero)
{
    using namespace brallo3;
    using brallo3::EBuffer;
    using brallo3::EParam;
    CProgramImage image(kDefinitionType2);
    using At = SAt<EBuffer, EParamType2>;
    // These four look at a fresh image, so they pin the encoded defaults, not just the values Get
    // would return.
    EXPECT_EQ(Stored(image, At{EBuffer::MultiCommon, EParamType2::Param_Com_kMasterClockRate}), 90u);
    EXPECT_EQ(Stored(image, At{EBuffer::MultiCommon, EParamType2::Param_Com_kSlotEnable}), 0u);
    EXPECT_EQ(Stored(image, At{EBuffer::SynthA, EParamType2::Param_Syn_kOscMod_Whl}), 120u);
    EXPECT_EQ(Stored(image, At{EBuffer::PianoA, EParamType2::Param_Pno_kLevel}), 127u);

    EXPECT_FALSE(Set(image, At{EBuffer::EffectsA, EParamType2::Param_Effects_kDlyRateClkDiv}, 128));
    const At eol{EBuffer::PianoA, EParamType2::Param_Pno_kLevel_EOL_Whl};
    ASSERT_TRUE(Set(image, eol, -23));
    // The bias is 23, the size of the lower bound, so the range from -23 to 23 is stored as 0 to
    // 46.
    EXPECT_EQ(Stored(image, eol), 0u);
    ASSERT_TRUE(Set(image, eol, 23));
    EXPECT_EQ(Stored(image, eol), 46u);

    const At word{EBuffer::PianoB, EParamType2::Param_Pno_kNameHash_Private};
    ASSERT_TRUE(Set(image, word, 2147483647));
    // 2147483647 plus a bias of the same size is 4294967294. It fits 32 unsigned bits but not an
    // int, so the sum has to be made in a wider or unsigned type.
    EXPECT_EQ(Stored(image, word), 4294967294u);
    EXPECT_EQ(Get(image, word), 2147483647);
    EXPECT_FALSE(Set(image, word, INT_MIN));

    EXPECT_TRUE(Absent(image, At{EBuffer::MixerA, EParamType2::Edt_Syn_kDualOscDetune}));
}

TEST(LunderLayouts, VibratoDelayNameHashesAndAbsentParameters)
{
    {
        using namespace lunder6;
        using lunder6::EBuffer;
        using lunder6::EParam;
        CProgramImage image(kDefinition);
        using At = SAt<EBuffer, EParam>;
        const At delay{EBuffer::SynA, EParam::Edt_Syn_kVibDly};
        EXPECT_EQ(Get(image, delay), 7);
        // The stored form is the value minus 1, so the default of 7 is held as 6 and the range 1
        // to 30 as 0 to 29.
        EXPECT_EQ(Stored(image, delay), 6u);
        // Pins the position in the data as well as the value: 0x30 is 6 shifted left by three
        // bits.
        EXPECT_EQ(image.GetData()[114], 0x30);
        ASSERT_TRUE(Set(image, delay, 1));
        EXPECT_EQ(Stored(image, delay), 0u);
        ASSERT_TRUE(Set(image, delay, 30));
        EXPECT_EQ(Stored(image, delay), 29u);
        EXPECT_FALSE(Set(image, delay, 0));
        EXPECT_FALSE(Set(image, delay, 31));
        // 16383 is the largest 14-bit number, so the next value up is the first one refused.
        EXPECT_TRUE(Set(image, At{EBuffer::SynB, EParam::Edt_Syn_kSmpId}, 16383));
        EXPECT_FALSE(Set(image, At{EBuffer::SynB, EParam::Edt_Syn_kSmpId}, 16384));
        // Lunder6 refuses 9 here while Ostra2, below, takes it, although both have the same format
        // number and size. Their ranges must not be merged.
        EXPECT_FALSE(Set(image, At{EBuffer::MultiCom, EParam::Edt_Com_kSplitPosition}, 9));
        EXPECT_TRUE(Absent(image, At{EBuffer::PnoCom, EParam::Edt_Pno_kBank}));
    }
    {
        using namespace ostra2;
        using ostra2::EBuffer;
        using ostra2::EParam;
        CProgramImage image(kDefinition);
        using At = SAt<EBuffer, EParam>;
        EXPECT_TRUE(Set(image, At{EBuffer::MultiCom, EParam::Edt_Com_kSplitPosition}, 9));
        const At decayRelease{EBuffer::SynA, EParam::Edt_Syn_kAmpEnvDcyRls};
        ASSERT_TRUE(Set(image, decayRelease, -60));
        EXPECT_EQ(Get(image, decayRelease), -60);
        // The limits are -60 and 60, so one step beyond either side is refused.
        EXPECT_FALSE(Set(image, decayRelease, -61));
        EXPECT_FALSE(Set(image, decayRelease, 61));
        EXPECT_EQ(Get(image, At{EBuffer::SynB, EParam::Edt_Syn_kVibDly}), 7);
        EXPECT_TRUE(Absent(image, At{EBuffer::PnoA, EParam::Edt_Syn_kSmpTimbre}));
    }
    {
        using namespace lunder5;
        using lunder5::EBuffer;
        using lunder5::EParam;
        CProgramImage image(kDefinition);
        using At = SAt<EBuffer, EParam>;
        const At transpose{EBuffer::MultiCom, EParam::Edt_Com_kTransposeValue};
        // The default is 1, not 0, so a fresh image of this format already holds a transpose
        // value.
        EXPECT_EQ(Get(image, transpose), 1);
        ASSERT_TRUE(Set(image, transpose, -6));
        // Two's complement in 4 bits, as in Brallo4: -6 is stored as 10.
        EXPECT_EQ(Stored(image, transpose), 0b1010u);
        EXPECT_EQ(Get(image, transpose), -6);
        const At hash{EBuffer::SynthB, EParam::Edt_Syn_kSmpNameHash_Private};
        ASSERT_TRUE(Set(image, hash, 2147483647));
        EXPECT_EQ(Get(image, hash), 2147483647);
        EXPECT_FALSE(Set(image, hash, INT_MIN));
        // Far more bits than even the 64-bit result of Stored can hold, so the width is checked
        // through the descriptor instead of by reading the bits.
        EXPECT_EQ(Descriptor(image, At{EBuffer::SynthA, EParam::XXX_Reserved}).bitCount, 349);
        EXPECT_TRUE(Absent(image, At{EBuffer::MultiCom, EParam::Edt_Pno_kBank}));
    }
}
