/*
 * Checks the frames of the UI messages in both directions: round trips, cut frames, one frame
 * compared byte for byte, and the limits on entries and text. Each test writes with WriteFrame and
 * passes the frame to the scripted port, whose registered recorder keeps the messages that are
 * dispatched. Several tests look at the frame itself before receiving it, because writer and
 * reader apply different limits. Changed frames go through Reseal first.
 */
#include <gtest/gtest.h>

#include "tavik/protocol/ui/uibase.h"
#include "tests/support/messagelog.h"
#include "tests/support/scriptedport.h"

using namespace Tavik;
using namespace Tavik::Protocol::UI;
using Sorvel::Test::Bytes;
using Sorvel::Test::Make;
using Sorvel::Test::CMessageLog;
using Sorvel::Test::CScriptedPort;
using Sorvel::Test::SRoundTripCase;
using Sorvel::Test::ToHex;
using Sorvel::Test::WriteFrame;

namespace {

// The begin and end messages are named in full, which leaves no doubt about their namespace while
// two using directives are in force.
class CUIRecorder : public CUIBase, public CMessageLog {
public:
    using CUIBase::CUIBase;
    void OnMessage(CReqProgress& m) override { Keep(m); }
    void OnMessage(CReqText& m) override { Keep(m); }
    void OnMessage(CQryInfo& m) override { Keep(m); }
    void OnMessage(Tavik::Protocol::UI::CReqEnd& m) override { Keep(m); }
    void OnMessage(Tavik::Protocol::UI::CReqBegin& m) override { Keep(m); }
    void OnMessage(CRpyInfo& m) override { Keep(m); }
    void OnMessage(Tavik::Protocol::UI::CAckEnd& m) override { Keep(m); }
    void OnMessage(Tavik::Protocol::UI::CAckBegin& m) override { Keep(m); }
};

std::vector<SRoundTripCase> UICases()
{
    return {
        {"CReqBegin", [](auto* e) { return Make<Tavik::Protocol::UI::CReqBegin>(e); }, 18},
        {"CAckBegin", [](auto* e) { return Make<Tavik::Protocol::UI::CAckBegin>(e, [](auto& m) { m.m_status = 0x01020304; }); }, 22},
        {"CReqEnd", [](auto* e) { return Make<Tavik::Protocol::UI::CReqEnd>(e); }, 18},
        {"CAckEnd", [](auto* e) { return Make<Tavik::Protocol::UI::CAckEnd>(e, [](auto& m) { m.m_status = 7; }); }, 22},
        {"CQryInfo", [](auto* e) { return Make<CQryInfo>(e); }, 18},
        {"CRpyInfo",
         [](auto* e) {
             return Make<CRpyInfo>(e, [](auto& m) {
                 m.m_status = 3;
                 // The count says how many three-byte entries follow. With four bytes of status
                 // and one of count, two entries make 18 + 5 + 6 = 29 bytes.
                 m.m_count = 2;
                 m.m_entries[0] = {16, 2, 9};
                 m.m_entries[1] = {40, 1, 255};
             });
         },
         18 + 5 + 2 * 3},
        {"CReqText",
         [](auto* e) {
             return Make<CReqText>(e, [](auto& m) {
                 m.m_prefix = {1, 2, 3};
                 // The literal is split because "e" is a hex digit and would otherwise be read as
                 // part of the \xDF escape. The text is five bytes long.
                 m.m_text = "Gr\xFC\xDF" "e";
             });
         },
         18 + 3 + 4 + 5},
        {"CReqProgress",
         [](auto* e) {
             return Make<CReqProgress>(e, [](auto& m) {
                 m.m_prefix = {4, 1, 6};
                 m.m_percent = 99;
             });
         },
         18 + 4},
    };
}

class UIMessagesTest : public testing::Test {
protected:
    UIMessagesTest() { m_port.RegisterProtocol(&m_endpoint); }

    CScriptedPort m_port;
    CUIRecorder m_endpoint{&m_port};
};

} // namespace

TEST_F(UIMessagesTest, EveryMessageRoundTrips) { ExpectRoundTrips(m_port, m_endpoint, &m_endpoint, UICases()); }

TEST_F(UIMessagesTest, CutMessagesAreDropped) { ExpectCutFramesDropped(m_port, m_endpoint, &m_endpoint, UICases()); }

