/*
 * Checks the reply timer and the second timer of CTimeoutHandlerEx through a subclass that counts
 * their callbacks. An expiry is either forced with Notify or awaited by pumping events after a
 * short period. Periods of 60000 are far longer than a test should last, so a callback shows that
 * another period was in force.
 */
#include <chrono>

#include <gtest/gtest.h>

#include "orsk/port/timeouthandlerex.h"
#include "tests/support/eventpump.h"

using Orsk::Port::CTimeoutHandlerEx;
using Sorvel::Test::PumpUntil;

namespace {

class CCounting : public CTimeoutHandlerEx {
public:
    void OnTimeout() override { ++m_timeouts; }
    void OnSecondTimer() override { ++m_second; }

    int m_timeouts = 0;
    int m_second = 0;
};

} // namespace

TEST(TimeoutHandler, ExpiryCallsOnTimeoutOnceAndStops)
{
    CCounting handler;
    EXPECT_TRUE(handler.StartTimeout(CCounting::kReplyTimeoutMs));
    EXPECT_TRUE(handler.IsRunning());
    // Forces the expiry without waiting; the timer must already be stopped when this returns.
    handler.Notify();
    EXPECT_EQ(handler.m_timeouts, 1);
    EXPECT_FALSE(handler.IsRunning());
}

TEST(TimeoutHandler, StartRestartsAndStopIsIdempotent)
{
    CCounting handler;
    handler.StartTimeout(60000);
    // Replaces the running period, so the timeout arrives after 20 and not after 60000.
    handler.StartTimeout(20);
    EXPECT_EQ(handler.GetInterval(), 20);
    EXPECT_TRUE(PumpUntil([&] { return handler.m_timeouts > 0; }));
    EXPECT_EQ(handler.m_timeouts, 1);

    handler.StopTimeout();
    handler.StopTimeout();
    EXPECT_FALSE(handler.IsRunning());
}

// The toolkit's timer of the first period goes off early for the second: it must neither
// end the second period nor be lost.
TEST(TimeoutHandler, RestartAfterStopRunsTheWholeNewPeriod)
{
    CCounting handler;
    handler.StartTimeout(10);
    handler.StopTimeout();
    // Read before the start, so the measured time cannot come out shorter than the period itself.
    const auto restarted = std::chrono::steady_clock::now();
    EXPECT_TRUE(handler.StartTimeout(60));
    EXPECT_TRUE(PumpUntil([&] { return handler.m_timeouts > 0; }));
    EXPECT_GE(std::chrono::steady_clock::now() - restarted, std::chrono::milliseconds(60));
    EXPECT_EQ(handler.m_timeouts, 1);
    EXPECT_FALSE(handler.IsRunning());
    EXPECT_EQ(handler.GetInterval(), 60);
}

TEST(TimeoutHandler, StoppedTimerNeverFires)
{
    CCounting handler;
    handler.StartTimeout(10);
    handler.StopTimeout();
    EXPECT_FALSE(handler.IsRunning());
    Sorvel::Test::Drain();
    EXPECT_EQ(handler.m_timeouts, 0);
}

TEST(TimeoutHandlerEx, SecondTimerIsIndependentAndNotRestartedWhileRunning)
{
    CCounting handler;
    EXPECT_TRUE(handler.StartSecondTimer(15));
    // Refused while the first period runs, which stays at 15; a restart would hold the callback
    // back to 60000.
    EXPECT_FALSE(handler.StartSecondTimer(60000));
    handler.StartTimeout(60000);
    EXPECT_TRUE(PumpUntil([&] { return handler.m_second > 0; }));
    EXPECT_EQ(handler.m_second, 1);
    EXPECT_EQ(handler.m_timeouts, 0);
    EXPECT_TRUE(handler.IsRunning()); // the reply timer is untouched

    EXPECT_TRUE(handler.StartSecondTimer(60000)); // a fired one-shot may start again
    // Stops the long period just started, then shows that stopping again does no harm.
    handler.StopSecondTimer();
    handler.StopSecondTimer();
}
