/*
 * Plays the instrument's side of a file transfer session so that tests can start from a connected,
 * listed or opened client. Each step sends a request, sets the listener's expectation, feeds the
 * reply through the port and then settles the mock, so nothing expected in one step leaks into the
 * next. The steps build on each other: connect, list the partitions, then open one. An ASSERT that
 * fails in a helper leaves only that helper; the calling test runs on.
 */
#include "tests/orsk/protocol/filetransfer/clientfixture.h"

#include <cstring>

namespace Sorvel::Test {

using namespace Tavik::Protocol::FileTransfer;
using testing::_;
using Orsk::Protocol::FileTransfer::IFileTransfer;

CClientTest::CClientTest()
{
    // The lambda reads m_now at each call, so a test moves the client's time by assigning to it.
    m_client.SetClock([this] { return m_now; });
}

void CClientTest::Connect()
{
    EXPECT_CALL(m_listener, OnConnected());
    m_port.NotifyConnected();
    Settle();
}

void CClientTest::ListPartitions(const std::vector<SPartitionRecord>& records, const std::vector<uint32_t>& banks)
{
    // The completion is expected only after the partition list has been answered, as it must wait
    // for one bank list per partition. With no records nothing would trigger it, so the list must
    // not be empty.
    ASSERT_EQ(m_client.QueryPartitionList(), CFileTransfer::RESULT_SENT);
    Reply<CRpyPartList>([&](CRpyPartList& m) {
        m.m_status = 0;
        m.m_count = static_cast<uint32_t>(records.size());
        std::copy(records.begin(), records.end(), m.m_records.begin());
    });
    EXPECT_CALL(m_listener, OnPartitionListCompleted(IFileTransfer::STATUS_DONE, _, static_cast<uint32_t>(records.size()), wxString("Success")));
    for (size_t p = 0; p < records.size(); ++p) {
        Reply<CRpyBankList>([&](CRpyBankList& m) {
            m.m_status = 0;
            m.m_partition = static_cast<int32_t>(p);
            m.m_count = static_cast<uint32_t>(banks.size());
            for (size_t b = 0; b < banks.size(); ++b) {
                std::snprintf(m.m_records[b].name, kTextSize, "Bank %c", static_cast<char>('A' + b));
                m.m_records[b].size = banks[b];
            }
        });
    }
    Settle();
    ASSERT_EQ(m_client.GetState(), CFileTransfer::STATE_IDLE);
}

void CClientTest::Open(int partition)
{
    ASSERT_EQ(m_client.Begin(partition), CFileTransfer::RESULT_SENT);
    EXPECT_CALL(m_listener, OnBeginSent(IFileTransfer::STATUS_DONE, partition, wxString("Success")));
    Reply<CAckBegin>([partition](CAckBegin& m) {
        m.m_status = 0;
        m.m_partition = partition;
    });
    Settle();
}

void CClientTest::OpenPartition(uint32_t transferUnit, uint32_t eraseBlockSize, std::vector<int> flags)
{
    Connect();
    ListPartitions({PartitionRecord("Samples", transferUnit, eraseBlockSize, flags)}, {128, 128});
    Open(0);
    // Forgets the frames of the setup, so that Sent counts from zero. LastCode and LastPayload
    // need a frame sent after this.
    m_port.m_sent.clear();
}

int32_t CClientTest::LastCode() const
{
    const Bytes& frame = m_port.m_sent.back();
    // The code is the fourth header word, high byte first: 00 00 00 39 gives 0x39.
    return static_cast<int32_t>(frame[12] << 24 | frame[13] << 16 | frame[14] << 8 | frame[15]);
}

std::string CClientTest::LastPayload() const
{
    const Bytes& frame = m_port.m_sent.back();
    return ToHex(Bytes(frame.begin() + 16, frame.end() - 2));
}

SPartitionRecord PartitionRecord(const char* name, uint32_t transferUnit, uint32_t eraseBlockSize,
                                 const std::vector<int>& flags)
{
    SPartitionRecord record;
    // At most kTextSize - 1 characters are copied, which leaves the last byte of the field as the
    // record initialised it.
    std::strncpy(record.name, name, kTextSize - 1);
    record.eraseBlockSize = eraseBlockSize;
    record.secondProperty = 64;
    record.transferUnit = transferUnit;
    record.maxNameLength = 24;
    for (int flag : flags)
        record.flags[static_cast<size_t>(flag)] = true;
    return record;
}

} // namespace Sorvel::Test
