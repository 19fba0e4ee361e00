#pragma once

#include "orsk/widget/button.h"

namespace Orsk::Widget {

// A drawn check box followed by its label. A click toggles it first, so its event carries
// the new state; SetChecked changes the state without an event.
class CCheckboxButton : public CButton {
public:
    CCheckboxButton(wxWindow* parent, wxWindowID id, const wxString& label);

    void SetChecked(bool checked);
    bool IsChecked() const { return GetToggleState(); }

protected:
    void ApplyColours() override { ApplyTranslucentColours(); }
    void DrawButton(wxDC& dc, int width, int height, const SColourSet& colours) override;
    bool AcceptClick() override;

private:
    void UpdateAccessibleText();
};

} // namespace Orsk::Widget
