/*
 * Drives the client's queries about partitions, banks, files and dependencies by playing the
 * instrument's replies. Many of them are chains: a reply makes the client send the next query, so
 * the tests alternate between checking the last message and answering it, and the listener hears
 * one completion at the end. A partition list leads to a bank list per partition; a file list goes
 * through the usage, then iteration, file information and, where the partition supports it,
 * dependencies. The failure tests check that a chain ends with a text instead of hanging or
 * repeating.
 */
#include <cstring>

#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filemap.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "tests/orsk/protocol/filetransfer/clientfixture.h"

using namespace Orsk::Protocol::FileTransfer;
using namespace Tavik::Protocol::FileTransfer;
using Sorvel::Test::PartitionRecord;
using testing::_;
using testing::Invoke;

namespace {

class FileTransferListing : public Sorvel::Test::CClientTest {
protected:
    // The details are filled in whatever the status, so a test with an error status also shows
    // that the client does not use them. The name may be at most kTextSize - 1 characters; longer
    // ones are cut.
    void ReplyFile(int32_t bank, int32_t location, const char* name, int32_t status = 0)
    {
        Reply<CRpyFileInfo>([=](CRpyFileInfo& m) {
            m.m_status = status;
            m.m_bank = bank;
            m.m_location = location;
            std::strncpy(m.m_name, name, kTextSize - 1);
            m.m_size = 1234;
            m.m_typeCode = 0x75706E6F;  // "upno"
            m.m_fileVersion = 3;
            m.m_time = 1000000000;
            m.m_category = 7;
            m.m_locationCount = 1;
            m.m_crc = 0xCAFEF00D;
        });
    }

    // Answers an iteration query. Status 0 names the next file found; STATUS_NOT_FOUND, sent with
    // location -1, says that the bank has no more files.
    void ReplyIterate(int32_t status, int32_t bank, int32_t location)
    {
        Reply<CRpyFileIterate>([=](CRpyFileIterate& m) {
            m.m_status = status;
            m.m_bank = bank;
            m.m_location = location;
        });
    }
};

TEST_F(FileTransferListing, EmptyPartitionListCompletesAtOnce)
{
    Connect();
    ASSERT_EQ(m_client.QueryPartitionList(), CFileTransfer::RESULT_SENT);
    // The whole message is 18 bytes, which is the 0x12 in its first word; the query has no
    // payload.
    EXPECT_EQ(Sorvel::Test::ToHex(m_port.m_sent.back()), "00 00 00 12 00 00 00 0C 00 00 00 0A 00 00 00 00 05 C6");
    EXPECT_CALL(m_listener, OnPartitionListCompleted(IFileTransfer::STATUS_DONE, _, 0u, wxString("Success")));
    // The count is left unset, which stands for a list without partitions, so there is no bank
    // list to ask for and the completion comes straight from this reply.
    Reply<CRpyPartList>([](CRpyPartList& m) { m.m_status = 0; });
    EXPECT_EQ(Sent(), 1u) << "no bank list";
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_IDLE);
}

