#pragma once

#include <wx/msgdlg.h>
#include <wx/testing.h>

namespace Sorvel::Test {

// What a message box said, for a test that waits for the box while something else goes on
// (an unplug, a transfer) and checks its words afterwards.
struct SMessageRecord {
    bool shown = false;
    wxString message;
    wxString caption;
};

// A message box the code under test shows at some point, answered with OK; what it said is
// kept in the record. Used inside wxTEST_DIALOG.
class CRecordedMessage : public wxExpectModal<wxMessageDialog> {
public:
    explicit CRecordedMessage(SMessageRecord& record) : wxExpectModal<wxMessageDialog>(wxID_OK), m_record(record) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        m_record.shown = true;
        m_record.message = dialog->GetMessage();
        m_record.caption = dialog->GetCaption();
        return wxExpectModal<wxMessageDialog>::OnInvoked(dialog);
    }

private:
    SMessageRecord& m_record;
};

} // namespace Sorvel::Test
