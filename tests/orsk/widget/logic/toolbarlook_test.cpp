// The toolbar buttons' choice of picture and the pictures made from one glyph.
#include <gtest/gtest.h>

#include "orsk/widget/logic/toolbarlook.h"

using namespace Orsk::Widget;

// Disabled wins over the toggle, and the toggle wins over normal and hover: a toggled DRAW_HOVER
// button expects PICTURE_ACTIVE, the picture a pressed one gets, while a toggled DRAW_DISABLED one
// still expects PICTURE_DISABLED.
TEST(ToolBarLook, PictureByStateAndToggle)
{
    const struct {
        EDrawState state;
        bool toggled;
        EToolBarPicture picture;
    } rows[] = {
        {DRAW_NORMAL, false, PICTURE_NORMAL},   {DRAW_HOVER, false, PICTURE_HOVER},
        {DRAW_PRESSED, false, PICTURE_ACTIVE},  {DRAW_NORMAL, true, PICTURE_ACTIVE},
        {DRAW_HOVER, true, PICTURE_ACTIVE},     {DRAW_PRESSED, true, PICTURE_ACTIVE},
        {DRAW_DISABLED, false, PICTURE_DISABLED}, {DRAW_DISABLED, true, PICTURE_DISABLED},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ChooseToolBarPicture(row.state, row.toggled), row.picture) << row.state << " " << row.toggled;
}

TEST(ToolBarLook, OneGlyphGivesFourColourings)
{
    // Stroke and fill carry the same colour, so a recolouring that replaced just the first
    // occurrence would fail below.
    const std::string glyph = R"(<svg viewBox="0 0 50 50"><path stroke="#bfbfbf" fill="#bfbfbf"/></svg>)";
    const auto pictures = MakeToolBarPictures(glyph);
    EXPECT_EQ(pictures[PICTURE_ACTIVE], R"(<svg viewBox="0 0 50 50"><path stroke="#ffffff" fill="#ffffff"/></svg>)");
    EXPECT_EQ(pictures[PICTURE_NORMAL], glyph);
    EXPECT_EQ(pictures[PICTURE_HOVER], R"(<svg viewBox="0 0 50 50"><path stroke="#d9d9d9" fill="#d9d9d9"/></svg>)");
    // Disabled keeps the glyph's own colour and dims it through a group around the svg element's
    // content, so the group has to close before the svg tag does.
    EXPECT_EQ(pictures[PICTURE_DISABLED],
              R"(<svg viewBox="0 0 50 50"><g opacity="0.6"><path stroke="#bfbfbf" fill="#bfbfbf"/></g></svg>)");
    // Not a picture: left as it is rather than cut.
    EXPECT_EQ(MakeToolBarPictures("junk")[PICTURE_DISABLED], "junk");
}
