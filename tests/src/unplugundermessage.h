#pragma once

#include <functional>
#include <utility>

#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "tests/support/recordedmessage.h"

namespace Sorvel::Test {

// A message box answered (OK unless told otherwise) only after the user pulled the cable
// while it was up; what it said is kept in the record.
class CUnplugUnderMessage : public wxExpectModal<wxMessageDialog> {
public:
    CUnplugUnderMessage(SMessageRecord& record, std::function<void()> unplug, int answer = wxID_OK)
        : wxExpectModal<wxMessageDialog>(answer), m_record(record), m_unplug(std::move(unplug))
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        m_record.shown = true;
        m_record.message = dialog->GetMessage();
        m_record.caption = dialog->GetCaption();
        m_unplug();
        return wxExpectModal<wxMessageDialog>::OnInvoked(dialog);
    }

private:
    SMessageRecord& m_record;
    std::function<void()> m_unplug;
};

} // namespace Sorvel::Test
