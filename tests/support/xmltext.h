#pragma once

#include <cstddef>
#include <string>

namespace Sorvel::Test {

// text, count times over.
inline std::string Repeat(const std::string& text, std::size_t count)
{
    std::string repeated;
    repeated.reserve(text.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        repeated += text;
    return repeated;
}

// Empty elements of that name nested depth levels deep, for the readers' nesting limits.
inline std::string NestedElements(int depth, const std::string& name = "x")
{
    return Repeat("<" + name + ">", std::size_t(depth)) + Repeat("</" + name + ">", std::size_t(depth));
}

} // namespace Sorvel::Test
