#pragma once

#include <utility>
#include <vector>

#include "orsk/usb/transfer.h"

namespace Sim {

// Completions of transfers, gathered under a virtual device's lock and made outside it.
using CCompletions = std::vector<std::pair<Orsk::USB::CTransferDone, Orsk::USB::STransfer>>;

// A list in the room the last exchange on this thread left, so that a steady exchange
// allocates nothing for its completions. A completion that starts another exchange on the
// thread finds no room left and makes its own.
CCompletions TakeSpareCompletions();
// The list's room serves the thread's next exchange.
void GiveBackCompletions(CCompletions&& completions);
// Makes the completions in one batch and empties the list.
void CompleteTransfers(CCompletions& completions);

} // namespace Sim