TEST_F(FileTransferListing, ListsEveryPartitionWithItsBanksInOrder)
{
    Connect();
    ASSERT_EQ(m_client.QueryPartitionList(), CFileTransfer::RESULT_SENT);
    Reply<CRpyPartList>([](CRpyPartList& m) {
        m.m_status = 0;
        m.m_count = 3;
        m.m_records[0] = PartitionRecord("Piano", 512, 0x20000);
        m.m_records[1] = PartitionRecord("Samp Lib");
        // The byte E9 is a single Latin-1 character, which the client must turn into the same
        // letter that is C3 A9 in UTF-8.
        m.m_records[2] = PartitionRecord("Prog\xE9");
    });
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_BANK_LIST);
        EXPECT_EQ(LastCode(), CODE_QRY_BANK_LIST);
        // Pasting the number after a single hex digit works because p stays below 10.
        EXPECT_EQ(LastPayload(), "00 00 00 0" + std::to_string(p));
        // The completion is expected just before the last bank list. The mock is strict, so a
        // completion after partition 0 or 1 would fail the test.
        if (p == 2) {
            EXPECT_CALL(m_listener, OnPartitionListCompleted(IFileTransfer::STATUS_DONE, _, 3u, wxString("Success")))
                .WillOnce(Invoke([](int, const SPartitionInfo* info, uint32_t, const wxString&) {
                    // The pointer leads to the client's whole table, not just to the three listed
                    // entries, which is why info[3] may be read below; its index of -1 marks it as
                    // unused.
                    EXPECT_EQ(info[0].index, 0);
                    EXPECT_EQ(info[0].transferUnit, 512u);
                    EXPECT_EQ(info[0].eraseBlockSize, 0x20000u);
                    EXPECT_EQ(info[0].maxNameLength, 24u);
                    EXPECT_EQ(info[1].name, "Samp Lib");
                    EXPECT_EQ(info[2].name, wxString::FromUTF8("Prog\xC3\xA9")) << "8-bit names are Latin-1";
                    EXPECT_EQ(info[2].bankCount, 2u);
                    EXPECT_EQ(info[2].banks[1].size, 3);
                    EXPECT_EQ(info[2].banks[1].GetLabel(), "Drums/Perc");
                    EXPECT_EQ(info[2].banks[1].GetName(), "Drums_Perc");
                    EXPECT_EQ(info[3].index, -1) << "beyond the count";
                }));
        }
        // Answers for the partition just asked about, which makes the client ask for the next one,
        // or complete after the third.
        Reply<CRpyBankList>([p](CRpyBankList& m) {
            m.m_status = 0;
            m.m_partition = p;
            m.m_count = 2;
            std::strcpy(m.m_records[0].name, "Main");
            m.m_records[0].size = 128;
            std::strcpy(m.m_records[1].name, "Drums/Perc");
            m.m_records[1].size = 3;
        });
    }
    // One partition list query and three bank list queries.
    EXPECT_EQ(Sent(), 4u);
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_IDLE);

    // A shorter list leaves the records beyond it as they were.
    ListPartitions({PartitionRecord("Only")}, {4});
    // Entry 0 is overwritten by the new list and entry 2 is not, so a caller has to go by the
    // count and not by what the table still holds.
    EXPECT_EQ(m_client.GetPartitionInfo(0).name, "Only");
    EXPECT_EQ(m_client.GetPartitionInfo(2).name, wxString::FromUTF8("Prog\xC3\xA9"));
}

TEST_F(FileTransferListing, FailuresEndTheListWithTheirTexts)
{
    Connect();
    ASSERT_EQ(m_client.QueryPartitionList(), CFileTransfer::RESULT_SENT);
    // The count is 0 because the failure came before a partition was known. In the second half the
    // partitions were listed and the banks were refused, so the completion says 2.
    EXPECT_CALL(m_listener, OnPartitionListCompleted(IFileTransfer::STATUS_FAILED, _, 0u, wxString("The instrument could not list its partitions: File error")));
    ReplyStatus<CRpyPartList>(STATUS_FILE_ERROR);
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_FAILED);
    m_client.ResetState();

    ASSERT_EQ(m_client.QueryPartitionList(), CFileTransfer::RESULT_SENT);
    Reply<CRpyPartList>([](CRpyPartList& m) {
        m.m_status = 0;
        m.m_count = 2;
    });
    // The expected text is built from the number 3, so this check also ties STATUS_FILE_ERROR to
    // the text for status 3.
    EXPECT_CALL(m_listener, OnPartitionListCompleted(IFileTransfer::STATUS_FAILED, _, 2u, wxString("The instrument could not list the banks of the partition: ") + StatusText(3)));
    ReplyStatus<CRpyBankList>(STATUS_FILE_ERROR);
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_FAILED);
}

