#pragma once

#include <array>

#include <wx/bmpbndl.h>

#include "orsk/widget/button.h"

namespace Orsk::SoundLibrary::View {

// A tall drawn button of the sound-library panel: a picture above two centred lines, on the
// parent's background. The picture and the text colour follow the state: normal, highlighted
// while hovered or pressed, grey while disabled.
class CSoundLibraryButton : public Widget::CButton {
public:
    // The four pictures: normal, highlighted, disabled, and a fourth that nothing draws.
    CSoundLibraryButton(wxWindow* parent, wxWindowID id, const wxString& title, const wxString& subtitle,
                        const std::array<wxBitmapBundle, 4>& icons);

    const wxString& GetTitle() const { return m_title; }
    const wxString& GetSubtitle() const { return m_subtitle; }

protected:
    void DrawButton(wxDC& dc, int width, int height, const Widget::SColourSet& colours) override;

private:
    wxString m_title;
    wxString m_subtitle;
    std::array<wxBitmapBundle, 4> m_icons;
    wxSize m_titleSize;
    wxSize m_subtitleSize;
    wxSize m_iconSize;
    wxSize m_size;
};

} // namespace Orsk::SoundLibrary::View
