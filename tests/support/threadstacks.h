#pragma once

namespace Sorvel::Test {

// Writes the stacks of all of this program's threads to its error output, under a headline,
// through the debugger while the process stands still under it.
void PrintThreadStacks(const char* headline);

// The same for another process of the user's, a program a test started.
void PrintProcessStacks(long process, const char* headline);

} // namespace Sorvel::Test
