#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace Sorvel::Test {

// Where a run of a feature stops: the instrument refuses the nth request of a kind, or the
// user cancels at the nth progress report.
struct SRunStop {
    const char* what;
    int32_t code;  // the request refused; -1: a cancel
    int nth;
};

// The stop a model key and seed meet, taken in turn from the stops.
inline SRunStop StopFor(std::span<const SRunStop> stops, const std::string& key, uint32_t seed)
{
    return stops[(std::hash<std::string>{}(key) + seed) % stops.size()];
}

} // namespace Sorvel::Test
