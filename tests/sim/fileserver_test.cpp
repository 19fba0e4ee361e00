// The virtual instrument's file-transfer side, driven frame by frame.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

#include "sim/fileserver.h"
#include "sim/instrumentcontent.h"
#include "tavik/port/porterror.h"
#include "tests/sim/instrumentscript.h"

using namespace Tavik::Protocol::FileTransfer;
using Sorvel::Test::Bytes;
using Sorvel::Test::CInstrumentScript;
using Sorvel::Test::Reseal;

namespace {

// The generic profile: partition 0 a flash sample library (65536-byte blocks, 512-byte
// transfer unit, deleted space to clean), 1 a program partition (1024-byte blocks, byte
// writes, dependencies), 2 settings.
constexpr int32_t kSamples = 0;
constexpr int32_t kPrograms = 1;
constexpr uint32_t kType = 0x7570726F;  // "upro"

// Byte i holds (7 + i) modulo 256, so the values run 7, 8 up to 255 and go on with 0. Neighbouring
// bytes differ, which makes data read from a slightly wrong offset visible.
Bytes Pattern(size_t n)
{
    Bytes bytes(n);
    std::iota(bytes.begin(), bytes.end(), uint8_t{7});
    return bytes;
}

// Sends one request frame at a time and compares all replies byte for byte. The helpers below
// build requests and expected replies alike through the script's Frame, so a test reads as a list
// of exchanges. TEST_F uses the default version, 10.
class FileServerScript : public testing::Test {
protected:
    explicit FileServerScript(uint8_t version = 10) : m_script(Sim::SInstrumentProfile::Generic(version)) {}

    Sim::CFileServer& Server() { return *m_script.Instrument().FileServer(); }
    Sim::CInstrumentContent& Content() { return m_script.Instrument().Content(); }

    Bytes Begin(int32_t partition) { return m_script.Frame<CReqBegin>([=](auto& m) { m.m_partition = partition; }); }
    Bytes AckBegin(int32_t status, int32_t partition)
    {
        return m_script.Frame<CAckBegin>([=](auto& m) { m.m_status = status; m.m_partition = partition; });
    }
    // Type, time and category are fixed, and the file information expected in the first test
    // repeats them. No file version is sent with them.
    Bytes Create(int32_t bank, int32_t location, uint32_t size, const char* name = "Tone")
    {
        return m_script.Frame<CReqFileCreate>([=](auto& m) {
            m.m_bank = bank;
            m.m_location = location;
            m.m_size = size;
            m.m_typeCode = kType;
            m.m_time = 1000;
            m.m_category = 2;
            std::strcpy(m.m_name, name);
        });
    }
    // Takes the whole file and cuts the block out itself: the offset is both the place in the file
    // and the place in the buffer. The frame only gets a pointer, so offset and length have to
    // stay inside the data.
    Bytes Write(int32_t bank, int32_t location, const Bytes& data, uint32_t offset, uint32_t length)
    {
        return m_script.Frame<CReqFileWrite>([&](auto& m) {
            m.m_bank = bank;
            m.m_location = location;
            m.m_offset = offset;
            m.m_length = length;
            m.m_data = data.data() + offset;
        });
    }
    Bytes Read(int32_t bank, int32_t location, uint32_t offset, uint32_t length)
    {
        return m_script.Frame<CReqFileRead>([=](auto& m) {
            m.m_bank = bank;
            m.m_location = location;
            m.m_offset = offset;
            m.m_length = length;
        });
    }
    // Serves the requests that need no more than a place, such as open, close, delete and the
    // information query.
    template <class M>
    Bytes AtFile(int32_t bank, int32_t location)
    {
        return m_script.Frame<M>([=](auto& m) { m.m_bank = bank; m.m_location = location; });
    }
    // The reply that names its file. Refusals are built with it too, as they repeat the place that
    // was asked for.
    template <class M>
    Bytes FileReply(int32_t status, int32_t bank, int32_t location)
    {
        return m_script.Frame<M>([=](auto& m) {
            m.m_status = status;
            m.m_bank = bank;
            m.m_location = location;
        });
    }
    // For replies in which a test expects nothing but the status to be set.
    template <class M>
    Bytes Status(int32_t status)
    {
        return m_script.Frame<M>([=](auto& m) { m.m_status = status; });
    }
    Bytes PartState(int32_t partition) { return m_script.Frame<CQryPartState>([=](auto& m) { m.m_partition = partition; }); }
    // The five numbers are compared as a whole. In the program partition the second falls from 512
    // to 511 when a file takes a block.
    Bytes Usage(std::array<uint32_t, 5> usage)
    {
        return m_script.Frame<CRpyPartState>([=](auto& m) { m.m_status = 0; m.m_usage = usage; });
    }
    Bytes EraseStatus(uint32_t total, uint32_t done, uint32_t busy)
    {
        return m_script.Frame<CRpyEraseStatus>([=](auto& m) {
            m.m_status = 0;
            m.m_toErase = total;
            m.m_erased = done;
            m.m_busy = busy;
        });
    }

