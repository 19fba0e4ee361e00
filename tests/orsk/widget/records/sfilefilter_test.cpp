/*
 * Checks a file filter's list of extensions and what is derived from it: the wildcard for a file
 * dialog, the first extension, and the full path for a typed name. Extensions enter through the
 * constructor or AddExtension. The order of adding matters, since the first one kept is the one
 * CompletePath appends.
 */
#include <gtest/gtest.h>

#include "orsk/widget/records/sfilefilter.h"

using Orsk::Widget::SFileFilter;

TEST(FileFilter, ExtensionsAreKeptOnceInOrderAndExactly)
{
    SFileFilter filter("Samp Lib files", "usmp4");
    // Of these six, "usmp4" repeats the constructor's, "" and "*" are dropped, and "USMP" differs
    // from "usmp" by case, so three join the one already there.
    for (const char* extension : {"usmp", "usmp4", "", "*", "USMP", "usmp3"}) {
        filter.AddExtension(extension);
    }
    ASSERT_EQ(filter.m_extensions.size(), 4u);
    EXPECT_EQ(filter.m_extensions[0], "usmp4");
    EXPECT_EQ(filter.m_extensions[1], "usmp");
    EXPECT_EQ(filter.m_extensions[2], "USMP");
    EXPECT_EQ(filter.m_extensions[3], "usmp3");
    EXPECT_TRUE(filter.Contains("usmp"));
    EXPECT_FALSE(filter.Contains("Usmp"));
    EXPECT_EQ(filter.GetFirstExtension(), "usmp4");
}

TEST(FileFilter, Wildcards)
{
    const struct {
        const char* description;
        std::vector<const char*> extensions;
        const char* wildcard;
    } rows[] = {
        {"D", {"aa", "bb"}, "D (*.aa;*.bb)|*.aa;*.bb"},
        {"D", {"aa", "aa"}, "D (*.aa)|*.aa"},
        {"", {"aa"}, "(*.aa)|*.aa"},
        {"Piano (Native) files", {"*"}, ""},
        {"D", {}, ""},
    };
    // An empty description also loses the space before the bracket. A filter left without
    // extensions, as after adding just "*", gives an empty wildcard whatever its description.
    for (const auto& row : rows) {
        SFileFilter filter;
        filter.m_description = row.description;
        for (const char* extension : row.extensions) {
            filter.AddExtension(extension);
        }
        EXPECT_EQ(filter.GetWildcard(), row.wildcard) << row.wildcard;
    }
    EXPECT_EQ(SFileFilter().GetFirstExtension(), "");
}

// A name typed in a save dialog gets the filter's first extension unless it already has one
// of the filter's, letter case counting.
TEST(FileFilter, CompletesATypedNameWithItsExtension)
{
    SFileFilter filter("Bundles", "bb");
    filter.AddExtension("cc");
    const struct {
        const char* typed;
        const char* path;
    } rows[] = {
        {"/home/u/set", "/home/u/set.bb"},   {"/home/u/set.bb", "/home/u/set.bb"},
        {"/home/u/set.cc", "/home/u/set.cc"}, {"/home/u/set.BB", "/home/u/set.BB.bb"},
        {"/home/u/set.txt", "/home/u/set.txt.bb"}, {"/home/u.d/set", "/home/u.d/set.bb"},
        {"", ""},
    };
    // The dot in "/home/u.d/set" belongs to a folder, so ".bb" is still added; an empty name stays
    // empty rather than becoming ".bb".
    for (const auto& row : rows)
        EXPECT_EQ(filter.CompletePath(row.typed), row.path) << row.typed;
    EXPECT_EQ(SFileFilter().CompletePath("/home/u/set"), "/home/u/set") << "no extension to add";
}
