// The program's message box shown modally: what each button, Escape and the close box
// answer, the callers' labels, and the wrapped text.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/stattext.h>

#include "orsk/widget/dlgmsg.h"
#include "tests/support/windowtest.h"

using namespace Orsk::Widget;
using B = SMsgLayout;

namespace {

// The PRESS_ values must keep the order of SMsgLayout's EButton, because Answer subtracts PRESS_OK
// to get the button: PRESS_NO gives 4 - 2 = 2.
enum EAction { CLOSE, ESCAPE, PRESS_OK, PRESS_YES, PRESS_NO, PRESS_CANCEL };

// Shows the box modally and acts on it once its loop runs.
int Answer(CDlgMsg& dialog, EAction action)
{
    // ShowModal blocks until the dialog ends, so the action has to be queued before it and runs
    // inside its loop. The reference to the dialog stays valid because the caller's object
    // outlives that loop.
    dialog.CallAfter([&dialog, action] {
        switch (action) {
        case CLOSE: dialog.Close(); break;
        case ESCAPE: {
            wxKeyEvent key(wxEVT_CHAR_HOOK);
            key.m_keyCode = WXK_ESCAPE;
            key.SetEventObject(&dialog);
            dialog.ProcessWindowEvent(key);
            break;
        }
        default: {
            // A style without the button gives a null pointer here, so a row may press a button
            // only if its style has it.
            wxButton* button = dialog.GetButton(static_cast<B::EButton>(action - PRESS_OK));
            // The event carries the button's id and is sent from the button, so it climbs to the
            // dialog as a real click would.
            wxCommandEvent click(wxEVT_BUTTON, button->GetId());
            click.SetEventObject(button);
            button->ProcessWindowEvent(click);
        }
        }
    });
    // Returns once the action has ended the loop; an action that ends nothing would leave the test
    // waiting here.
    return dialog.ShowModal();
}

} // namespace

TEST(DlgMsg, ButtonsEscapeAndCloseAnswer)
{
    // Closing and Escape give the same answer: Cancel where the box has it, otherwise No, and OK
    // when that is the sole button.
    const struct {
        const char* what;
        long style;
        EAction action;
        int answer;
    } rows[] = {
        {"style 0 closed", 0, CLOSE, wxID_OK},
        {"style 0 OK", 0, PRESS_OK, wxID_OK},
        {"Yes/No closed", wxYES_NO, CLOSE, wxID_NO},
        {"Yes/No escaped", wxYES_NO, ESCAPE, wxID_NO},
        {"Yes pressed", wxYES_NO, PRESS_YES, wxID_YES},
        {"substitute question escaped", 1050, ESCAPE, wxID_CANCEL},
        {"substitute question closed", 1050, CLOSE, wxID_CANCEL},
        {"substitute question: just download", 1050, PRESS_NO, wxID_NO},
        {"OK/Cancel cancelled", wxOK | wxCANCEL, PRESS_CANCEL, wxID_CANCEL},
    };
    for (const auto& row : rows) {
        CDlgMsg dialog(nullptr, "Replace the file?", "Substitute", row.style);
        EXPECT_EQ(Answer(dialog, row.action), row.answer) << row.what;
    }
}

// The substitute question: three buttons in order, focus on Yes, the callers' labels.
TEST(DlgMsg, TheSubstituteQuestionCarriesItsLabels)
{
    CDlgMsg dialog(nullptr, "\"Grand.smp\" is already on the instrument.", "Substitute", 1050);
    dialog.RelabelButton(B::BUTTON_YES, "Substitute");
    dialog.RelabelButton(B::BUTTON_NO, "Just Download");
    dialog.RelabelButton(B::BUTTON_CANCEL, "Cancel");
    // Relabelling a button that this style lacks must do nothing, neither fail nor create it.
    dialog.RelabelButton(B::BUTTON_OK, "Never shown");
    EXPECT_EQ(dialog.GetButton(B::BUTTON_OK), nullptr);
    EXPECT_EQ(dialog.GetButton(B::BUTTON_YES)->GetLabel(), "Substitute");
    EXPECT_EQ(dialog.GetButton(B::BUTTON_NO)->GetLabel(), "Just Download");
    // The labels were changed after construction, so the button must have grown to fit its new
    // text.
    EXPECT_GE(dialog.GetButton(B::BUTTON_NO)->GetSize().GetWidth(), dialog.GetButton(B::BUTTON_NO)->GetBestSize().GetWidth());
    // Widths follow the single labels and are not evened out across the row.
    EXPECT_GT(dialog.GetButton(B::BUTTON_NO)->GetSize().GetWidth(), dialog.GetButton(B::BUTTON_CANCEL)->GetSize().GetWidth());
    // Read after the relabelling, because a wider button has to push those to its right along.
    const int yes = dialog.GetButton(B::BUTTON_YES)->GetPosition().x;
    const int no = dialog.GetButton(B::BUTTON_NO)->GetPosition().x;
    const int cancel = dialog.GetButton(B::BUTTON_CANCEL)->GetPosition().x;
    EXPECT_LT(yes, no);
    EXPECT_LT(no, cancel);
    // Shown without a modal loop, so that the focus and the picture can be checked from here.
    dialog.Show();
    EXPECT_EQ(wxWindow::FindFocus(), dialog.GetButton(B::BUTTON_YES));
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(&dialog, "message-dialog").empty());
    dialog.Hide();
}

// A long text wraps: the box grows in height, not in width.
TEST(DlgMsg, ALongTextWraps)
{
    CDlgMsg shortBox(nullptr, "Short.", "Caption", wxOK);
    wxString text;
    for (int word = 0; word < 200; ++word)
        text += "word ";
    // The text is 200 × 5 = 1000 characters, far more than one line holds.
    CDlgMsg longBox(nullptr, text, "Caption", wxOK);
    EXPECT_EQ(longBox.GetSize().GetWidth(), shortBox.GetSize().GetWidth());
    // The margin of 50 pixels keeps a small difference in height from passing as wrapped text.
    EXPECT_GT(longBox.GetSize().GetHeight(), shortBox.GetSize().GetHeight() + 50);
}