// The list moves on from the partition it asked about; an answer about another one would
// ask for partition 1 for ever.
TEST_F(FileTransferListing, BankListOfAnotherPartitionEndsTheList)
{
    Connect();
    ASSERT_EQ(m_client.QueryPartitionList(), CFileTransfer::RESULT_SENT);
    Reply<CRpyPartList>([](CRpyPartList& m) {
        m.m_status = 0;
        m.m_count = 3;
    });
    // Answers for partition 0, after which the client waits for the banks of partition 1.
    Reply<CRpyBankList>([](CRpyBankList& m) { m.m_status = 0; m.m_partition = 0; });
    // The banks of the partition listed before, once more: a duplicate, dropped.
    Reply<CRpyBankList>([](CRpyBankList& m) { m.m_status = 0; m.m_partition = 0; });
    Settle();
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_BANK_LIST);
    // Tries a later partition of the list, one beyond its three entries and a negative one. A
    // reply for partition 2 is refused too, although its turn would come next.
    for (int32_t wrong : {2, 31, -1}) {
        EXPECT_CALL(m_listener,
                    OnPartitionListCompleted(IFileTransfer::STATUS_FAILED, _, 3u, wxString::Format("The instrument listed the banks of partition %d instead of 1", wrong)));
        Reply<CRpyBankList>([wrong](CRpyBankList& m) { m.m_status = 0; m.m_partition = wrong; });
        Settle();
        EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_FAILED);
        // Builds the same situation again for the next number: after the reset, a new list with
        // the banks of partition 0 answered leaves the client waiting for partition 1.
        m_client.ResetState();
        ASSERT_EQ(m_client.QueryPartitionList(), CFileTransfer::RESULT_SENT);
        Reply<CRpyPartList>([](CRpyPartList& m) { m.m_status = 0; m.m_count = 3; });
        Reply<CRpyBankList>([](CRpyBankList& m) { m.m_status = 0; m.m_partition = 0; });
    }
}

// Two properties of a partition are worked out from the protocol version, the wire flags and, for
// version 4, the product and partition names.
TEST_F(FileTransferListing, FlagsFollowTheProtocolVersion)
{
    using R = SPartitionRecord;
    struct SCase {
        int32_t version;
        std::vector<int> wire;
        const char* product;
        const char* name;
        bool deletedAwaitsClean;
        bool dependencies;
    };
    // In version 4 a partition without FLAG_BASIC_10 gets the clean property. With that flag it
    // depends on the names, which must match exactly: another partition name, a suffix to the
    // product or a change of case turns it off. In version 5 the names no longer help and the wire
    // flag decides. The dependency flag is ignored in version 5 and honoured in the cases for 6
    // and 10.
    const SCase cases[] = {
        {4, {}, "Other", "Program", true, false},
        {4, {R::FLAG_BASIC_10}, "Ulvo Dremo", "Program", true, false},
        {4, {R::FLAG_BASIC_10}, "Ulvo Dremo", "Synth", false, false},
        {4, {R::FLAG_BASIC_10}, "Ulvo Dremo 2", "Program", false, false},
        {4, {R::FLAG_BASIC_10}, "ulvo dremo", "Program", false, false},
        {5, {R::FLAG_BASIC_10}, "Ulvo Dremo", "Program", false, false},
        {5, {R::FLAG_DELETED_AWAITS_CLEAN, R::FLAG_DEPENDENCIES}, "Other", "Program", true, false},
        {6, {R::FLAG_DEPENDENCIES}, "Other", "Program", false, true},
        {10, {R::FLAG_BASIC_10, R::FLAG_DEPENDENCIES}, "Other", "Program", false, true},
    };
    for (const SCase& c : cases) {
        // Version and product have to be in place before the partitions are listed, since the
        // flags stored then depend on both.
        m_client.SetProtocolVersion(c.version);
        m_port.m_product = c.product;
        Connect();
        ListPartitions({PartitionRecord(c.name, 1, 0x10000, c.wire)}, {1});
        const SPartitionInfo& info = m_client.GetPartitionInfo(0);
        EXPECT_EQ(info.HasFlag(SPartitionInfo::FLAG_DELETED_AWAITS_CLEAN), c.deletedAwaitsClean)
            << c.version << " " << c.product << " " << c.name;
        EXPECT_EQ(info.HasFlag(SPartitionInfo::FLAG_DEPENDENCIES), c.dependencies) << c.version;
    }
}

