/*
 * Checks the lookups of a file-kind list: by type and version, by type alone, by extension, and
 * from a type and version to an extension. The fixture gives each of its tests the same three
 * entries, while default-constructed lists cover the empty case. The remaining tests build their
 * own lists to check that a spec subclass keeps its version rule and that editing goes by
 * position.
 */
#include <gtest/gtest.h>

#include "orsk/product/partition/filespeclist.h"
#include "orsk/product/partition/filespecsamplib.h"

using Orsk::FileStream::STypeCode;
using Orsk::Product::CFileSpec;
using Orsk::Product::CFileSpecList;
using Orsk::Product::CFileSpecSampLib;

namespace {

const STypeCode kPianoCode("upno");
const STypeCode kSample("usmp");
const STypeCode kAny = STypeCode::Any();

// A piano partition of two generations and an any-kind entry at the end.
class CFileSpecListTest : public testing::Test {
protected:
    CFileSpecListTest()
    {
        // Order matters: the first entry supplies the list's main extension, and both piano
        // entries share one type code, so only the version tells them apart.
        m_list.Add(CFileSpec(wxS("upno"), kPianoCode, 500, 599, wxS("5.x")));
        m_list.Add(CFileSpec(wxS("upno6"), kPianoCode, 600, 699, wxS("6.x")));
        m_list.Add(CFileSpec(CFileSpec::AnyName(), kAny));
    }

    CFileSpecList m_list;
};

} // namespace

TEST_F(CFileSpecListTest, MatchTellsUnknownTypeFromRefusedVersion)
{
    EXPECT_EQ(CFileSpecList().Match(kPianoCode, 550), CFileSpecList::TYPE_NOT_FOUND);
    EXPECT_EQ(m_list.Match(kPianoCode, 550), CFileSpecList::FOUND);
    // The first piano entry refuses 650, since it ends at 599, so the search has to go on to the
    // next entry of the same type.
    EXPECT_EQ(m_list.Match(kPianoCode, 650), CFileSpecList::FOUND);
    EXPECT_EQ(m_list.Match(kPianoCode, 700), CFileSpecList::VERSION_NOT_ACCEPTED);
    // The "*" kind matches only a "*" query, so a sample stays unknown here.
    EXPECT_EQ(m_list.Match(kSample, 550), CFileSpecList::TYPE_NOT_FOUND);
    EXPECT_EQ(m_list.Match(kAny, 0xFFFFFFFF), CFileSpecList::FOUND);
}

TEST_F(CFileSpecListTest, FindTypeCodeMatchesByteForByte)
{
    EXPECT_EQ(CFileSpecList().FindTypeCode(kPianoCode), CFileSpecList::TYPE_NOT_FOUND);
    EXPECT_EQ(m_list.FindTypeCode(kPianoCode), CFileSpecList::FOUND);
    EXPECT_EQ(m_list.FindTypeCode(STypeCode("UPNO")), CFileSpecList::TYPE_NOT_FOUND);
    EXPECT_EQ(m_list.FindTypeCode(kSample), CFileSpecList::TYPE_NOT_FOUND);
    EXPECT_EQ(m_list.FindTypeCode(kAny), CFileSpecList::FOUND);
}

TEST_F(CFileSpecListTest, FindExtensionIgnoresCaseButNotLength)
{
    struct SCase {
        const char* query;
        int result;
    };
    const SCase cases[] = {
        {"upno", CFileSpecList::FOUND},  {"UPNO", CFileSpecList::FOUND},
        {"Upno6", CFileSpecList::FOUND}, {"upn", CFileSpecList::EXTENSION_NOT_FOUND},
        {"usmp", CFileSpecList::EXTENSION_NOT_FOUND}, {"", CFileSpecList::EXTENSION_NOT_FOUND},
        {"*", CFileSpecList::FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(m_list.FindExtension(c.query), c.result);
    }
    // "*" is found in the fixture only because an entry bears that name; an empty list has none.
    EXPECT_EQ(CFileSpecList().FindExtension(wxS("*")), CFileSpecList::EXTENSION_NOT_FOUND);
}

TEST_F(CFileSpecListTest, GetExtensionFallsBackToTheKindThenToTheMainExtension)
{
    struct SCase {
        STypeCode type;
        uint32_t version;
        const char* extension;
    };
    const SCase cases[] = {
        {kPianoCode, 550, "upno"},
        {kPianoCode, 650, "upno6"},
        {kPianoCode, 700, "upno"},    // version refused: the kind's first extension
        {kSample, 1, "upno"},         // unknown kind: the list's main extension
        {kAny, 650, "upno6"},         // "*": the first kind that accepts the version
        {kAny, 0xFFFFFFFF, "*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type.ToString() << " v" << c.version);
        EXPECT_EQ(m_list.GetExtension(c.type, c.version), wxString(c.extension));
    }
    EXPECT_TRUE(CFileSpecList().GetExtension(kPianoCode, 550).empty());
}

TEST(CFileSpecList, LookupsUseEachKindsOwnVersionTest)
{
    CFileSpecList list;
    // The list must keep the subclass, not a sliced copy: 0xFFFFFFFF lies outside 0 to 299, yet
    // this kind accepts it, whereas 300 is refused.
    list.Add(CFileSpecSampLib(wxS("usmp"), kSample, 0, 299, wxS("1.x or 2.x")));
    EXPECT_EQ(list.Match(kSample, 0xFFFFFFFF), CFileSpecList::FOUND);
    EXPECT_EQ(list.Match(kSample, 300), CFileSpecList::VERSION_NOT_ACCEPTED);
}

TEST(CFileSpecList, HoldsClonesInOrderAndEditsByPosition)
{
    CFileSpecList list;
    CFileSpec spec(wxS("a"), STypeCode("a"));
    list.Add(spec);
    list.Add(CFileSpec(wxS("c"), STypeCode("c")));
    list.Insert(0, CFileSpec(wxS("first"), STypeCode("f")));
    // A position past the end appends, so the list now reads first, a, c, last.
    list.Insert(99, CFileSpec(wxS("last"), STypeCode("l")));
    // The insertion at 0 moved "a" to position 1; its address differs from the caller's object
    // because the list holds a clone.
    EXPECT_NE(&list.At(1), &spec);

    list.Remove(2);
    // Position 2 was "c"; a position past the end removes nothing.
    list.Remove(99);
    std::vector<wxString> extensions;
    for (const auto& each : list) {
        extensions.push_back(each->GetExtension());
    }
    EXPECT_EQ(extensions, (std::vector<wxString>{"first", "a", "last"}));
}