    // Creates and writes a whole file in blocks of the given size, then closes it.
    void Store(int32_t partition, int32_t bank, int32_t location, const Bytes& data, uint32_t block)
    {
        // One partition is open at a time.
        if (Server().OpenPartition() != partition) {
            // OpenPartition is negative when none is open, and an End would then be refused, so it
            // is sent only when there is something to end. Store leaves its partition open, and
            // tests go on with requests to it without a Begin of their own.
            if (Server().OpenPartition() >= 0)
                m_script.Expect(m_script.Frame<CReqEnd>(), {Status<CAckEnd>(0)}, "end");
            m_script.Expect(Begin(partition), {AckBegin(0, partition)}, "begin");
        }
        m_script.Expect(Create(bank, location, static_cast<uint32_t>(data.size())),
                        {FileReply<CAckFileCreate>(0, bank, location)}, "create");
        // 70000 bytes in blocks of 32768 go out as 32768, 32768 and 4464. Empty data sends no
        // write at all, and the close still succeeds because nothing is outstanding.
        for (uint32_t offset = 0; offset < data.size(); offset += block) {
            const uint32_t length = std::min<uint32_t>(block, static_cast<uint32_t>(data.size()) - offset);
            const bool last = offset + length == data.size();
            // Only the block that completes the file is acknowledged; any reply to an earlier one
            // fails the comparison.
            m_script.Expect(Write(bank, location, data, offset, length),
                            last ? std::vector<Bytes>{FileReply<CAckFileWrite>(0, bank, location)} : std::vector<Bytes>{},
                            "write");
        }
        m_script.Expect(AtFile<CReqFileClose>(bank, location), {FileReply<CAckFileClose>(0, bank, location)}, "close");
    }

