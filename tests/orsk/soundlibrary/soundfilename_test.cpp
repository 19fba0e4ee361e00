/*
 * Checks the rules that turn sound library names and addresses into one another, mostly with
 * tables of inputs and expected results. One group splits a file name into base, size, version and
 * extension; another takes a file name out of a URL, decides whether it may be written and escapes
 * the URL for a request. The last group covers the process-wide table that finds a sound's name by
 * its hashed id. That table is shared state, so its fixture empties it around each test.
 */
#include <gtest/gtest.h>

#include "orsk/soundlibrary/filenamefromurl.h"
#include "orsk/soundlibrary/soundfilename.h"
#include "orsk/soundlibrary/soundnames.h"

using namespace Orsk::SoundLibrary;

namespace {

// One input of Parse with the parts expected from it. A name without a version expects empty text,
// -1 for both numbers and -1 as code. Otherwise the code is major * 1000 + minor, so 12.40 gives
// 12 * 1000 + 40 = 12040.
struct SNameCase {
    const char* name;
    bool splitExtension;
    const char* base;
    const char* size;
    const char* version;
    int major;
    int minor;
    const char* extension;
    int code;
};

// The version must end the name once the extension is split off, so "Grand 5.3.upno" parsed
// without splitting stays whole. In "folder/sub/Grand  Lrg   12.40.upno" the folders, extension,
// version and size come off in turn, with the spaces between them, leaving "Grand". A size counts
// only as the last word after a base, so "XL 1.0" keeps "XL" as its base. A number above
// 2147483647 makes the version plain text, while major 2147483647 is accepted and its code stays
// at that limit instead of overflowing.
const SNameCase kNameCases[] = {
    {"My Grand XL 5.3.upno", true, "My Grand", "xl", "5.3", 5, 3, "upno", 5003},
    {"My Grand XL 5.3", false, "My Grand", "xl", "5.3", 5, 3, "", 5003},
    {"folder/sub/Grand  Lrg   12.40.upno", true, "Grand", "lrg", "12.40", 12, 40, "upno", 12040},
    {"Grand Med Hall 1.2", false, "Grand Med Hall", "", "1.2", 1, 2, "", 1002},
    {"Grand XXL", false, "Grand", "xxl", "", -1, -1, "", -1},
    {"Grand 5.3.upno", false, "Grand 5.3.upno", "", "", -1, -1, "", -1},
    {"Strings.usmp", true, "Strings.usmp", "", "", -1, -1, "usmp", -1},
    {"Strings", true, "Strings", "", "", -1, -1, "", -1},
    {"5.3", false, "5.3", "", "", -1, -1, "", -1},
    {"x5.3", false, "x", "", "5.3", 5, 3, "", 5003},
    {" 5.3", false, "", "", "5.3", 5, 3, "", 5003},
    {"Grand .3", false, "Grand .3", "", "", -1, -1, "", -1},
    {"Grand 5.", false, "Grand 5.", "", "", -1, -1, "", -1},
    {"Grand 2147483648.1", false, "Grand 2147483648.1", "", "", -1, -1, "", -1},
    {"Grand 1.2147483648", false, "Grand 1.2147483648", "", "", -1, -1, "", -1},
    {"Grand 2147483647.0", false, "Grand", "", "2147483647.0", 2147483647, 0, "", 2147483647},
    {"", true, "", "", "", -1, -1, "", -1},
    {"XL 1.0", false, "XL", "", "1.0", 1, 0, "", 1000},
};

TEST(SoundFileName, ParsesBaseSizeVersionAndExtension)
{
    for (const SNameCase& c : kNameCases) {
        SSoundFileName parsed;
        parsed.Parse(wxString::FromUTF8(c.name), c.splitExtension);
        // Adds the input name to the output of a failed check, as the loop runs all cases within
        // one test.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parsed.m_base, c.base);
        EXPECT_EQ(parsed.m_size, c.size);
        EXPECT_EQ(parsed.m_version, c.version);
        EXPECT_EQ(parsed.m_major, c.major);
        EXPECT_EQ(parsed.m_minor, c.minor);
        EXPECT_EQ(parsed.m_extension, c.extension);
        EXPECT_EQ(parsed.GetVersionCode(), c.code);
    }
}

// The whole minor number is replaced, not its last digit: 5.10 with 7 becomes 5.7. A name that
// does not end in a version comes back unchanged, which includes one that still has its extension.
TEST(NameForMinorVersion, ReplacesTheMinorNumber)
{
    EXPECT_EQ(NameForMinorVersion("Grand 5.10", 0), "Grand 5.0");
    EXPECT_EQ(NameForMinorVersion("Grand 5.10", 7), "Grand 5.7");
    EXPECT_EQ(NameForMinorVersion("Grand", 7), "Grand");
    EXPECT_EQ(NameForMinorVersion("Grand 5.3.upno", 1), "Grand 5.3.upno");
}

TEST(FileNameFromUrl, TakesTheLastPathComponent)
{
    // Underscores become spaces in the upno names, even in "Name_upno" without a dot, but stay in
    // the usmp and usmp3 names. Escapes are undone as UTF-8, so %C3%A8 gives one letter, while
    // %FF%FE forms no valid text and stays as written. A percent sign without two hex digits after
    // it is kept too. A slash at the end is ignored, so "folder/" gives "folder".
    const std::pair<const char*, const char*> cases[] = {
        {"https://host/lib/Strings_A.usmp", "Strings_A.usmp"},
        {"https://host/lib/My_Grand_5.3.upno", "My Grand 5.3.upno"},
        {"https://host/lib/Name_upno", "Name upno"},
        {"https://host/lib/Name.UPNO", "Name.UPNO"},
        {"https://host/lib/folder/", "folder"},
        {"bare_name.usmp3", "bare_name.usmp3"},
        {"file://a.upno", "a.upno"},
        {"", ""},
        // An escaped address names the file by its name as the instrument knows it.
        {"https://host/lib/Warm%20Strings.usmp3", "Warm Strings.usmp3"},
        {"https://host/lib/Warm%20Strings_2.usmp3", "Warm Strings_2.usmp3"},
        {"https://host/lib/My_Grand%205.3.upno", "My Grand 5.3.upno"},
        {"https://host/lib/Cr%C3%A8me%23%5F.usmp3", "Cr\xC3\xA8me#_.usmp3"},
        {"https://host/lib/100%.usmp3", "100%.usmp3"},
        {"https://host/lib/a%zz%4.usmp3", "a%zz%4.usmp3"},
        {"https://host/lib/%FF%FE.usmp3", "%FF%FE.usmp3"},
        // Escapes that would leave the folder or end the name stay escaped.
        {"https://host/lib/..%2F..%2Fpasswd", "..%2F..%2Fpasswd"},
        {"https://host/lib/a%5Cb%00.usmp3", "a%5Cb%00.usmp3"},
    };
    for (const auto& [url, name] : cases)
        EXPECT_EQ(FileNameFromUrl(url), wxString::FromUTF8(name)) << url;
}

// A list's bytes that no UTF-8 makes can still reach a name as a letter beyond Unicode: the
// name is kept as it came, where turning it into UTF-8 to undo its escapes failed an assertion.
TEST(FileNameFromUrl, ALetterBeyondUnicodeLeavesTheNameAsItCame)
{
    wxString url = wxS("https://host/lib/Warm%20");
    // Unicode ends at 0x10FFFF, so this letter has no valid UTF-8 form.
    url += wxUniChar(0x120049u);
    // AfterLast only cuts at the slash, so the expected name still holds its %20.
    EXPECT_EQ(FileNameFromUrl(url), url.AfterLast('/'));
    EXPECT_FALSE(IsSafeDownloadName(url.AfterLast('/')));
}

TEST(IsSafeDownloadName, OnlyAPlainFileNameOfAtMost255BytesMayBeWritten)
{
    // Length is counted in UTF-8 bytes, not letters: 0xe9 takes two, so 127 of them fit in 255
    // bytes and 128 do not. Control characters are refused in the ASCII range (tab, 0x7f) and
    // above it (0x85). Only the exact names "." and ".." are refused for their dots, so "...upno"
    // passes.
    const std::pair<wxString, bool> cases[] = {
        {"Grand Piano XL x 5.3.upno", true},
        {"...upno", true},
        {wxString(255, 'a'), true},
        {wxString(256, 'a'), false},
        {wxString(127, wxUniChar(0xe9)), true},   // 254 bytes in UTF-8
        {wxString(128, wxUniChar(0xe9)), false},  // 256 bytes
        {"", false},
        {".", false},
        {"..", false},
        {"C#m Pad?.upno", true},
        {"a\tb.upno", false},
        {wxString("a") + wxUniChar(0x7f), false},
        {wxString("a") + wxUniChar(0x85), false},
        {"a/b", false},
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(IsSafeDownloadName(name), safe) << name;
}

TEST(IsSafeDownloadUrl, TheNameOfTheLastPathComponentMustBeSafe)
{
    // The check works on the name taken from the address, so an address ending in ".." fails
    // although the rest of it is well formed. An empty address has no name and fails as well.
    const std::pair<wxString, bool> cases[] = {
        {"https://host/lib/Grand_5.3.upno", true},
        {"https://host/lib/C#m.upno", true},
        {"https://host/lib/a.upno?x=/b.upno", true},
        {"https://host/lib/..", false},
        {"", false},
    };
    for (const auto& [url, safe] : cases)
        EXPECT_EQ(IsSafeDownloadUrl(url), safe) << url;
}

// What a server reads back from the request is the path the list gave, escaped or not.
TEST(RequestUrl, EscapesWhatAPathCannotHoldAndKeepsTheListsEscapes)
{
    // A percent sign followed by two hex digits is taken as an escape and kept, so it is not
    // escaped twice; any other becomes %25, as in "100%zz". "#" and "?" are escaped because the
    // list means them as part of the name, where a URL would start a fragment or a query. An
    // address without a path is left alone.
    const std::pair<const char*, const char*> cases[] = {
        {"https://host/lib/Grand_5.3.upno", "https://host/lib/Grand_5.3.upno"},
        {"https://host/lib/Horn #1.usmp", "https://host/lib/Horn%20%231.usmp"},
        {"https://host/lib/Horn%20%231.usmp", "https://host/lib/Horn%20%231.usmp"},
        {"https://host/lib/What?.usmp", "https://host/lib/What%3F.usmp"},
        {"https://host/lib/100%.usmp", "https://host/lib/100%25.usmp"},
        {"https://host/lib/100%zz.usmp", "https://host/lib/100%25zz.usmp"},
        {"https://host/lib/Cr\xC3\xA8me.usmp", "https://host/lib/Cr%C3%A8me.usmp"},
        {"https://host:8443/a/(b)+c;d=e@f.usmp", "https://host:8443/a/(b)+c;d=e@f.usmp"},
        {"https://host", "https://host"},
    };
    for (const auto& [url, request] : cases)
        EXPECT_EQ(RequestUrl(wxString::FromUTF8(url)), request) << url;
}

// The extension is cut only if at least two characters stand before it: "ab.upno" becomes "ab",
// but "a.upno" stays whole.
TEST(StripLibraryExtension, CutsOnlyAfterTwoCharacters)
{
    EXPECT_EQ(StripLibraryExtension("My Grand 5.3.upno"), "My Grand 5.3");
    EXPECT_EQ(StripLibraryExtension("ab.upno"), "ab");
    EXPECT_EQ(StripLibraryExtension("a.upno"), "a.upno");
    EXPECT_EQ(StripLibraryExtension(".upno"), ".upno");
    EXPECT_EQ(StripLibraryExtension("name"), "name");
}

// Resets the shared table before and after each test, so names registered by one test cannot be
// found in another.
class SoundNames : public testing::Test {
protected:
    void SetUp() override { CSoundNames::Get().Reset(); }
    void TearDown() override { CSoundNames::Get().Reset(); }

    // Looks a name up the way callers do, by its id. An empty result means that the id is not in
    // that kind's table.
    static std::string Name(int kind, const char* text)
    {
        return CSoundNames::Get().Lookup(kind, CSoundNames::IdOf(text));
    }
};

TEST_F(SoundNames, LearnsLowerMinorVersionsFromNinetyNineDown)
{
    CSoundNames& names = CSoundNames::Get();
    names.Learn(CSoundNames::KIND_PIANO, "Grand 5.150");
    EXPECT_EQ(Name(0, "Grand 5.150"), "Grand 5.150");
    EXPECT_EQ(Name(0, "Grand 5.99"), "Grand 5.99");
    EXPECT_EQ(Name(0, "Grand 5.0"), "Grand 5.0");
    EXPECT_EQ(Name(0, "Grand 5.100"), "");
    EXPECT_EQ(Name(0, "Grand 5.149"), "");
    EXPECT_EQ(Name(1, "Grand 5.0"), "");   // the other table
    names.Learn(CSoundNames::KIND_SAMPLE, "Strings");
    EXPECT_TRUE(names.Contains(1, "Strings"));
    EXPECT_FALSE(names.Contains(0, "Strings"));
}

TEST_F(SoundNames, KeepsTheFirstNameOfAnIdAndIgnoresOtherKinds)
{
    CSoundNames& names = CSoundNames::Get();
    names.Register(0, "Grand 5.2");
    names.Learn(0, "Grand 5.3");  // 5.2 is known already: only the new ones are added
    // 5.1 lies below the 5.2 that was registered before, so finding it shows that Learn carries on
    // past a name it already knows.
    EXPECT_EQ(Name(0, "Grand 5.1"), "Grand 5.1");
    // Kinds other than 0 and 1 have no table. Registering under them must neither fail nor land in
    // one of the two real tables.
    names.Register(2, "Other");
    names.Register(-1, "Other");
    EXPECT_EQ(Name(0, "Other"), "");
    EXPECT_EQ(Name(1, "Other"), "");
    EXPECT_EQ(names.Lookup(5, 1), "");
    EXPECT_EQ(names.Lookup(0, 12345), "");
}

TEST_F(SoundNames, IdsAreHashesOfTheUtf8FormAndNeverZero)
{
    // A fixed value pins the hash itself, so a change to the algorithm fails here even if ids
    // still agree with each other.
    EXPECT_EQ(CSoundNames::IdOf("abc"), 324500635u);
    EXPECT_EQ(CSoundNames::IdOf(""), 1u);
    // The name holds a letter of two UTF-8 bytes, so it comes back intact only if hashing and
    // storing both treat the text as UTF-8.
    CSoundNames::Get().Register(0, wxString::FromUTF8("Fl\xC3\xBCgel 1.0"));
    EXPECT_EQ(CSoundNames::Get().Lookup(0, CSoundNames::IdOf(wxString::FromUTF8("Fl\xC3\xBCgel 1.0"))),
              "Fl\xC3\xBCgel 1.0");
}

} // namespace
