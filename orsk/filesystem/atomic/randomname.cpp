/*
 * Maps each random byte to one of 32 characters, and gives up with an empty name rather than
 * return a partly random one.
 */
#include "orsk/filesystem/atomic/randomname.h"

#include <cerrno>
#include <sys/random.h>
#include <vector>

namespace Orsk::FileSystem {

std::string RandomName(std::size_t count)
{
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz234567";
    std::vector<unsigned char> bytes(count);
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::getrandom(bytes.data() + got, count - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return {};
        got += static_cast<std::size_t>(n);
    }
    std::string name(count, ' ');
    // 256 is a multiple of 32, so each character is equally likely; byte 0x61 gives index 1, 'b'.
    for (std::size_t i = 0; i < count; ++i)
        name[i] = kAlphabet[bytes[i] & 31];
    return name;
}

} // namespace Orsk::FileSystem
