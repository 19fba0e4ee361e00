#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include <wx/string.h>

#include "orsk/codec/binstreammemory.h"
#include "orsk/codec/hugepages.h"
#include "orsk/codec/util/internal/bininputulvofile.h"
#include "orsk/codec/file/binoutputulvofile.h"
#include "orsk/filestream/metadata.h"
#include "orsk/filestream/stypecode.h"
#include "tavik/crc/crc32.h"
#include "tests/orsk/codec/bytepattern.h"

using Orsk::Codec::CBinStreamMemory;
using Orsk::Codec::kHugePageBytes;
using Orsk::Codec::Util::CBinInputUlvoFile;
using Orsk::Codec::File::CBinOutputUlvoFile;
using Orsk::FileStream::STypeCode;
using Sorvel::Test::BytePattern;
using Sorvel::Test::WriteAll;

namespace fs = std::filesystem;

namespace {

class UlvoFile : public testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("sorvel-ulvo-" + std::to_string(getpid()) + "-"
                                                + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    wxString Path(const char* name) const { return wxString((m_folder / name).string()); }

    // A file of the given payload, three pieces and a few bytes long, named large.usmp.
    wxString WriteLarge(const std::vector<uint8_t>& bytes) const
    {
        const wxString path = Path("large.usmp");
        CBinOutputUlvoFile out(std::string(path.fn_str()), "usmp", 0, 0);
        WriteAll(out, bytes);
        EXPECT_TRUE(out.Close());
        return path;
    }

    // What is left in the folder: a failed write must leave neither the file nor a
    // temporary beside it.
    size_t FilesLeft() const { return size_t(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator())); }

    fs::path m_folder;
};

} // namespace

TEST_F(UlvoFile, WrittenPayloadReadsBackWithItsHeader)
{
    for (size_t size : {size_t(0), size_t(1), size_t(4095), size_t(4096), size_t(4097), size_t(20000)}) {
        const wxString path = Path("sample.usmp");
        const auto bytes = BytePattern(size);
        {
            CBinOutputUlvoFile out(std::string(path.fn_str()), "usmp", 412, (3 << 16) | 2);
            ASSERT_TRUE(out.IsOk());
            WriteAll(out, bytes);
            EXPECT_EQ(out.GetLength(), uint32_t(size));
            ASSERT_TRUE(out.Close()) << size;
            EXPECT_TRUE(out.Close());
        }
        CBinInputUlvoFile in(path);
        ASSERT_TRUE(in.IsOk()) << size;
        EXPECT_EQ(in.GetLength(), uint32_t(size));
        EXPECT_EQ(in.GetMetaData().GetType(), STypeCode("usmp"));
        EXPECT_EQ(in.GetMetaData().GetVersion(), 412);
        EXPECT_EQ(in.GetMetaData().GetCategory(), (3 << 16) | 2);
        EXPECT_EQ(in.GetMetaData().GetBank(), -1);
        EXPECT_EQ(in.GetMetaData().GetLocation(), -1);
        const auto payload = in.ReadPayload();
        ASSERT_NE(payload, nullptr) << size;
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), payload.get())) << size;
    }
}

TEST_F(UlvoFile, ABlockCopiedWithItsCrcLeavesTheContainerCheckable)
{
    // Written bytes in the window before the block and after it, and a block whose CRC its
    // writer gave: the container's CRC joins it without reading it; a block changed after
    // its CRC was given must be read instead.
    const auto head = BytePattern(37);
    const auto frames = BytePattern(70001);
    Tavik::CRC::CCRC32X framesCrc;
    framesCrc.Update(frames.data(), frames.size());
    for (const bool changedAfter : {false, true}) {
        CBinStreamMemory block;
        WriteAll(block, frames);
        block.SetCRC(framesCrc.GetCRC());
        auto expected = frames;
        if (changedAfter) {
            block.Seek(5);
            block.WriteU8(0xAB);
            expected[5] = 0xAB;
        }
        EXPECT_EQ(block.GetBlockCRC().has_value(), !changedAfter);
        const wxString path = Path("sample.usmp");
        {
            CBinOutputUlvoFile out(std::string(path.fn_str()), "usmp", 412, 0);
            WriteAll(out, head);
            out.CopyFrom(block);
            out.WriteU8(7);
            ASSERT_TRUE(out.Close()) << changedAfter;
        }
        CBinInputUlvoFile in(path);
        ASSERT_TRUE(in.IsOk()) << "the container's CRC must verify, changed after: " << changedAfter;
        const auto payload = in.ReadPayload();
        ASSERT_NE(payload, nullptr);
        ASSERT_EQ(in.GetLength(), uint32_t(head.size() + frames.size() + 1));
        EXPECT_TRUE(std::equal(head.begin(), head.end(), payload.get()));
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), payload.get() + head.size())) << changedAfter;
        EXPECT_EQ(payload[head.size() + frames.size()], 7);
    }
}