// Wire flags and stored flags are numbered differently, so they have to be mapped one by one and
// cannot be copied across.
TEST_F(FileTransferListing, WireFlagsLandInTheirPlaces)
{
    Connect();
    std::vector<int> all;
    for (int i = 0; i < SPartitionRecord::FLAG_COUNT; ++i)
        all.push_back(i);
    // The first partition has all the wire flags set, the other two a single one, which shows both
    // that the slots get filled and which flag fills which slot.
    ListPartitions({PartitionRecord("All", 1, 1, all), PartitionRecord("Crc", 1, 1, {SPartitionRecord::FLAG_CRC_VALID}),
                    PartitionRecord("Nine", 1, 1, {8})},
                   {1});
    const SPartitionInfo& full = m_client.GetPartitionInfo(0);
    for (size_t i = 0; i < SPartitionInfo::kFlagCount; ++i)
        EXPECT_EQ(full.flags[i], i == 8 ? 0 : 1) << "flag " << i << ": flag 8 is never set";
    const SPartitionInfo& crc = m_client.GetPartitionInfo(1);
    // FLAG_CRC_VALID alone ends up in slot 12 and leaves the other thirteen at 0.
    EXPECT_EQ(crc.flags, (std::array<uint8_t, 14>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
    // Wire position 8 sets FLAG_TIME_COMPARE, while stored slot 8 stayed 0 above even with all
    // wire flags set: the two numberings part here.
    EXPECT_TRUE(m_client.GetPartitionInfo(2).HasFlag(SPartitionInfo::FLAG_TIME_COMPARE));
}

TEST_F(FileTransferListing, PartitionStateStoresTheUsage)
{
    OpenPartition(1);
    ASSERT_EQ(m_client.QueryPartitionState(0), CFileTransfer::RESULT_SENT);
    EXPECT_EQ(LastPayload(), "00 00 00 00");
    EXPECT_CALL(m_listener, OnPartitionState(IFileTransfer::STATUS_DONE, _, wxString("Success")))
        .WillOnce(Invoke([](int, const SPartitionInfo& info, const wxString&) {
            // The five numbers are kept in the order of the reply, with no conversion.
            EXPECT_EQ(info.usage, (std::array<int32_t, 5>{5, 100, 40, 7, 2}));
        }));
    Reply<CRpyPartState>([](CRpyPartState& m) {
        m.m_status = 0;
        m.m_usage = {5, 100, 40, 7, 2};
    });
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_IDLE);

    ASSERT_EQ(m_client.QueryPartitionState(0), CFileTransfer::RESULT_SENT);
    EXPECT_CALL(m_listener, OnPartitionState(IFileTransfer::STATUS_FAILED, _, wxString("The instrument could not tell the state of the partition: Partition error")));
    ReplyStatus<CRpyPartState>(STATUS_PARTITION_ERROR);
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_FAILED);
}

// Requests that read the open partition's record need one open; with nothing open the
// partition they name cannot match.
TEST_F(FileTransferListing, PartitionRequestsNeedAnOpenPartition)
{
    Connect();
    // With nothing open the current partition is itself -1, so comparing the two numbers alone
    // would let this request through. It has to be refused on its own account.
    EXPECT_EQ(m_client.QueryPartitionState(-1), CFileTransfer::RESULT_PARTITION_ERROR);
    EXPECT_EQ(m_client.QueryPartitionStateAndFileList(-1), CFileTransfer::RESULT_PARTITION_ERROR);
    EXPECT_EQ(m_client.GetFileInfo({-1, 0, 0}), CFileTransfer::RESULT_PARTITION_ERROR);
    Open(2);
    EXPECT_EQ(m_client.QueryPartitionState(1), CFileTransfer::RESULT_PARTITION_ERROR);
    EXPECT_EQ(m_client.GetDependency({1, 0, 0}), CFileTransfer::RESULT_PARTITION_ERROR);
    // The one message comes from Open; the refused requests sent nothing.
    EXPECT_TRUE(m_port.m_sent.size() == 1u);

    // An instrument that opens a partition the client keeps no record for opens nothing.
    ASSERT_EQ(m_client.Begin(3), CFileTransfer::RESULT_SENT);
    // The status is failed although the text is the one for status 0: the instrument accepted the
    // request, but the client has no entry 40 to work with. Partition 2, opened before, does not
    // stay current either.
    EXPECT_CALL(m_listener, OnBeginSent(IFileTransfer::STATUS_FAILED, 40, wxString("Success")));
    Reply<CAckBegin>([](CAckBegin& m) { m.m_status = 0; m.m_partition = 40; });
    EXPECT_EQ(m_client.GetCurrentPartition(), -1);
}

