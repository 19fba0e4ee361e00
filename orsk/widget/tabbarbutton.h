#pragma once

#include "orsk/widget/button.h"

namespace Orsk::Widget {

// A tab of a drawn tab bar: filled with the accent colour while active. The sub-label
// (such as "partition") only lengthens the announced text.
class CTabBarButton : public CButton {
public:
    CTabBarButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& position = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);

    // An unchanged value changes nothing.
    void SetActive(bool active);
    bool IsActive() const { return m_active; }
    void SetSubLabel(const wxString& subLabel);

protected:
    void ApplyColours() override;

private:
    void UpdateAccessibleText();

    bool m_active = false;
    wxString m_subLabel;
};

} // namespace Orsk::Widget
