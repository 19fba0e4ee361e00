#pragma once

namespace Sorvel::Test {

// Now and then a window test ends at once with the toolkit's report of an X error about a
// window asked for its attributes that no longer exists; the report names only the request,
// and X reports errors apart from the call that caused them. This watch writes the stacks of
// the program's threads the first time such an error arrives, while the call that asked is
// still on the stack (a request that waits for its reply gets its error inside that call),
// then hands the error on to the toolkit's own handler. Call once the toolkit has started.
void WatchForXErrors();

} // namespace Sorvel::Test