TEST_F(UIMessagesTest, BeginRequestIsTheKnownFrame)
{
    Tavik::Protocol::UI::CReqBegin begin(&m_endpoint);
    // A round trip alone would still pass if writer and reader shared a mistake, so this pins the
    // bytes. The first word is the whole length, 0x12 = 18; version 1 ends at byte 11, code 0 at
    // byte 15, and two closing bytes follow.
    EXPECT_EQ(ToHex(WriteFrame(begin)), "00 00 00 12 00 00 00 06 00 00 00 01 00 00 00 00 06 A1");
}

TEST_F(UIMessagesTest, InfoReplyCarriesAtMostEightEntries)
{
    CRpyInfo reply(&m_endpoint);
    reply.m_count = 10;
    // Entry 7 becomes {7, 8, 9}, which is where the 9 checked at the end comes from.
    for (uint32_t i = 0; i < CRpyInfo::kMaxEntries; ++i)
        reply.m_entries[i] = {i, i + 1, i + 2};
    const Bytes frame = WriteFrame(reply);
    EXPECT_EQ(frame.size(), 18u + 5 + 8 * 3) << "the count travels as held, the entries stop at 8";
    // Byte 20 is the count, after the 16 header bytes and four bytes of status.
    EXPECT_EQ(frame[20], 10);

    // Entries beyond the eighth, present in the frame, are ignored.
    Bytes longer = frame;
    // Six bytes are two more entries, so the frame now really holds the ten it announces. They go
    // in before the two closing bytes.
    longer.insert(longer.end() - 2, {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF});
    ASSERT_EQ(m_port.Receive(Sorvel::Test::Reseal(longer)), 0);
    const CRpyInfo* read = m_endpoint.Last<CRpyInfo>();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_count, 10);
    // m_count keeps the number received, so code that walks the entries needs EntryCount(), which
    // stops at the array's eight.
    EXPECT_EQ(read->EntryCount(), 8u);
    EXPECT_EQ(read->m_entries[7].extra, 9u);
}

TEST_F(UIMessagesTest, TextIsCutToItsField)
{
    struct Case {
        std::string text;
        std::string sent;
        std::string read;  // what the instrument's side keeps
    };
    // Longer than both limits: 33 characters are sent and 32 are kept on reading.
    const std::string forty(40, 'x');
    const Case cases[] = {
        {"Hello", "Hello", "Hello"},
        {forty, forty.substr(0, 33), forty.substr(0, 32)},
        {std::string("ab\0cd", 5), "ab", "ab"},  // a C text ends at its zero byte
        {"", "", ""},
    };
    for (const Case& c : cases) {
        CReqText text(&m_endpoint);
        text.m_text = c.text;
        const Bytes frame = WriteFrame(text);
        // Stops the test on a wrong size, since the checks below index into the frame. The
        // 40-character text gives 18 + 3 + 4 + 33 = 58 bytes.
        ASSERT_EQ(frame.size(), 18 + 3 + 4 + c.sent.size()) << c.sent;
        // The count fills bytes 19 to 22, behind the three prefix bytes, and its low byte is
        // enough for these lengths. The characters start at byte 23.
        EXPECT_EQ(frame[22], c.sent.size());
        EXPECT_EQ(std::string(frame.begin() + 23, frame.end() - 2), c.sent);
        ASSERT_EQ(m_port.Receive(frame), 0);
        ASSERT_NE(m_endpoint.Last<CReqText>(), nullptr);
        EXPECT_EQ(m_endpoint.Last<CReqText>()->m_text, c.read);
    }
}

TEST_F(UIMessagesTest, OtherVersionsAndUnknownCodesAreDropped)
{
    Tavik::Protocol::UI::CReqBegin begin(&m_endpoint);
    // Version 1 is the one these messages carry, so 0 and 2 are its direct neighbours.
    for (uint8_t version : {0, 2}) {
        Bytes frame = WriteFrame(begin);
        frame[11] = version;
        EXPECT_EQ(m_port.Receive(Sorvel::Test::Reseal(frame)), 0);
    }
    Bytes unknown = WriteFrame(begin);
    unknown[15] = 8;
    EXPECT_EQ(m_port.Receive(Sorvel::Test::Reseal(unknown)), 0);
    // All three frames returned 0 from Receive, so only the empty log shows that none was
    // dispatched.
    EXPECT_TRUE(m_endpoint.m_messages.empty());
}
