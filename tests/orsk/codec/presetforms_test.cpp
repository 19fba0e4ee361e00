/*
 * Checks the conversions between three preset layouts: nine compact codes, a longer full array and
 * the fields of SPresetV4. Compact codes are expanded and compared with whole arrays, then sent
 * there and back to show that nothing is lost, and full arrays are mapped to the extended fields.
 * Several expectations start from the default m_full of SPresetInfo and change single elements, so
 * they depend on those defaults.
 */
#include <gtest/gtest.h>

#include "orsk/codec/internal/presetforms.h"
#include "orsk/codec/internal/presetinfo.h"

using namespace Orsk::Codec;

TEST(PresetForms, CompactToFull)
{
    const PresetFull expected = {0, 127, 127, 11, 32, 0, 59, 127, 30, 0, 0, 0, 65, 0, 3, 0, 63, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(CompactToFull({0, 0, 0, 1, 1, 1, 0, 0, 0}), expected);
    // Without c[3] = 1 the fourth to sixth values change nothing; out-of-range codes neither.
    PresetFull plain = SPresetInfo().m_full;
    // The codes 2 and 3 in front act even while c[3] is 0: they account for elements 1 to 3, and
    // the rest must keep their defaults.
    plain[1] = 75;
    plain[2] = 0;
    plain[3] = 62;
    EXPECT_EQ(CompactToFull({2, 3, 0, 0, 1, 1, 0, 0, 0}), plain);
    EXPECT_EQ(CompactToFull({9, 9, 0, 1, 9, 9, 0, 0, 0})[12], 127);
}

TEST(PresetForms, FullToCompact)
{
    EXPECT_EQ(FullToCompact(SPresetInfo().m_full), (PresetCompact{0, 0, 0, 1, 0, 0, 0, 0, 0}));
    // Every compact form of the older containers survives the way through the full form.
    for (int32_t c0 = 0; c0 < 3; ++c0)
        for (int32_t c1 = 0; c1 < 4; ++c1)
            for (int32_t c4 = 0; c4 < 3; ++c4)
                for (int32_t c5 = 0; c5 < 3; ++c5) {
                    // The default preset already converts to 1 at c[3], so the round trip is tried
                    // with that value; 3 x 4 x 3 x 3 gives 108 forms.
                    const PresetCompact compact = {c0, c1, 0, 1, c4, c5, 0, 0, 0};
                    EXPECT_EQ(FullToCompact(CompactToFull(compact)), compact);
                }
    PresetFull negative = SPresetInfo().m_full;
    negative[4] = -1; // compares as unsigned: the largest value
    EXPECT_EQ(FullToCompact(negative)[4], 2);
}

TEST(PresetForms, FullToExtended)
{
    PresetFull full = SPresetInfo().m_full;
    full[12] = 120;
    full[14] = 3;
    full[10] = 7;
    full[11] = 0;
    full[4] = 127;
    full[2] = 0;
    full[3] = 40;
    SPresetV4 v4;
    // Set beforehand so that the last check can tell that the conversion leaves this table entry
    // as the caller had it.
    v4.m_tab[0] = 5;
    FullToExtended(full, v4);
    EXPECT_EQ(v4.m_base, full);
    EXPECT_EQ(v4.m_bytesC, (SPresetV4::Triple{120, 127, 127}));
    EXPECT_EQ(v4.m_extC, 5);
    EXPECT_EQ(v4.m_extB, 3);
    EXPECT_EQ(v4.m_extA, 1);
    EXPECT_EQ(v4.m_bytesA, (SPresetV4::Triple{40, 40, 40}));
    EXPECT_EQ(v4.m_tab[0], 5);

    const struct {
        int32_t f10, f11, f12, extC;
    } codes[] = {{0, 0, 0, 2}, {0, 1, 0, 1}, {0, 2, 0, 0}, {6, 0, 0, 3}, {7, 1, 0, 4}, {3, 0, 0, 1}, {7, 0, 127, 6}};
    // Both objects are reused, so m_extC has to be worked out afresh each time. With element 10 at
    // 0, raising element 11 from 0 to 2 lowers the code from 2 to 0; with 7 and 0, a 127 in
    // element 12 gives 6 where 120 gave 5 above.
    for (const auto& c : codes) {
        full[10] = c.f10;
        full[11] = c.f11;
        full[12] = c.f12;
        FullToExtended(full, v4);
        EXPECT_EQ(v4.m_extC, c.extC) << c.f10 << " " << c.f11 << " " << c.f12;
    }
}