// A bank without files does not end the list. The client moves to the next bank and completes
// after the last one.
TEST_F(FileTransferListing, EmptyPartitionIteratesEveryBank)
{
    OpenPartition(1);
    ASSERT_EQ(m_client.QueryPartitionStateAndFileList(0), CFileTransfer::RESULT_SENT);
    Reply<CRpyPartState>([](CRpyPartState& m) { m.m_status = 0; });
    // The words are the bank, the location to go on from and 0. FF FF FF FF is -1, which means
    // before the first location, so that a file at location 0 is found too.
    EXPECT_EQ(LastPayload(), "00 00 00 00 FF FF FF FF 00 00 00 00");
    ReplyIterate(STATUS_NOT_FOUND, 0, -1);
    EXPECT_EQ(LastPayload(), "00 00 00 01 FF FF FF FF 00 00 00 00");
    EXPECT_CALL(m_listener, OnPartitionState(IFileTransfer::STATUS_DONE, _, _, wxString("Success")))
        .WillOnce(Invoke([](int, const CFileMap& files, const SPartitionInfo&, const wxString&) {
            EXPECT_TRUE(files.IsEmpty());
        }));
    ReplyIterate(STATUS_NOT_FOUND, 1, -1);
    // One state query and one iteration for each of the two banks.
    EXPECT_EQ(Sent(), 3u);
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_IDLE);
}