    // Gtest builds a new fixture for each test, so no file, open partition or violation carries
    // over from one to the next.
    CInstrumentScript m_script;
};

TEST_F(FileServerScript, CreatesWritesListsReadsAndDeletesAFile)
{
    // A program whose data carries its format number, 3.13, in bytes 2 and 3.
    Bytes data = Pattern(10);
    data[2] = 0x01;
    data[3] = 0x39;
    m_script.Expect(Begin(kPrograms), {AckBegin(0, kPrograms)}, "begin");
    m_script.Expect(PartState(kPrograms), {Usage({0, 512, 0, 0, 0})}, "empty partition");
    m_script.Expect(Create(0, 3, 10), {FileReply<CAckFileCreate>(0, 0, 3)}, "create");
    // Six of the ten bytes: the server knows the size from the create request and stays silent
    // until all have arrived.
    m_script.Expect(Write(0, 3, data, 0, 6), {}, "first block, not acknowledged");
    m_script.Expect(Write(0, 3, data, 6, 4), {FileReply<CAckFileWrite>(0, 0, 3)}, "last block");
    m_script.Expect(AtFile<CReqFileClose>(0, 3), {FileReply<CAckFileClose>(0, 0, 3)}, "close");
    // Iteration looks for the next file after the given location, so -1 starts before location 0.
    // Asking again from 3 finds nothing, and the refusal repeats the 3.
    m_script.Expect(m_script.Frame<CQryFileIterate>([](auto& m) { m.m_bank = 0; m.m_location = -1; }),
                    {FileReply<CRpyFileIterate>(0, 0, 3)}, "first file of the bank");
    m_script.Expect(m_script.Frame<CQryFileIterate>([](auto& m) { m.m_bank = 0; m.m_location = 3; }),
                    {FileReply<CRpyFileIterate>(STATUS_NOT_FOUND, 0, 3)}, "no further file");
    // Used only to work out the checksum the server should report for the same bytes.
    Sim::SStoredFile expected;
    expected.data = data;
    m_script.Expect(AtFile<CQryFileInfo>(0, 3), {m_script.Frame<CRpyFileInfo>([&](auto& m) {
                        m.m_status = 0;
                        m.m_bank = 0;
                        m.m_location = 3;
                        m.m_size = 10;
                        m.m_typeCode = kType;
                        // The bytes 0x01 0x39 set above, read as one number: 256 + 57 = 313. The
                        // server takes it from the data, as the create request carried no version.
                        m.m_fileVersion = 313;
                        m.m_time = 1000;
                        m.m_category = 2;
                        std::strcpy(m.m_name, "Tone");
                        m.m_locationCount = 1;
                        m.m_crc = expected.Crc();
                    })},
                    "file information");
    m_script.Expect(AtFile<CReqFileOpen>(0, 3), {FileReply<CAckFileOpen>(0, 0, 3)}, "open");
    // Bytes 2 to 6 of the file, so that a server ignoring the offset or the length would be
    // noticed.
    m_script.Expect(Read(0, 3, 2, 5), {m_script.Frame<CAckFileRead>([&](auto& m) {
                        m.m_status = 0;
                        m.m_bank = 0;
                        m.m_location = 3;
                        m.m_offset = 2;
                        m.m_length = 5;
                        m.m_data = data.data() + 2;
                    })},
                    "read with offset and length");
    m_script.Expect(AtFile<CReqFileClose>(0, 3), {FileReply<CAckFileClose>(0, 0, 3)}, "close after reading");
    // Ten bytes still take a whole block of 1024.
    m_script.Expect(PartState(kPrograms), {Usage({1, 511, 1, 0, 0})}, "one block taken");
    m_script.Expect(AtFile<CReqFileDelete>(0, 3), {FileReply<CAckFileDelete>(0, 0, 3)}, "delete");
    // A deleted program gives its block back at once; a deleted sample has to be cleaned first, as
    // the next test shows.
    m_script.Expect(PartState(kPrograms), {Usage({0, 512, 0, 0, 0})}, "the block is free again");
    m_script.Expect(m_script.Frame<CReqEnd>(), {Status<CAckEnd>(0)}, "end");
    EXPECT_TRUE(m_script.Instrument().Violations().empty());
}

TEST_F(FileServerScript, CleansDeletedSpaceOneStepPerPoll)
{
    // 70000 bytes need two blocks of 65536, which is where the two deleted blocks below come from:
    // 2044 free and 2 deleted make the 2046 seen at the end.
    Store(kSamples, 0, 0, Pattern(70000), 32768);
    m_script.Expect(AtFile<CReqFileDelete>(0, 0), {FileReply<CAckFileDelete>(0, 0, 0)}, "delete");
    m_script.Expect(PartState(kSamples), {Usage({0, 2044, 0, 2, 2})}, "deleted space awaits a clean");
    // Asking for three when two are deleted is refused as a whole; the two are still there for the
    // next request.
    m_script.Expect(m_script.Frame<CReqEraseBlock>([](auto& m) { m.m_blocks = 3; }),
                    {Status<CAckEraseBlock>(STATUS_FFS_NOT_ENOUGH_DELETED_BLOCKS)}, "more than there is");
    m_script.Expect(m_script.Frame<CReqEraseBlock>([](auto& m) { m.m_blocks = 2; }), {Status<CAckEraseBlock>(0)}, "clean");
    // While an erase runs the partition gives only a status and no numbers.
    m_script.Expect(PartState(kSamples), {Status<CRpyPartState>(STATUS_FFS_ERASE_IN_PROGRESS)}, "busy erasing");
    // Each poll moves the erase on by one block, so the test decides how long it takes. Without
    // polls it would stay busy.
    m_script.Expect(m_script.Frame<CQryEraseStatus>(), {EraseStatus(2, 1, 1)}, "first poll");
    m_script.Expect(m_script.Frame<CQryEraseStatus>(), {EraseStatus(2, 2, 0)}, "second poll: done");
    m_script.Expect(PartState(kSamples), {Usage({0, 2046, 0, 0, 2})}, "all free");
}

TEST_F(FileServerScript, FormatRemovesEveryFileAndCanBeCancelled)
{
    Store(kSamples, 1, 4, Pattern(1024), 512);
    m_script.Expect(m_script.Frame<CReqEraseAll>(), {Status<CAckEraseAll>(0)}, "format");
    // A format moves on in larger steps: the first poll reports 512, a quarter of 2046 rounded up.
    m_script.Expect(m_script.Frame<CQryEraseStatus>(), {EraseStatus(2046, 512, 1)}, "a quarter");
    m_script.Expect(m_script.Frame<CReqEraseCancel>(), {Status<CAckEraseCancel>(0)}, "cancel");
    m_script.Expect(m_script.Frame<CReqEraseCancel>(), {Status<CAckEraseCancel>(STATUS_ERASE_ERROR)}, "nothing to cancel");
    // Polling no longer moves the erase on after the cancel: the count stays at 512 and the busy
    // mark is gone.
    m_script.Expect(m_script.Frame<CQryEraseStatus>(), {EraseStatus(2046, 512, 0)}, "stopped where it was");
    // The cancel brings nothing back: files are lost as soon as the format has begun.
    m_script.Expect(AtFile<CQryFileInfo>(1, 4), {FileReply<CRpyFileInfo>(STATUS_NOT_FOUND, 1, 4)}, "the file is gone");
    m_script.Expect(PartState(kSamples), {Usage({0, 2046, 0, 0, 2})}, "its block erased with the first quarter");
}

// A file whose checksum fails is listed as broken and opens, but the instrument reads none of
// it; the file stays as it was.
TEST_F(FileServerScript, RefusesToReadABrokenFile)
{
    const Bytes data = Pattern(100);
    Store(kSamples, 2, 0, data, 1024);
    // Only the status is changed and the bytes stay intact, so the refused read below follows from
    // the status alone.
    Content().Change(kSamples, {2, 0}, [](Sim::SStoredFile& file) { file.fileStatus = Sim::SStoredFile::kBroken; });
    m_script.Expect(AtFile<CReqFileOpen>(2, 0), {FileReply<CAckFileOpen>(0, 2, 0)}, "open");
    // The refusal carries status and place but no data, although the file opened without
    // complaint.
    m_script.Expect(Read(2, 0, 0, 100), {FileReply<CAckFileRead>(STATUS_FILE_READ_ERROR, 2, 0)}, "read");
    m_script.Expect(AtFile<CReqFileClose>(2, 0), {FileReply<CAckFileClose>(0, 2, 0)}, "close");
    EXPECT_EQ(Content().Find(kSamples, {2, 0})->data, data);
}

TEST_F(FileServerScript, WrittenContentRoundTripsAtTheBlockSizeEdges)
{
    // The sizes lie on both sides of the 512-byte transfer unit, with an empty file, and the last,
    // 66048, goes one unit past a 65536-byte block.
    for (const uint32_t size : {0u, 1u, 511u, 512u, 513u, 65536u + 512u}) {
        const Bytes data = Pattern(size);
        // The file of the previous size lies at the same place and would have the create refused.
        // In the first round there is nothing to remove.
        m_script.Instrument().Content().Remove(kSamples, {2, 0});
        Store(kSamples, 2, 0, data, 1024);
        const Sim::SStoredFile* file = Content().Find(kSamples, {2, 0});
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->data, data) << size;
        m_script.Expect(AtFile<CReqFileOpen>(2, 0), {FileReply<CAckFileOpen>(0, 2, 0)}, "open");
        Bytes read;
        // The second condition lets an empty file through once, for a read of length 0; the break
        // then ends the loop. For 66048 bytes there are 65 reads, the last of 512.
        for (uint32_t offset = 0; offset < size || (size == 0 && offset == 0); offset += 1024) {
            const uint32_t length = std::min<uint32_t>(1024, size - offset);
            const auto replies = m_script.Send(Read(2, 0, offset, length));
            ASSERT_EQ(replies.size(), 1u);
            // The data starts after 36 bytes of header and fields and ends before the two bytes of
            // the CRC, so only file content is collected.
            read.insert(read.end(), replies[0].begin() + 36, replies[0].end() - 2);
            if (size == 0)
                break;
        }
        EXPECT_EQ(read, data) << size;
        m_script.Expect(AtFile<CReqFileClose>(2, 0), {FileReply<CAckFileClose>(0, 2, 0)}, "close");
    }
}

