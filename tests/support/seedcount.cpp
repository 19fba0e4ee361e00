/*
 * Turns the environment variable into a seed count: SweepSeeds reads it, ParseSeedCount judges it,
 * and a refused value ends the process with status 2.
 */
#include "tests/support/seedcount.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace Sorvel::Test {

namespace {
constexpr size_t kMostSeeds = 100000;
}

std::optional<size_t> ParseSeedCount(std::string_view text)
{
    size_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // from_chars stops at the first character it cannot take: "4O" yields 4 but leaves end before
    // the O, so it is refused.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || count == 0 || count > kMostSeeds)
        return std::nullopt;
    return count;
}

size_t SweepSeeds(size_t everyday)
{
    const char* text = std::getenv(kSeedsVariable);
    if (text == nullptr)
        return everyday;
    if (const std::optional<size_t> count = ParseSeedCount(text))
        return *count;
    std::fprintf(stderr, "%s=\"%s\" is not a seed count: give a whole number from 1 to %zu.\n", kSeedsVariable, text,
                 kMostSeeds);
    std::exit(2);
}

} // namespace Sorvel::Test
