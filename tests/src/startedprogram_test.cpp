#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <wx/process.h>

#include "tests/support/eventpump.h"
#include "tests/support/startedprogram.h"

namespace {

using Sorvel::Test::CStartedProgram;

TEST(StartedProgram, AProgramThatEndsReportsItsStatus)
{
    CStartedProgram program("sh -c 'exit 3'");
    ASSERT_GT(program.GetPid(), 0);
    ASSERT_TRUE(Sorvel::Test::PumpUntil([&] { return program.HasEnded(); }, 20000));
    EXPECT_EQ(program.GetExitStatus(), 3);
}

// A program a failed test left running would keep the test runner waiting for the output it
// holds open: it fails the test instead, and goes.
TEST(StartedProgram, OneStillRunningAtTheEndFailsTheTestAndIsKilled)
{
    static long pid = 0;
    EXPECT_NONFATAL_FAILURE(
        {
            const CStartedProgram program("sleep 600");
            pid = program.GetPid();
        },
        "still ran at the end of the test");
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(wxProcess::Exists(static_cast<int>(pid)));
}

} // namespace