// Requests that break the protocol get the instrument's status for it, and change nothing.
TEST_F(FileServerScript, RefusesWhatTheProtocolDoesNotAllow)
{
    const Bytes data = Pattern(10);
    m_script.Expect(Create(0, 0, 10), {FileReply<CAckFileCreate>(STATUS_PARTITION_ERROR, 0, 0)}, "create before Begin");
    m_script.Expect(m_script.Frame<CReqEnd>(), {Status<CAckEnd>(STATUS_PARTITION_ERROR)}, "End before Begin");
    m_script.Expect(Begin(32), {AckBegin(STATUS_PARTITION_ERROR, 32)}, "no partition 32");
    m_script.Expect(Begin(kPrograms), {AckBegin(0, kPrograms)}, "begin");
    // Partition requests are served for the open partition alone, and here that is the program
    // partition.
    m_script.Expect(PartState(kSamples), {Status<CRpyPartState>(STATUS_PARTITION_ERROR)}, "state of another partition");
    m_script.Expect(Write(0, 0, data, 0, 10), {FileReply<CAckFileWrite>(STATUS_FFS_FILE_IS_NOT_OPEN, 0, 0)}, "no file open");
    m_script.Expect(Create(8, 0, 10), {FileReply<CAckFileCreate>(STATUS_FILE_CREATE_ERROR, 8, 0)}, "no bank 8");
    // The name has 26 characters where the partition takes 16. It is refused, not shortened.
    m_script.Expect(Create(0, 0, 10, "A name far too long for it"),
                    {FileReply<CAckFileCreate>(STATUS_FILE_CREATE_ERROR, 0, 0)}, "name longer than 16");
    // 600 blocks of 1024 bytes, while the partition has 512.
    m_script.Expect(Create(0, 0, 600 * 1024), {FileReply<CAckFileCreate>(STATUS_FFS_NOT_ENOUGH_SPACE, 0, 0)}, "too big");
    // From here on file 0/0 is being written, and the next refusals depend on that.
    m_script.Expect(Create(0, 0, 10), {FileReply<CAckFileCreate>(0, 0, 0)}, "create");
    m_script.Expect(Create(0, 1, 10), {FileReply<CAckFileCreate>(STATUS_FFS_FILE_IS_ALREADY_OPEN, 0, 1)}, "one file at a time");
    m_script.Expect(m_script.Frame<CReqFileRename>([](auto& m) {
                        m.m_bank = 0;
                        m.m_location = 0;
                        std::strcpy(m.m_name, "Other");
                    }),
                    {FileReply<CAckFileRename>(STATUS_FFS_FILE_IS_ALREADY_OPEN, 0, 0)}, "rename the file being written");
    m_script.Expect(m_script.Frame<CReqFileSetCategory>([](auto& m) {
                        m.m_bank = 0;
                        m.m_location = 0;
                        m.m_category = 3;
                    }),
                    {FileReply<CAckFileSetCategory>(STATUS_FFS_FILE_IS_ALREADY_OPEN, 0, 0)},
                    "category of the file being written");
    // The refused rename and category change must not have touched the file.
    EXPECT_EQ(Content().Find(kPrograms, {0, 0})->name, "Tone");
    EXPECT_NE(Content().Find(kPrograms, {0, 0})->category, 3);
    // Nothing has been written yet, so a block at offset 4 would leave bytes 0 to 3 undefined.
    // Blocks have to follow each other without a gap.
    m_script.Expect(Write(0, 0, data, 4, 6), {FileReply<CAckFileWrite>(STATUS_FILE_WRITE_ERROR, 0, 0)}, "a gap");
    // This block would be valid by itself, but the refusal was already the file's one write reply.
    // The computer has to close and start again.
    m_script.Expect(Write(0, 0, data, 0, 10), {}, "after a refused block the rest goes unheard");
    m_script.Expect(AtFile<CReqFileClose>(0, 0), {FileReply<CAckFileClose>(STATUS_FILE_INCOMPLETE, 0, 0)}, "incomplete");
    EXPECT_EQ(Content().Find(kPrograms, {0, 0})->data.size(), 0u) << "keeps what was written: nothing";
    // The incomplete file still holds both its location and its name: the first create fails on
    // one, the second on the other.
    m_script.Expect(Create(0, 0, 10), {FileReply<CAckFileCreate>(STATUS_FILE_EXISTS, 0, 0)}, "location taken");
    m_script.Expect(Create(0, 1, 10), {FileReply<CAckFileCreate>(STATUS_FILE_EXISTS, 0, 1)}, "name taken");
    m_script.Expect(AtFile<CReqFileOpen>(0, 0), {FileReply<CAckFileOpen>(0, 0, 0)}, "open the broken file");
    m_script.Expect(Read(0, 0, 0, 1), {FileReply<CAckFileRead>(STATUS_FILE_READ_ERROR, 0, 0)}, "read past what it holds");
    // A file open for reading cannot be deleted. It has to be closed first, as the next two
    // requests do.
    m_script.Expect(AtFile<CReqFileDelete>(0, 0), {FileReply<CAckFileDelete>(STATUS_FFS_FILE_IS_ALREADY_OPEN, 0, 0)},
                    "delete an open file");
    m_script.Expect(AtFile<CReqFileClose>(0, 0), {FileReply<CAckFileClose>(0, 0, 0)}, "close");
    m_script.Expect(AtFile<CReqFileDelete>(0, 0), {FileReply<CAckFileDelete>(0, 0, 0)}, "delete");
    m_script.Expect(AtFile<CReqFileDelete>(0, 0), {FileReply<CAckFileDelete>(STATUS_NOT_FOUND, 0, 0)}, "twice");
    EXPECT_TRUE(m_script.Instrument().Violations().empty()) << "refused requests are the protocol's, not violations";
}

