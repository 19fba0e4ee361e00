#include <gtest/gtest.h>

#include "orsk/widget/logic/accessibletexts.h"

using Orsk::Widget::CAccessibleTexts;

// The dismiss button of the update banner: announced by its name; without a help text of
// its own the reader falls back to the window's.
TEST(AccessibleTexts, AnswersWhatItHasAndFallsBackOtherwise)
{
    const CAccessibleTexts texts("Hide update message", "");
    wxString name, help = "untouched";
    EXPECT_EQ(texts.GetName(name), CAccessibleTexts::RESULT_OK);
    EXPECT_EQ(name, "Hide update message");
    EXPECT_EQ(texts.GetHelpText(help), CAccessibleTexts::RESULT_NOT_IMPLEMENTED);
    EXPECT_EQ(help, "untouched");
}
