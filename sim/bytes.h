#pragma once

#include <cstdint>
#include <vector>

namespace Sim {

using Bytes = std::vector<uint8_t>;

} // namespace Sim
