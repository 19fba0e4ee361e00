#pragma once

#include <gtest/gtest.h>
#include <wx/event.h>
#include <wx/radiobut.h>
#include <wx/window.h>

namespace Sorvel::Test {

// A click on the button or radio button of the id inside the window, as the control sends
// it: a radio button is set first. The event goes up to the dialog as a user's click does.
inline void ClickControl(wxWindow& within, int id)
{
    wxWindow* control = within.FindWindow(id);
    ASSERT_NE(control, nullptr) << "no control " << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    if (auto* radio = dynamic_cast<wxRadioButton*>(control)) {
        radio->SetValue(true);
        event.SetEventType(wxEVT_RADIOBUTTON);
    }
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
}

} // namespace Sorvel::Test
