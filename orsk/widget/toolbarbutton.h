#pragma once

#include <array>
#include <string>

#include <wx/bmpbndl.h>

#include "orsk/widget/button.h"
#include "orsk/widget/logic/toolbarlook.h"

namespace Orsk::Widget {

// A button of the main window's toolbar: a 32-pixel picture above a short caption, on the
// toolbar's own colour. The buttons that switch a view on and off show the active picture
// while toggled.
class CToolBarButton : public CButton {
public:
    // The pictures are SVG texts in the order active, normal, hover, disabled.
    CToolBarButton(wxWindow* parent, wxWindowID id, const wxString& caption, const wxString& label,
                   const std::array<std::string, 4>& pictures);

    void SetToggled(bool toggled);
    bool IsToggled() const { return m_toggled; }
    const wxString& GetCaption() const { return m_caption; }
    EToolBarPicture GetPicture() const { return ChooseToolBarPicture(GetDrawState(), m_toggled); }

protected:
    void DrawButton(wxDC& dc, int width, int height, const SColourSet& colours) override;

private:
    bool m_toggled = false;
    wxString m_caption;
    // The pictures' texts, each read the first time the button shows it: most buttons never
    // show their active or hover picture, and reading all four took a seventh of the bar's start.
    std::array<std::string, 4> m_pictures;
    std::array<wxBitmapBundle, 4> m_bitmaps;
    wxSize m_textSize;
    wxSize m_iconSize;
    wxSize m_size;
};

} // namespace Orsk::Widget