TEST_F(FileServerScript, AnswersAMalformedRequestWithASizeError)
{
    Bytes trailing = Begin(kPrograms);
    // The two bytes go in before the CRC, and Reseal makes the frame valid again. The refusal
    // therefore comes from the message's fields and not from the frame check.
    trailing.insert(trailing.end() - 2, {0xAA, 0xBB});
    m_script.Expect(Reseal(trailing), {AckBegin(STATUS_USB_SIZE_ERROR, kPrograms)}, "bytes after the fields");
    Bytes cut = Begin(kPrograms);
    // Takes half of the four-byte partition number. The server cannot read it, so the reply names
    // partition -1, while the frame with extra bytes still had its number repeated.
    cut.erase(cut.end() - 4, cut.end() - 2);
    m_script.Expect(Reseal(cut), {AckBegin(STATUS_USB_SIZE_ERROR, -1)}, "shorter than its fields");
    EXPECT_EQ(m_script.Instrument().Violations().size(), 2u);
    // Neither malformed Begin may have opened anything.
    EXPECT_EQ(Server().OpenPartition(), -1);
}

TEST_F(FileServerScript, DropsFramesItCannotTrust)
{
    // The log is needed for the receive result: a frame dropped for its CRC gets no reply that
    // could be checked.
    m_script.Instrument().EnableLog();
    Bytes corrupt = Begin(kPrograms);
    // Turns one bit of the CRC and leaves the rest as it was. There is no Reseal here, as that
    // would repair it.
    corrupt.back() ^= 1;
    m_script.Expect(corrupt, {}, "bad CRC");
    EXPECT_EQ(m_script.Instrument().Log().back().receiveResult, Tavik::Port::PORT_CRC_ERROR);

    Bytes otherVersion = Begin(kPrograms);
    // The header is four words with the high byte first: length, slot, version and code. Their low
    // bytes lie at 3, 7, 11 and 15, and this test changes one of them at a time.
    otherVersion[11] = 9;
    m_script.Expect(Reseal(otherVersion), {}, "a version the instrument does not speak");
    Bytes noSlot = m_script.Frame<CQryPartList>();
    noSlot[7] = 3;
    m_script.Expect(Reseal(noSlot), {}, "a slot without a protocol");
    Bytes unknownCode = m_script.Frame<CQryPartList>();
    unknownCode[15] = 63;
    m_script.Expect(Reseal(unknownCode), {}, "a code the protocol does not have");
    // One violation for each dropped frame; only the text of the last is compared.
    EXPECT_EQ(m_script.Instrument().Violations().size(), 4u);
    EXPECT_EQ(m_script.Instrument().Violations().back(), "file-transfer message code 63 is unknown");
    EXPECT_EQ(Server().OpenPartition(), -1);
}

// Brackets out of order are violations the tests can see, carried out all the same, so that
// a computer recovering from a lost reply is not stuck: a second Begin switches the
// partition, an End with a file open closes the file as it is and ends the partition.
TEST_F(FileServerScript, BracketsOutOfOrderAreViolations)
{
    m_script.Expect(Begin(kSamples), {AckBegin(0, kSamples)}, "begin");
    m_script.Expect(Begin(kPrograms), {AckBegin(0, kPrograms)}, "a second Begin without End");
    EXPECT_EQ(Server().OpenPartition(), kPrograms);
    m_script.Expect(Create(0, 0, 10), {FileReply<CAckFileCreate>(0, 0, 0)}, "create");
    // The End is answered as a success even though the file has none of its ten bytes; the
    // irregularity shows only in the violations.
    m_script.Expect(m_script.Frame<CReqEnd>(), {Status<CAckEnd>(0)}, "End with a file open");
    EXPECT_EQ(Server().OpenPartition(), -1);
    // Compares the whole list, so an additional violation or another order fails as well.
    EXPECT_EQ(m_script.Instrument().Violations(),
              (std::vector<std::string>{"Begin of partition 1 while partition 0 is open", "End while file 0/0 is open"}));
    m_script.Expect(Begin(kPrograms), {AckBegin(0, kPrograms)}, "begin again");
    // Ten bytes were announced and none written.
    EXPECT_FALSE(Content().Find(kPrograms, {0, 0})->IsComplete()) << "what was written stays, incomplete";
}

// A refused End does nothing, as every refused request: the partition stays open, its
// requests are served, and only another End closes it. A Begin in between is a violation.
TEST_F(FileServerScript, ARefusedEndLeavesTheBracketOpenUntilTheNextEnd)
{
    m_script.Expect(Begin(kPrograms), {AckBegin(0, kPrograms)}, "begin");
    // Replaces the answer to the next End only; the one after it is served normally again.
    Server().AnswerStatus(CODE_REQ_END, STATUS_FILE_ERROR);
    m_script.Expect(m_script.Frame<CReqEnd>(), {Status<CAckEnd>(STATUS_FILE_ERROR)}, "refused end");
    EXPECT_EQ(Server().OpenPartition(), kPrograms);
    // Only the number of replies matters: the partition is still served after the refused End.
    EXPECT_EQ(m_script.Send(PartState(kPrograms)).size(), 1u);
    m_script.Expect(m_script.Frame<CReqEnd>(), {Status<CAckEnd>(0)}, "end again");
    EXPECT_EQ(Server().OpenPartition(), -1);
    m_script.Expect(Begin(kSamples), {AckBegin(0, kSamples)}, "begin another");
    // A refused End followed by a good one keeps the brackets in order, so the Begin of another
    // partition is no violation.
    EXPECT_TRUE(m_script.Instrument().Violations().empty());

    // The same refusal, now without the second End: the Begin that follows meets an open
    // partition, is carried out and counts as a violation.
    Server().AnswerStatus(CODE_REQ_END, STATUS_FILE_ERROR);
    m_script.Expect(m_script.Frame<CReqEnd>(), {Status<CAckEnd>(STATUS_FILE_ERROR)}, "refused end");
    m_script.Expect(Begin(kPrograms), {AckBegin(0, kPrograms)}, "begin over the open bracket");
    EXPECT_EQ(m_script.Instrument().Violations(),
              (std::vector<std::string>{"Begin of partition 1 while partition 0 is open"}));
}

