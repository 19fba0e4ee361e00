/*
 * Tests how GetUniqueName() turns a wanted name into a free one of at most sixteen characters.
 * CTakenNames answers from a fixed set whether a name exists, while the cutting and counting under
 * test come from IGetUniqueName.
 */
#include <set>

#include <gtest/gtest.h>

#include "orsk/filemanager/util/filenames/igetuniquename.h"

namespace {

using Orsk::FileManager::Util::IGetUniqueName;

class CTakenNames : public IGetUniqueName {
public:
    explicit CTakenNames(std::set<wxString> taken) : m_taken(std::move(taken)) {}
    bool Exists(const wxString& name) const override { return m_taken.count(name) != 0; }

private:
    std::set<wxString> m_taken;
};

struct SCase {
    const char* name;
    std::set<wxString> taken;
    const char* expected;  // null: no name found
};

TEST(UniqueName, NumbersTakenNamesWithinSixteenCharacters)
{
    // A number after a space is counted on, so "Bell 9" becomes "Bell 10"; in "A1" or "123" the
    // digits belong to the name and " 2" is added. Long names give way to the number: "Grand Piano
    // De" has 14 characters and " 2" makes 16.
    const SCase cases[] = {
        {"Grand Piano Concert", {}, "Grand Piano Conc"},
        {"Grand", {"Grand"}, "Grand 2"},
        {"Grand", {"Grand", "Grand 2"}, "Grand 3"},
        {"Grand 7", {"Grand 7"}, "Grand 8"},
        {"Grand 999", {"Grand 999"}, nullptr},
        {"Grand Piano Deluxe", {"Grand Piano Deluxe"}, "Grand Piano De 2"},
        {"123", {"123"}, "123 2"},
        {"A 5", {"A 5"}, "A 6"},
        {"Pad ", {"Pad "}, "Pad 1"},
        {"A1", {"A1"}, "A1 2"},
        {"Bell 9", {"Bell 9"}, "Bell 10"},
        {"Organ 12345678", {"Organ 12345678"}, nullptr},
    };
    for (const SCase& c : cases) {
        wxString out = "unchanged";
        const bool found = CTakenNames(c.taken).GetUniqueName(c.name, out);
        if (c.expected == nullptr) {
            EXPECT_FALSE(found) << c.name;
        } else {
            EXPECT_TRUE(found) << c.name;
            EXPECT_EQ(out, c.expected) << c.name;
        }
    }
}

TEST(UniqueName, AllNumbersTakenGivesNoName)
{
    std::set<wxString> taken = {"Pad"};
    for (int n = 2; n <= 999; ++n)
        taken.insert(wxString::Format("Pad %d", n));
    wxString out;
    EXPECT_FALSE(CTakenNames(taken).GetUniqueName("Pad", out));
    // Frees the highest number that is tried, so the search has to go through all the others
    // first.
    taken.erase("Pad 999");
    ASSERT_TRUE(CTakenNames(taken).GetUniqueName("Pad", out));
    EXPECT_EQ(out, "Pad 999");
}

TEST(UniqueName, NamesAreCutOnWholeCharacters)
{
    // Sixteen characters of which several take two or three bytes in UTF-8: a cut by bytes
    // would split one.
    const wxString name = wxString::FromUTF8("Flügel Ëlectrico €uro");
    wxString out;
    ASSERT_TRUE(CTakenNames({}).GetUniqueName(name, out));
    EXPECT_EQ(out, name.Left(16));
    // The sixteen characters take 18 bytes, as "ü" and "Ë" need two each.
    EXPECT_TRUE(out.utf8_str().length() > 16);

    ASSERT_TRUE(CTakenNames({name}).GetUniqueName(name, out));
    EXPECT_EQ(out, wxString::FromUTF8("Flügel Ëlectri 2"));
}

} // namespace
