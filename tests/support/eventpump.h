#pragma once

#include <functional>

namespace Sorvel::Test {

// Handles pending events and due timers until the condition holds or the time limit passes;
// whether the condition holds.
bool PumpUntil(const std::function<bool()>& condition, int limitMs = 5000);

// Handles whatever is pending now, without waiting.
void PumpPending();

} // namespace Sorvel::Test