// The control replies carry no status: a query with bytes after its fields goes unanswered
// and is a violation.
TEST_F(FileServerScript, ControlQueriesWithTrailingBytesAreViolations)
{
    // A control version query: slot 7, version 0, code 0, no payload.
    Bytes query = m_script.Frame<CReqEnd>();
    query[7] = 7;
    query[11] = 0;
    query[15] = 0;
    // Shows first that the rebuilt header is right. Otherwise the silence after the extra bytes
    // could have another cause.
    EXPECT_EQ(m_script.Send(Reseal(query)).size(), 1u) << "a well-formed query is answered";
    EXPECT_TRUE(m_script.Instrument().Violations().empty());
    query.insert(query.end() - 2, {0xAA, 0xBB});
    EXPECT_TRUE(m_script.Send(Reseal(query)).empty());
    EXPECT_EQ(m_script.Instrument().Violations(),
              std::vector<std::string>{"control request has bytes after its fields"});
}

TEST_F(FileServerScript, RefusesMoreThanEightDependencies)
{
    Store(kPrograms, 0, 0, Pattern(4), 4);
    Bytes request = m_script.Frame<CReqFileSetDependency>([](auto& m) {
        m.m_bank = 0;
        m.m_location = 0;
        m.SetDependencies(std::vector<SDepSpec>(8));
    });
    // 16 header bytes, bank and location of four each, then the count in bytes 24 to 27, of which
    // this is the low one. The message is built with eight entries and the ninth is only claimed.
    request[27] = 9;  // the count: nine entries claimed, eight carried
    m_script.Expect(Reseal(request), {FileReply<CAckFileSetDependency>(STATUS_TOO_MANY_DEPENDENCIES, 0, 0)}, "nine");
    // The refusal applies to the whole list: not even the eight entries that were carried are
    // kept.
    EXPECT_TRUE(Content().Find(kPrograms, {0, 0})->dependencies.empty());
}

TEST_F(FileServerScript, OrganisesFiles)
{
    Store(kPrograms, 0, 0, Pattern(4), 4);
    // No target location is given, and the reply says which one was chosen: 0, as bank 1 is empty.
    m_script.Expect(m_script.Frame<CReqFileCopy>([](auto& m) { m.m_bank = 0; m.m_location = 0; m.m_targetBank = 1; }),
                    {m_script.Frame<CAckFileCopy>([](auto& m) {
                        m.m_status = 0;
                        m.m_bank = 0;
                        m.m_location = 0;
                        m.m_targetBank = 1;
                        m.m_targetLocation = 0;
                    })},
                    "copy to the first free location of bank 1");
    // The target still holds the original, so the move is refused. The copy stays at 1/0, which
    // the end of the test checks.
    m_script.Expect(m_script.Frame<CReqFileMove>([](auto& m) {
                        m.m_bank = 1;
                        m.m_location = 0;
                        m.m_targetBank = 0;
                        m.m_targetLocation = 0;
                    }),
                    {m_script.Frame<CAckFileMove>([](auto& m) {
                        m.m_status = STATUS_FILE_EXISTS;
                        m.m_bank = 1;
                        m.m_location = 0;
                        m.m_targetBank = 0;
                        m.m_targetLocation = 0;
                    })},
                    "move onto a file");
    // With nothing at 2/5 the swap works as a move: the file leaves 0/0 empty, and the requests
    // that follow use its new place.
    m_script.Expect(m_script.Frame<CReqFileSwap>([](auto& m) {
                        m.m_bank = 0;
                        m.m_location = 0;
                        m.m_targetBank = 2;
                        m.m_targetLocation = 5;
                    }),
                    {Status<CAckFileSwap>(0)}, "swap with an empty location");
    m_script.Expect(m_script.Frame<CReqFileRename>([](auto& m) {
                        m.m_bank = 2;
                        m.m_location = 5;
                        std::strcpy(m.m_name, "Bright");
                    }),
                    {FileReply<CAckFileRename>(0, 2, 5)}, "rename");
    m_script.Expect(m_script.Frame<CReqFileSetCategory>([](auto& m) {
                        m.m_bank = 2;
                        m.m_location = 5;
                        m.m_category = 9;
                    }),
                    {FileReply<CAckFileSetCategory>(0, 2, 5)}, "category");
    m_script.Expect(AtFile<CReqFileSetFocus>(2, 5), {FileReply<CAckFileSetFocus>(0, 2, 5)}, "focus");
    // The query names no file; the place in the reply comes from the focus set just before.
    m_script.Expect(m_script.Frame<CQryFileGetFocus>(), {FileReply<CRpyFileGetFocus>(0, 2, 5)}, "focus query");
    const std::vector<SDepSpec> dependencies = {SDepSpec(0, 1, 2)};
    m_script.Expect(m_script.Frame<CReqFileSetDependency>([&](auto& m) {
                        m.m_bank = 2;
                        m.m_location = 5;
                        m.SetDependencies(dependencies);
                    }),
                    {FileReply<CAckFileSetDependency>(0, 2, 5)}, "dependencies");
    m_script.Expect(AtFile<CQryFileGetDependency>(2, 5), {m_script.Frame<CRpyFileGetDependency>([&](auto& m) {
                        m.m_status = 0;
                        m.m_bank = 2;
                        m.m_location = 5;
                        // Nothing lies at that place: the instrument reports the entry missing.
                        std::vector<SDepSpec> reported = dependencies;
                        // The status is the one thing that differs from what was sent: the server
                        // fills it in when asked, from what lies in the partition at that moment.
                        reported[0].status = SDepSpec::STATUS_MISSING;
                        m.SetDependencies(reported);
                    })},
                    "dependency query");
    m_script.Expect(AtFile<CReqFileConvert>(2, 5), {FileReply<CAckFileConvert>(0, 2, 5)}, "convert");
    const Sim::SStoredFile* file = Content().Find(kPrograms, {2, 5});
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->name, "Bright");
    EXPECT_EQ(file->category, 9);
    EXPECT_NE(Content().Find(kPrograms, {1, 0}), nullptr);
    EXPECT_EQ(Content().Find(kPrograms, {0, 0}), nullptr);
}

