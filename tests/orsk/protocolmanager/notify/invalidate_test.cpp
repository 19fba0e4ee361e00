// The coalescer of the instrument's change notices. Its timer is observed, not run: the
// test reads what was started and fires it by calling Notify.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/protocolmanager/notify/iinvalidate.h"
#include "orsk/protocolmanager/notify/invalidate.h"

using namespace Orsk::ProtocolManager;
using Orsk::Protocol::FileTransfer::SFileLocation;

namespace {

// The one-shot timer's starts and whether it runs, without the toolkit's timer.
class CObservedInvalidate : public CInvalidate {
public:
    using CInvalidate::CInvalidate;

    bool Start(int milliseconds, bool oneShot) override
    {
        // A repeating start fails the test here, because Fire treats the timer as spent after a
        // single run.
        EXPECT_TRUE(oneShot);
        m_starts.push_back(milliseconds);
        m_running = true;
        return true;
    }
    // The recorded start stays in m_starts, so a test still sees an interval whose run was cut
    // short.
    void Stop() override { m_running = false; }
    // Fires a running timer.
    void Fire()
    {
        ASSERT_TRUE(m_running);
        // Cleared before Notify, as a one-shot timer has already run out when it notifies. A
        // refusal restarts the timer from inside Notify; clearing afterwards would wipe out that
        // restart and the next Fire would fail.
        m_running = false;
        Notify();
    }

    std::vector<int> m_starts;
    bool m_running = false;
};

// The session: takes or refuses what it is offered; a taken list is cleared as the session
// clears it, before it reads the list to the end.
class Coalescer : public testing::Test, public IInvalidate {
protected:
    bool Invalidate(const std::vector<SInvalidation>& invalidations) override
    {
        std::string offered;
        // Clearing while the argument is still to be read proves that the offered list does not
        // share storage with the pending one. If it did, the loop below would find nothing and
        // record an empty offer.
        if (m_accept)
            m_coalescer.Clear();
        for (const SInvalidation& one : invalidations)
            offered += (offered.empty() ? "" : " ") + Describe(one);
        m_offers.push_back(offered);
        return m_accept;
    }

    static std::string Describe(const SInvalidation& one)
    {
        const SFileLocation& at = one.location;
        if (one.wholePartition)
            return "P" + std::to_string(at.partition);
        return "F" + std::to_string(at.partition) + "/" + std::to_string(at.bank) + "/" + std::to_string(at.location);
    }
    std::vector<std::string> Pending() const
    {
        std::vector<std::string> pending;
        for (const SInvalidation& one : m_coalescer.GetPending())
            pending.push_back(Describe(one));
        return pending;
    }
    // Empties the record as it reads it, so each call reports only the starts since the previous
    // one. A bare call throws away starts a test does not care about.
    std::vector<int> Starts() { return std::exchange(m_coalescer.m_starts, {}); }

