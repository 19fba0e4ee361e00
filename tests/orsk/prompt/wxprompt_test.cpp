// The desktop's message boxes behind the prompt, under a virtual X server: what the user's
// button answers, with the toolkit's labels and with the caller's.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "orsk/prompt/wxprompt.h"
#include "tests/support/windowtest.h"

using namespace Orsk::Prompt;

namespace {

// A message box answered with a button, whose Yes and No labels must be those given.
class CExpectLabels : public wxExpectModal<wxMessageDialog> {
public:
    CExpectLabels(int answer, const wxString& yes, const wxString& no)
        : wxExpectModal<wxMessageDialog>(answer), m_yes(yes), m_no(no)
    {
        Describe("message box with the buttons \"" + yes + "\" and \"" + no + "\"");
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetYesLabel(), m_yes);
        EXPECT_EQ(dialog->GetNoLabel(), m_no);
        return wxExpectModal<wxMessageDialog>::OnInvoked(dialog);
    }

private:
    wxString m_yes;
    wxString m_no;
};

} // namespace

namespace Sorvel::Test {
wxApp* MakeWindowTestApp() { return new wxApp; }
}

TEST(WxPrompt, LabelledButtonsAnswerAsTheirKinds)
{
    CWxPrompt prompt;
    SMessage message;
    message.text = "Done!";
    message.caption = "Program Converter";
    message.buttons = BUTTONS_YES_NO_CANCEL;
    message.yesLabel = "View Log";
    message.noLabel = "Ok";
    struct SCase {
        int button;
        EAnswer answer;
    } cases[] = {{wxID_YES, ANSWER_YES}, {wxID_NO, ANSWER_NO}, {wxID_CANCEL, ANSWER_CANCEL}};
    for (const SCase& c : cases) {
        EAnswer answer = ANSWER_OK;
        wxTEST_DIALOG(answer = prompt.ShowMessage(message), CExpectLabels(c.button, "View Log", "Ok"));
        EXPECT_EQ(answer, c.answer) << c.button;
    }

}
