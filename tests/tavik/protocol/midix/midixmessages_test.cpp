/*
 * Checks that the MIDIX messages survive being written to a frame and read back, and that cut or
 * foreign frames are dropped. Note and Status build the cases for messages sharing a payload
 * shape, and the fixture registers a recorder with a scripted port. Tests that need a bad or
 * unusual frame change single bytes of a good one and Reseal it before Receive. What the recorder
 * holds afterwards is the result.
 */
#include <gtest/gtest.h>

#include "tavik/protocol/midix/midixbase.h"
#include "tests/support/messagelog.h"
#include "tests/support/scriptedport.h"

using namespace Tavik;
using namespace Tavik::Protocol::MIDIX;
using Sorvel::Test::Bytes;
using Sorvel::Test::CMessageLog;
using Sorvel::Test::CScriptedPort;
using Sorvel::Test::Make;
using Sorvel::Test::Reseal;
using Sorvel::Test::SRoundTripCase;
using Sorvel::Test::WriteFrame;

namespace {

class CMIDIXRecorder : public CMIDIXBase, public CMessageLog {
public:
    using CMIDIXBase::CMIDIXBase;
    void OnMessage(CReqNoteOff& m) override { Keep(m); }
    void OnMessage(CReqNoteOn& m) override { Keep(m); }
    void OnMessage(CReqUpstreamEnable& m) override { Keep(m); }
    void OnMessage(CAckNoteOff& m) override { Keep(m); }
    void OnMessage(CAckNoteOn& m) override { Keep(m); }
    void OnMessage(CAckUpstreamEnable& m) override { Keep(m); }
    void OnMessage(CNoteOn& m) override { Keep(m); }
    void OnMessage(CNoteOff& m) override { Keep(m); }
};

// Covers the note messages, whose payload is three four-byte fields, 18 + 12 = 30 bytes in all.
// The three values differ, so exchanged fields do not go unnoticed.
template <class M>
SRoundTripCase Note(const char* name)
{
    return {name,
            [](auto* e) {
                return Make<M>(e, [](auto& m) {
                    m.m_first = 1;
                    m.m_second = 60;
                    m.m_third = 0xFFFFFFF0;
                });
            },
            18 + 12};
}

// The status is four bytes wide here. A reader that took only the lower half of 0x00010002 would
// end up with 2.
template <class M>
SRoundTripCase Status(const char* name)
{
    return {name, [](auto* e) { return Make<M>(e, [](auto& m) { m.m_status = 0x00010002; }); }, 18 + 4};
}

std::vector<SRoundTripCase> MIDIXCases()
{
    return {
        {"CReqUpstreamEnable", [](auto* e) { return Make<CReqUpstreamEnable>(e, [](auto& m) { m.m_enable = true; }); },
         18 + 1},
        Status<CAckUpstreamEnable>("CAckUpstreamEnable"),
        Note<CNoteOn>("CNoteOn"),
        Note<CReqNoteOn>("CReqNoteOn"),
        Status<CAckNoteOn>("CAckNoteOn"),
        Note<CNoteOff>("CNoteOff"),
        Note<CReqNoteOff>("CReqNoteOff"),
        Status<CAckNoteOff>("CAckNoteOff"),
    };
}

class MIDIXMessagesTest : public testing::Test {
protected:
    MIDIXMessagesTest() { m_port.RegisterProtocol(&m_endpoint); }

    CScriptedPort m_port;
    // Takes the port's address, so it must stay below the port in this class.
    CMIDIXRecorder m_endpoint{&m_port};
};

} // namespace

TEST_F(MIDIXMessagesTest, EveryMessageRoundTrips) { ExpectRoundTrips(m_port, m_endpoint, &m_endpoint, MIDIXCases()); }

TEST_F(MIDIXMessagesTest, CutMessagesAreDropped) { ExpectCutFramesDropped(m_port, m_endpoint, &m_endpoint, MIDIXCases()); }

TEST_F(MIDIXMessagesTest, EnableIsReadAsOnWhenNotZero)
{
    CReqUpstreamEnable request(&m_endpoint);
    // 0x80 has its lowest bit clear, so it tells a test for "not zero" apart from a test for 1 or
    // for the lowest bit.
    for (uint8_t byte : {0, 1, 0x80}) {
        Bytes frame = WriteFrame(request);
        // Byte 16 is the first after the header and holds the flag. Overwriting it makes the value
        // set in the request irrelevant.
        frame[16] = byte;
        ASSERT_EQ(m_port.Receive(Reseal(frame)), 0);
        ASSERT_NE(m_endpoint.Last<CReqUpstreamEnable>(), nullptr);
        EXPECT_EQ(m_endpoint.Last<CReqUpstreamEnable>()->m_enable, byte != 0);
    }
}

TEST_F(MIDIXMessagesTest, OtherVersionsAndUnknownCodesAreDropped)
{
    CNoteOn note(&m_endpoint);
    Bytes frame = WriteFrame(note);
    frame[11] = 1;
    EXPECT_EQ(m_port.Receive(Reseal(frame)), 0);
    Bytes unknown = WriteFrame(note);
    // Only the low byte of the code changes, so the version is still the one the endpoint wrote
    // and the code alone is the reason for the drop.
    unknown[15] = 8;
    EXPECT_EQ(m_port.Receive(Reseal(unknown)), 0);
    EXPECT_TRUE(m_endpoint.m_messages.empty());
}
