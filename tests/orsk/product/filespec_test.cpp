/*
 * Checks which file versions a file kind takes and that a copy of a kind behaves like the
 * original. The plain class and the sample library class get the same bounds side by side, because
 * they differ in one case: a file whose version is unknown, 0xFFFFFFFF.
 */
#include <gtest/gtest.h>

#include "orsk/product/filespec.h"
#include "orsk/product/partition/filespecsamplib.h"

using Orsk::FileStream::STypeCode;
using Orsk::Product::CFileSpec;
using Orsk::Product::CFileSpecSampLib;

// A version of 0xFFFFFFFE passes the range 500 to -1: it is compared as a large unsigned number,
// where a signed comparison would see -2 and refuse it.
TEST(CFileSpec, VersionBoundsCompareUnsignedAndMinusOneDisablesOneSide)
{
    struct SCase {
        int32_t min;
        int32_t max;
        uint32_t version;
        bool plain;    // CFileSpec
        bool sampLib;  // CFileSpecSampLib
    };
    const SCase cases[] = {
        {500, 599, 499, false, false},
        {500, 599, 500, true, true},
        {500, 599, 599, true, true},
        {500, 599, 600, false, false},
        {-1, 599, 0, true, true},
        {-1, 599, 600, false, false},
        {500, -1, 0xFFFFFFFE, true, true},
        {500, -1, 0, false, false},
        {-1, -1, 0xFFFFFFFF, true, true},
        // No known version: beyond every upper bound, but a sample library takes it.
        {500, 599, 0xFFFFFFFF, false, true},
        {0, 299, 0xFFFFFFFF, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " v" << c.version);
        const CFileSpec plain(wxS("upno"), STypeCode("upno"), c.min, c.max, wxS("5.x"));
        const CFileSpecSampLib sampLib(wxS("usmp"), STypeCode("usmp"), c.min, c.max, wxS("1.x"));
        EXPECT_EQ(plain.IsVersionAccepted(c.version), c.plain);
        EXPECT_EQ(sampLib.IsVersionAccepted(c.version), c.sampLib);
    }
}

// Clone is called through the sample library class but returns a base pointer, so the cast shows
// whether the derived class survived. A sliced copy would keep the fields and lose the special
// rule.
TEST(CFileSpec, CloneKeepsClassAndFields)
{
    const CFileSpecSampLib original(wxS("usmp3"), STypeCode("usmp"), 300, 399, wxS("3.x"));
    const std::unique_ptr<CFileSpec> copy = original.Clone();
    EXPECT_NE(dynamic_cast<CFileSpecSampLib*>(copy.get()), nullptr);
    EXPECT_EQ(copy->GetExtension(), wxS("usmp3"));
    EXPECT_EQ(copy->GetType(), STypeCode("usmp"));
    EXPECT_EQ(copy->GetDescription(), wxS("3.x"));
    EXPECT_EQ(copy->GetMinVersion(), 300);
    EXPECT_EQ(copy->GetMaxVersion(), 399);
    // The value is far above the maximum of 399, so it passes only if the copy still uses the
    // sample library's own rule.
    EXPECT_TRUE(copy->IsVersionAccepted(0xFFFFFFFF));
}

// With no bounds given, both the lowest and the highest version pass.
TEST(CFileSpec, KindFromATypeCodeIsNamedAfterItAndTakesEveryVersion)
{
    const CFileSpec spec(STypeCode("udi"));
    EXPECT_EQ(spec.GetExtension(), wxS("udi"));
    EXPECT_TRUE(spec.GetDescription().empty());
    EXPECT_TRUE(spec.IsVersionAccepted(0));
    EXPECT_TRUE(spec.IsVersionAccepted(0xFFFFFFFF));
}
