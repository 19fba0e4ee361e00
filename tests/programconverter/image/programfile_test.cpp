// Program files: loading, saving and probing, against files built straight from the
// container layout with checksums of independent implementations.
#include <gtest/gtest.h>

#include <vector>

#include <wx/filefn.h>

#include "programconverter/definitions/layoutfield.h"
#include "programconverter/definitions/lunder6.h"
#include "programconverter/image/programimage.h"
#include "tests/orsk/filestream/containerfiles.h"
#include "tests/programconverter/fieldbits.h"

using namespace programConverter;
using namespace Sorvel::Test;

namespace {

// These are the header values of the reference files that MakeMBIN builds without help from
// CProgramImage. The header version decides where the checksum goes: version 0 has it in a trailer
// after the data. Bank 3 and location 9 differ from the defaults so that a test can recognise them
// after loading.
SMBINFields ProgramFields(uint32_t headerVersion)
{
    SMBINFields fields;
    fields.headerVersion = headerVersion;
    fields.type = "ul6p";
    fields.bank = 3;
    fields.location = 9;
    fields.category = -1;
    fields.version = 102;
    return fields;
}

class ProgramFile : public ::testing::Test {
protected:
    // The same path is overwritten for each call, so the image loads exactly the bytes given last.
    CProgramImage::ELoadResult LoadBytes(CProgramImage& image, const Bytes& file)
    {
        WriteBytes(m_path, file);
        return image.Load(m_path);
    }

    // The folder has to be declared before m_path, whose initializer calls it; members are
    // initialized in the order of declaration.
    CContainerFolder m_folder;
    wxString m_path = m_folder.Path("Program.ul6p");
};

} // namespace

TEST_F(ProgramFile, SaveWritesTheContainerAndLoadReadsItBackByteForByte)
{
    CProgramImage image(lunder6::kDefinition);
    // A value other than the default makes the data, and with it the checksum, differ from those
    // of a fresh program.
    ASSERT_TRUE(image.SetParam(int(lunder6::EBuffer::SynB), int(lunder6::EParam::Edt_Syn_kSmpNameHash_Private), -5));
    ASSERT_TRUE(image.Save(m_path));
    // A fresh program is saved with bank and location 0, so these two fields are reset. The
    // remaining fields must match what Save writes, since the files are compared whole.
    SMBINFields fields = ProgramFields(1);
    fields.bank = 0;
    fields.location = 0;
    const Bytes saved = ReadBytes(m_path);
    EXPECT_EQ(saved, MakeMBIN(fields, image.GetData()));
    // Save also leaves the checksum in the image's own header. The header comparison with the
    // loaded image further down holds only because of that.
    EXPECT_EQ(image.GetHeader().crc, ZlibCrc32(image.GetData()));

    CProgramImage loaded(lunder6::kDefinition);
    ASSERT_EQ(loaded.Load(m_path), CProgramImage::LOAD_OK);
    EXPECT_EQ(loaded.GetData(), image.GetData());
    EXPECT_EQ(loaded.GetHeader(), image.GetHeader());
    EXPECT_EQ(loaded.GetRawBytes(), saved);
    const wxString again = m_folder.Path("Again.ul6p");
    ASSERT_TRUE(loaded.Save(again));
    EXPECT_EQ(ReadBytes(again), saved);
}