// Walks one list through the ways a file can turn out: described, refused, gone, and answered
// under another location. None of these ends the list.
TEST_F(FileTransferListing, ListsFilesWithTheirDependencies)
{
    // The dependency flag makes the client ask for dependencies after each described file, and the
    // CRC flag makes it keep the CRC from the reply.
    OpenPartition(1, 0x10000, {SPartitionRecord::FLAG_DEPENDENCIES, SPartitionRecord::FLAG_CRC_VALID});
    ASSERT_EQ(m_client.QueryPartitionStateAndFileList(0), CFileTransfer::RESULT_SENT);
    Reply<CRpyPartState>([](CRpyPartState& m) { m.m_status = 0; });

    // A described file, then its dependencies.
    ReplyIterate(0, 0, 4);
    EXPECT_EQ(LastCode(), CODE_QRY_FILE_INFO);
    EXPECT_EQ(LastPayload(), "00 00 00 00 00 00 00 04");
    ReplyFile(0, 4, "Grand");
    EXPECT_EQ(LastCode(), CODE_QRY_FILE_GET_DEPENDENCY);
    Reply<CRpyFileGetDependency>([](CRpyFileGetDependency& m) {
        m.m_status = 0;
        m.m_bank = 0;
        m.m_location = 4;
        m.SetDependencies({SDepSpec(1, 2, 3)});
    });
    EXPECT_EQ(LastPayload(), "00 00 00 00 00 00 00 04 00 00 00 00") << "iteration goes on after the file";

    // A file the instrument refuses to describe is a broken placeholder, whose dependencies
    // are asked for all the same; their failure marks it and the list goes on.
    ReplyIterate(0, 0, 9);
    ReplyFile(0, 9, "", STATUS_FILE_ERROR);
    EXPECT_EQ(LastCode(), CODE_QRY_FILE_GET_DEPENDENCY);
    Reply<CRpyFileGetDependency>([](CRpyFileGetDependency& m) { m.m_status = STATUS_NOT_SUPPORTED; m.m_bank = 0; m.m_location = 9; });

    // A file gone between iteration and information: a placeholder, no dependencies.
    ReplyIterate(0, 0, 10);
    ReplyFile(0, 10, "", STATUS_NOT_FOUND);
    EXPECT_EQ(LastCode(), CODE_QRY_FILE_ITERATE);

    // Ends bank 0, so the next file found is in bank 1.
    ReplyIterate(STATUS_NOT_FOUND, 0, -1);
    ReplyIterate(0, 1, 0);
    ReplyFile(0, 0, "Wrong place");  // the reply names bank 0, location 0: kept where it says
    Reply<CRpyFileGetDependency>([](CRpyFileGetDependency& m) { m.m_status = 0; m.m_bank = 0; m.m_location = 0; });
    EXPECT_EQ(LastPayload(), "00 00 00 01 00 00 00 00 00 00 00 00") << "the list goes on from the file iterated";

    EXPECT_CALL(m_listener, OnPartitionState(IFileTransfer::STATUS_DONE, _, _, wxString("Success")))
        .WillOnce(Invoke([](int, const CFileMap& files, const SPartitionInfo&, const wxString&) {
            // The four files are bank 0, locations 4, 9, 10 and 0. The last was iterated as bank
            // 1, location 0, but is stored under the place its information reply gave.
            ASSERT_EQ(files.Size(), 4u);
            const CFile* grand = files.Find({0, 0, 4});
            ASSERT_NE(grand, nullptr);
            EXPECT_EQ(grand->GetName(), "Grand");
            EXPECT_EQ(grand->GetSize(), 1234);
            EXPECT_EQ(grand->GetType().ToString(), "upno");
            // The reply's 1000000000 seconds become milliseconds, hence the three extra zeros.
            EXPECT_EQ(grand->GetTime().GetValue(), wxLongLong(1000000000000LL));
            EXPECT_EQ(grand->GetCRC(), static_cast<int32_t>(0xCAFEF00D));
            EXPECT_EQ(grand->GetCategory(), 7);
            EXPECT_EQ(grand->GetDependencyStatus(), CFile::DEPENDENCIES_VALID);
            ASSERT_EQ(grand->GetDependencies().size(), 1u);
            // The three numbers of SDepSpec(1, 2, 3) are partition, bank and location, so the bank
            // is 2.
            EXPECT_EQ(grand->GetDependencies()[0].bank, 2);
            const CFile* refused = files.Find({0, 0, 9});
            ASSERT_NE(refused, nullptr);
            EXPECT_EQ(refused->GetName(), "(Unknown name)");
            EXPECT_EQ(refused->GetFileStatus(), CFile::FILE_BROKEN);
            EXPECT_EQ(refused->GetDependencyStatus(), CFile::DEPENDENCIES_FAILED);
            // Not fetched differs from failed: for this file the dependency query was not sent,
            // whereas for location 9 it was sent and refused.
            EXPECT_EQ(files.Find({0, 0, 10})->GetDependencyStatus(), CFile::DEPENDENCIES_NOT_FETCHED);
        }));
    ReplyIterate(STATUS_NOT_FOUND, 1, -1);
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_IDLE);
}

