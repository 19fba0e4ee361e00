/*
 * Checks how an event source hands thread events to a chain of delegates: in which order they see
 * an event, who can stop it, and on which thread it arrives. Recorders linked into the chain
 * append to one log shared by the whole test. Sending only queues the event, so a test first
 * sends, then pumps the event loop until the log holds enough entries, and only then compares
 * names, ids or threads.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/core/eventhandlerex.h"
#include "tests/support/eventpump.h"

using Orsk::CEventHandlerEx;
using Sorvel::Test::PumpUntil;

namespace {

struct SSeen {
    std::string m_name;
    int m_id;
    bool m_onMainThread;
};

// Records each thread event it sees; passes it on unless it consumes events.
class CRecorder : public wxEvtHandler {
public:
    // The log is held by reference and shared, so its order is the order of delivery across
    // recorders; it has to outlive them all, which is why each test declares it first.
    CRecorder(std::string name, std::vector<SSeen>& log, bool consume = false)
        : m_name(std::move(name)), m_log(log), m_consume(consume)
    {
        Bind(wxEVT_THREAD, [this](wxThreadEvent& event) {
            m_log.push_back({m_name, event.GetId(), wxThread::IsMain()});
            // Skip(true) lets wxWidgets carry on to the next handler in the chain; Skip(false)
            // ends the event here.
            event.Skip(!m_consume);
        });
    }

private:
    std::string m_name;
    std::vector<SSeen>& m_log;
    bool m_consume;
};

class CSource : public CEventHandlerEx {
public:
    // Pushed before a test can push its own delegates, m_self stays behind them all and logs
    // "source" last.
    explicit CSource(std::vector<SSeen>& log) : CEventHandlerEx(42), m_self("source", log) { PushDelegate(&m_self); }

    // Stands for the handler's own place at the end of its chain.
    CRecorder m_self;
};

std::vector<std::string> Names(const std::vector<SSeen>& log)
{
    std::vector<std::string> names;
    for (const SSeen& seen : log)
        names.push_back(seen.m_name);
    return names;
}

// Needs an empty log, so it serves once per log. The count is the number of recorders expected to
// see the one event.
void SendAndWait(CEventHandlerEx& source, const std::vector<SSeen>& log, std::size_t count)
{
    wxThreadEvent event(wxEVT_THREAD, 7);
    source.SendEvent(event);
    // The caller's event keeps its id 7, though the recorders see the source's id; the log is
    // still empty because nothing is delivered before the pump runs.
    EXPECT_EQ(event.GetId(), 7);
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(PumpUntil([&] { return log.size() >= count; }));
}

} // namespace

TEST(EventHandlerEx, MostRecentlyPushedDelegateSeesAnEventFirstAndPassesItDown)
{
    std::vector<SSeen> log;
    CSource source(log);
    CRecorder first("first", log);
    CRecorder second("second", log);
    source.PushDelegate(&first);
    source.PushDelegate(&second);
    EXPECT_EQ(source.GetDelegate(), &second);

    SendAndWait(source, log, 3);
    EXPECT_EQ(Names(log), (std::vector<std::string>{"second", "first", "source"}));
    for (const SSeen& seen : log)
        EXPECT_EQ(seen.m_id, 42);
}

TEST(EventHandlerEx, DelegateThatConsumesStopsTheEvent)
{
    std::vector<SSeen> log;
    CSource source(log);
    CRecorder consumer("consumer", log, true);
    CRecorder front("front", log);
    source.PushDelegate(&consumer);
    source.PushDelegate(&front);

    SendAndWait(source, log, 2);
    // Handles whatever is still queued, so that an event getting past the consumer would show in
    // the log.
    Sorvel::Test::Drain();
    EXPECT_EQ(Names(log), (std::vector<std::string>{"front", "consumer"}));
}

TEST(EventHandlerEx, RemoveDelegateRelinksTheChain)
{
    struct SCase {
        const char* m_name;
        int m_remove; // index into {a, b, c}, pushed in that order
        std::vector<std::string> m_order;
    };
    // The last one pushed is the head, so index 2 removes c and leaves b, a and the source's own
    // recorder.
    const SCase cases[] = {
        {"head", 2, {"b", "a", "source"}},
        {"middle", 1, {"c", "a", "source"}},
        {"last delegate", 0, {"c", "b", "source"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_name);
        std::vector<SSeen> log;
        CSource source(log);
        CRecorder a("a", log), b("b", log), c2("c", log);
        CRecorder* delegates[] = {&a, &b, &c2};
        for (CRecorder* delegate : delegates)
            source.PushDelegate(delegate);

        CRecorder* removed = delegates[c.m_remove];
        EXPECT_TRUE(source.RemoveDelegate(removed));
        // A removed delegate keeps no links in either direction, and removing it a second time
        // reports false.
        EXPECT_EQ(removed->GetNextHandler(), nullptr);
        EXPECT_EQ(removed->GetPreviousHandler(), nullptr);
        EXPECT_FALSE(source.RemoveDelegate(removed));

        SendAndWait(source, log, 3);
        EXPECT_EQ(Names(log), c.m_order);
    }
}

TEST(EventHandlerEx, RemovingEveryDelegateEmptiesTheChain)
{
    std::vector<SSeen> log;
    // A plain handler without a recorder of its own, so removing the one delegate leaves the chain
    // empty.
    CEventHandlerEx source(1);
    CRecorder only("only", log);
    CRecorder stranger("stranger", log);
    source.PushDelegate(&only);
    EXPECT_FALSE(source.RemoveDelegate(&stranger));
    EXPECT_FALSE(source.RemoveDelegate(&source));
    EXPECT_TRUE(source.RemoveDelegate(&only));
    EXPECT_EQ(source.GetDelegate(), nullptr);
    EXPECT_EQ(source.GetPreviousHandler(), nullptr);
}

TEST(EventHandlerEx, SetDelegateSendsThereWithoutLinking)
{
    std::vector<SSeen> log;
    // The id -1 replaces the event's 7 like any other.
    CEventHandlerEx source(-1);
    CRecorder parent("parent", log);
    source.SetDelegate(&parent);
    EXPECT_EQ(parent.GetNextHandler(), nullptr);

    SendAndWait(source, log, 1);
    EXPECT_EQ(Names(log), std::vector<std::string>{"parent"});
    EXPECT_EQ(log[0].m_id, -1);
}

TEST(EventHandlerEx, EventsSentFromAWorkerThreadArriveOnTheGuiThread)
{
    std::vector<SSeen> log;
    CSource source(log);
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            source.SendEvent(wxThreadEvent(wxEVT_THREAD, i));
    });
    // The worker has ended before the first pump, so its events wait in the queue and the log is
    // touched by this thread alone.
    worker.join();
    ASSERT_TRUE(PumpUntil([&] { return log.size() == 3; }));
    for (const SSeen& seen : log)
        EXPECT_TRUE(seen.m_onMainThread);
}