TEST_F(ProgramFile, LoadChecksHeaderVersionChecksumAndSize)
{
    const Bytes data = Pattern(185);
    // The header is 44 bytes long, so index 60 falls in the data. In the version 0 file the last
    // byte belongs to the trailer, which makes that a wrong checksum over intact data.
    Bytes flipped = MakeMBIN(ProgramFields(1), data);
    flipped[60] ^= 1;
    Bytes badTrailer = MakeMBIN(ProgramFields(0), data);
    badTrailer.back() ^= 1;
    Bytes version2 = MakeMBIN(ProgramFields(1), data);
    // Byte 4 is the low byte of the header version. The data and its checksum stay right, so the
    // version alone must cause the refusal.
    version2[4] = 2;
    const Bytes whole = MakeMBIN(ProgramFields(1), data);
    struct SCase {
        const char* label;
        Bytes file;
        CProgramImage::ELoadResult result;
    };
    // The limit of 10000 counts data bytes alone and is inclusive. The version 0 file of 10000
    // bytes still loads although its trailer makes it longer. Thirty bytes are less than the 44 of
    // a header.
    const std::vector<SCase> cases = {
        {"version 1", whole, CProgramImage::LOAD_OK},
        {"version 0 with its trailer", MakeMBIN(ProgramFields(0), data), CProgramImage::LOAD_OK},
        {"a data byte changed", flipped, CProgramImage::LOAD_CORRUPT},
        {"a wrong trailer", badTrailer, CProgramImage::LOAD_CORRUPT},
        {"header version 2", version2, CProgramImage::LOAD_CORRUPT},
        {"10000 data bytes", MakeMBIN(ProgramFields(1), Pattern(10000)), CProgramImage::LOAD_OK},
        {"10001 data bytes", MakeMBIN(ProgramFields(1), Pattern(10001)), CProgramImage::LOAD_CORRUPT},
        {"version 0, 10000 data bytes", MakeMBIN(ProgramFields(0), Pattern(10000)), CProgramImage::LOAD_OK},
        {"version 0, 10001 data bytes", MakeMBIN(ProgramFields(0), Pattern(10001)), CProgramImage::LOAD_CORRUPT},
        {"half a header", Bytes(whole.begin(), whole.begin() + 30), CProgramImage::LOAD_CORRUPT},
        {"an empty file", {}, CProgramImage::LOAD_CORRUPT},
    };
    for (const SCase& c : cases) {
        // A new image for each case keeps the data of a file that loaded from standing in for one
        // that did not.
        CProgramImage image(lunder6::kDefinition);
        EXPECT_EQ(LoadBytes(image, c.file), c.result) << c.label;
    }

    CProgramImage image(lunder6::kDefinition);
    ASSERT_EQ(LoadBytes(image, MakeMBIN(ProgramFields(0), data)), CProgramImage::LOAD_OK);
    // The trailer of a version 0 file must not end up in the data, so the comparison is with the
    // pattern alone. The image also keeps header version 0, which later decides whether it can be
    // saved.
    EXPECT_EQ(image.GetData(), data);
    EXPECT_EQ(image.GetHeader().headerVersion, 0u);
    EXPECT_EQ(image.GetHeader().bank, 3);
    EXPECT_EQ(image.GetHeader().location, 9);
    EXPECT_EQ(image.Load(m_folder.Path("missing.ul6p")), CProgramImage::LOAD_CANNOT_OPEN);
}

TEST_F(ProgramFile, SaveRefusesVersion0HeadersAndUnwritablePlaces)
{
    CProgramImage image(lunder6::kDefinition);
    // Loading is the way a version 0 header gets into an image here. Save must then refuse before
    // it creates the target, while the last check uses a fresh image, whose header is fine, and a
    // folder that does not exist.
    ASSERT_EQ(LoadBytes(image, MakeMBIN(ProgramFields(0), Pattern(185))), CProgramImage::LOAD_OK);
    const wxString target = m_folder.Path("Out.ul6p");
    EXPECT_FALSE(image.Save(target));
    EXPECT_FALSE(wxFileExists(target));
    EXPECT_FALSE(CProgramImage(lunder6::kDefinition).Save(m_folder.Path("missing") + "/Out.ul6p"));
}

// A file shorter than its layout keeps its own length; fields beyond it are absent and
// nothing reads or writes past the data.
TEST_F(ProgramFile, FieldsBeyondAShortFilesDataAreAbsent)
{
    // With 21 bytes the last valid index is 20, so "PnoCom" just fits and the later buffers do
    // not.
    const Bytes data(21, 0x5A);
    CProgramImage image(lunder6::kDefinition);
    ASSERT_EQ(LoadBytes(image, MakeMBIN(ProgramFields(1), data)), CProgramImage::LOAD_OK);
    ASSERT_EQ(image.GetData(), data);
    using lunder6::EBuffer;
    using lunder6::EParam;
    // "PnoCom" ends with byte 20; "PnoA" begins at byte 22.
    const int pnoCom = int(EBuffer::PnoCom);
    const int reserved = int(EParam::XXX_Reserved);
    EXPECT_NO_THROW(image.GetParam(pnoCom, reserved));
    EXPECT_TRUE(image.SetParam(pnoCom, reserved, 0));
    // The copy is taken after the write above, which may already have cleared bits of the 0x5A
    // pattern. Everything from here on must leave the data alone.
    const Bytes before = image.GetData();
    for (int param = 0; param < lunder6::kParamCount; ++param) {
        // Parameters that the layout does not define are skipped, so the refusals below come from
        // the missing data and not from a missing descriptor.
        if (!image.FindDescriptor(int(EBuffer::SynFxB), param).IsPresent())
            continue;
        EXPECT_THROW(image.GetParam(int(EBuffer::SynFxB), param), int);
        // The field's own default is written, not an arbitrary number that its range might refuse
        // for another reason.
        EXPECT_FALSE(image.SetParam(int(EBuffer::SynFxB), param, image.FindDescriptor(int(EBuffer::SynFxB), param).defaultValue));
    }
    EXPECT_EQ(image.GetData(), before);
}

