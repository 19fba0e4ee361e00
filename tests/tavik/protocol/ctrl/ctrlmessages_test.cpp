/*
 * Tests the control messages on slot 7, both as bytes and as objects handed to an endpoint.
 * Messages are written into a frame, passed to CScriptedPort::Receive, and come out of the
 * registered endpoint as a call to the matching OnMessage overload. Frames that the message
 * classes would not write themselves are built from raw payload bytes. A return of 0 from Receive
 * means that the frame itself was sound; whether the content was accepted shows in what the
 * recorder holds.
 */
#include <gtest/gtest.h>

#include "tavik/bitstreami.h"
#include "tavik/bitstreamo.h"
#include "tavik/port/msgheader.h"
#include "tavik/protocol/ctrl/ctrlbase.h"
#include "tests/support/scriptedport.h"

using namespace Tavik;
using namespace Tavik::Protocol::Ctrl;
using Sorvel::Test::Bytes;
using Sorvel::Test::CScriptedPort;
using Sorvel::Test::FromHex;
using Sorvel::Test::ToHex;

namespace {

// Keeps the last message of each kind it was handed.
class CCtrlRecorder : public CCtrlBase {
public:
    using CCtrlBase::CCtrlBase;
    // The serial is overwritten by the next request, while the replies below are copied and pile
    // up in their vectors, so tests can count them after Receive has returned.
    void OnMessage(CReqSetSerial& m) override { m_serial = m.m_serial; }
    void OnMessage(CQryVersionSpec&) override {}
    void OnMessage(CReqBoot&) override {}
    void OnMessage(CReqReboot&) override {}
    void OnMessage(CQryProtocol&) override { ++m_protocolQueries; }
    void OnMessage(CQryVersion&) override { ++m_versionQueries; }
    void OnMessage(CAckSetSerial&) override {}
    void OnMessage(CRpyVersionSpec&) override {}
    void OnMessage(CRpyProtocol& m) override { m_protocols.push_back(m); }
    void OnMessage(CRpyVersion& m) override { m_versions.push_back(m); }

    int m_protocolQueries = 0;
    int m_versionQueries = 0;
    uint32_t m_serial = 0;
    std::vector<CRpyProtocol> m_protocols;
    std::vector<CRpyVersion> m_versions;
};

// Returns the frame cut to its written length. The message must fit into 64 bytes; the longest one
// here, the version reply, takes 32.
Bytes Written(Port::CMsgBase& message)
{
    Bytes buffer(64, 0);
    CBitStreamO out(buffer.data(), 64 * 8);
    buffer.resize(message.Write(out));
    return buffer;
}

Bytes ProtocolReply(const Bytes& payload)
{
    // Header for slot 7, version 0, code 3, then the payload and a CRC the port computes.
    CScriptedPort port;
    // The sender supplies the slot and version for the header and is not registered, since nothing
    // is received on this port.
    CCtrlRecorder sender(&port);
    struct CRaw : Port::CMsgBase {
        CRaw(Port::CProtocolBase* e, const Bytes& p) : CMsgBase(e), m_payload(p) {}
        uint32_t Write(CBitStreamO& s) override
        {
            WriteHeader(s, CODE_RPY_PROTOCOL);
            for (uint8_t b : m_payload)
                s.WriteU8(b);
            return WriteTrailer(s);
        }
        uint32_t Read(CBitStreamI& s) override { return ReadTrailer(s); }
        Bytes m_payload;
    } raw(&sender, payload);
    return Written(raw);
}

} // namespace

TEST(CtrlMessages, QueriesAreBareFrames)
{
    CScriptedPort port;
    CCtrlRecorder endpoint(&port);
    CQryProtocol protocol(&endpoint);
    CQryVersion version(&endpoint);
    // The two queries differ in the message code, 2 against 0, and therefore in the CRC.
    EXPECT_EQ(ToHex(Written(protocol)), "00 00 00 12 00 00 00 07 00 00 00 00 00 00 00 02 67 91");
    EXPECT_EQ(ToHex(Written(version)), "00 00 00 12 00 00 00 07 00 00 00 00 00 00 00 00 47 D3");
}

TEST(CtrlMessages, ProtocolReplyWritesPresentSlotsInOrder)
{
    CScriptedPort port;
    CCtrlRecorder endpoint(&port);
    CRpyProtocol reply(&endpoint);
    reply.m_present[12] = reply.m_present[6] = true;
    reply.m_version[12] = 0x10A;  // only the low byte travels
    reply.m_version[6] = 1;
    const Bytes frame = Written(reply);
    // 16 header bytes, a count byte, two pairs of slot and version, and 2 CRC bytes make 23. Slot
    // 6 comes before 12 although 12 was set in the same statement.
    ASSERT_EQ(frame.size(), 23u);
    EXPECT_EQ(Bytes(frame.begin() + 16, frame.end() - 2), (Bytes{0x02, 0x06, 0x01, 0x0C, 0x0A}));
}

