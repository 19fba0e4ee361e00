#pragma once

#include "orsk/widget/buttonbase.h"

namespace Orsk::Widget {

// A drawn push button: an outlined rounded body with its label centred. The label is also
// the text a screen reader announces, unless a subclass builds a longer one.
class CButton : public CButtonBase {
public:
    CButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& position = wxDefaultPosition,
            const wxSize& size = wxDefaultSize, long style = 0);

    wxString GetLabel() const override { return m_label; }
    // The drawn label and the announced text.
    void SetLabel(const wxString& label) override;

    // The pixel height of the bold font of check boxes and tabs: 12 scaled for the display,
    // and scaled once more (27 at 150 %).
    static int BoldFontPixelHeight();

protected:
    void DrawButton(wxDC& dc, int width, int height, const SColourSet& colours) override;
    static wxFont MakeBoldFont();
    // Check boxes and inactive tabs: translucent black on the parent's background.
    void ApplyTranslucentColours();

    const wxString& GetDrawnLabel() const { return m_label; }

private:
    wxString m_label;
};

} // namespace Orsk::Widget