// An answer that does not move the list forward would repeat it for ever.
TEST_F(FileTransferListing, IterationThatDoesNotAdvanceEndsTheList)
{
    OpenPartition(1);
    struct SCase {
        int32_t bank;
        int32_t location;
        const char* text;
    };
    // After bank 0, location 4 the client asks for the next file in bank 0. The same location
    // again and an earlier one do not move forward. Bank 1, location 7 looks later but is not in
    // the bank asked about; the end of a bank has to come as STATUS_NOT_FOUND.
    const SCase cases[] = {
        {0, 4, "The instrument listed bank 0 location 4, which does not follow bank 0 location 4"},
        {0, 2, "The instrument listed bank 0 location 2, which does not follow bank 0 location 4"},
        {1, 7, "The instrument listed bank 1 location 7, which does not follow bank 0 location 4"},
    };
    for (const SCase& c : cases) {
        ASSERT_EQ(m_client.QueryPartitionStateAndFileList(0), CFileTransfer::RESULT_SENT);
        Reply<CRpyPartState>([](CRpyPartState& m) { m.m_status = 0; });
        ReplyIterate(0, 0, 4);
        // The partition is opened without the dependency flag, so this reply leads straight to the
        // next iteration query.
        ReplyFile(0, 4, "A");
        EXPECT_CALL(m_listener, OnPartitionState(IFileTransfer::STATUS_FAILED, _, _, wxString(c.text)));
        ReplyIterate(0, c.bank, c.location);
        Settle();
        EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_FAILED);
        m_client.ResetState();
    }

    ASSERT_EQ(m_client.QueryPartitionStateAndFileList(0), CFileTransfer::RESULT_SENT);
    Reply<CRpyPartState>([](CRpyPartState& m) { m.m_status = 0; });
    EXPECT_CALL(m_listener, OnPartitionState(IFileTransfer::STATUS_FAILED, _, _, wxString("The instrument could not list the files of the partition: Iterate error")));
    // An error other than STATUS_NOT_FOUND ends the whole list instead of moving on to the next
    // bank.
    ReplyIterate(STATUS_ITERATE_ERROR, 0, -1);
}

// The single query shares the list's steps but reports through its own callback, after the
// dependencies have arrived.
TEST_F(FileTransferListing, FileInformationOfOneFile)
{
    OpenPartition(1, 0x10000, {SPartitionRecord::FLAG_DEPENDENCIES});
    ASSERT_EQ(m_client.GetFileInfo({0, 1, 2}), CFileTransfer::RESULT_SENT);
    EXPECT_EQ(LastPayload(), "00 00 00 01 00 00 00 02");
    ReplyFile(1, 2, "Strings");
    ASSERT_EQ(LastCode(), CODE_QRY_FILE_GET_DEPENDENCY);
    EXPECT_CALL(m_listener, OnFileInfoCompleted(IFileTransfer::FILE_INFO_FOUND, _, wxString("Success")))
        .WillOnce(Invoke([](int, const CFile& file, const wxString&) {
            EXPECT_EQ(file.GetFileLocation(), SFileLocation(0, 1, 2));
            EXPECT_EQ(file.GetName(), "Strings");
            // The reply did contain a CRC, but it is dropped because the partition does not
            // declare its CRCs valid.
            EXPECT_EQ(file.GetCRC(), -1) << "no valid CRC without the partition's CRC flag";
            EXPECT_EQ(file.GetDependencyStatus(), CFile::DEPENDENCIES_VALID);
            EXPECT_EQ(file.GetDependencies().size(), 2u);
        }));
    Reply<CRpyFileGetDependency>([](CRpyFileGetDependency& m) {
        m.m_status = 0;
        m.m_bank = 1;
        m.m_location = 2;
        m.SetDependencies({SDepSpec(0, 0, 1), SDepSpec(0, 0, 2)});
    });
    Settle();

    // Not found: a placeholder, and no dependency query.
    ASSERT_EQ(m_client.GetFileInfo({0, 1, 3}), CFileTransfer::RESULT_SENT);
    // A missing file is an answer, not a failure: it has its own result and the text Success, and
    // the placeholder keeps the location asked for.
    EXPECT_CALL(m_listener, OnFileInfoCompleted(IFileTransfer::FILE_INFO_NOT_FOUND, _, wxString("Success")))
        .WillOnce(Invoke([](int, const CFile& file, const wxString&) {
            EXPECT_EQ(file.GetName(), "(Unknown name)");
            EXPECT_EQ(file.GetFileStatus(), CFile::FILE_BROKEN);
            EXPECT_EQ(file.GetFileLocation(), SFileLocation(0, 1, 3));
        }));
    ReplyFile(1, 3, "", STATUS_NOT_FOUND);
    Settle();

    ASSERT_EQ(m_client.GetFileInfo({0, 1, 3}), CFileTransfer::RESULT_SENT);
    // Here an error status fails the request, while the same status inside a file list leaves a
    // broken placeholder and the list goes on.
    EXPECT_CALL(m_listener, OnFileInfoCompleted(IFileTransfer::FILE_INFO_FAILED, _, wxString("The instrument could not describe the file: File error")));
    ReplyFile(1, 3, "", STATUS_FILE_ERROR);
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_FAILED);
}

