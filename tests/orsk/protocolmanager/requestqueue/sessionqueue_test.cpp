// Request queues of display and protocol-switch entries run against the virtual instrument
// over the loopback link, with a test session that drains the runner on every completion
// as the protocol manager does.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/port/timeouthandler.h"
#include "orsk/protocol/instrctrl/iinstrctrl.h"
#include "orsk/protocol/instrctrl/instrctrl.h"
#include "orsk/protocol/midix/imidix.h"
#include "orsk/protocol/midix/midix.h"
#include "orsk/protocolmanager/requestqueue/enableentries.h"
#include "orsk/protocolmanager/requestqueue/iqueueprocessor.h"
#include "orsk/protocolmanager/requestqueue/queuefailure.h"
#include "orsk/protocolmanager/requestqueue/queuerunner.h"
#include "orsk/protocolmanager/requestqueue/requestqueue.h"
#include "orsk/protocolmanager/requestqueue/uientries.h"
#include "orsk/uimanager/icallback.h"
#include "orsk/uimanager/uimanager.h"
#include "sim/displayserver.h"
#include "sim/instrctrlserver.h"
#include "sim/midixserver.h"
#include "tests/support/eventpump.h"
#include "tests/support/linkedinstrument.h"

using namespace Orsk::ProtocolManager;
using Sorvel::Test::PumpUntil;

