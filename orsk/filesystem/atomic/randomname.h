#pragma once

#include <cstddef>
#include <string>

namespace Orsk::FileSystem {

// count characters drawn from the kernel's random source, 5 bits each, of lower-case letters
// and digits (so that a name differs from another in more than case); empty when the source
// gives nothing.
std::string RandomName(std::size_t count);

} // namespace Orsk::FileSystem