// -1 is the instrument's "no time"; taken as a count of seconds it would read as 2106.
TEST_F(FileTransferListing, TimesFromTheInstrument)
{
    OpenPartition(1);
    // The values lie around the signed and unsigned limits. 0x7FFFFFFF is the largest signed
    // count, and 0xFFFFFFFE must still be read as a large unsigned time; the one value above it
    // means no time.
    for (uint32_t seconds : {0u, 1000000000u, 0x7FFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
        ASSERT_EQ(m_client.GetFileInfo({0, 0, 0}), CFileTransfer::RESULT_SENT);
        EXPECT_CALL(m_listener, OnFileInfoCompleted(IFileTransfer::FILE_INFO_FOUND, _, _)).WillOnce(Invoke([seconds](int, const CFile& file, const wxString&) {
            if (seconds == 0xFFFFFFFFu)
                EXPECT_FALSE(file.GetTime().IsValid());
            else
                EXPECT_EQ(file.GetTime().GetValue(), wxLongLong(static_cast<wxLongLong_t>(seconds) * 1000)) << seconds;
        }));
        Reply<CRpyFileInfo>([seconds](CRpyFileInfo& m) { m.m_status = 0; m.m_bank = 0; m.m_location = 0; m.m_time = seconds; });
        Settle();
    }
}

// Asking for dependencies directly works on a partition opened without naming the dependency flag,
// which governs the automatic query after file information.
TEST_F(FileTransferListing, DependenciesOfOneFile)
{
    OpenPartition(1);
    ASSERT_EQ(m_client.GetDependency({0, 3, 4}), CFileTransfer::RESULT_SENT);
    EXPECT_EQ(LastPayload(), "00 00 00 03 00 00 00 04");
    EXPECT_CALL(m_listener, OnGetDependency(IFileTransfer::STATUS_DONE, SFileLocation(0, 3, 4), testing::SizeIs(1), wxString("Success")));
    Reply<CRpyFileGetDependency>([](CRpyFileGetDependency& m) {
        m.m_status = 0;
        m.m_bank = 3;
        m.m_location = 4;
        m.SetDependencies({SDepSpec(0, 1, 1)});
    });
    Settle();

    // A refusal is reported but does not fail the client.
    ASSERT_EQ(m_client.GetDependency({0, 3, 5}), CFileTransfer::RESULT_SENT);
    // The failed completion still names the file, with an empty list, so the caller can tell which
    // request it belongs to.
    EXPECT_CALL(m_listener, OnGetDependency(IFileTransfer::STATUS_FAILED, SFileLocation(0, 3, 5), testing::IsEmpty(),
                                            wxString("The instrument could not tell what the file uses: Not supported")));
    Reply<CRpyFileGetDependency>([](CRpyFileGetDependency& m) { m.m_status = STATUS_NOT_SUPPORTED; m.m_bank = 3; m.m_location = 5; });
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_IDLE);
}

// A follow-up the port cannot take ends the request instead of waiting for a reply to a
// message never sent.
TEST_F(FileTransferListing, FollowUpThatCannotBeSentEndsTheRequest)
{
    Connect();
    ASSERT_EQ(m_client.QueryPartitionList(), CFileTransfer::RESULT_SENT);
    // Set after the first query has gone out, so that it is the bank list query, sent in response
    // to the reply below, that fails.
    m_port.m_failSends = true;
    // The count is 1 because the partition list itself had arrived before the send failed.
    EXPECT_CALL(m_listener, OnPartitionListCompleted(IFileTransfer::STATUS_FAILED, _, 1u, wxString("Unable to send to synth")));
    Reply<CRpyPartList>([](CRpyPartList& m) { m.m_status = 0; m.m_count = 1; });
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_FAILED);
    // A reply timer left running would later report a timeout for a request that has already been
    // completed.
    EXPECT_FALSE(m_client.Endpoint().IsRunning());
}

} // namespace
