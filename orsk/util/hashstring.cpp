/*
 * Hashes the text in groups of four bytes, then the one to three left over, then mixes the result
 * once more.
 */
#include "orsk/util/util.h"

#include <cstring>

namespace Orsk::Util {

std::uint32_t HashString(const char* text)
{
    constexpr std::uint32_t m = 0x5BD1E995;
    constexpr int r = 24;

    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t length = std::strlen(text);
    std::uint32_t h = static_cast<std::uint32_t>(length);

    for (; length >= 4; bytes += 4, length -= 4) {
        // Built by shifts, so the value does not depend on the machine's byte order: "ABCD" gives
        // 0x41424344.
        std::uint32_t k = std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16
                          | std::uint32_t(bytes[2]) << 8 | bytes[3];
        k *= m;
        k ^= k >> r;
        k *= m;
        h *= m;
        h ^= k;
    }
    // The left-over bytes go in the other way round, first byte lowest: a tail "AB" contributes
    // 0x4241.
    switch (length) {
    case 3:
        h ^= std::uint32_t(bytes[2]) << 16;
        [[fallthrough]];
    case 2:
        h ^= std::uint32_t(bytes[1]) << 8;
        [[fallthrough]];
    case 1:
        h ^= bytes[0];
        h *= m;
    }
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h == 0 ? 1 : h;
}

} // namespace Orsk::Util