TEST_F(FileServerScript, SendsChangeNoticesAfterTheReplyWhenEnabled)
{
    // Notices are switched on for one partition and do not need it to be open, as the Begin comes
    // later.
    m_script.Expect(m_script.Frame<CReqInvalidateEnable>([](auto& m) { m.m_partition = kPrograms; }),
                    {m_script.Frame<CAckInvalidateEnable>([](auto& m) { m.m_status = 0; m.m_partition = kPrograms; })},
                    "notices on");
    m_script.Expect(Begin(kPrograms), {AckBegin(0, kPrograms)}, "begin");
    // With a size of 0 the file needs no write and can be closed at once. The create brings no
    // notice; the close does.
    m_script.Expect(Create(0, 0, 0), {FileReply<CAckFileCreate>(0, 0, 0)}, "create an empty file");
    auto fileNotice = [&](int32_t bank, int32_t location) {
        return m_script.Frame<CInvalidateFile>([=](auto& m) {
            m.m_partition = kPrograms;
            m.m_bank = bank;
            m.m_location = location;
        });
    };
    // The order is part of the check: first the answer to the request, then the notice.
    m_script.Expect(AtFile<CReqFileClose>(0, 0), {FileReply<CAckFileClose>(0, 0, 0), fileNotice(0, 0)}, "close");

    std::vector<Bytes> frontPanel;
    // Front-panel changes answer no request, so their frames are collected through an output of
    // their own. The handler refers to a local vector, and nothing may be sent through it after
    // the test has ended.
    m_script.Instrument().SetOutput([&](const Bytes& frame) { frontPanel.push_back(frame); });
    Sim::SStoredFile file;
    file.name = "Front";
    m_script.Instrument().FrontPanelAdd(kPrograms, {3, 3}, file);
    m_script.Instrument().FrontPanelRename(kPrograms, {3, 3}, "Panel");
    m_script.Instrument().FrontPanelRenameBank(kPrograms, 3, "Mine");
    m_script.Instrument().FrontPanelDelete(kPrograms, {3, 3});
    m_script.Instrument().FrontPanelAdd(kSamples, {0, 0}, file);  // notices off there
    const Bytes bankNotice = m_script.Frame<CInvalidateBank>([](auto& m) { m.m_partition = kPrograms; m.m_bank = 3; });
    // Add, rename, bank rename and delete give one frame each. The file added to the sample
    // partition must not give a fifth.
    EXPECT_EQ(frontPanel, (std::vector<Bytes>{fileNotice(3, 3), fileNotice(3, 3), bankNotice, fileNotice(3, 3)}));
}

// The faults a test can ask for, each against the reply it changes.
TEST_F(FileServerScript, InjectedFaults)
{
    Store(kPrograms, 0, 0, Pattern(10), 10);

    // A refused block is the file's one reply: the blocks after it go unheard.
    m_script.Expect(Create(1, 0, 20, "Other"), {FileReply<CAckFileCreate>(0, 1, 0)}, "create");
    // Set after the create, so that it meets the first of the two blocks.
    Server().AnswerStatus(CODE_REQ_FILE_WRITE, STATUS_FFS_FAILED_TO_WRITE_FILE);
    const Bytes twenty = Pattern(20);
    m_script.Expect(Write(1, 0, twenty, 0, 10), {FileReply<CAckFileWrite>(STATUS_FFS_FAILED_TO_WRITE_FILE, 1, 0)},
                    "first block refused");
    m_script.Expect(Write(1, 0, twenty, 10, 10), {}, "last block unheard");
    // The refused block was not stored, and the one after it was ignored, so the file is closed
    // with bytes missing.
    m_script.Expect(AtFile<CReqFileClose>(1, 0), {FileReply<CAckFileClose>(STATUS_FILE_INCOMPLETE, 1, 0)}, "close");
    m_script.Expect(AtFile<CReqFileDelete>(1, 0), {FileReply<CAckFileDelete>(0, 1, 0)}, "delete");

    Server().AnswerStatus(CODE_REQ_FILE_DELETE, STATUS_FILE_DELETE_ERROR);
    m_script.Expect(AtFile<CReqFileDelete>(0, 0), {FileReply<CAckFileDelete>(STATUS_FILE_DELETE_ERROR, 0, 0)}, "status");
    EXPECT_NE(Content().Find(kPrograms, {0, 0}), nullptr) << "an injected status has no effect";

    m_script.Expect(AtFile<CReqFileOpen>(0, 0), {FileReply<CAckFileOpen>(0, 0, 0)}, "open");
    // Adds three bytes to the five asked for.
    Server().MisstateNextReadLength(3);
    const auto longer = m_script.Send(Read(0, 0, 0, 5));
    ASSERT_EQ(longer.size(), 1u);
    // Byte 35 is the low byte of the length, the last field before the data. The size agrees with
    // it: 36 bytes in front, 8 of data and 2 of CRC make 46, so the frame itself is sound and only
    // the amount is unexpected.
    EXPECT_EQ(longer[0][35], 8) << "eight bytes for five asked";
    EXPECT_EQ(longer[0].size(), 38u + 8);
    m_script.Expect(AtFile<CReqFileClose>(0, 0), {FileReply<CAckFileClose>(0, 0, 0)}, "close");

    Server().StretchNextNames(200);
    const auto stretched = m_script.Send(AtFile<CQryFileInfo>(0, 0));
    ASSERT_EQ(stretched.size(), 1u);
    // The name's count follows 16 header bytes and eight fields of four, so it fills bytes 48 to
    // 51.
    EXPECT_EQ(stretched[0][51], 200) << "the name's count";
    // 18 bytes of header and CRC, 32 of fields, 4 for the count, the 200 of the name and 12 for
    // the three fields after it: 266 in all.
    EXPECT_EQ(stretched[0].size(), 18u + 32 + 4 + 200 + 12);

    Server().OverstateNextCount(40);
    const auto banks = m_script.Send(m_script.Frame<CQryBankList>([](auto& m) { m.m_partition = kPrograms; }));
    ASSERT_EQ(banks.size(), 1u);
    // Only the stated count is changed, so a reader that trusts it would look for banks the reply
    // does not carry.
    EXPECT_EQ(banks[0][24], 40) << "the bank count";

    // The data is taken as usual and only the reply is missing, which is why the close still
    // reports success.
    Server().WithholdFinalWriteAck();
    m_script.Expect(Create(1, 1, 4, "Held"), {FileReply<CAckFileCreate>(0, 1, 1)}, "create");
    m_script.Expect(Write(1, 1, Pattern(4), 0, 4), {}, "the last block's acknowledgement withheld");
    m_script.Expect(AtFile<CReqFileClose>(1, 1), {FileReply<CAckFileClose>(0, 1, 1)}, "the file is whole all the same");

    // The reply gives 4/2 although 0/5 was asked for, so a client has to go on with the place in
    // the reply.
    Server().PlaceNextCreateAt({4, 2});
    m_script.Expect(Create(0, 5, 4, "Moved"), {FileReply<CAckFileCreate>(0, 4, 2)}, "created elsewhere");
}

