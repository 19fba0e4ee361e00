#pragma once

#include <functional>

namespace Sorvel::Test {

// Handles pending events and due timers until the condition holds or the time limit passes;
// whether the condition holds.
bool PumpUntil(const std::function<bool()>& condition, int limitMs = 5000);

// Handles whatever is pending now, without waiting.
void PumpPending();

// Handles pending events until none is left, without waiting for timers: whatever was
// posted before the call, and whatever that posts in turn, has been handled on return.
void Drain();

} // namespace Sorvel::Test
