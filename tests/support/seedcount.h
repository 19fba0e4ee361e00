#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace Sorvel::Test {

// The environment variable through which a soak asks the sweeps over generated instruments
// for more seeds than they run every day.
inline constexpr const char* kSeedsVariable = "SORVEL_SEEDS";

// A seed count as the variable gives it: a whole number from 1 to 100000, nothing else
// around it; none for anything else.
std::optional<size_t> ParseSeedCount(std::string_view text);

// How many seeds a sweep runs per model key and case: the variable's count where it is set,
// the sweep's everyday count otherwise. A value that is not a count stops the test program
// with a message naming it, rather than running the everyday count under a soak's name.
size_t SweepSeeds(size_t everyday);

} // namespace Sorvel::Test
