/*
 * Checks the translation between the program's own message and filter types and the toolkit's
 * flags, results and wildcard strings. A message's buttons, icon and default choice become style
 * bits on the way out, and the same message is needed again on the way back to interpret the
 * result. No window is opened.
 */
#include <gtest/gtest.h>
#include <wx/defs.h>

#include "orsk/prompt/smessage.h"
#include "orsk/prompt/wxstyle.h"
#include "orsk/widget/records/sfilefilter.h"

using namespace Orsk::Prompt;

namespace {

// Text and caption are fixed because the expectations depend only on the buttons, the icon and
// what a test sets afterwards.
SMessage Box(EButtons buttons, EIcon icon = ICON_NONE)
{
    SMessage message;
    message.text = "Text";
    message.caption = "Caption";
    message.buttons = buttons;
    message.icon = icon;
    return message;
}

// Button and icon bits are combined with "or", and a box without an icon adds no icon bit.
TEST(MessageStyle, ButtonsAndIconsBecomeTheToolkitsFlags)
{
    struct SCase {
        EButtons buttons;
        EIcon icon;
        long style;
    };
    const SCase cases[] = {
        {BUTTONS_OK, ICON_NONE, wxOK},
        {BUTTONS_OK_CANCEL, ICON_WARNING, wxOK | wxCANCEL | wxICON_WARNING},
        {BUTTONS_YES_NO, ICON_QUESTION, wxYES_NO | wxICON_QUESTION},
        {BUTTONS_YES_NO_CANCEL, ICON_ERROR, wxYES_NO | wxCANCEL | wxICON_ERROR},
        {BUTTONS_OK, ICON_INFORMATION, wxOK | wxICON_INFORMATION},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(ToMessageBoxStyle(Box(c.buttons, c.icon)), c.style) << c.buttons << "/" << c.icon;
}

// No is the default only where there is a No button to take it.
TEST(MessageStyle, ASafeNoBecomesTheDefaultButton)
{
    const struct {
        EButtons buttons;
        long style;
    } cases[] = {
        {BUTTONS_YES_NO, wxYES_NO | wxNO_DEFAULT},
        {BUTTONS_YES_NO_CANCEL, wxYES_NO | wxCANCEL | wxNO_DEFAULT},
        {BUTTONS_OK, wxOK},
        {BUTTONS_OK_CANCEL, wxOK | wxCANCEL},
    };
    for (const auto& c : cases) {
        SMessage message = Box(c.buttons);
        message.noDefault = true;
        EXPECT_EQ(ToMessageBoxStyle(message), c.style) << c.buttons;
    }
}

// The result is read against the buttons that were shown. A result of 0, or Yes from an OK/Cancel
// box, falls back to Cancel where that button exists.
TEST(MessageStyle, OnlyOfferedAnswersComeBack)
{
    struct SCase {
        EButtons buttons;
        int result;
        EAnswer answer;
    };
    const SCase cases[] = {
        {BUTTONS_OK_CANCEL, wxOK, ANSWER_OK},
        {BUTTONS_OK_CANCEL, wxCANCEL, ANSWER_CANCEL},
        {BUTTONS_YES_NO, wxYES, ANSWER_YES},
        {BUTTONS_YES_NO, wxNO, ANSWER_NO},
        // A box closed without a Cancel button: No for a Yes/No question, OK for a notice.
        {BUTTONS_YES_NO, wxCANCEL, ANSWER_NO},
        {BUTTONS_OK, wxCANCEL, ANSWER_OK},
        {BUTTONS_YES_NO_CANCEL, 0, ANSWER_CANCEL},
        {BUTTONS_OK_CANCEL, wxYES, ANSWER_CANCEL},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(FromMessageBoxResult(c.result, Box(c.buttons)), c.answer)
            << c.buttons << "/" << c.result;
}

TEST(MessageStyle, WildcardJoinsFiltersAndFallsBackToAllFiles)
{
    // An empty filter list and a lone "*" filter give the same text, so the dialog always has a
    // pattern to show.
    EXPECT_EQ(ToWildcard({}), "All files (*)|*");
    EXPECT_EQ(ToWildcard({Orsk::Widget::SFileFilter("Any", "*")}), "All files (*)|*");

    // Each filter gives a label and a pattern joined by "|". Several extensions of one filter are
    // joined by ";" in both halves, as "*.upno;*.usp" shows.
    Orsk::Widget::SFileFilter backup("Ulvo Brallo 3 Backup", "ub3b");
    Orsk::Widget::SFileFilter pianos("Pianos", "upno");
    pianos.AddExtension("usp");
    EXPECT_EQ(ToWildcard({backup, pianos}),
              "Ulvo Brallo 3 Backup (*.ub3b)|*.ub3b|Pianos (*.upno;*.usp)|*.upno;*.usp");
}

} // namespace
