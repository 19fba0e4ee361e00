#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/support/scriptedprompt.h"

using namespace Orsk::Prompt;
using Sorvel::Test::CScriptedPrompt;

namespace {

wxArrayString One(const wxString& path)
{
    wxArrayString paths;
    paths.Add(path);
    return paths;
}

SMessage Question(const wxString& caption, EButtons buttons = BUTTONS_OK_CANCEL)
{
    SMessage message;
    message.text = "Go on?";
    message.caption = caption;
    message.buttons = buttons;
    return message;
}

TEST(ScriptedPrompt, AnswersQuestionsInScriptOrder)
{
    CScriptedPrompt prompt;
    prompt.ExpectMessage("First", ANSWER_CANCEL)
        .ExpectFiles("Open", One("/tmp/a.ub3b"))
        .ExpectFolder("Where", "/tmp/out")
        .ExpectMessage("Second", ANSWER_YES);

    EXPECT_EQ(prompt.ShowMessage(Question("First")), ANSWER_CANCEL);
    wxArrayString paths;
    SFileChoice open;
    open.title = "Open";
    // ASSERT rather than EXPECT: after a cancel the array would be empty and paths[0] out of
    // range.
    ASSERT_TRUE(prompt.ChooseFiles(open, paths));
    EXPECT_EQ(paths[0], "/tmp/a.ub3b");
    wxString folder;
    ASSERT_TRUE(prompt.ChooseFolder({"Where", "", true}, folder));
    EXPECT_EQ(folder, "/tmp/out");
    EXPECT_EQ(prompt.ShowMessage(Question("Second", BUTTONS_YES_NO)), ANSWER_YES);
    EXPECT_TRUE(prompt.IsDone());
    // Of the four questions asked, only the two message boxes are recorded, not the choosers.
    ASSERT_EQ(prompt.GetMessages().size(), 2u);
    EXPECT_EQ(prompt.GetMessages()[1].caption, "Second");
}

TEST(ScriptedPrompt, EmptyAnswersOfChoosersAreCancels)
{
    CScriptedPrompt prompt;
    prompt.ExpectFiles("Open", {}).ExpectFolder("Where", "");
    // Filled beforehand to show that a cancelled chooser leaves the caller's value alone.
    wxArrayString paths = One("kept");
    SFileChoice open;
    open.title = "Open";
    EXPECT_FALSE(prompt.ChooseFiles(open, paths));
    EXPECT_EQ(paths[0], "kept");
    wxString folder = "kept";
    EXPECT_FALSE(prompt.ChooseFolder({"Where", "", true}, folder));
    EXPECT_EQ(folder, "kept");
}

TEST(ScriptedPrompt, UnexpectedQuestionFailsTheTestAndIsDismissed)
{
    EXPECT_NONFATAL_FAILURE(
        {
            CScriptedPrompt prompt;
            EXPECT_EQ(prompt.ShowMessage(Question("Nobody asked")), ANSWER_CANCEL);
        },
        "Unexpected message box \"Nobody asked\"");
    // The mismatch leaves "Other" in the script, so the last call still meets it; otherwise its
    // absence would be reported as a second failure. A dismissed yes/no box answers no, where the
    // OK/Cancel box above answers cancel.
    EXPECT_NONFATAL_FAILURE(
        {
            CScriptedPrompt prompt;
            prompt.ExpectMessage("Other", ANSWER_OK);
            EXPECT_EQ(prompt.ShowMessage(Question("Mine", BUTTONS_YES_NO)), ANSWER_NO);
            prompt.ShowMessage(Question("Other"));
        },
        "Expected message box \"Other\" but got message box \"Mine\"");
}

TEST(ScriptedPrompt, AnswerTheBoxDoesNotOfferFailsTheTest)
{
    // The scripted yes is not among the buttons of an OK box, so the box is dismissed with OK.
    EXPECT_NONFATAL_FAILURE(
        {
            CScriptedPrompt prompt;
            prompt.ExpectMessage("Notice", ANSWER_YES);
            EXPECT_EQ(prompt.ShowMessage(Question("Notice", BUTTONS_OK)), ANSWER_OK);
        },
        "does not offer");
}

TEST(ScriptedPrompt, QuestionNeverAskedFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(
        {
            CScriptedPrompt prompt;
            prompt.ExpectMessage("Later", ANSWER_OK);
        },
        "Expected message box \"Later\" was never shown");
}

} // namespace
