#pragma once

#include <string>

// The sound categories of sample files: 19 categories, each with one or more
// sub-categories, with long and short names. Indices are unsigned so that any stored value
// can be asked for; indices outside the tables give the texts documented below.
namespace Orsk::Codec {

inline constexpr unsigned kCategoryCount = 19;

// An empty text for a category of 19 or more.
std::string GetCategoryName(unsigned category, bool shortName);
// 0 for a category of 19 or more.
unsigned GetSubCategoryCount(unsigned category);
// Only the sub-category's low 8 bits count; "Error" when the category or sub-category does
// not exist. Many sub-categories have an empty short or long name.
std::string GetSubCategoryName(unsigned category, unsigned subCategory, bool shortName);

// The long names joined by a blank, category first or sub-category first ("Synth Lead",
// "Lead Synth"); the category name alone when the sub-category's name is empty. A missing
// sub-category shows as "Error" and a missing category as an empty part.
std::string FormatCategoryName(unsigned category, unsigned subCategory, bool categoryFirst);

// The older category set lacks Mellotron, Rhythmic and Wind and most synth sub-categories.
int MapCategoryForOld(int category);
int MapSubCategoryForOld(int category, int subCategory);

} // namespace Orsk::Codec