    // The fixture itself is the session, so each offer ends up in Invalidate above.
    CObservedInvalidate m_coalescer{this};
    bool m_accept = true;
    std::vector<std::string> m_offers;
};

TEST_F(Coalescer, CollectsWithoutDuplicatesAndLetsAPartitionCoverItsFiles)
{
    struct SCase {
        const char* name;
        std::function<void(CInvalidate&)> add;
        std::vector<std::string> pending;
        // One interval in milliseconds for each addition that changed the list; an addition that
        // changed nothing leaves no entry.
        std::vector<int> starts;
    };
    const SCase cases[] = {
        {"the same file twice",
         [](CInvalidate& c) {
             c.AddFile({1, 0, 5});
             c.AddFile({1, 0, 5});
         },
         {"F1/0/5"},
         {50}},
        {"files then their partition",
         [](CInvalidate& c) {
             c.AddFile({1, 0, 5});
             c.AddFile({1, 2, 7});
             // The partition replaces both files, which is a change to the list, so it starts the
             // timer a third time.
             c.AddPartition(1);
         },
         {"P1"},
         {50, 50, 50}},
        {"a partition then one of its files",
         [](CInvalidate& c) {
             c.AddPartition(1);
             // Partition 1 is already listed and covers this file, so neither this nor the
             // repeated partition adds an entry or a start: one 50 for three calls.
             c.AddFile({1, 0, 5});
             c.AddPartition(1);
         },
         {"P1"},
         {50}},
        {"two partitions", [](CInvalidate& c) { c.AddPartition(1), c.AddPartition(2); }, {"P1", "P2"}, {50, 50}},
        {"other partitions keep their order",
         [](CInvalidate& c) {
             c.AddFile({3, 0, 1});
             c.AddPartition(4);
             c.AddFile({3, 0, 2});
         },
         {"F3/0/1", "P4", "F3/0/2"},
         {50, 50, 50}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.add(m_coalescer);
        EXPECT_EQ(Pending(), c.pending);
        EXPECT_EQ(Starts(), c.starts) << "only an addition that changes the list restarts the quiet time";
        // All cases share one coalescer. m_accept is still true, so this offer is taken and clears
        // the list for the next case.
        m_coalescer.Fire();
        EXPECT_EQ(m_offers.size(), 1u);
        EXPECT_TRUE(Pending().empty());
        m_offers.clear();
    }
}

TEST_F(Coalescer, ARefusedListIsOfferedAgainUntilTaken)
{
    m_accept = false;
    m_coalescer.AddFile({1, 0, 5});
    m_coalescer.Fire();
    // 50 comes from the addition and 500 from the refusal, which keeps the list and waits longer
    // before offering it again.
    EXPECT_EQ(Starts(), (std::vector<int>{50, 500}));
    m_coalescer.Fire();
    // A second refusal waits the same 500; the delay does not grow.
    EXPECT_EQ(Starts(), std::vector<int>{500});
    EXPECT_EQ(m_offers, (std::vector<std::string>{"F1/0/5", "F1/0/5"}));

    m_coalescer.AddFile({1, 0, 6});
    EXPECT_EQ(Starts(), std::vector<int>{50}) << "a new notice goes back to the quiet time";
    m_accept = true;
    m_coalescer.Fire();
    // The refused file and the new one go out in a single offer, the older first.
    EXPECT_EQ(m_offers.back(), "F1/0/5 F1/0/6");
    EXPECT_TRUE(Pending().empty());
    EXPECT_FALSE(m_coalescer.m_running);
}

TEST_F(Coalescer, FlushOffersAtOnce)
{
    // False also means that there was nothing to offer; the session is not called and no retry is
    // started.
    EXPECT_FALSE(m_coalescer.Flush()) << "nothing to offer";
    EXPECT_TRUE(Starts().empty());
    EXPECT_TRUE(m_offers.empty());

    m_coalescer.AddPartition(2);
    Starts();
    m_accept = false;
    // A refused flush keeps the entry and starts the same 500 retry as a refused timer run.
    EXPECT_FALSE(m_coalescer.Flush());
    EXPECT_EQ(Starts(), std::vector<int>{500});
    m_accept = true;
    // Taking the list calls Clear, which also stops the retry left by the refusal.
    EXPECT_TRUE(m_coalescer.Flush());
    EXPECT_EQ(m_offers, (std::vector<std::string>{"P2", "P2"}));
    EXPECT_FALSE(m_coalescer.m_running);
}

TEST_F(Coalescer, ClearDropsTheListAndStopsTheRetry)
{
    m_accept = false;
    m_coalescer.AddFile({1, 0, 5});
    m_coalescer.Fire();
    ASSERT_TRUE(m_coalescer.m_running);
    m_coalescer.Clear();
    EXPECT_FALSE(m_coalescer.m_running);
    EXPECT_TRUE(Pending().empty());
    // Called directly because Fire insists on a running timer. With an empty list it must not
    // reach the session, so the count stays at the one refused offer.
    m_coalescer.Notify();
    EXPECT_EQ(m_offers.size(), 1u) << "nothing left to offer";
}

} // namespace
