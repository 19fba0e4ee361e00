/*
 * Opens USP files directly with CUSPFileInputStream and checks what the constructor does: it tests
 * size, header and byte sum, and fills the metadata when all is well. Each case builds a file,
 * changes one thing in it and looks at GetResult. After a refused header, size or sum the metadata
 * must still be empty. Skipping verification waives the byte sum only.
 */
#include <gtest/gtest.h>

#include <memory>

#include "orsk/filestream/metadata.h"
#include "orsk/filestream/uspfileinputstream.h"
#include "tests/orsk/filestream/containerfiles.h"

using namespace Orsk::FileStream;
using namespace Sorvel::Test;

namespace {

class USP : public ::testing::Test {
protected:
    // Fresh metadata for each call, so nothing from an earlier file can pass for a result of this
    // one. The stream is given the address of m_meta, so the test must not keep it longer than the
    // fixture.
    std::unique_ptr<CUSPFileInputStream> Open(const Bytes& bytes, const wxString& name = "Rhodes.usp",
                                              bool skipVerify = false)
    {
        const wxString path = m_folder.Path(name);
        WriteBytes(path, bytes);
        m_meta = CMetaData();
        return std::make_unique<CUSPFileInputStream>(path, &m_meta, skipVerify);
    }

    CContainerFolder m_folder;
    CMetaData m_meta;
};

} // namespace

TEST_F(USP, AGoodFileFillsItsMetadataAndReadsWhole)
{
    // 300 is the size of the whole file, header included, as GetSize shows below.
    const Bytes file = MakeUSP({}, 300);
    auto in = Open(file, "Rhodes.upno");
    ASSERT_EQ(in->GetResult(), FS_SUCCESS);
    EXPECT_EQ(in->GetStreamType(), 2);
    EXPECT_EQ(m_meta.GetName(), "Rhodes");
    EXPECT_EQ(m_meta.GetType(), Orsk::FileStream::STypeCode("usp")) << "whatever the extension";
    EXPECT_EQ(m_meta.GetSize(), 300);
    EXPECT_EQ(m_meta.GetBank(), 4);
    EXPECT_EQ(m_meta.GetLocation(), 9);
    EXPECT_EQ(m_meta.GetCategory(), -1);
    // The version here is the format code itself, not a number such as 530 that is worked out from
    // it.
    EXPECT_EQ(m_meta.GetVersion(), 0x0450);
    EXPECT_TRUE(m_meta.GetTime().IsValid());

    // The constructor has read through the file for its checks, yet the caller starts at the first
    // byte and gets the header too.
    EXPECT_EQ(in->Tell(), 0);
    Bytes read(400);
    read.resize(in->Read(read.data(), read.size()).LastRead());
    EXPECT_EQ(read, file);
}

TEST_F(USP, LocationByteZeroMeansNoLocation)
{
    // The byte holds the location plus one: 0 gives -1 for none, 1 gives location 0, and 255 gives
    // 254.
    for (uint8_t stored : {0, 1, 255}) {
        SUSPFields fields;
        fields.locationPlusOne = stored;
        auto in = Open(MakeUSP(fields));
        ASSERT_EQ(in->GetResult(), FS_SUCCESS);
        EXPECT_EQ(m_meta.GetLocation(), stored - 1);
    }
}

TEST_F(USP, TheByteSumCoversEverythingFromOffset22)
{
    const Bytes good = MakeUSP({}, 200000);
    // Places in the header, at its last byte, far into the data and at the very end, so a sum that
    // stops early is noticed.
    for (size_t at : {size_t(23), size_t(124), size_t(70000), good.size() - 1}) {
        Bytes bad = good;
        // Flipping this one bit changes the byte by 16 up or down, so the sum cannot stay the
        // same.
        bad[at] ^= 0x10;
        auto in = Open(bad);
        EXPECT_EQ(in->GetResult(), FS_CHECKSUM_ERROR) << at;
        EXPECT_TRUE(m_meta.GetName().empty()) << "metadata left unfilled";
        EXPECT_EQ(Open(bad, "Rhodes.usp", true)->GetResult(), FS_SUCCESS) << "unless not checked";
    }
    // Both lie before offset 22, outside the sum, and change nothing that the header check looks
    // at.
    for (size_t at : {size_t(10), size_t(21)}) {
        Bytes unchecked = good;
        unchecked[at] ^= 0x10;
        EXPECT_EQ(Open(unchecked)->GetResult(), FS_SUCCESS) << at;
    }
}

TEST_F(USP, BadHeadersAndShortFilesAreRefused)
{
    SUSPFields badContent;
    badContent.contentCode = 0x0406;
    SUSPFields badFormat;
    badFormat.formatCode = 0x0460;
    Bytes badMagic = MakeUSP({});
    badMagic[0] = 'X';
    // Keeps the sum valid, so the refusal can only come from the magic.
    FixByteSum(badMagic);
    // The smallest size that opens; one byte less is the first short case.
    const Bytes good = MakeUSP({}, 125);

    const struct {
        const char* what;
        Bytes bytes;
        EResult result;
    } cases[] = {
        {"content code not accepted", MakeUSP(badContent), FS_HEADER_ERROR},
        {"format code not accepted", MakeUSP(badFormat), FS_HEADER_ERROR},
        {"wrong magic", badMagic, FS_HEADER_ERROR},
        {"124 bytes", Bytes(good.begin(), good.end() - 1), FS_FILE_TOO_SMALL},
        {"22 bytes", Bytes(good.begin(), good.begin() + 22), FS_FILE_TOO_SMALL},
        {"empty", {}, FS_FILE_TOO_SMALL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Size and header are judged with and without verification.
        for (bool skipVerify : {false, true}) {
            auto in = Open(c.bytes, "Rhodes.usp", skipVerify);
            EXPECT_EQ(in->GetResult(), c.result);
            EXPECT_FALSE(in->IsOk());
            EXPECT_TRUE(m_meta.GetName().empty());
        }
    }
    EXPECT_EQ(Open(good)->GetResult(), FS_SUCCESS) << "125 bytes hold head and block";
}

TEST_F(USP, AMissingFileIsAStreamError)
{
    // Built by hand, as Open would create the file first.
    CUSPFileInputStream in(m_folder.Path("gone.usp"), &m_meta, false);
    EXPECT_EQ(in.GetResult(), FS_STREAM_ERROR);
}
