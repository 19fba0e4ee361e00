/*
 * Drives the control client against a virtual instrument over a loopback port and checks what the
 * client reports and what the instrument logged. The fixture builds instrument, port, error watch
 * and client, then plugs the port in; a test sets up a fault if it needs one, sends a query and
 * pumps events until the expected result, port error or log entry appears. Answers gather in the
 * listener, port errors and disconnections in the watch, and frames in the instrument's log. A
 * reply fault has to be requested before the query whose reply it changes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orsk/protocol/ctrl/ctrlprotocol.h"
#include "orsk/protocol/ctrl/ictrlprotocol.h"
#include "sim/loopbacklink.h"
#include "sim/virtualinstrument.h"
#include "tavik/port/porterror.h"
#include "tests/support/eventpump.h"
#include "tests/support/scriptedport.h"

using namespace Orsk::Protocol::Ctrl;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;
using Sorvel::Test::ToHex;
using testing::_;

namespace {

class CListener : public ICtrlProtocol {
public:
    void OnProtocolQueryCompleted(int result) override { m_results.push_back(result); }
    std::vector<int> m_results;
};

// Counts what the port tells every endpoint.
class CErrorWatch : public Tavik::Port::CProtocolBase {
public:
    // The watch registers itself with the port here and unregisters through GetPort() in its
    // destructor, so the port has to outlive it.
    explicit CErrorWatch(Tavik::Port::CPortBase* port) : CProtocolBase(port, 0) { port->RegisterProtocol(this); }
    ~CErrorWatch() override { GetPort()->UnregisterProtocol(this); }
    void Dispatch(Tavik::CBitStreamI&, const Tavik::Port::SMsgHeader&) override {}
    void OnPortError(const Tavik::Port::SPortError& error) override { m_errors.push_back(error.code); }
    void OnDisconnected() override { ++m_disconnects; }
    int32_t GetProtocolId() const override { return 0; }
    std::vector<int32_t> m_errors;
    int m_disconnects = 0;
};

class CtrlLoopbackTest : public testing::Test {
protected:
    CtrlLoopbackTest()
    {
        // The 9 given here comes back as the version of protocol 12 in the first test.
        Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic(9);
        m_instrument = std::make_unique<Sim::CVirtualInstrument>(profile);
        m_instrument->EnableLog();
        m_port = std::make_unique<Sim::CLoopbackPort>(*m_instrument);
        m_watch = std::make_unique<CErrorWatch>(m_port.get());
        m_client = std::make_unique<CCtrlProtocol>(m_port.get(), &m_listener);
        // Plugged in only once watch and client exist, so both are there when the port opens.
        // Opening needs events pumped, and a constructor cannot use ASSERT_TRUE, hence the EXPECT.
        m_port->Plug();
        EXPECT_TRUE(PumpUntil([&] { return m_port->IsOpen(); }));
    }

    // Good for the first answer of a test: the list is not cleared, so after one result this
    // returns true at once.
    bool Answered() { return PumpUntil([&] { return !m_listener.m_results.empty(); }, 2000); }

    // Declared in order of dependence. Destruction runs backwards, so client and watch go before
    // the port, and the port before the instrument it refers to.
    CListener m_listener;
    std::unique_ptr<Sim::CVirtualInstrument> m_instrument;
    std::unique_ptr<Sim::CLoopbackPort> m_port;
    std::unique_ptr<CErrorWatch> m_watch;
    std::unique_ptr<CCtrlProtocol> m_client;
};

} // namespace

TEST_F(CtrlLoopbackTest, InstrumentListsItsProtocols)
{
    ASSERT_EQ(m_client->QueryProtocols(), CCtrlProtocol::QUERY_SENT);
    ASSERT_TRUE(Answered());
    EXPECT_EQ(m_listener.m_results, std::vector<int>{ICtrlProtocol::QUERY_COMPLETED});
    EXPECT_EQ(m_client->GetProtocolVersion(12), 9);
    EXPECT_EQ(m_client->GetProtocolVersion(6), 1);
    EXPECT_TRUE(m_client->HasProtocol(13));
    EXPECT_FALSE(m_client->HasProtocol(3));

    const auto& log = m_instrument->Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].direction, Sim::CVirtualInstrument::FROM_COMPUTER);
    // 18 bytes in all, which is the 0x12 in the first word; the fourth word holds the message
    // code, 2.
    EXPECT_EQ(ToHex(log[0].frame), "00 00 00 12 00 00 00 07 00 00 00 00 00 00 00 02 67 91");
    EXPECT_EQ(log[0].receiveResult, 0);
    EXPECT_EQ(log[1].direction, Sim::CVirtualInstrument::TO_COMPUTER);
}

TEST_F(CtrlLoopbackTest, LostReplyEndsInTheTimeout)
{
    m_instrument->DropNextReply();
    m_client->QueryProtocols();
    PumpUntil([&] { return m_instrument->Log().size() >= 1; });
    // Gives a reply the chance to arrive before its absence is checked.
    PumpPending();
    EXPECT_TRUE(m_listener.m_results.empty());
    EXPECT_TRUE(m_client->IsRunning());
    m_client->Notify();
    EXPECT_EQ(m_listener.m_results, std::vector<int>{ICtrlProtocol::QUERY_TIMEOUT});
}

TEST_F(CtrlLoopbackTest, DamagedRepliesBecomePortErrorsAndAreNotTaken)
{
    struct Case {
        const char* what;
        std::function<void(Sim::CVirtualInstrument&)> inject;
        int32_t error;
    };
    const Case cases[] = {
        {"bad CRC", [](auto& i) { i.CorruptNextReplyCrc(); }, Tavik::Port::PORT_CRC_ERROR},
        {"too short", [](auto& i) { i.TruncateNextReply(10); }, Tavik::Port::PORT_BUFFER_SIZE_ERROR},
        {"trailing bytes", [](auto& i) { i.AppendToNextReply({0, 0}); }, Tavik::Port::PORT_BUFFER_SIZE_ERROR},
    };
    for (const Case& c : cases) {
        m_watch->m_errors.clear();
        m_port->NotifyConnected(); // a fresh start for the client
        c.inject(*m_instrument);
        m_client->QueryProtocols();
        EXPECT_TRUE(PumpUntil([&] { return !m_watch->m_errors.empty(); }, 2000)) << c.what;
        EXPECT_EQ(m_watch->m_errors, std::vector<int32_t>{c.error}) << c.what;
        // The listener is not cleared between cases, so a late result from an earlier case would
        // show here too.
        EXPECT_TRUE(m_listener.m_results.empty()) << c.what;
        EXPECT_EQ(m_client->GetProtocolVersion(12), -1) << c.what;
    }
}

TEST_F(CtrlLoopbackTest, LateReplyArrivesAfterTheTimeoutAndIsStillTaken)
{
    m_instrument->HoldReplies();
    m_client->QueryProtocols();
    PumpUntil([&] { return !m_instrument->Log().empty(); });
    m_client->Notify();
    m_instrument->ReleaseHeld();
    ASSERT_TRUE(PumpUntil([&] { return m_listener.m_results.size() == 2; }));
    EXPECT_EQ(m_listener.m_results, (std::vector<int>{ICtrlProtocol::QUERY_TIMEOUT, ICtrlProtocol::QUERY_COMPLETED}));
}

TEST_F(CtrlLoopbackTest, DuplicateReplyIsReportedOnce)
{
    m_instrument->DuplicateNextReply();
    m_client->QueryProtocols();
    ASSERT_TRUE(Answered());
    // One request and two replies make three entries. The pump after it lets the client handle the
    // second reply before the results are counted.
    PumpUntil([&] { return m_instrument->Log().size() == 3; });
    PumpPending();
    EXPECT_EQ(m_listener.m_results.size(), 1u);
}

TEST_F(CtrlLoopbackTest, UnplugDropsFramesInFlightAndTellsEveryEndpoint)
{
    m_client->QueryProtocols();
    // No events are pumped between query and unplug, so the request has not reached the instrument
    // yet.
    m_port->Unplug();
    EXPECT_EQ(m_watch->m_disconnects, 1);
    PumpPending();
    PumpPending();
    EXPECT_TRUE(m_instrument->Log().empty());
    EXPECT_TRUE(m_listener.m_results.empty());
    EXPECT_EQ(m_client->GetProtocolVersion(12), -1);

    m_port->Plug();
    ASSERT_TRUE(PumpUntil([&] { return m_port->IsOpen(); }));
    EXPECT_EQ(m_client->QueryProtocols(), CCtrlProtocol::QUERY_SENT) << "reconnection ends the old query";
    EXPECT_TRUE(Answered());
}

TEST_F(CtrlLoopbackTest, UnplugAfterAFrameLosesTheReply)
{
    m_port->UnplugAfterFrames(1);
    m_client->QueryProtocols();
    ASSERT_TRUE(PumpUntil([&] { return !m_port->IsOpen(); }));
    PumpPending();
    EXPECT_TRUE(m_listener.m_results.empty());
    EXPECT_EQ(m_watch->m_disconnects, 1);
}
