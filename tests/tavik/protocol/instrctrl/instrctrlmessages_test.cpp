/*
 * Checks how the instrument control messages are written to frames and read back, with the whole
 * suite run for endpoint versions 2 and 3. The fixture joins a recorder to a scripted port. A test
 * writes a message with WriteFrame, may change its bytes and Reseal it, then passes it to Receive,
 * and the recorder keeps whatever reaches an OnMessage override. Receive returns 0 for dropped
 * frames too, so the recorded messages decide whether a frame was taken. A frame is 16 header
 * bytes, the payload and two closing bytes, hence the 18 in the expected sizes.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "tavik/protocol/instrctrl/instrctrlbase.h"
#include "tests/support/messagelog.h"
#include "tests/support/scriptedport.h"

using namespace Tavik;
using namespace Tavik::Protocol::InstrCtrl;
using Sorvel::Test::Bytes;
using Sorvel::Test::CMessageLog;
using Sorvel::Test::CScriptedPort;
using Sorvel::Test::Make;
using Sorvel::Test::Reseal;
using Sorvel::Test::SRoundTripCase;
using Sorvel::Test::ToHex;
using Sorvel::Test::WriteFrame;

namespace {

// Each override hands its message to the log under its own type, so a test can ask with Last<M>()
// for exactly the type it sent. A message type without an override here would leave no trace in
// the log.
class CInstrCtrlRecorder : public CInstrCtrlBase, public CMessageLog {
public:
    using CInstrCtrlBase::CInstrCtrlBase;
    void OnMessage(CReqStrokeEnable& m) override { Keep(m); }
    void OnMessage(CQryGetNoteParamMap& m) override { Keep(m); }
    void OnMessage(CReqSetNoteParamMap& m) override { Keep(m); }
    void OnMessage(CQryGetNoteParam& m) override { Keep(m); }
    void OnMessage(CReqSetNoteParam& m) override { Keep(m); }
    void OnMessage(CQryGetInstrParam& m) override { Keep(m); }
    void OnMessage(CReqSetInstrParam& m) override { Keep(m); }
    void OnMessage(CQryGetInstr& m) override { Keep(m); }
    void OnMessage(CReqSetInstr& m) override { Keep(m); }
    void OnMessage(CAckStrokeEnable& m) override { Keep(m); }
    void OnMessage(CRpyGetNoteParamMap& m) override { Keep(m); }
    void OnMessage(CAckSetNoteParamMap& m) override { Keep(m); }
    void OnMessage(CRpyGetNoteParam& m) override { Keep(m); }
    void OnMessage(CAckSetNoteParam& m) override { Keep(m); }
    void OnMessage(CRpyGetInstrParam& m) override { Keep(m); }
    void OnMessage(CAckSetInstrParam& m) override { Keep(m); }
    void OnMessage(CRpyGetInstr& m) override { Keep(m); }
    void OnMessage(CAckSetInstr& m) override { Keep(m); }
    void OnMessage(CStroke& m) override { Keep(m); }
};

// Consecutive values make every entry differ from its neighbours, so an entry read from the wrong
// place has the wrong value. Starting below zero brings the sign into play.
SNoteMap Ramp()
{
    SNoteMap values;
    std::iota(values.begin(), values.end(), -64);
    return values;
}

// Builds the case for an ack that differs from the others only in its code. The payload is a
// single status byte, so the frame takes 18 + 1 = 19 bytes; 0xA5 has its top bit set.
template <int32_t Code>
SRoundTripCase Ack(const char* name)
{
    return {name, [](auto* e) { return Make<CAck<Code>>(e, [](auto& m) { m.m_status = 0xA5; }); }, 19};
}

// The stroke's length depends on the endpoint's version, so it has a test of its own.
std::vector<SRoundTripCase> InstrCtrlCases()
{
    // The last number of a case is the full frame size, written as 18 plus the payload. A text
    // costs four bytes for its count and one per character: "Grand \xC9tude" is 11 bytes, giving
    // 18 + 4 + 11 = 33.
    return {
        {"CReqSetInstr", [](auto* e) { return Make<CReqSetInstr>(e, [](auto& m) { m.m_name = "Grand \xC9tude"; }); },
         18 + 4 + 11},
        Ack<CODE_ACK_SET_INSTR>("CAckSetInstr"),
        {"CQryGetInstr", [](auto* e) { return Make<CQryGetInstr>(e); }, 18},
        {"CRpyGetInstr",
         [](auto* e) {
             return Make<CRpyGetInstr>(e, [](auto& m) {
                 m.m_status = 2;
                 m.m_name = "Organ";
             });
         },
         18 + 1 + 4 + 5},
        {"CReqSetInstrParam",
         [](auto* e) {
             return Make<CReqSetInstrParam>(e, [](auto& m) {
                 m.m_parameter = 9;
                 m.m_value = 0xDEADBEEF;
             });
         },
         18 + 5},
        Ack<CODE_ACK_SET_INSTR_PARAM>("CAckSetInstrParam"),
        {"CQryGetInstrParam", [](auto* e) { return Make<CQryGetInstrParam>(e, [](auto& m) { m.m_parameter = 200; }); },
         18 + 1},
        {"CRpyGetInstrParam",
         [](auto* e) {
             return Make<CRpyGetInstrParam>(e, [](auto& m) {
                 m.m_status = 1;
                 // Only the highest and lowest bits are set, so losing either end of the four-byte
                 // value changes it.
                 m.m_value = 0x80000001;
             });
         },
         18 + 5},
        {"CReqSetNoteParam",
         [](auto* e) {
             return Make<CReqSetNoteParam>(e, [](auto& m) {
                 m.m_note = 127;
                 m.m_parameter = 3;
                 m.m_value = 42;
             });
         },
         18 + 6},
        Ack<CODE_ACK_SET_NOTE_PARAM>("CAckSetNoteParam"),
        {"CQryGetNoteParam",
         [](auto* e) {
             return Make<CQryGetNoteParam>(e, [](auto& m) {
                 m.m_note = 60;
                 m.m_parameter = 4;
             });
         },
         18 + 2},
        {"CRpyGetNoteParam",
         [](auto* e) {
             return Make<CRpyGetNoteParam>(e, [](auto& m) {
                 m.m_status = 5;
                 m.m_value = 7;
             });
         },
         18 + 5},
        {"CReqSetNoteParamMap",
         [](auto* e) {
             return Make<CReqSetNoteParamMap>(e, [](auto& m) {
                 m.m_parameter = 11;
                 m.m_values = Ramp();
             });
         },
         18 + 1 + 512},
        Ack<CODE_ACK_SET_NOTE_PARAM_MAP>("CAckSetNoteParamMap"),
        {"CQryGetNoteParamMap", [](auto* e) { return Make<CQryGetNoteParamMap>(e, [](auto& m) { m.m_parameter = 1; }); },
         18 + 1},
        {"CRpyGetNoteParamMap",
         [](auto* e) {
             return Make<CRpyGetNoteParamMap>(e, [](auto& m) {
                 m.m_status = 6;
                 m.m_values = Ramp();
             });
         },
         18 + 1 + 512},
        {"CReqStrokeEnable", [](auto* e) { return Make<CReqStrokeEnable>(e, [](auto& m) { m.m_enable = true; }); },
         18 + 1},
        Ack<CODE_ACK_STROKE_ENABLE>("CAckStrokeEnable"),
    };
}

class InstrCtrlMessagesTest : public testing::TestWithParam<int32_t> {
protected:
    InstrCtrlMessagesTest() { m_port.RegisterProtocol(&m_endpoint); }

    CScriptedPort m_port;
    // Declared after the port because it is built with the port's address. Both exist by the time
    // the constructor body registers the endpoint.
    CInstrCtrlRecorder m_endpoint{&m_port, GetParam()};
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Versions, InstrCtrlMessagesTest, testing::Values(2, 3));

TEST_P(InstrCtrlMessagesTest, EveryMessageRoundTrips) { ExpectRoundTrips(m_port, m_endpoint, &m_endpoint, InstrCtrlCases()); }

TEST_P(InstrCtrlMessagesTest, CutMessagesAreDropped)
{
    ExpectCutFramesDropped(m_port, m_endpoint, &m_endpoint, InstrCtrlCases());
}

TEST_P(InstrCtrlMessagesTest, StrokeCarriesItsExtraByteFromVersionThree)
{
    const bool extra = GetParam() > 2;
    const std::vector<SRoundTripCase> stroke = {
        {"CStroke",
         [](auto* e) {
             return Make<CStroke>(e, [](auto& m) {
                 m.m_kind = 7;
                 m.m_second = 2;
                 m.m_key = 64;
                 m.m_value = 1000;
                 m.m_params = {-1, 0x7FFFFFFF, -300};
                 // Set for both versions, but version 2 leaves it out of the frame: 37 bytes
                 // against 38 for version 3.
                 m.m_extra = 9;
             });
         },
         18 + 3 + 4 + 12 + (extra ? 1u : 0u)},
    };
    ExpectRoundTrips(m_port, m_endpoint, &m_endpoint, stroke);
    ASSERT_NE(m_endpoint.Last<CStroke>(), nullptr);
    // The version 2 reader finds no such byte and leaves the field at 0, although the sender held
    // 9.
    EXPECT_EQ(m_endpoint.Last<CStroke>()->m_extra, extra ? 9 : 0);
    ExpectCutFramesDropped(m_port, m_endpoint, &m_endpoint, stroke);
}

TEST_P(InstrCtrlMessagesTest, NamesAreCutToTheirField)
{
    struct Case {
        std::string name;
        size_t sent;
        size_t kept;
    };
    // The writer lets one byte more through than the reader keeps: a name of 100 is sent as 65
    // bytes and kept as 64. A name of exactly 64 passes whole.
    for (const Case& c : {Case{std::string(100, 'n'), 65, 64}, Case{std::string(64, 'n'), 64, 64}, Case{"", 0, 0}}) {
        CReqSetInstr request(&m_endpoint);
        request.m_name = c.name;
        const Bytes frame = WriteFrame(request);
        // The count takes four bytes even for an empty name, so the three frames are 87, 86 and 22
        // bytes long.
        EXPECT_EQ(frame.size(), 18 + 4 + c.sent) << c.name.size();
        ASSERT_EQ(m_port.Receive(frame), 0);
        ASSERT_NE(m_endpoint.Last<CReqSetInstr>(), nullptr);
        EXPECT_EQ(m_endpoint.Last<CReqSetInstr>()->m_name, c.name.substr(0, c.kept));
    }

    // A received count of 100 keeps 64 bytes.
    Bytes frame = {0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, uint8_t(GetParam()), 0, 0, 0, 3, 0, 0, 0, 0, 100};
    // The bytes above are the 16 header bytes, with code 3 at index 15, then a status of 0 and the
    // count of 100. These are the characters that the count announces.
    frame.resize(frame.size() + 100, 'r');
    // Room for the two closing bytes, which must be there before Reseal is called.
    frame.resize(frame.size() + 2);
    ASSERT_EQ(m_port.Receive(Reseal(frame)), 0);
    ASSERT_NE(m_endpoint.Last<CRpyGetInstr>(), nullptr);
    EXPECT_EQ(m_endpoint.Last<CRpyGetInstr>()->m_name, std::string(64, 'r'));
}

TEST_P(InstrCtrlMessagesTest, UnsupportedVersionsAndUnknownCodesAreDropped)
{
    CAckStrokeEnable ack(&m_endpoint);
    // These are the nearest versions on either side of the supported 2 and 3.
    for (uint8_t version : {1, 4}) {
        Bytes frame = WriteFrame(ack);
        // The version fills bytes 8 to 11 with the high byte first, so small numbers need only
        // byte 11. The code sits the same way in bytes 12 to 15.
        frame[11] = version;
        EXPECT_EQ(m_port.Receive(Reseal(frame)), 0);
    }
    Bytes unknown = WriteFrame(ack);
    unknown[15] = 18;
    EXPECT_EQ(m_port.Receive(Reseal(unknown)), 0);
    // This has to come before the accepted frame below, which adds a message to the log.
    EXPECT_TRUE(m_endpoint.m_messages.empty());

    // The other supported version is taken whatever the endpoint's own.
    Bytes other = WriteFrame(ack);
    // An endpoint of version 2 gets a frame marked 3, and one of version 3 gets a frame marked 2.
    other[11] = GetParam() == 2 ? 3 : 2;
    EXPECT_EQ(m_port.Receive(Reseal(other)), 0);
    EXPECT_NE(m_endpoint.Last<CAckStrokeEnable>(), nullptr);
}
