#pragma once

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

namespace Sorvel::Test {

// A message box the code under test must show, with this text and caption, answered with
// the given button. Used inside wxTEST_DIALOG.
class CExpectMessage : public wxExpectModal<wxMessageDialog> {
public:
    CExpectMessage(const wxString& message, const wxString& caption, int answer = wxID_OK)
        : wxExpectModal<wxMessageDialog>(answer), m_message(message), m_caption(caption)
    {
        Describe("message box \"" + message + "\"");
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage(), m_message);
        EXPECT_EQ(dialog->GetCaption(), m_caption);
        if (m_noDefault) {
            EXPECT_NE(dialog->GetMessageDialogStyle() & wxNO_DEFAULT, 0) << "Enter answers Yes: " << m_message;
        }
        return wxExpectModal<wxMessageDialog>::OnInvoked(dialog);
    }

    // Set by questions that delete or replace: No must be the default button.
    bool m_noDefault = false;

private:
    wxString m_message;
    wxString m_caption;
};

// A question that deletes or replaces: as CExpectMessage, and No is its default button, so
// that Enter pressed out of habit loses nothing.
class CExpectSafeQuestion : public CExpectMessage {
public:
    CExpectSafeQuestion(const wxString& message, const wxString& caption, int answer)
        : CExpectMessage(message, caption, answer)
    {
        m_noDefault = true;
    }
};

// A message box whose text starts with the given words (for texts that carry a reason).
class CExpectMessageStarting : public wxExpectModal<wxMessageDialog> {
public:
    CExpectMessageStarting(const wxString& start, const wxString& caption, int answer = wxID_OK)
        : wxExpectModal<wxMessageDialog>(answer), m_start(start), m_caption(caption)
    {
        Describe("message box starting \"" + start + "\"");
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_TRUE(dialog->GetMessage().StartsWith(m_start)) << dialog->GetMessage();
        EXPECT_EQ(dialog->GetCaption(), m_caption);
        return wxExpectModal<wxMessageDialog>::OnInvoked(dialog);
    }

private:
    wxString m_start;
    wxString m_caption;
};

} // namespace Sorvel::Test
