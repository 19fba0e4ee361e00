/*
 * Runs tables of inputs through the functions that turn partition data into text: versions, sizes,
 * sample names and sound categories. Each test loops over its rows and streams the input into the
 * expectation, so a failure names its row. The tests share no state.
 */
#include <gtest/gtest.h>

#include "orsk/product/partition/partitiontexts.h"

using namespace Orsk::Product;

// From 100 on, the last two digits are the fraction, without a trailing zero if another digit
// remains: 510 gives "5.1", 101 gives "1.01", 500 gives "5.0". 0xFFFFFFFF alone stands for no
// text.
TEST(PartitionTexts, Versions)
{
    const struct {
        uint32_t version;
        const char* text;
    } rows[] = {{0, "0"},       {99, "99"},        {100, "1.0"},     {101, "1.01"},
                {500, "5.0"},   {510, "5.1"},      {512, "5.12"},    {1000, "10.0"},
                {0xFFFFFFFF, ""}, {0xFFFFFFFE, "42949672.94"}};
    for (const auto& row : rows) {
        EXPECT_EQ(FormatVersionText(row.version), row.text) << row.version;
    }
}

// Halves go to the even neighbour: 4608 / 1024 = 4.5 gives 4, 5632 / 1024 = 5.5 gives 6. MB starts
// at 1000000 bytes, not at 1048576.
TEST(PartitionTexts, SizesRoundAsPrintfDoes)
{
    const struct {
        uint32_t bytes;
        const char* text;
    } rows[] = {
        {0, "0 B"},          {1, "1 B"},           {4095, "4095 B"},      {4096, "4 KB"},
        {4608, "4 KB"},      {5632, "6 KB"},       {999999, "977 KB"},    {1000000, "1.0 MB"},
        {1048575, "1.0 MB"}, {1048576, "1.0 MB"},  {5347737, "5.1 MB"},   {0xFFFFFFFF, "4096.0 MB"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(FormatSizeText(row.bytes), row.text) << row.bytes;
    }
}

// One digit before the dot is cut, so "Piano 10.25" leaves "Piano 1". Text behind the version goes
// too; the blank before it stays.
TEST(PartitionTexts, StripVersion)
{
    const struct {
        const char* text;
        const char* stripped;
    } rows[] = {
        {"Concert 5.1", "Concert "}, {"Concert 5.12 XL", "Concert "}, {"Concert 5.x", "Concert 5.x"},
        {".5", ".5"},                {"A.", "A."},                    {"Piano 5.x", "Piano 5.x"},
        {"Piano 5.1a", "Piano 5.1a"}, {"Piano 10.25", "Piano 1"},     {"Piano", "Piano"},
        {"5.1", ""},                 {"Piano x.12", "Piano x.12"},    {"", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(StripVersion(row.text), row.stripped) << row.text;
    }
}

// With two parts, V1 keeps both in the name and V3 moves the second to the info. V1 also cuts a
// "v2" or "V2" from the info, which V3 keeps; only V3 strips "3.1" from a plain name.
TEST(PartitionTexts, SampleNamesAndInfoByMode)
{
    const struct {
        const char* name;
        const char* nameV1;
        const char* infoV1;
        const char* nameV3;
        const char* infoV3;
    } rows[] = {
        {"Strings", "Strings", "", "Strings", ""},
        {"Strings_Warm", "Strings Warm", "", "Strings", "Warm"},
        {"Strings_Ensemble_Warm", "Strings Ensemble", "Warm", "Strings Ensemble", "Warm"},
        {"Str_Ens_Warm 2.1", "Str Ens", "Warm ", "Str Ens", "Warm "},
        {"Str_Ens_Warm v2", "Str Ens", "Warm ", "Str Ens", "Warm v2"},
        {"Str_Ens_WarmV2", "Str Ens", "Warm", "Str Ens", "WarmV2"},
        {"Str_Ens_Vivid", "Str Ens", "Vivid", "Str Ens", "Vivid"},
        {"Grand 3.1", "Grand 3.1", "", "Grand", ""},
        {"Grand Bright", "Grand Bright", "", "Grand Bright", ""},
        {"Grand 3.1.2", "Grand 3.1.2", "", "Grand 3.1.2", ""},
        {"Grand 3.x", "Grand 3.x", "", "Grand 3.x", ""},
        {"A__B", "A", "B", "A", "B"},
        {"A_", "A", "", "A", ""},
        {"_", " ", "", "", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(FormatSampleName(row.name, SAMPLE_NAMES_V1), row.nameV1) << row.name;
        EXPECT_EQ(FormatSampleInfo(row.name, SAMPLE_NAMES_V1), row.infoV1) << row.name;
        EXPECT_EQ(FormatSampleName(row.name, SAMPLE_NAMES_V3), row.nameV3) << row.name;
        EXPECT_EQ(FormatSampleInfo(row.name, SAMPLE_NAMES_V3), row.infoV3) << row.name;
    }
}

// The high 16 bits choose the category, the low 16 a word before it. The low half depends on the
// high one: 2 reads "Ensemble" under 9 but "Percussive" under 7.
TEST(PartitionTexts, SoundCategories)
{
    const struct {
        uint32_t code;
        const char* text;
    } rows[] = {
        {0, ""},                           {0x00090002, "Ensemble Strings"}, {0x00090000, "Strings"},
        {0x00080000, "Piano"},             {0x00080009, "Piano"},            {0x000A0000, "Misc Synth"},
        {0x00070002, "Percussive Percussion"}, {0x00010000, "Bass"},        {0x00130000, ""},
        {0xFFFFFFFF, ""},                  {0x00000000 | 0x0004, "Undefined"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(FormatSoundCategory(row.code), row.text) << std::hex << row.code;
    }
}
