#include <gtest/gtest.h>

#include "orsk/widgetlogic/accessibilityhelper.h"

using Orsk::Widget::CAccessibilityHelper;

// The dismiss button of the update banner: announced by its name; without a help text of
// its own the reader falls back to the window's.
TEST(AccessibilityHelper, AnswersWhatItHasAndFallsBackOtherwise)
{
    const CAccessibilityHelper helper("Hide update message", "");
    wxString name, help = "untouched";
    EXPECT_EQ(helper.GetName(name), CAccessibilityHelper::RESULT_OK);
    EXPECT_EQ(name, "Hide update message");
    EXPECT_EQ(helper.GetHelpText(help), CAccessibilityHelper::RESULT_NOT_IMPLEMENTED);
    EXPECT_EQ(help, "untouched");
}
