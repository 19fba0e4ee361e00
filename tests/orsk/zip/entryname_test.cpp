/*
 * Checks how the name stored in a zip entry becomes text and then a path: DecodeEntryName turns
 * raw bytes into a string, and SafeRelativePath turns a name into a relative path with forward
 * slashes or refuses it. Both return whether they succeeded and hand the result out through the
 * last argument.
 */
#include <gtest/gtest.h>

#include "orsk/zip/entryname.h"

using namespace Orsk::Zip;

TEST(SafeRelativePath, KeepsEveryNameInsideTheDestination)
{
    struct SCase {
        const char* name;
        bool safe;
        const char* path;
    };
    // A ".." component is refused even in "a/..", which would not leave the destination, while
    // "..a" and "b.." pass as ordinary names.
    const SCase cases[] = {
        {"a.txt", true, "a.txt"},
        {"Piano/Grand.upno", true, "Piano/Grand.upno"},
        {"./a//b/./c.txt", true, "a/b/c.txt"},
        {"win\\style\\name.txt", true, "win/style/name.txt"},
        {"folder/", true, "folder"},
        {"./", true, ""},
        {"..a/b..", true, "..a/b.."},
        {"../evil.txt", false, ""},
        {"a/../../evil.txt", false, ""},
        {"a/..", false, ""},
        {"..", false, ""},
        {"..\\evil.txt", false, ""},
        {"/etc/passwd", false, ""},
        {"\\evil.txt", false, ""},
        {"C:/evil.txt", false, ""},
        {"c:evil.txt", false, ""},
        {"", false, ""},
    };
    for (const SCase& c : cases) {
        wxString path;
        EXPECT_EQ(SafeRelativePath(c.name, path), c.safe) << c.name;
        if (c.safe) {
            EXPECT_EQ(path, c.path) << c.name;
        }
    }
    wxString path;
    // The explicit length keeps the NUL and the "b" after it in the name; the bare literal would
    // give just "a".
    EXPECT_FALSE(SafeRelativePath(wxString("a\0b", 3), path));
}

TEST(DecodeEntryName, Utf8FlagAndCodePage437)
{
    const wxString expected = wxString::FromUTF8("\xC3\xA9t\xC3\xA9.txt");
    wxString name;
    EXPECT_TRUE(DecodeEntryName("\xC3\xA9t\xC3\xA9.txt", true, name));
    EXPECT_EQ(name, expected);
    EXPECT_TRUE(DecodeEntryName("\x82t\x82.txt", false, name));   // code page 437
    EXPECT_EQ(name, expected);
    // A lone 0x82 is not valid UTF-8, so the name above falls to code page 437, while these bytes
    // are valid and are read as UTF-8.
    EXPECT_TRUE(DecodeEntryName("\xC3\xA9t\xC3\xA9.txt", false, name));   // UTF-8 without the flag
    EXPECT_EQ(name, expected);
    EXPECT_FALSE(DecodeEntryName("\xFF.txt", true, name));
    EXPECT_TRUE(DecodeEntryName("", false, name));
    EXPECT_TRUE(name.empty());
}
