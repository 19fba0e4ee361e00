/*
 * Checks the hash, title case, system sleep and percentage helpers against fixed results, with
 * tables of cases for the text helpers.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <wx/string.h>

#include "orsk/util/util.h"

using namespace Orsk::Util;

TEST(HashString, CheckValues)
{
    struct SCase {
        const char* text;
        std::uint32_t hash;
    };
    const SCase cases[] = {
        {"", 1},
        {"abc", 0x13577C9B},
        {"abcd", 0xA71AB2C5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HashString(c.text), c.hash) << '"' << c.text << '"';
}

TEST(HashString, ReadsBytesUnsignedAndEveryTailLength)
{
    // Bytes above 0x7F must not sign-extend; each tail length takes its own branch.
    EXPECT_NE(HashString("\xE9"), HashString("\x69"));
    const char* texts[] = {"abcde", "abcdef", "abcdefg", "abcdefgh"};
    for (const char* a : texts) {
        for (const char* b : texts) {
            // Both loops walk the same array, so comparing pointers is enough to skip a text's own
            // entry.
            if (a != b) {
                EXPECT_NE(HashString(a), HashString(b)) << a << " " << b;
            }
        }
    }
}

TEST(ToTitleCase, Cases)
{
    // The rest of a word is not lowered, so "wORLD" becomes "WORLD"; a letter after a leading or a
    // second space stays as it is.
    struct SCase {
        const char* in;
        const char* out;
    };
    const SCase cases[] = {
        {"hello world", "Hello World"},
        {"hello wORLD", "Hello WORLD"},
        {"a  b", "A  b"},
        {"", ""},
        {" x", " x"},
        {"1st place", "1st Place"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToTitleCase(c.in), wxString(c.out)) << '"' << c.in << '"';
    // Letters outside a to z are left alone.
    EXPECT_EQ(ToTitleCase(wxString::FromUTF8("\xC3\xA9t\xC3\xA9")), wxString::FromUTF8("\xC3\xA9t\xC3\xA9"));
}

TEST(AllowSystemSleep, ReportsOnlyChanges)
{
    // The first call returns true only if sleep was allowed before, and the last change restores
    // that.
    EXPECT_TRUE(AllowSystemSleep(false));
    EXPECT_FALSE(AllowSystemSleep(false));
    EXPECT_FALSE(IsSystemSleepAllowed());
    EXPECT_TRUE(AllowSystemSleep(true));
    EXPECT_FALSE(AllowSystemSleep(true));
    EXPECT_TRUE(IsSystemSleepAllowed());
}

TEST(Percent, ZeroTotalIsNeverNaN)
{
    // The flag chooses the answer for a zero total.
    EXPECT_EQ(Percent(0, 0, false), 0.0);
    EXPECT_EQ(Percent(0, 0, true), 100.0);
    EXPECT_DOUBLE_EQ(Percent(1, 4, false), 25.0);
    // 5 of 4 would be 125 percent and is capped at 100.
    EXPECT_EQ(Percent(5, 4, false), 100.0);
    EXPECT_DOUBLE_EQ(Percent(3, 3, true), 100.0);
}
