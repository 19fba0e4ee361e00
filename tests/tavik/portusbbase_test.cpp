/*
 * Exercises the framing and routing of a port: a raw message builds a frame on behalf of an
 * endpoint, CScriptedPort::Receive takes it, and recorders registered in the port's slots note
 * what arrives. A frame is the total length, protocol id, version and message code at 4 bytes
 * each, then the payload and a 2 byte CRC, so the smallest is 18 bytes. An endpoint must be
 * registered to receive, but can lend its id and version to an outgoing frame without that.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tavik/bitstreami.h"
#include "tavik/bitstreamo.h"
#include "tavik/port/msgbase.h"
#include "tavik/port/msgheader.h"
#include "tavik/port/porterror.h"
#include "tavik/port/protocolbase.h"
#include "tavik/port/protocoldummy.h"
#include "tests/support/scriptedport.h"

using namespace Tavik;
using namespace Tavik::Port;
using Sorvel::Test::Bytes;
using Sorvel::Test::CScriptedPort;
using Sorvel::Test::FromHex;

namespace {

const Bytes kQueryFrame = FromHex("00 00 00 12 00 00 00 07 00 00 00 00 00 00 00 02 67 91");

// Records what reaches it.
class CRecorder : public CProtocolBase {
public:
    // The id selects the slot. The version starts at 0, as in kQueryFrame, and constructing a
    // recorder does not register it.
    CRecorder(CPortBase* port, int32_t id) : CProtocolBase(port, 0), m_id(id) {}
    void Dispatch(CBitStreamI& stream, const SMsgHeader& header) override
    {
        m_headers.push_back(header);
        // The port has read the header before it dispatches, so this should be the offset of the
        // first payload byte.
        m_payloadStart = stream.GetBitPos() / 8;
    }
    void OnConnected() override { ++m_connected; }
    void OnPortError(const SPortError& error) override { m_errors.push_back(error.code); }
    int32_t GetProtocolId() const override { return m_id; }

    int32_t m_id;
    std::vector<SMsgHeader> m_headers;
    uint32_t m_payloadStart = 0;
    int m_connected = 0;
    std::vector<int32_t> m_errors;
};

// Writes a frame for the endpoint with the given payload bytes, as a message would.
class CRawMsg : public CMsgBase {
public:
    CRawMsg(CProtocolBase* endpoint, int32_t code, Bytes payload)
        : CMsgBase(endpoint), m_code(code), m_payload(std::move(payload)) {}
    uint32_t Write(CBitStreamO& stream) override
    {
        WriteHeader(stream, m_code);
        for (uint8_t b : m_payload)
            stream.WriteU8(b);
        return WriteTrailer(stream);
    }
    uint32_t Read(CBitStreamI& stream) override { return ReadTrailer(stream); }

    int32_t m_code;
    Bytes m_payload;
};

// Builds a frame with the endpoint's id and version and cuts the buffer to the length that Write
// returns. With 18 bytes of header and CRC, the payload must stay within 238 bytes.
Bytes Frame(CProtocolBase* endpoint, int32_t code, Bytes payload = {})
{
    Bytes buffer(256, 0xEE);
    CBitStreamO out(buffer.data(), uint32_t(buffer.size() * 8));
    const uint32_t length = CRawMsg(endpoint, code, std::move(payload)).Write(out);
    buffer.resize(length);
    return buffer;
}

} // namespace

TEST(PortUSBBase, FramesAMessageAsTheWireExpects)
{
    CScriptedPort port;
    CRecorder ctrl(&port, 7);
    EXPECT_EQ(Frame(&ctrl, 2), kQueryFrame);

    CRecorder ft(&port, 12);
    ft.SetVersion(10);
    // The first 47 characters are the 16 header bytes as hex, 16 * 3 - 1, which leaves payload and
    // CRC out. The length 0x13 is 16 + 1 + 2.
    EXPECT_EQ(Sorvel::Test::ToHex(Frame(&ft, 0x21, {0xAB})).substr(0, 47),
              "00 00 00 13 00 00 00 0C 00 00 00 0A 00 00 00 21");
}

TEST(PortUSBBase, ReceiveDispatchesAValidFrameToItsSlot)
{
    CScriptedPort port;
    CRecorder ctrl(&port, 7);
    port.RegisterProtocol(&ctrl);
    ASSERT_EQ(port.Receive(kQueryFrame), PORT_OK);
    ASSERT_EQ(ctrl.m_headers.size(), 1u);
    EXPECT_EQ(ctrl.m_headers[0].protocolId, 7);
    EXPECT_EQ(ctrl.m_headers[0].protocolVersion, 0);
    EXPECT_EQ(ctrl.m_headers[0].messageCode, 2);
    EXPECT_EQ(ctrl.m_headers[0].payloadLength, 0);
    EXPECT_FALSE(ctrl.m_headers[0].coding);
    EXPECT_EQ(ctrl.m_payloadStart, 16u);
}

TEST(PortUSBBase, ReceiveRejectsDamagedFramesWithoutDispatching)
{
    struct Case {
        const char* what;
        Bytes frame;
        int32_t expected;
    };
    std::vector<Case> cases;
    // A flipped bit in bytes 0 to 3 alters the length, which is checked before the CRC. A change
    // in a later byte, the id included, must end as a CRC error before it can lead to another
    // slot.
    for (size_t i = 0; i < kQueryFrame.size(); ++i) {
        Bytes damaged = kQueryFrame;
        damaged[i] ^= 0x01;
        cases.push_back({"one byte changed", damaged, i < 4 ? PORT_BUFFER_SIZE_ERROR : PORT_CRC_ERROR});
    }
    Bytes trailing = kQueryFrame;
    trailing.insert(trailing.end(), {0, 0});
    cases.push_back({"length says 18, 20 arrive", trailing, PORT_BUFFER_SIZE_ERROR});
    for (size_t n = 0; n < 18; ++n)
        cases.push_back({"shorter than a header and trailer", Bytes(kQueryFrame.begin(), kQueryFrame.begin() + n),
                         PORT_BUFFER_SIZE_ERROR});
    // The length field matches the 4 bytes received, so it takes the minimum of 18 to refuse this
    // frame.
    cases.push_back({"short frame whose length field agrees", FromHex("00 00 00 04"), PORT_BUFFER_SIZE_ERROR});

    CScriptedPort port;
    CRecorder ctrl(&port, 7);
    port.RegisterProtocol(&ctrl);
    for (const Case& c : cases) {
        // Exactly sized heap copies, so a read past the end would show under a sanitizer.
        std::vector<uint8_t> exact(c.frame);
        EXPECT_EQ(port.Receive(exact), c.expected) << c.what << ": " << Sorvel::Test::ToHex(c.frame);
    }
    EXPECT_TRUE(ctrl.m_headers.empty());
}

TEST(PortUSBBase, ReceiveRejectsProtocolIdsOutsideTheSlots)
{
    CScriptedPort port;
    // Slots run from 0 to 15. 16 is the first id past them, and -1 would slip through a signed
    // check of the upper bound alone.
    for (int32_t id : {16, -1, 0x7FFFFFFF}) {
        CRecorder stranger(&port, id);
        EXPECT_EQ(port.Receive(Frame(&stranger, 1)), PORT_UNKNOWN_PROTOCOL) << id;
    }
}

TEST(PortUSBBase, FrameForAnEmptySlotIsIgnored)
{
    CScriptedPort port;
    CRecorder unregistered(&port, 3);
    // Id 3 is within the slots, so the lack of an endpoint counts as success and not as an unknown
    // protocol.
    EXPECT_EQ(port.Receive(Frame(&unregistered, 9, {1, 2, 3})), PORT_OK);
    EXPECT_TRUE(unregistered.m_headers.empty());
}

TEST(PortBase, SlotsHoldTheLastRegisteredEndpoint)
{
    CScriptedPort port;
    CRecorder a(&port, 12), b(&port, 12);
    EXPECT_FALSE(port.IsRegistered(nullptr));
    EXPECT_TRUE(port.IsRegistered(CProtocolDummy::Instance()));
    EXPECT_EQ(port.RegisterProtocol(&a), 12);
    port.RegisterProtocol(&b);
    EXPECT_FALSE(port.IsRegistered(&a));
    EXPECT_TRUE(port.IsRegistered(&b));

    // Both recorders have id 12, so a frame written for a is addressed to the slot that b now
    // holds.
    port.Receive(Frame(&a, 5));
    EXPECT_TRUE(a.m_headers.empty());
    EXPECT_EQ(b.m_headers.size(), 1u);

    // a no longer holds the slot, so its leaving must not evict b.
    port.UnregisterProtocol(&a);
    EXPECT_TRUE(port.IsRegistered(&b));
    port.UnregisterProtocol(&b);
    EXPECT_FALSE(port.IsRegistered(&b));
    port.Receive(Frame(&b, 5));
    EXPECT_EQ(b.m_headers.size(), 1u);
}

TEST(PortBase, NotificationsReachEveryRegisteredEndpoint)
{
    CScriptedPort port;
    CRecorder a(&port, 6), b(&port, 12);
    port.RegisterProtocol(&a);
    port.RegisterProtocol(&b);
    port.NotifyConnected();
    port.NotifyError({PORT_CRC_ERROR, 0});
    EXPECT_EQ(a.m_connected, 1);
    EXPECT_EQ(b.m_connected, 1);
    EXPECT_EQ(a.m_errors, std::vector<int32_t>{PORT_CRC_ERROR});
    EXPECT_EQ(b.m_errors, std::vector<int32_t>{PORT_CRC_ERROR});
}

TEST(PortBase, ErrorTextsComeFromTheTableThenFromThePort)
{
    CScriptedPort port;
    // Codes 1 to 7 have fixed texts; 13 is outside them, so its text comes from the port class.
    const std::pair<int32_t, const char*> table[] = {
        {1, "Port failure"},          {2, "Message CRC error"},     {3, "Buffer size error"},
        {4, "Unknown protocol"},      {5, "Unregistered protocol"}, {6, "Send failed"},
        {7, "Unknown message"},       {13, "Scripted port error 13"},
    };
    for (const auto& [code, text] : table)
        EXPECT_EQ(port.ErrorText({code, 0}), text);
}

TEST(PortUSBBase, AMessageThatOverflowsItsBufferIsNotSent)
{
    CScriptedPort port;
    CRecorder ctrl(&port, 7);
    Bytes small(20, 0);
    CBitStreamO out(small.data(), uint32_t(small.size() * 8));
    // The frame needs 16 + 8 + 2 = 26 bytes and the buffer has 20. The header still fits, the
    // payload does not, and Send has to refuse the stream because of its overflow state.
    CRawMsg(&ctrl, 1, Bytes(8, 0x11)).Write(out);
    EXPECT_TRUE(out.IsOverflow());
    EXPECT_EQ(ctrl.Send(out), -1);
    EXPECT_TRUE(port.m_sent.empty());
}
