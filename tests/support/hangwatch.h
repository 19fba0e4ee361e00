#pragma once

#include <chrono>

namespace Sorvel::Test {

// Half of the time the test runner gives a test: the stacks are printed while it still runs.
inline constexpr std::chrono::seconds kHangLimit{60};

// Watches every test of this program: one still running after limit gets the stacks of all
// the program's threads written to its error output, once, by the debugger. A test that
// hangs where nobody watches (the test runner stops it after its time) then leaves where it
// hung. Call after the test framework is initialised, before the tests run.
void WatchForHangs(std::chrono::seconds limit);

} // namespace Sorvel::Test
