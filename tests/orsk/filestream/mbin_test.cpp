/*
 * Checks the MBIN reader and writer against images built independently of them. A version 0 file
 * is a 24-byte header, the payload and a two-byte CRC-16 over both; version 1 has a 44-byte header
 * with the payload's CRC-32 at offset 24 and no trailer. The fixture gives each test its own
 * folder, one target path and one metadata record: Write goes through the writer to that path,
 * Open puts given bytes there and reads them into the record. A derived fixture adds a file size
 * limit to make writes fail.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <memory>

#include <wx/filename.h>

#include "orsk/filestream/binfileinputstream.h"
#include "orsk/filestream/binfileoutputstream.h"
#include "orsk/filestream/mbin/mbinheader.h"
#include "orsk/filestream/metadata.h"
#include "tests/orsk/filestream/containerfiles.h"

using namespace Orsk::FileStream;
using namespace Sorvel::Test;

namespace {

class MBIN : public ::testing::Test {
protected:
    // Opens a file holding bytes; the stream's metadata is m_meta.
    std::unique_ptr<CBINFileInputStream> Open(const Bytes& bytes, bool skipVerify = false)
    {
        // Replaces whatever the target path held, so a test that needs the earlier file has to
        // read it first.
        WriteBytes(m_path, bytes);
        return std::make_unique<CBINFileInputStream>(m_path, &m_meta, skipVerify);
    }

    Bytes ReadAll(Orsk::Stream::IInput& stream)
    {
        // Asks for 100 bytes more than the stated length, so a reader that runs on into the
        // trailer returns too much and the comparison fails. The buffer is then cut to what was
        // really read.
        Bytes out(size_t(stream.GetLength()) + 100);
        out.resize(stream.Read(out.data(), out.size()).LastRead());
        return out;
    }

    // Writes payload through the writer with meta and returns whether Close succeeded.
    bool Write(const CMetaData& meta, int headerVersion, const Bytes& payload)
    {
        // The writer gets a copy, so nothing it does to the record reaches the caller's.
        CMetaData source = meta;
        CBINFileOutputStream out(m_path, &source, headerVersion);
        out.Write(payload.data(), payload.size());
        return out.Close();
    }

    // Type, version and category equal the defaults of SMBINFields, so a file written from this
    // record can be compared with one from MakeMBIN. A crc of -1 means none is known.
    static CMetaData Fields(int32_t bank, int32_t location, int32_t crc = -1)
    {
        return CMetaData(bank, location, "x", crc, -1, Orsk::FileStream::STypeCode("upno"),
                         wxDateTime(), 3, 0x00050001);
    }

    // Declared before m_path, whose initializer calls it; members are initialized in order of
    // declaration.
    CContainerFolder m_folder;
    wxString m_path = m_folder.Path("Grand Piano.upno");
    CMetaData m_meta;
};

} // namespace

TEST_F(MBIN, WrittenFilesMatchTheLayoutByteForByteAndReadBack)
{
    const SMBINFields fields;
    for (uint32_t headerVersion : {0u, 1u}) {
        // No payload, a single byte, and one byte to either side of 512 KiB (0x80000).
        for (size_t size : {size_t(0), size_t(1), size_t(0x80000 - 1), size_t(0x80000 + 1)}) {
            SCOPED_TRACE(testing::Message() << "version " << headerVersion << " size " << size);
            const Bytes payload = Pattern(size);
            ASSERT_TRUE(Write(Fields(2, 7), headerVersion, payload));
            SMBINFields expected = fields;
            expected.headerVersion = headerVersion;
            EXPECT_EQ(ReadBytes(m_path), MakeMBIN(expected, payload));

            // The argument is read in full before Open truncates the same path, so the file is
            // rewritten with its own bytes.
            auto in = Open(ReadBytes(m_path));
            ASSERT_EQ(in->GetResult(), FS_SUCCESS);
            EXPECT_EQ(in->GetLength(), int64_t(size));
            EXPECT_EQ(ReadAll(*in), payload);
            EXPECT_EQ(m_meta.GetName(), "Grand Piano");
            EXPECT_EQ(m_meta.GetSize(), int32_t(size));
            EXPECT_EQ(m_meta.GetBank(), 2);
            EXPECT_EQ(m_meta.GetLocation(), 7);
            EXPECT_EQ(m_meta.GetCategory(), 0x00050001);
            EXPECT_EQ(m_meta.GetVersion(), 3);
            EXPECT_EQ(m_meta.GetType(), Orsk::FileStream::STypeCode("upno"));
            // Holds for version 0 too, whose file stores only the CRC-16: the reader works the
            // CRC-32 out from the payload.
            EXPECT_EQ(uint32_t(m_meta.GetCRC()), ZlibCrc32(payload));
        }
    }
}

TEST_F(MBIN, NoneStoredAs0xFFFFReadsBackAsNoneForBankAndLocation)
{
    ASSERT_TRUE(Write(Fields(-1, -1), 1, Pattern(10)));
    const Bytes file = ReadBytes(m_path);
    // The bank follows magic, version and type, 4 + 4 + 4 = 12 bytes in; -1 cut to 16 bits is
    // 0xFFFF.
    EXPECT_EQ(file[12], 0xFF);
    EXPECT_EQ(file[13], 0xFF);
    auto in = Open(file);
    ASSERT_EQ(in->GetResult(), FS_SUCCESS);
    EXPECT_EQ(m_meta.GetBank(), -1);
    EXPECT_EQ(m_meta.GetLocation(), -1);

    // Only 0xFFFF means none: 0xFFFE comes back as 65534 and is not sign-extended to -2.
    SMBINFields fields;
    fields.bank = 0xFFFE;
    in = Open(MakeMBIN(fields, {}));
    EXPECT_EQ(m_meta.GetBank(), 0xFFFE);
}

TEST_F(MBIN, BadFilesAreRefusedWithTheirCode)
{
    SMBINFields v1;
    v1.headerVersion = 1;
    SMBINFields v2;
    // MakeMBIN gives version 2 the version 0 layout with a matching trailer, so the version number
    // is the only thing left to refuse.
    v2.headerVersion = 2;
    // The magic is changed after the trailer was computed, so the CRC is wrong as well; expecting
    // FS_TAG_ERROR pins that the tag is judged before the checksum.
    Bytes lowerMagic = MakeMBIN({}, Pattern(5));
    lowerMagic[0] = 'm';
    const Bytes good0 = MakeMBIN({}, Pattern(100));
    const Bytes good1 = MakeMBIN(v1, Pattern(100));
    // Takes the image by value, so the good one stays intact for the next case. One flipped bit is
    // always noticed by a CRC.
    auto flip = [](Bytes bytes, size_t at) { bytes[at] ^= 0x40; return bytes; };
    // 24 + 2 = 26 bytes, the smallest version 0 file; the case with one byte less has 25.
    const Bytes empty0 = MakeMBIN({}, {});
    Bytes v1Short = MakeMBIN(v1, {});
    // 30 bytes would be enough for version 0 but not for the 44-byte header, so the size limit has
    // to depend on the version read.
    v1Short.resize(30);

    // Offset 60 lies in the payload of both layouts, 13 is the high byte of the bank, and 25 is
    // inside the stored CRC-32. The truncated files stay above the minimum size, so they fail on
    // the checksum and not as too small.
    const struct {
        const char* what;
        Bytes bytes;
        EResult result;
    } cases[] = {
        {"empty", {}, FS_FILE_TOO_SMALL},
        {"25 bytes", Bytes(empty0.begin(), empty0.end() - 1), FS_FILE_TOO_SMALL},
        {"version 1 of 30 bytes", v1Short, FS_FILE_TOO_SMALL},
        {"version 1 of 43 bytes", Bytes(good1.begin(), good1.begin() + 43), FS_FILE_TOO_SMALL},
        {"magic in lower case", lowerMagic, FS_TAG_ERROR},
        {"header version 2", MakeMBIN(v2, Pattern(5)), FS_UNSUPPORTED_VERSION},
        {"version 0 trailer changed", flip(good0, good0.size() - 1), FS_CHECKSUM_ERROR},
        {"version 0 payload changed", flip(good0, 60), FS_CHECKSUM_ERROR},
        {"version 0 header changed", flip(good0, 13), FS_CHECKSUM_ERROR},
        {"version 0 truncated", Bytes(good0.begin(), good0.end() - 1), FS_CHECKSUM_ERROR},
        {"version 1 payload changed", flip(good1, 60), FS_CHECKSUM_ERROR},
        {"version 1 stored CRC changed", flip(good1, 25), FS_CHECKSUM_ERROR},
        {"version 1 truncated", Bytes(good1.begin(), good1.end() - 1), FS_CHECKSUM_ERROR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The record is shared by all cases; a fresh one keeps the name check below independent of
        // the case before.
        m_meta = CMetaData();
        auto in = Open(c.bytes);
        EXPECT_EQ(in->GetResult(), c.result);
        EXPECT_FALSE(in->IsOk());
        EXPECT_TRUE(m_meta.GetName().empty());
    }
}

TEST_F(MBIN, AVersion1FileJustLongEnoughForItsHeaderHasAnEmptyPayload)
{
    SMBINFields v1;
    v1.headerVersion = 1;
    // Exactly 44 bytes; the table of bad files has the same header one byte shorter, at 43.
    auto in = Open(MakeMBIN(v1, {}));
    ASSERT_EQ(in->GetResult(), FS_SUCCESS);
    EXPECT_EQ(in->GetLength(), 0);
}

TEST_F(MBIN, ABrokenVersion0FileStillLearnsItsPayloadCRC)
{
    const Bytes payload = Pattern(50);
    Bytes file = MakeMBIN({}, payload);
    // Only the trailer is damaged, so the payload's CRC-32 is still well defined and the record
    // receives it despite the error.
    file.back() ^= 1;
    auto in = Open(file);
    EXPECT_EQ(in->GetResult(), FS_CHECKSUM_ERROR);
    EXPECT_EQ(uint32_t(m_meta.GetCRC()), ZlibCrc32(payload));
}

TEST_F(MBIN, SkippingTheCheckLeavesTheCRCToBeComputedOnDemand)
{
    const Bytes payload = Pattern(1000);
    auto in = Open(MakeMBIN({}, payload), true);
    ASSERT_EQ(in->GetResult(), FS_SUCCESS);
    // With the check skipped, the stream installs itself as the record's hook. The cast picks the
    // ILazyCRC part of the object, whose address may differ from that of the stream.
    EXPECT_EQ(m_meta.GetHook(), static_cast<ILazyCRC*>(in.get()));
    EXPECT_EQ(uint32_t(m_meta.GetCRC()), ZlibCrc32(payload));
    // The check reads the file but leaves the reader where it was.
    EXPECT_EQ(in->Tell(), 0);
    EXPECT_EQ(ReadAll(*in), payload);

    // The record outlives the stream, so the stream has to take its hook out when it is destroyed;
    // otherwise a later GetCRC would call into freed memory.
    in.reset();
    EXPECT_EQ(m_meta.GetHook(), CMetaData().GetHook()) << "no hook into a deleted stream";
}

TEST_F(MBIN, TheCRCHookOfABrokenFileAnswersTheChecksumError)
{
    Bytes file = MakeMBIN({}, Pattern(10));
    // Payload byte 30 - 24 = 6. Opening still succeeds below because the check is skipped, and the
    // damage appears only when the CRC is asked for.
    file[30] ^= 1;
    auto in = Open(file, true);
    ASSERT_EQ(in->GetResult(), FS_SUCCESS);
    // Starts at 0 so that the -1 checked below must have been written by the call.
    int32_t crc = 0;
    EXPECT_EQ(in->ComputeCRC(&crc), FS_CHECKSUM_ERROR);
    EXPECT_EQ(crc, -1);
}

TEST_F(MBIN, ReadsAndSeeksStayInsideThePayload)
{
    const Bytes payload = Pattern(100);
    auto in = Open(MakeMBIN({}, payload));
    // A seek answers the position in the file, header included; only -1 means failure.
    ASSERT_EQ(in->Seek(90), 90 + 24);
    EXPECT_EQ(in->Tell(), 90);
    Bytes buffer(1000);
    // 1000 bytes are asked for at position 90 of 100, so 10 are left; the two trailer bytes behind
    // them must not be handed out.
    EXPECT_EQ(in->Read(buffer.data(), buffer.size()).LastRead(), 10u);
    EXPECT_TRUE(std::equal(payload.begin() + 90, payload.end(), buffer.begin()));
    EXPECT_EQ(in->Read(buffer.data(), 1).LastRead(), 0u) << "never a trailer byte";

    EXPECT_EQ(in->Seek(-1), -1);
    // The end itself is no valid target: positions run from 0 to 99. For the same reason an empty
    // payload refuses even 0, as checked at the end.
    EXPECT_EQ(in->Seek(100), -1);
    EXPECT_EQ(in->Seek(0), 24);
    EXPECT_EQ(ReadAll(*in), payload);

    in = Open(MakeMBIN({}, {}));
    EXPECT_EQ(in->GetLength(), 0);
    EXPECT_EQ(in->Seek(0), -1);
}

TEST_F(MBIN, AMissingFileIsAFileError)
{
    CBINFileInputStream in(m_folder.Path("nothing.upno"), &m_meta, false);
    EXPECT_EQ(in.GetResult(), FS_FILE_ERROR);
}

// A record's CRC may be stale (a file renamed or patched since it was read); the header
// must carry the CRC of what was written, or the file fails its own check.
TEST_F(MBIN, AVersion1HeaderCarriesTheCRCOfThePayloadWritten)
{
    const Bytes payload = Pattern(64);
    Bytes patched = payload;
    patched[5] = 0xAA;
    // A made-up CRC, the right one for the unpatched payload, and none; the written header must
    // not depend on which is recorded.
    for (const int32_t recorded : {int32_t(0x12345678), int32_t(ZlibCrc32(payload)), int32_t(-1)}) {
        SCOPED_TRACE(recorded);
        ASSERT_TRUE(Write(Fields(0, 0, recorded), 1, payload));
        Bytes file = ReadBytes(m_path);
        // Puts the four little-endian bytes together. The last is widened first, because shifting
        // a promoted int by 24 could reach its sign bit.
        EXPECT_EQ(file[24] | file[25] << 8 | file[26] << 16 | uint32_t(file[27]) << 24, ZlibCrc32(payload));
        EXPECT_EQ(Open(file)->GetResult(), FS_SUCCESS);

        // Written out of order: the CRC comes from the finished payload.
        CMetaData meta = Fields(0, 0, recorded);
        CBINFileOutputStream out(m_path, &meta, 1);
        out.Write(payload.data(), payload.size());
        out.Seek(5);
        out.Write(&patched[5], 1);
        ASSERT_TRUE(out.Close());
        file = ReadBytes(m_path);
        EXPECT_EQ(file[24] | file[25] << 8 | file[26] << 16 | uint32_t(file[27]) << 24, ZlibCrc32(patched));
        EXPECT_EQ(Open(file)->GetResult(), FS_SUCCESS);
    }
}

TEST_F(MBIN, TheWriterPositionsCountFromThePayload)
{
    CMetaData meta = Fields(1, 1);
    CBINFileOutputStream out(m_path, &meta, 0);
    const Bytes payload = Pattern(20);
    out.Write(payload.data(), payload.size());
    EXPECT_EQ(out.Tell(), 20);
    // The length counts the header while Tell does not, and the trailer is not there before Close.
    EXPECT_EQ(out.GetLength(), 24 + 20);
    // The writer answers the payload position, unlike the reader, whose Seek adds the header.
    EXPECT_EQ(out.Seek(5), 5);
    const uint8_t patch[2] = {0xAA, 0xBB};
    EXPECT_EQ(out.Write(patch, 2).LastWrite(), 2u);
    ASSERT_TRUE(out.Close());

    Bytes expected = payload;
    expected[5] = 0xAA;
    expected[6] = 0xBB;
    auto in = Open(ReadBytes(m_path));
    // Opening with the check on also proves that the trailer was computed over the patched bytes,
    // not the ones first written.
    ASSERT_EQ(in->GetResult(), FS_SUCCESS);
    EXPECT_EQ(ReadAll(*in), expected);
}

TEST_F(MBIN, AClosedFileCarriesTheRecordsTime)
{
    CMetaData meta = Fields(0, 0);
    // Whole seconds, because the modification time read back through wxFileName has no
    // milliseconds.
    meta.SetTime(wxDateTime(24, wxDateTime::Jun, 2021, 10, 30, 15));
    CBINFileOutputStream out(m_path, &meta, 0);
    ASSERT_TRUE(out.Close());
    EXPECT_EQ(wxFileName(m_path).GetModificationTime(), meta.GetTime());
}

TEST_F(MBIN, NothingAppearsUnderTheTargetNameUntilCloseSucceeds)
{
    WriteBytes(m_path, {'o', 'l', 'd'});
    {
        CMetaData meta = Fields(0, 0);
        CBINFileOutputStream out(m_path, &meta, 1);
        const Bytes payload = Pattern(100);
        out.Write(payload.data(), payload.size());
        EXPECT_EQ(ReadBytes(m_path), (Bytes{'o', 'l', 'd'}));
        EXPECT_EQ(m_folder.List().size(), 2u) << "the temporary lies beside the target";
        // Deleted without Close: a cancelled write.
    }
    // The writer's destructor has removed the temporary, and the target was never touched.
    EXPECT_EQ(m_folder.List(), std::vector<std::string>{"Grand Piano.upno"});
    EXPECT_EQ(ReadBytes(m_path), (Bytes{'o', 'l', 'd'}));

    ASSERT_TRUE(Write(Fields(0, 0), 1, Pattern(100)));
    EXPECT_EQ(m_folder.List(), std::vector<std::string>{"Grand Piano.upno"});
    // 44 header bytes and 100 of payload, with no trailer in version 1.
    EXPECT_EQ(ReadBytes(m_path).size(), 144u);
}

// Writing a file anew changes its content only: a link to it stays a link, its mode stays.
TEST_F(MBIN, WritingOverAFileKeepsItsModeAndTheLinkToIt)
{
    const wxString stored = m_folder.Path("Stored Piano.upno");
    WriteBytes(stored, {'o', 'l', 'd'});
    // A mode that a newly created file would not get under the usual umask, so a replaced file
    // would show.
    ASSERT_EQ(::chmod(stored.fn_str(), 0600), 0);
    ASSERT_EQ(::symlink(stored.fn_str(), m_path.fn_str()), 0);

    ASSERT_TRUE(Write(Fields(0, 0), 1, Pattern(10)));
    struct stat info {};
    // lstat looks at the link itself; the stat below checks the file it leads to.
    ASSERT_EQ(::lstat(m_path.fn_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(::stat(stored.fn_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(ReadBytes(stored).size(), 44u + 10u);
}

TEST_F(MBIN, AFolderThatCannotBeWrittenIsAFileError)
{
    CMetaData meta = Fields(0, 0);
    // The work file is created beside the target, so a missing parent folder shows in the result
    // right after construction, before anything is written.
    CBINFileOutputStream out(m_folder.Path("missing") + "/x.upno", &meta, 0);
    EXPECT_EQ(out.GetResult(), FS_FILE_ERROR);
    EXPECT_FALSE(out.IsOk());
    EXPECT_FALSE(out.Close());
}

// A file size limit makes the disk refuse writes as a full one does.
class MBINDiskFull : public MBIN {
protected:
    void SetUp() override
    {
        // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with
        // an error instead, so this has to come before the limit is set.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_oldLimit);
        rlimit limit = m_oldLimit;
        // Only the soft limit is lowered: the hard one stays, so an unprivileged process can raise
        // it again in TearDown. It holds for the whole process, not just for the file under test.
        limit.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &limit);
    }

    void TearDown() override
    {
        // The limit goes first, so the signal is still ignored for as long as the limit is in
        // force.
        setrlimit(RLIMIT_FSIZE, &m_oldLimit);
        std::signal(SIGXFSZ, m_oldHandler);
    }

    rlimit m_oldLimit{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST_F(MBINDiskFull, ARefusedWriteFailsTheFileAndLeavesNothing)
{
    for (int headerVersion : {0, 1}) {
        SCOPED_TRACE(headerVersion);
        CMetaData meta = Fields(0, 0);
        CBINFileOutputStream out(m_path, &meta, headerVersion);
        const Bytes payload = Pattern(10000);
        EXPECT_LT(out.Write(payload.data(), payload.size()).LastWrite(), payload.size());
        EXPECT_FALSE(out.IsOk());
        EXPECT_FALSE(out.Close());
        EXPECT_EQ(out.GetResult(), FS_STREAM_WRITE_ERROR);
        // The writer is still alive here, so it is the failed Close and not the destructor that
        // has to have removed the work file.
        EXPECT_TRUE(m_folder.List().empty());
    }
}

TEST_F(MBINDiskFull, ATrailerThatDoesNotFitFailsTheFile)
{
    CMetaData meta = Fields(0, 0);
    CBINFileOutputStream out(m_path, &meta, 0);
    // Header and payload take 24 + 4071 = 4095 bytes, which leaves one byte below the limit for a
    // trailer of two. Every payload write succeeds, and only Close can notice.
    const Bytes payload = Pattern(4096 - 24 - 1);
    EXPECT_EQ(out.Write(payload.data(), payload.size()).LastWrite(), payload.size());
    EXPECT_FALSE(out.Close());
    EXPECT_EQ(out.GetResult(), FS_STREAM_WRITE_ERROR);
    EXPECT_TRUE(m_folder.List().empty());
}