namespace {

// The fixture is the runner's processor and the listener of the three clients at once. Their
// completions meet in Heard, which drains the runner, so a queue moves on as answers arrive.
class SessionQueue : public testing::Test,
                     public IQueueProcessor,
                     public Orsk::UIManager::ICallback,
                     public Orsk::Protocol::InstrCtrl::IInstrCtrl,
                     public Orsk::Protocol::MIDIX::IMIDIX {
protected:
    SessionQueue()
        : m_display(&m_link.m_port), m_instrCtrl(&m_link.m_port, 3, this), m_midix(&m_link.m_port, this)
    {
        m_display.SetListener(this);
        // Plugged in after the clients are built on the port and the listener is set, so that no
        // event finds them missing.
        EXPECT_TRUE(m_link.Plug());
    }

    // The status is kept in a member because the runner is deleted here, inside its own Drain.
    void OnQueueFinished(IQueueProcessor::EStatus status) override
    {
        m_status = status;
        m_runner.reset();
    }
    void OnEntryFailed(int, const SQueueFailure& failure) override { m_failures.push_back(failure.message.ToStdString()); }

    void OnInfoDone(Orsk::UIManager::ICallback::EStatus status, unsigned, const Tavik::Protocol::UI::SDisplayEntry*) override
    {
        Heard("info", status);
    }
    void OnBeginDone(Orsk::UIManager::ICallback::EStatus status) override { Heard("begin", status); }
    void OnEndDone(Orsk::UIManager::ICallback::EStatus status) override { Heard("end", status); }
    void OnInstrCtrlResult(int code, const wxString&) override { Heard("strokes", code); }
    void OnStroke(Orsk::Protocol::InstrCtrl::CStrokeEvent&) override {}
    void OnUpstreamEnabled(int status) override { Heard("midix", status); }
    void OnMIDIXEvent(Orsk::Protocol::MIDIX::CMIDIXEvent&) override {}

    // Logged before the Drain, since that may start further requests or end the queue. An answer
    // can also come when no queue is running, hence the test for a runner.
    void Heard(const std::string& what, int status)
    {
        m_heard.push_back(what + " " + std::to_string(status));
        if (m_runner)
            m_runner->Drain();
    }

    // Drains at once, so a queue with nothing to wait for is finished, and m_runner null, when
    // this returns. m_status is left as it was, so a test that starts a second queue sets it back
    // to -1 first.
    void Start(std::vector<std::unique_ptr<CQueueEntry>> entries)
    {
        auto queue = std::make_unique<CRequestQueue>();
        for (auto& entry : entries)
            queue->PushBack(std::move(entry));
        m_runner = std::make_unique<CQueueRunner>(std::move(queue), this);
        m_runner->Drain();
    }
    // Statuses start at 0, so any value from 0 up means that the finish report has come.
    bool Finished() { return PumpUntil([&] { return m_status >= 0; }); }

    // An initializer list can't be used, as its elements are const and a unique_ptr can't be
    // copied out of it. The fold pushes from left to right, which keeps the order of the arguments
    // as the order of the queue.
    template <typename... Entries>
    static std::vector<std::unique_ptr<CQueueEntry>> Queue(std::unique_ptr<Entries>... entries)
    {
        std::vector<std::unique_ptr<CQueueEntry>> queue;
        (queue.push_back(std::move(entries)), ...);
        return queue;
    }

    const Sim::CDisplayServer& Display() { return *m_link.m_instrument.Display(); }
    std::vector<std::string> Shown()
    {
        std::vector<std::string> texts;
        for (const auto& text : Display().Texts())
            texts.push_back(text.text);
        return texts;
    }

    // Declared first and destroyed last, because the clients below hold a pointer to its port. The
    // runner comes after the clients for the same reason: its entries point to them.
    Sorvel::Test::CLinkedInstrument m_link;
    Orsk::UIManager::CUIManager m_display;
    Orsk::Protocol::InstrCtrl::CInstrCtrl m_instrCtrl;
    Orsk::Protocol::MIDIX::CMIDIX m_midix;
    std::unique_ptr<CQueueRunner> m_runner;
    // -1 until a queue has finished.
    int m_status = -1;
    std::vector<std::string> m_failures;
    std::vector<std::string> m_heard;
};

TEST_F(SessionQueue, ASessionStartShowsItsWordInOneDisplayPeriod)
{
    Start(Queue(std::make_unique<CUIReqInfo>(&m_display), std::make_unique<CUIReqBegin>(&m_display),
                std::make_unique<CUIReqText>(&m_display, "Synchronizing..."),
                std::make_unique<CInstrCtrlEnable>(&m_instrCtrl, true),
                std::make_unique<CMIDIXEnable>(&m_midix, true), std::make_unique<CUIReqEnd>(&m_display)));
    ASSERT_TRUE(Finished());
    EXPECT_EQ(m_status, IQueueProcessor::STATUS_OK);
    // The text entry is missing from this list because it has no completion. The other five answer
    // in the order they were queued.
    EXPECT_EQ(m_heard, (std::vector<std::string>{"info 0", "begin 0", "strokes 0", "midix 0", "end 0"}));
    EXPECT_EQ(Shown(), std::vector<std::string>{"Synchronizing..."});
    // Begin and end enclose the two enable entries as well, so the word stays up in a single
    // period.
    EXPECT_EQ(Display().Periods(), 1);
    EXPECT_FALSE(Display().IsPeriodOpen());
    EXPECT_TRUE(m_link.m_instrument.InstrCtrl()->IsStrokeReportOn());
    EXPECT_TRUE(m_link.m_instrument.MIDIX()->IsUpstreamOn());
}

TEST_F(SessionQueue, TextAndShutdownRunInOneDrain)
{
    // There is no end entry here, so the period is left open for the second queue to write into
    // and shut down.
    Start(Queue(std::make_unique<CUIReqInfo>(&m_display), std::make_unique<CUIReqBegin>(&m_display)));
    ASSERT_TRUE(Finished());
    // A status of 0 left from the first queue would satisfy the check after the next Start by
    // itself.
    m_status = -1;
    Start(Queue(std::make_unique<CUIReqText>(&m_display, "Bye"), std::make_unique<CUIShutdownNoAck>(&m_display)));
    // No events are pumped between Start and this line, so neither entry may have waited for an
    // answer.
    EXPECT_EQ(m_status, IQueueProcessor::STATUS_OK) << "finished inside the first Drain";
    // The queue is done before the instrument has handled the requests, so its side still needs
    // pumping.
    ASSERT_TRUE(PumpUntil([&] { return !Display().IsPeriodOpen(); }));
    EXPECT_EQ(Shown(), std::vector<std::string>{"Bye"});
    EXPECT_EQ(m_heard, (std::vector<std::string>{"info 0", "begin 0"})) << "the shutdown's end is not answered";
}

TEST_F(SessionQueue, AnInfoEntryWithoutADisplayFails)
{
    // The refusal needs no reply, so the queue has ended with its error by the time Start returns.
    Start(Queue(std::make_unique<CUIReqInfo>(nullptr)));
    EXPECT_EQ(m_status, IQueueProcessor::STATUS_ERROR);
    EXPECT_EQ(m_failures, std::vector<std::string>{"UIManager is null"});
}

// The display stops answering the begin: the queue goes on once the reply timer runs out,
// and the requests the failed client refuses end it with an error.
TEST_F(SessionQueue, ADisplayThatStopsAnsweringDoesNotHangTheQueue)
{
    Start(Queue(std::make_unique<CUIReqInfo>(&m_display)));
    ASSERT_TRUE(Finished());
    m_status = -1;
    // Set after the info queue has finished, so that the reply lost is the one to the begin.
    m_link.m_instrument.DropNextReply();
    Start(Queue(std::make_unique<CUIReqBegin>(&m_display), std::make_unique<CUIReqText>(&m_display, "Deleting..."),
                std::make_unique<CUIReqEnd>(&m_display)));
    // The open period shows that the begin arrived, so what is missing is just its answer.
    ASSERT_TRUE(PumpUntil([&] { return Display().IsPeriodOpen(); }));
    EXPECT_EQ(m_status, -1) << "waits for the answer";
    // Fires the reply timer by hand instead of waiting for it. The client reports the begin with
    // status 1, Heard drains, and the text and the end are refused one after the other, so the
    // queue is finished when this returns.
    m_display.GetReplyTimer().Notify();
    EXPECT_EQ(m_status, IQueueProcessor::STATUS_ERROR);
    // The begin is not among the failures: its call was accepted, and its bad end shows in m_heard
    // instead.
    EXPECT_EQ(m_failures, (std::vector<std::string>{"Unable to execute UIReqText", "Unable to execute UIEnd"}));
    EXPECT_EQ(m_heard.back(), "begin 1");
}

} // namespace