TEST_F(UlvoFile, SectionsPatchedBehindTheWriterLandInPlace)
{
    const wxString path = Path("patched.usmp");
    {
        CBinOutputUlvoFile out(std::string(path.fn_str()), "usmp", 0, 0);
        out.WriteU32BE(0xFFFFFFFF); // a length field, patched once the body is known
        WriteAll(out, BytePattern(6000));
        const uint32_t end = out.Tell();
        out.Seek(0);
        out.WriteU32BE(6000);
        out.Seek(end);
        ASSERT_TRUE(out.Close());
    }
    CBinInputUlvoFile in(path);
    const auto payload = in.ReadPayload();
    ASSERT_NE(payload, nullptr);
    ASSERT_EQ(in.GetLength(), 6004u);
    EXPECT_EQ(payload[2], 0x17);
    EXPECT_EQ(payload[3], 0x70);
    EXPECT_EQ(payload[4], BytePattern(1)[0]);
}

TEST_F(UlvoFile, AFileThatCannotBeCreatedReportsNotOk)
{
    const wxString path = Path("missing-folder/sample.usmp");
    CBinOutputUlvoFile out(std::string(path.fn_str()), "usmp", 0, 0);
    EXPECT_FALSE(out.IsOk());
    EXPECT_NE(out.GetResult(), 0);
    out.WriteU8(1);
    EXPECT_FALSE(out.Close());
    EXPECT_FALSE(fs::exists(m_folder / "missing-folder"));
}

TEST_F(UlvoFile, AStreamDeletedWithoutCloseLeavesNoFile)
{
    {
        CBinOutputUlvoFile out(std::string(Path("abandoned.usmp").fn_str()), "usmp", 0, 0);
        WriteAll(out, BytePattern(10000));
    }
    EXPECT_EQ(FilesLeft(), 0u);
}

TEST_F(UlvoFile, AWriteTheDiskRefusesFailsTheCloseAndLeavesNoFile)
{
    // A file size limit stands in for a full disk: writes beyond it fail.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

    bool handedOver = true;
    bool okAfterWrites = true;
    bool closed = true;
    {
        CBinOutputUlvoFile out(std::string(Path("full.usmp").fn_str()), "usmp", 0, 0);
        WriteAll(out, BytePattern(32 * 1024));
        // Short blocks are gathered, fewer bytes of them than the writer gathers at most:
        // the disk sees them when they are handed over.
        out.Flush();
        handedOver = out.WriteGathered();
        okAfterWrites = out.IsOk();
        closed = out.Close();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_FALSE(handedOver);
    EXPECT_FALSE(okAfterWrites);
    EXPECT_FALSE(closed);
    EXPECT_EQ(FilesLeft(), 0u);
}

TEST_F(UlvoFile, InputRefusesMissingAndCorruptContainers)
{
    EXPECT_FALSE(CBinInputUlvoFile(Path("absent.usmp")).IsOk());

    const wxString path = Path("corrupt.usmp");
    {
        CBinOutputUlvoFile out(std::string(path.fn_str()), "usmp", 0, 0);
        WriteAll(out, BytePattern(100));
        ASSERT_TRUE(out.Close());
    }
    {
        std::fstream file((m_folder / "corrupt.usmp").string(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(60);
        file.put(char(0xEE));
    }
    CBinInputUlvoFile in(path);
    EXPECT_FALSE(in.IsOk());
    EXPECT_EQ(in.GetResult(), 3); // checksum error
    EXPECT_EQ(in.ReadPayload(), nullptr);
}

// A payload of several pieces, read by one thread or shared among several, arrives whole
// and in order.
TEST_F(UlvoFile, APayloadReadInPiecesArrivesWhole)
{
    const size_t size = 3 * CBinInputUlvoFile::kMinPieceBytes + 5;
    const auto bytes = BytePattern(size);
    const wxString path = WriteLarge(bytes);
    for (const int readers : {1, 2, 4}) {
        CBinInputUlvoFile in(path, readers);
        ASSERT_TRUE(in.IsOk()) << readers;
        const auto payload = in.ReadPayload();
        ASSERT_NE(payload, nullptr) << readers;
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), payload.get())) << readers;
    }
}

