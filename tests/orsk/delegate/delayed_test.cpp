/*
 * Checks a timer that makes one call later and then stops: started, restarted while it waits, and
 * deleted by its own call. The call comes while events are pumped, so the tests count calls and
 * pump events in between.
 */
#include <gtest/gtest.h>

#include "orsk/delegate/delayed.h"
#include "tests/support/eventpump.h"

using Orsk::Delegate::CDelayed;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;

namespace {

class CTarget {
public:
    void OnTimer() { ++m_calls; }
    int m_calls = 0;
};

} // namespace

TEST(Delayed, CallsTheMemberFunctionOnceLaterOnTheGuiThread)
{
    CTarget target;
    CDelayed<void()> delayed(&target, &CTarget::OnTimer);
    EXPECT_TRUE(delayed.Start(5));
    EXPECT_EQ(target.m_calls, 0);
    ASSERT_TRUE(PumpUntil([&] { return target.m_calls > 0; }));
    EXPECT_FALSE(delayed.IsRunning());
    Sorvel::Test::Drain();
    EXPECT_EQ(target.m_calls, 1);
}

TEST(Delayed, RestartBeforeExpiryPostponesTheSingleCall)
{
    CTarget target;
    CDelayed<void()> delayed(&target, &CTarget::OnTimer);
    delayed.Start(5);
    delayed.Start(60000);
    EXPECT_EQ(delayed.GetInterval(), 60000);
    EXPECT_TRUE(delayed.IsRunning());
    Sorvel::Test::Drain();
    EXPECT_EQ(target.m_calls, 0);
    // Notify makes the call at once and stops the timer, so the test does not wait out the 60000.
    delayed.Notify();
    EXPECT_EQ(target.m_calls, 1);
    EXPECT_FALSE(delayed.IsRunning());
}

TEST(Delayed, CallMayDeleteTheDelayedObject)
{
    int calls = 0;
    CDelayed<void()>* delayed = nullptr;
    // The lambda holds the pointer by reference and so sees what new returns; a copy taken here
    // would still be null.
    delayed = new CDelayed<void()>([&] {
        ++calls;
        delete delayed;
    });
    delayed->Start(1);
    ASSERT_TRUE(PumpUntil([&] { return calls > 0; }));
    PumpPending();
    EXPECT_EQ(calls, 1);
}
