/*
 * Answers name and count queries from one constant table of sound categories, and maps categories
 * to an older, smaller set. A category is a row index and a sub-category an index within that row;
 * both are checked before the table is read. FormatCategoryName builds on the two name lookups, so
 * their texts for bad indexes show up in its result. To map a pair, both mapping functions need
 * the category as it was before mapping.
 */
#include "orsk/codec/soundcategories.h"

#include <array>

namespace Orsk::Codec {

namespace {

struct SName {
    const char* longName;
    const char* shortName;
};

// Only the first subCount slots of subs are filled in; the rest hold null pointers, which must not
// reach a std::string, so subCount has to be checked before a slot is used.
struct SCategoryEntry {
    SName name;
    unsigned subCount;
    std::array<SName, 8> subs;
};

// Stands for a sub-category that exists but has no name: it counts in subCount and gives an empty
// text, not "Error".
constexpr SName kNone{"", ""};

// clang-format off
constexpr std::array<SCategoryEntry, kCategoryCount> kCategories{{
    {{"Undefined", "Undef"}, 1, {kNone}},
    {{"Bass", "Bass"}, 4, {kNone, {"Acoustic", ""}, {"Electric", ""}, {"Synth", ""}}},
    {{"Drums", "Drums"}, 4, {kNone, {"Acoustic", ""}, {"Electric", ""}, {"Loops", ""}}},
    {{"Accordion/Harm", "Accord/Harm"}, 4, {kNone, {"Accordion", ""}, {"Harmonica", ""}, {"Organ", ""}}},
    {{"Effects", "FX"}, 1, {kNone}},
    {{"Guitar/Plucked", "Gtr/Pluck"}, 4, {kNone, {"Acoustic", ""}, {"Electric", ""}, {"Traditional", ""}}},
    {{"Organ", "Organ"}, 4, {kNone, {"Pipe", ""}, {"Transistor", ""}, {"Tonewheel", ""}}},
    {{"Percussion", "Perc"}, 3, {kNone, {"Tuned", "Tuned"}, {"Percussive", ""}}},
    {{"Piano", "Piano"}, 4, {kNone, {"Acoustic", ""}, {"Electric", ""}, {"Synth", ""}}},
    {{"Strings", "Strings"}, 4, {kNone, {"Solo", "Solo"}, {"Ensemble", "Ensem"}, {"Analog", "Ana"}}},
    {{"Synth", "Syn"}, 8, {{{"Misc", "Misc"}, {"Pad", "Pad"}, {"FX", "FX"}, {"Bass", "Bass"},
                           {"Classic", "Cla"}, {"Rhythmic", "Rhy"}, {"Brass", "Bra"}, {"Lead", "Lead"}}}},
    {{"Choir", "Choir"}, 3, {kNone, {"Solo", "Solo"}, {"Ensemble", "Ensem"}}},
    {{"Brass", "Brass"}, 3, {kNone, {"Solo", "Solo"}, {"Ensemble", "Ensem"}}},
    {{"Orchestral", "Orchest"}, 1, {kNone}},
    {{"Misc", "Misc"}, 1, {kNone}},
    {{"User", "User"}, 1, {kNone}},
    {{"Mellotron", "Mello"}, 1, {kNone}},
    {{"Rhythmic", "Rhythm"}, 1, {kNone}},
    {{"Wind", "Wind"}, 3, {kNone, {"Solo", "Solo"}, {"Ensemble", "Ensem"}}},
}};
// clang-format on

constexpr int kSynth = 10;
// These are row positions in kCategories, so inserting or moving a row there means changing them
// too.
constexpr int kMisc = 14;
constexpr int kPercussion = 7;
constexpr int kBrass = 12;
constexpr int kMellotron = 16;
constexpr int kRhythmic = 17;
constexpr int kWind = 18;

const char* Pick(const SName& name, bool shortName)
{
    return shortName ? name.shortName : name.longName;
}

} // namespace

std::string GetCategoryName(unsigned category, bool shortName)
{
    if (category >= kCategoryCount) {
        return {};
    }
    return Pick(kCategories[category].name, shortName);
}

unsigned GetSubCategoryCount(unsigned category)
{
    return category < kCategoryCount ? kCategories[category].subCount : 0;
}

std::string GetSubCategoryName(unsigned category, unsigned subCategory, bool shortName)
{
    // A value of 0x103, for example, asks for sub-category 3.
    const unsigned sub = subCategory & 0xFFu;
    if (category >= kCategoryCount || sub >= kCategories[category].subCount) {
        return "Error";
    }
    return Pick(kCategories[category].subs[sub], shortName);
}

std::string FormatCategoryName(unsigned category, unsigned subCategory, bool categoryFirst)
{
    const std::string categoryName = GetCategoryName(category, false);
    const std::string subName = GetSubCategoryName(category, subCategory, false);
    // Bass with sub-category 0 gives just "Bass". Category 19 with the category first gives "
    // Error", leading blank included.
    if (subName.empty()) {
        return categoryName;
    }
    return categoryFirst ? categoryName + " " + subName : subName + " " + categoryName;
}

int MapCategoryForOld(int category)
{
    switch (category) {
    case kMellotron:
        return kMisc;
    case kRhythmic:
        return kPercussion;
    case kWind:
        return kBrass;
    default:
        return category;
    }
}

int MapSubCategoryForOld(int category, int subCategory)
{
    // Synth keeps sub-categories 0 to 2 and loses 3 to 7, so Lead (7) becomes Misc (0). Mellotron
    // and Rhythmic have no sub-category but 0. Wind's pass unchanged because Brass, which replaces
    // it, has the same three.
    if ((category == kSynth && subCategory >= 3 && subCategory <= 7) || category == kMellotron ||
        category == kRhythmic) {
        return 0;
    }
    return subCategory;
}

} // namespace Orsk::Codec