// The readers split the payload into pieces on whole pages that cover it once, in order,
// a few for each of several readers, one for a reader alone, none smaller than is worth
// reading apart, on whole huge pages where they are long enough to fill most of one.
TEST_F(UlvoFile, PiecesCoverThePayloadOnWholePages)
{
    constexpr uint32_t kMin = CBinInputUlvoFile::kMinPieceBytes;
    const struct {
        uint32_t length;
        int readers;
        size_t pieces;
    } cases[] = {
        {0, 4, 1},           {1, 4, 1},           {kMin - 1, 4, 1},     {2 * kMin - 1, 4, 1},
        {2 * kMin, 4, 2},    {3 * kMin + 5, 4, 3}, {3 * kMin + 5, 1, 1}, {40 * kMin + 7, 1, 1},
        {40 * kMin + 7, 2, 6}, {40 * kMin + 7, 8, 32}, {40 * kMin + 7, 0, 1}, {80 * kMin, 4, 10},
    };
    for (const auto& c : cases) {
        const std::vector<uint32_t> edges = CBinInputUlvoFile::SplitPieces(c.length, c.readers);
        SCOPED_TRACE(testing::Message() << c.length << " bytes, " << c.readers << " readers");
        ASSERT_EQ(edges.size(), c.pieces + 1);
        EXPECT_EQ(edges.front(), 0u);
        EXPECT_EQ(edges.back(), c.length);
        for (size_t piece = 0; piece + 1 < edges.size(); ++piece) {
            EXPECT_EQ(edges[piece] % 4096, 0u) << piece;
            if (edges[1] >= kHugePageBytes / 2) {
                EXPECT_EQ(edges[piece] % kHugePageBytes, 0u) << piece;
            }
            if (c.length != 0) {
                EXPECT_LT(edges[piece], edges[piece + 1]) << piece;
            }
            if (piece + 2 < edges.size()) {
                EXPECT_EQ(edges[piece + 1] - edges[piece], edges[1]) << "only the last piece is shorter";
            }
        }
    }
}

// Each reader takes the CRC of its own piece and the pieces' CRCs are joined: one damaged
// byte anywhere fails the check, in every piece, the last and shorter one too, and on
// either side of each edge between two pieces, whatever the number of readers.
TEST_F(UlvoFile, ADamagedByteInAnyPieceFailsTheCheck)
{
    const size_t size = 3 * CBinInputUlvoFile::kMinPieceBytes + 5;
    const auto bytes = BytePattern(size);
    const wxString path = WriteLarge(bytes);
    const size_t payloadAt = size_t(fs::file_size(m_folder / "large.usmp")) - size;
    const auto put = [&](size_t at, uint8_t value) {
        std::fstream file((m_folder / "large.usmp").string(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(std::streamoff(payloadAt + at));
        file.put(char(value));
    };
    for (const int readers : {1, 3}) {
        const std::vector<uint32_t> edges = CBinInputUlvoFile::SplitPieces(uint32_t(size), readers);
        std::vector<size_t> places;
        for (size_t piece = 0; piece + 1 < edges.size(); ++piece)
            places.insert(places.end(), {edges[piece], (edges[piece] + edges[piece + 1]) / 2, edges[piece + 1] - 1});
        for (const size_t at : places) {
            SCOPED_TRACE(testing::Message() << readers << " readers, byte " << at);
            put(at, bytes[at] ^ 0x11);
            CBinInputUlvoFile in(path, readers);
            EXPECT_FALSE(in.IsOk());
            EXPECT_EQ(in.GetResult(), 3);
            EXPECT_EQ(in.ReadPayload(), nullptr);
            put(at, bytes[at]);
            EXPECT_TRUE(CBinInputUlvoFile(path, readers).IsOk());
        }
    }
}

// The payload is read again from the file for a second reader: a file cut since it was
// opened gives no payload rather than one with a hole.
TEST_F(UlvoFile, AFileCutAfterOpeningGivesNoPayload)
{
    for (const size_t size : {size_t(5000), size_t(2 * CBinInputUlvoFile::kMinPieceBytes + 3)}) {
        const wxString path = Path("cut.usmp");
        {
            CBinOutputUlvoFile out(std::string(path.fn_str()), "usmp", 0, 0);
            WriteAll(out, BytePattern(size));
            ASSERT_TRUE(out.Close());
        }
        CBinInputUlvoFile in(path, 2);
        ASSERT_NE(in.ReadPayload(), nullptr) << size;
        fs::resize_file(m_folder / "cut.usmp", fs::file_size(m_folder / "cut.usmp") - 1);
        EXPECT_EQ(in.ReadPayload(), nullptr) << size;
    }
}
