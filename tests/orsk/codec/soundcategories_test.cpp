/*
 * Checks the lookup tables that turn category and subcategory numbers into names, the packed code
 * that carries both, the mapping to an older category set, and an iterator over a fixed order of
 * pairs. Most tests are tables of rows run through one or two functions. The last ties them
 * together: each pair the iterator yields is checked against the subcategory counts, then
 * formatted and packed.
 */
#include <gtest/gtest.h>

#include <set>

#include "orsk/codec/categoryorder.h"
#include "orsk/codec/soundcategories.h"

using namespace Orsk::Codec;

TEST(SoundCategories, NamesAndCounts)
{
    // Numbers from 19 up have no entry: they give empty names and a count of 0 instead of failing,
    // even at the largest unsigned value.
    const struct {
        unsigned category;
        const char* longName;
        const char* shortName;
        unsigned subCount;
    } rows[] = {
        {0, "Undefined", "Undef", 1},         {1, "Bass", "Bass", 4},
        {2, "Drums", "Drums", 4},             {3, "Accordion/Harm", "Accord/Harm", 4},
        {4, "Effects", "FX", 1},              {5, "Guitar/Plucked", "Gtr/Pluck", 4},
        {6, "Organ", "Organ", 4},             {7, "Percussion", "Perc", 3},
        {8, "Piano", "Piano", 4},             {9, "Strings", "Strings", 4},
        {10, "Synth", "Syn", 8},              {11, "Choir", "Choir", 3},
        {12, "Brass", "Brass", 3},            {13, "Orchestral", "Orchest", 1},
        {14, "Misc", "Misc", 1},              {15, "User", "User", 1},
        {16, "Mellotron", "Mello", 1},        {17, "Rhythmic", "Rhythm", 1},
        {18, "Wind", "Wind", 3},              {19, "", "", 0},
        {0xFFFF, "", "", 0},                  {0xFFFFFFFF, "", "", 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(GetCategoryName(row.category, false), row.longName) << row.category;
        EXPECT_EQ(GetCategoryName(row.category, true), row.shortName) << row.category;
        EXPECT_EQ(GetSubCategoryCount(row.category), row.subCount) << row.category;
    }
}

TEST(SoundCategories, SubCategoryNames)
{
    // An empty name and "Error" mean different things. The first belongs to a subcategory that
    // exists but has no name of that length, such as 8/0; the second marks a number past the
    // count, such as 10/8, where 0 to 7 are valid.
    const struct {
        unsigned category;
        unsigned sub;
        const char* longName;
        const char* shortName;
    } rows[] = {
        {7, 2, "Percussive", ""},  {7, 1, "Tuned", "Tuned"},     {9, 3, "Analog", "Ana"},
        {10, 0, "Misc", "Misc"},   {10, 4, "Classic", "Cla"},    {10, 7, "Lead", "Lead"},
        {3, 3, "Organ", ""},       {8, 0, "", ""},               {5, 3, "Traditional", ""},
        {10, 8, "Error", "Error"}, {8, 9, "Error", "Error"},     {19, 0, "Error", "Error"},
        {10, 0x107, "Lead", "Lead"}, // only the low 8 bits count
    };
    for (const auto& row : rows) {
        EXPECT_EQ(GetSubCategoryName(row.category, row.sub, false), row.longName)
            << row.category << "/" << row.sub;
        EXPECT_EQ(GetSubCategoryName(row.category, row.sub, true), row.shortName)
            << row.category << "/" << row.sub;
    }
}

TEST(SoundCategories, FormattedNames)
{
    // The separating space depends on the subcategory name alone. Without one, 8/0 is just "Piano"
    // in either order, while the unknown category 25 has an empty name before "Error" and so keeps
    // a leading space.
    const struct {
        unsigned category;
        unsigned sub;
        bool categoryFirst;
        const char* text;
    } rows[] = {
        {10, 7, true, "Synth Lead"}, {10, 7, false, "Lead Synth"}, {8, 0, true, "Piano"},
        {8, 0, false, "Piano"},      {8, 9, true, "Piano Error"},  {25, 0, true, " Error"},
        {3, 1, false, "Accordion Accordion/Harm"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(FormatCategoryName(row.category, row.sub, row.categoryFirst), row.text);
    }
}

TEST(SoundCategories, CodesAndOldCategorySet)
{
    EXPECT_EQ(SplitCategoryCode(0x000A0007), SCategory(10, 7));
    // The category fills the upper 16 bits, but only the low 8 bits of the lower half reach the
    // subcategory, so a code of all ones splits into 0xFFFF and 0xFF.
    EXPECT_EQ(SplitCategoryCode(-1), SCategory(0xFFFF, 0xFF));
    EXPECT_EQ(MakeCategoryCode(10, 7), 0x000A0007);
    EXPECT_EQ(MakeCategoryCode(10, 0x107), 0x000A0007);
    SCategory pair(3, 2);
    pair.Clear();
    EXPECT_EQ(pair, SCategory());

    // Both functions take the new category; the subcategory is not looked up with the mapped one.
    // For category 10, subcategories 3 and 7 fall back to 0, while 2 and the invalid 8 pass
    // through, as does 9/3.
    const struct {
        int category;
        int sub;
        int oldCategory;
        int oldSub;
    } rows[] = {
        {16, 0, 14, 0}, {17, 0, 7, 0}, {18, 2, 12, 2}, {10, 2, 10, 2}, {10, 3, 10, 0},
        {10, 7, 10, 0}, {10, 8, 10, 8}, {9, 3, 9, 3},   {0, 0, 0, 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(MapCategoryForOld(row.category), row.oldCategory) << row.category;
        EXPECT_EQ(MapSubCategoryForOld(row.category, row.sub), row.oldSub)
            << row.category << "/" << row.sub;
    }
}

TEST(CategoryOrder, WalksTwentySixDistinctExistingPairs)
{
    std::vector<std::string> names;
    std::set<int> codes;
    for (auto it = CCategoryOrder::Begin(); it != CCategoryOrder::End(); it.Next()) {
        const SCategory pair = it.Get();
        // The cast makes a negative subcategory a huge number, so it fails this check too.
        EXPECT_LT(static_cast<unsigned>(pair.subCategory), GetSubCategoryCount(pair.category));
        names.push_back(FormatCategoryName(pair.category, pair.subCategory, true));
        codes.insert(MakeCategoryCode(pair.category, pair.subCategory));
    }
    // Fatal, since the positions read below exist only if the walk had its full length.
    ASSERT_EQ(names.size(), 26u);
    EXPECT_EQ(codes.size(), 26u);
    EXPECT_EQ(names.front(), "Strings Ensemble");
    EXPECT_EQ(names[9], "Percussion Tuned");
    EXPECT_EQ(names[16], "Synth Classic");
    EXPECT_EQ(names.back(), "Undefined");
    // Reading at the end position is allowed and gives the default pair.
    EXPECT_EQ(CCategoryOrder::End().Get(), SCategory());
}
