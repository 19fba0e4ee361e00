#pragma once

#include <set>
#include <string>
#include <tuple>

namespace Sorvel::Test {

// Pairs of a model and an older system of it that numbers its partitions otherwise, or takes
// fewer of the sounds: a program that plays a sound by its partition's number or its place
// would play another file there, or nothing, unless what sends it renumbers its entries or
// refuses it with the reason.
inline const std::set<std::tuple<std::string, std::string>>& OlderSystemPairs()
{
    static const std::set<std::tuple<std::string, std::string>> pairs = {
        {"brallo2", "brallo2-ftv6"},   {"brallo-ex", "brallo-ex-preupnov5"}, {"brallo-preupnov5", "brallo-prev400"},
        {"fennik3", "fennik3-preupnov5"}, {"fennik3-preupnov5", "fennik3hp"}, {"fennik5", "fennik5-ftv8"},
        {"lunder4", "lunder4-early"}};
    return pairs;
}

} // namespace Sorvel::Test