TEST_F(ProgramFile, WritingZeroIntoAWideReservedFieldClearsOnlyItsBits)
{
    // A 349-bit reserved field from bit 43, between two fields, in a block of ones.
    SProgramDefinition definition;
    // The three fields touch: 40 + 3 = 43, 43 + 349 = 392 and 392 + 8 = 400, which is exactly the
    // 50 bytes loaded below. A write that is one bit too long on either side would therefore hit a
    // neighbour.
    definition.buildLayout = [](CProgramImage& image) {
        const std::vector<SLayoutField> fields = {{0, 0, {40, 3, 0, 0, 0, 7, 0}},
                                                  {0, 1, {43, 349, 0, 0, 0, 0, 0}},
                                                  {0, 2, {392, 8, 0, 0, 0, 255, 0}}};
        SetLayout(image, fields);
    };
    CProgramImage image(definition);
    ASSERT_EQ(LoadBytes(image, MakeMBIN(ProgramFields(1), Bytes(50, 0xFF))), CProgramImage::LOAD_OK);
    // Minimum and maximum of the reserved field are both 0, so 1 is out of range and zero is the
    // one value it takes.
    EXPECT_FALSE(image.SetParam(0, 1, 1));
    ASSERT_TRUE(image.SetParam(0, 1, 0));
    EXPECT_EQ(image.GetParam(0, 1), 0);
    for (int64_t bit = 0; bit < 400; ++bit)
        ASSERT_EQ(BitAt(image.GetData(), bit), bit < 43 || bit >= 392) << bit;
}

TEST_F(ProgramFile, ProbeReadsTheFormatWordWithoutCheckingTheFile)
{
    Bytes data = Pattern(40);
    // The format word is stored high byte first in data bytes 2 and 3: 0x0139 is 313, which splits
    // into type 3 and version 13.
    data[2] = 0x01;
    data[3] = 0x39;
    struct SCase {
        const char* label;
        Bytes file;
        bool ok;
    };
    // Byte 0 belongs to the magic and byte 24 to the checksum. Load would have reason to refuse
    // such a file, but the probe looks at neither.
    Bytes corrupt = MakeMBIN(ProgramFields(1), data);
    corrupt[0] = 'X';
    corrupt[24] ^= 0xFF;
    const Bytes whole = MakeMBIN(ProgramFields(1), data);
    const std::vector<SCase> cases = {
        {"version 1", whole, true},
        {"version 0", MakeMBIN(ProgramFields(0), data), true},
        {"bad magic and CRC", corrupt, true},
        {"three data bytes", Bytes(whole.begin(), whole.begin() + 47), false},
        {"half a header", Bytes(whole.begin(), whole.begin() + 30), false},
    };
    for (const SCase& c : cases) {
        WriteBytes(m_path, c.file);
        uint16_t type = 0, version = 0;
        ASSERT_EQ(ProbeFormatWord(m_path, type, version), c.ok) << c.label;
        // The two outputs are checked after a success only; nothing is promised about them when
        // the probe returns false. The 47-byte file fails because it ends one byte short of the
        // full word.
        if (c.ok) {
            EXPECT_EQ(type, 3) << c.label;
            EXPECT_EQ(version, 13) << c.label;
        }
    }
    uint16_t type = 0, version = 0;
    EXPECT_FALSE(ProbeFormatWord(m_folder.Path("missing.ul6p"), type, version));
}

TEST_F(ProgramFile, SetHeaderKeepsTheMagic)
{
    CProgramImage image(lunder6::kDefinition);
    SBINHeader header = SBINHeader::Template("abcd", 1234);
    header.magic = {'X', 'X', 'X', 'X'};
    header.bank = 7;
    // The last reserved byte is set to show that SetHeader copies the header to its end. The
    // expected header then differs from the one passed in by its magic alone.
    header.reserved[15] = 9;
    image.SetHeader(header);
    header.magic = {'M', 'B', 'I', 'N'};
    EXPECT_EQ(image.GetHeader(), header);
}
