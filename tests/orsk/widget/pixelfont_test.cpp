// The fonts of a pixel height that the drawn widgets share: each height and weight is the font
// the toolkit would make for it, and asking again gives the font already found.
#include <gtest/gtest.h>

#include "orsk/widget/pixelfont.h"

using Orsk::Widget::PixelHeightFont;

namespace {

struct SPixelFontCase {
    int pixels;
    bool bold;
};

wxFont MadeAnew(const SPixelFontCase& wanted)
{
    wxFontInfo info(wxSize(0, wanted.pixels));
    info.Family(wxFONTFAMILY_SWISS).Bold(wanted.bold);
    return wxFont(info);
}

} // namespace

TEST(PixelFont, EachHeightAndWeightIsTheFontMadeForIt)
{
    // Interleaved, so that a font kept under the wrong height or weight would be handed out
    // for a later case.
    const SPixelFontCase cases[] = {{14, false}, {12, true}, {14, true}, {12, false}, {6, false}, {27, true}};
    for (const SPixelFontCase& wanted : cases) {
        SCOPED_TRACE(testing::Message() << wanted.pixels << (wanted.bold ? " bold" : " regular"));
        const wxFont& font = PixelHeightFont(wanted.pixels, wanted.bold);
        EXPECT_EQ(font.GetWeight(), wanted.bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
        EXPECT_EQ(font.GetFamily(), wxFONTFAMILY_SWISS);
        EXPECT_EQ(font.GetPointSize(), MadeAnew(wanted).GetPointSize());
    }
    for (const SPixelFontCase& wanted : cases)
        EXPECT_EQ(&PixelHeightFont(wanted.pixels, wanted.bold), &PixelHeightFont(wanted.pixels, wanted.bold));
}
