#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "orsk/protocol/filetransfer/filetransfer.h"
#include "tests/support/filetransferlistener.h"
#include "tests/support/messagelog.h"
#include "tests/support/scriptedport.h"

namespace Sorvel::Test {

// A scripted port whose device accepts messages of a chosen size, names a product and
// can refuse a number of frames.
class CDevicePort : public CScriptedPort {
public:
    int32_t Send(Tavik::Port::IPortEndpoint* endpoint, Tavik::CBitStreamO& stream) override
    {
        if (m_refuseNext > 0) {
            --m_refuseNext;
            if (m_refuseAsGone)
                NotifyError({Tavik::Port::PORT_DEVICE_GONE, 0});
            return -1;
        }
        m_lastSequence = CScriptedPort::Send(endpoint, stream);
        return m_lastSequence;
    }
    uint32_t MaxMessageSize() const override { return m_maxMessageSize; }
    std::string GetDeviceProduct() const override { return m_product; }

    uint32_t m_maxMessageSize = 0xC000;
    std::string m_product = "Scripted Instrument";
    int m_refuseNext = 0;
    // A refused frame is refused because the device has gone, as the port then reports.
    bool m_refuseAsGone = false;
    int32_t m_lastSequence = -1;
};

// A connected client on a scripted port, with a clock the test moves.
class CClientTest : public testing::Test {
protected:
    using CFileTransfer = Orsk::Protocol::FileTransfer::CFileTransfer;
    using SPartitionRecord = Tavik::Protocol::FileTransfer::SPartitionRecord;

    CClientTest();

    void Connect();
    // Lists one partition per record, each with the given banks (locations per bank),
    // as the instrument would describe them.
    void ListPartitions(const std::vector<SPartitionRecord>& records, const std::vector<uint32_t>& banks);
    // Begin on a partition, acknowledged.
    void Open(int partition);
    // One partition of the given transfer unit, erase block size and flags, opened.
    void OpenPartition(uint32_t transferUnit, uint32_t eraseBlockSize = 0x10000, std::vector<int> flags = {});

    // The instrument's reply, written by an endpoint of the client's version.
    template <class M>
    void Reply(const std::function<void(M&)>& fill = nullptr)
    {
        M reply(&m_client.Endpoint());
        if (fill)
            fill(reply);
        ASSERT_EQ(m_port.Receive(WriteFrame(reply, 0x110000)), 0);
    }

    template <class M>
    void ReplyStatus(int32_t status)
    {
        Reply<M>([status](M& m) { m.m_status = status; });
    }

    // Message code and payload (between header and trailer) of the last frame sent.
    int32_t LastCode() const;
    std::string LastPayload() const;
    size_t Sent() const { return m_port.m_sent.size(); }
    void Settle() { testing::Mock::VerifyAndClearExpectations(&m_listener); }
    void ExpectProtocolError(const wxString& text) { EXPECT_CALL(m_listener, OnProtocolError(text, text)); }

    CDevicePort m_port;
    testing::StrictMock<CFileTransferListener> m_listener;
    CFileTransfer m_client{&m_port, &m_listener};
    int64_t m_now = 1000000;
};

// A partition record with the given properties and wire flags (indices of the record's
// flags) set.
Tavik::Protocol::FileTransfer::SPartitionRecord PartitionRecord(const char* name, uint32_t transferUnit = 1,
                                                               uint32_t eraseBlockSize = 0x10000,
                                                               const std::vector<int>& flags = {});

} // namespace Sorvel::Test