// The file being written when the cable goes stays, half written, and reads back as the
// instrument's read error until the computer deletes it.
TEST_F(FileServerScript, PullsTheCableAtTheAskedBlockAndKeepsTheHalfWrittenFile)
{
    int unplugged = 0;
    m_script.Instrument().SetUnplugHandler([&] { ++unplugged; });
    // Counts only write requests: the Begin and the create pass without being counted, and the
    // second write pulls the cable.
    m_script.Instrument().UnplugAtFrame(kProtocolId, CODE_REQ_FILE_WRITE, 2);
    const Bytes data = Pattern(1024);
    m_script.Expect(Begin(kSamples), {AckBegin(0, kSamples)}, "begin");
    m_script.Expect(Create(0, 0, 1024), {FileReply<CAckFileCreate>(0, 0, 0)}, "create");
    m_script.Expect(Write(0, 0, data, 0, 512), {}, "first block");
    // This block would complete the 1024 bytes and so be acknowledged. With the cable gone it gets
    // no reply and is not stored, and the file stays at 512.
    m_script.Expect(Write(0, 0, data, 512, 512), {}, "the cable goes at the second");
    EXPECT_EQ(unplugged, 1);
    EXPECT_EQ(Content().Find(kSamples, {0, 0})->data.size(), 512u);

    // The unplug handler of this test only counts, so the server has to be told of the lost link
    // here.
    Server().LinkLost();
    m_script.Expect(Begin(kSamples), {AckBegin(0, kSamples)}, "begin after the cable is back");
    m_script.Expect(AtFile<CReqFileOpen>(0, 0), {FileReply<CAckFileOpen>(0, 0, 0)}, "open");
    // 256 bytes would be well within the 512 that were stored; the file is refused because it is
    // incomplete.
    m_script.Expect(Read(0, 0, 0, 256), {FileReply<CAckFileRead>(STATUS_FILE_READ_ERROR, 0, 0)},
                    "not even the bytes written are read");
    m_script.Expect(AtFile<CReqFileClose>(0, 0), {FileReply<CAckFileClose>(0, 0, 0)}, "close");
    EXPECT_EQ(Content().Find(kSamples, {0, 0})->data.size(), 512u);
}

TEST(FileServerVersions, FileInformationCarriesTheFieldsOfItsVersion)
{
    // Chosen around the two changes in the layout: 3 and 4 lie on either side of the first, 9 and
    // 10 of the second.
    for (const uint8_t version : {3, 4, 9, 10}) {
        CInstrumentScript script(Sim::SInstrumentProfile::Generic(version));
        Sim::SStoredFile file;
        file.name = "F";
        file.size = 1;
        file.data = {1};
        // Put straight into the content, so that the test does not depend on how each version
        // creates and writes files.
        script.Instrument().Content().Add(kPrograms, {0, 0}, file);
        // The information query is answered for the open partition, so a Begin has to come first.
        // Its reply is not looked at.
        script.Send(script.Frame<CReqBegin>([](auto& m) { m.m_partition = kPrograms; }));
        const auto reply = script.Send(script.Frame<CQryFileInfo>([](auto& m) { m.m_bank = 0; m.m_location = 0; }));
        ASSERT_EQ(reply.size(), 1u);
        // The 5 is the name's four-byte count and its one letter. The sum is 59 bytes for version
        // 3, 63 for versions 4 and 9, and 67 for version 10.
        const size_t expected = 18 + 32 + 5 + 4 + (version >= 4 ? 4 : 0) + (version >= 10 ? 4 : 0);
        EXPECT_EQ(reply[0].size(), expected) << int(version);
        EXPECT_TRUE(script.Instrument().Violations().empty());
    }
}

} // namespace
