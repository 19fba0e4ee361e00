#pragma once

namespace Sorvel::Test {

// Watches every test of this program: one still running after a minute, half of the time
// the test runner gives it, gets the stacks of all the program's threads written to its
// error output, once, by the debugger. A test that hangs where nobody watches (the test
// runner stops it after its time) then leaves where it hung. Call after the test framework
// is initialised, before the tests run.
void WatchForHangs();

} // namespace Sorvel::Test