TEST(CtrlMessages, ProtocolReplyReadSkipsUnknownSlotsAndKeepsTheLaterDuplicate)
{
    CScriptedPort port;
    CCtrlRecorder endpoint(&port);
    port.RegisterProtocol(&endpoint);
    // The four entries are 12 with version 10, 6 with 1, 20 with 5, and 6 with 2. Slot 20 lies
    // outside 0 to 15 and is passed over without ending the read, so the second entry for 6 still
    // replaces version 1 by 2.
    ASSERT_EQ(port.Receive(ProtocolReply({4, 12, 10, 6, 1, 20, 5, 6, 2})), 0);
    ASSERT_EQ(endpoint.m_protocols.size(), 1u);
    const CRpyProtocol& reply = endpoint.m_protocols[0];
    for (int slot = 0; slot < 16; ++slot) {
        EXPECT_EQ(reply.m_present[slot], slot == 6 || slot == 12) << slot;
        EXPECT_EQ(reply.m_version[slot], slot == 6 ? 2u : slot == 12 ? 10u : 0u) << slot;
    }
}

TEST(CtrlMessages, MalformedRepliesAreDropped)
{
    // The CRC follows the payload directly, so a reader that ignored where the payload ends would
    // find bytes to go on with. In the first case the third entry would be made of exactly the two
    // CRC bytes.
    const Bytes payloads[] = {
        {3, 12, 10, 6, 1},      // count promises more entries than the frame holds
        {},                     // no count at all
        {1, 12},                // half an entry
    };
    CScriptedPort port;
    CCtrlRecorder endpoint(&port);
    port.RegisterProtocol(&endpoint);
    for (const Bytes& payload : payloads)
        EXPECT_EQ(port.Receive(ProtocolReply(payload)), 0);
    EXPECT_TRUE(endpoint.m_protocols.empty());

    // Bytes after the last known field are ignored.
    EXPECT_EQ(port.Receive(ProtocolReply({1, 12, 10, 0xAA, 0xBB})), 0);
    ASSERT_EQ(endpoint.m_protocols.size(), 1u);
    EXPECT_TRUE(endpoint.m_protocols[0].m_present[12]);
}

TEST(CtrlMessages, OtherVersionsAndUnknownCodesAreDropped)
{
    CScriptedPort port;
    CCtrlRecorder endpoint(&port);
    port.RegisterProtocol(&endpoint);
    CCtrlRecorder v1(&port);
    // Both recorders address slot 7, so the frame reaches the endpoint, which is at version 0 and
    // must drop version 1.
    v1.SetVersion(1);
    CQryProtocol wrongVersion(&v1);
    EXPECT_EQ(port.Receive(Written(wrongVersion)), 0);
    struct CUnknown : Port::CMsgBase {
        using CMsgBase::CMsgBase;
        uint32_t Write(CBitStreamO& s) override { WriteHeader(s, 42); return WriteTrailer(s); }
        uint32_t Read(CBitStreamI& s) override { return ReadTrailer(s); }
    } unknown(&endpoint);
    EXPECT_EQ(port.Receive(Written(unknown)), 0);
    EXPECT_EQ(endpoint.m_protocolQueries, 0);

    // The same endpoint accepts a proper query afterwards, which shows that the two frames before
    // were dropped for their content.
    CQryProtocol right(&endpoint);
    port.Receive(Written(right));
    EXPECT_EQ(endpoint.m_protocolQueries, 1);
}

TEST(CtrlMessages, FieldsRoundTripThroughThePort)
{
    CScriptedPort port;
    CCtrlRecorder endpoint(&port);
    port.RegisterProtocol(&endpoint);

    CRpyVersion version(&endpoint);
    version.m_u8a = 1;
    version.m_u8b = 0xFF;
    version.m_u16a = 0x1234;
    version.m_u8c = 3;
    version.m_u8d = 4;
    version.m_u16b = 0xBEEF;
    version.m_u16c = 7;
    version.m_u32 = 0xCAFEF00D;
    const Bytes frame = Written(version);
    // The payload is four single bytes, three 16 bit fields and one 32 bit field: 4 + 6 + 4 = 14.
    EXPECT_EQ(frame.size(), 18u + 14u);
    ASSERT_EQ(port.Receive(frame), 0);
    ASSERT_EQ(endpoint.m_versions.size(), 1u);
    const CRpyVersion& read = endpoint.m_versions[0];
    EXPECT_EQ(read.m_u8b, 0xFF);
    EXPECT_EQ(read.m_u16a, 0x1234);
    EXPECT_EQ(read.m_u16b, 0xBEEF);
    EXPECT_EQ(read.m_u32, 0xCAFEF00Du);

    CReqSetSerial serial(&endpoint);
    serial.m_serial = 123456789;
    port.Receive(Written(serial));
    EXPECT_EQ(endpoint.m_serial, 123456789u);

    CReqReboot reboot(&endpoint);
    reboot.m_mode = 0xFF;
    // Index 16 is the first payload byte, right after the header. A mode of 0xFF goes out as 0x7F.
    EXPECT_EQ(Written(reboot)[16], 0x7F);
}
