#pragma once

#include <cstdint>

namespace Orsk::Codec {

// A sound category with its sub-category. Files store the pair as one category code:
// category << 16 | (sub-category & 0xFF).
struct SCategory {
    int category = 0;
    int subCategory = 0;

    constexpr SCategory() = default;
    constexpr SCategory(int categoryIn, int subCategoryIn)
        : category(categoryIn), subCategory(subCategoryIn)
    {
    }

    constexpr void Clear() { *this = SCategory(); }
    constexpr bool operator==(const SCategory&) const = default;
};

constexpr int MakeCategoryCode(int category, int subCategory)
{
    return static_cast<int>((static_cast<uint32_t>(category) << 16) |
                            (static_cast<uint32_t>(subCategory) & 0xFFu));
}

// The category is the code's upper 16 bits read as unsigned, so the code -1 (no category)
// gives category 0xFFFF, which has no name.
constexpr SCategory SplitCategoryCode(int code)
{
    const auto bits = static_cast<uint32_t>(code);
    return SCategory(static_cast<int>(bits >> 16), static_cast<int>(bits & 0xFFu));
}

} // namespace Orsk::Codec
