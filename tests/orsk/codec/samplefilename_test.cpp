#include <gtest/gtest.h>

#include "orsk/codec/internal/samplefilename.h"

using namespace Orsk::Codec;

namespace {

const std::string kUnset = "XXXXXXXX";

struct SCase {
    const char* text;
    const char* name1;
    const char* name2;
    const char* name3;
    int major;
    int minor;
};

} // namespace

TEST(SampleFileName, ParsesNamesAndVersions)
{
    // Fields the parser does not find keep the caller's values (kUnset, -1).
    const SCase cases[] = {
        {"Grand_Piano_Bright 1.2.usmp", "Grand", "Piano", "Bright", 1, 20},
        {"Grand_Piano_Bright 1.25", "Grand", "Piano", "Bright", 1, 25},
        {"Piano_v2.usmp", "Piano", " ", "", 1, 20},
        {"Soft_Keys 2.5", "Soft", "XXXXXXXX", "Keys", 2, 50},
        {"A_B_C_D", "A_B_C_D", "XXXXXXXX", "XXXXXXXX", -1, -1},
        {"Piano.usmp", "Piano.usmp", "XXXXXXXX", "XXXXXXXX", -1, -1},
        {"/sounds/Grand_Piano_Bright 2.1.usmp4", "Grand", "Piano", "Bright", 2, 10},
        // The extension is recognised only in lower case, so the suffix ".USMP" stays.
        {"Soft_Keys.USMP", "Soft", "XXXXXXXX", "Keys.USMP", -1, -1},
        // A "v" without a digit still means version 1 and nothing is cut.
        {"Str_Ens_Warm vx", "Str", "Ens", "Warm vx", 1, -1},
        {"Str_Ens_WarmV3", "Str", "Ens", "Warm", 1, 30},
        // A dotted suffix whose minor digits are not digits is cut all the same.
        {"Str_Ens_Warm 3.ab", "Str", "Ens", "Warm", 3, -1},
        {"Str_Ens_Warm 3.", "Str", "Ens", "Warm 3.", -1, -1},
        {"Str_Ens_Warm  ", "Str", "Ens", "Warm", -1, -1},
        {"Str_Ens_", "Str", "Ens", "", -1, -1},
        {"Soft_K", "Soft", "XXXXXXXX", "K", -1, -1},
        {"Soft_Keys x.25", "Soft", "XXXXXXXX", "Keys", -1, 25},
        {"_", "", "XXXXXXXX", "", -1, -1},
        {"", "", "XXXXXXXX", "XXXXXXXX", -1, -1},
        // Names are UTF-8: the version is cut off by characters, never inside one.
        {"Fl\xC3\xBCgel_H\xC3\xB6rn_Wei\xC3\x9F 1.2", "Fl\xC3\xBCgel", "H\xC3\xB6rn", "Wei\xC3\x9F", 1, 20},
        {"Str_Ens_Warm\xC3\xA9.5", "Str", "Ens", "Warm", -1, 50},
        {"Soft_\xC3\xA9\xC3\xA9.25", "Soft", "XXXXXXXX", "\xC3\xA9", -1, 25},
    };
    for (const auto& c : cases) {
        SSampleFileName out{kUnset, kUnset, kUnset, -1, -1};
        EXPECT_TRUE(ParseSampleFileName(c.text, out));
        EXPECT_EQ(out.name1, c.name1) << c.text;
        EXPECT_EQ(out.name2, c.name2) << c.text;
        EXPECT_EQ(out.name3, c.name3) << c.text;
        EXPECT_EQ(out.major, c.major) << c.text;
        EXPECT_EQ(out.minor, c.minor) << c.text;
    }
}

TEST(SampleFileName, StripsExtensionAndWidensShortVersionNames)
{
    const struct {
        const char* text;
        const char* stripped;
    } cases[] = {
        {"dir/Piano.usmp3", "Piano"},  {"Piano.usmp5", "Piano.usmp5"}, {"Piano_v2.usmp", "Piano_ _v2"},
        {"Piano_V2", "Piano_V2"},      {"A_b_v2", "A_b_v2"},           {"_v2", "_ _v2"},
        {"Piano_vx", "Piano_vx"},      {"Piano", "Piano"},            {".usmp", ".usmp"},
        {"d\xC3\xA9/\xC3\xA9t\xC3\xA9.usmp4", "\xC3\xA9t\xC3\xA9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StripSampleExtension(c.text), c.stripped) << c.text;
    }
}
