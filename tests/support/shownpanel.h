#pragma once

#include <gtest/gtest.h>
#include <wx/colour.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

#include "tests/support/eventpump.h"

namespace Sorvel::Test {

// A shown frame with a white panel to put a control on.
class CShownPanel : public testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "Views", wxDefaultPosition, wxSize(500, 400));
        m_panel = new wxPanel(m_frame);
        m_panel->SetBackgroundColour(*wxWHITE);
        m_frame->Show();
    }
    void TearDown() override
    {
        m_frame->Destroy();
        Drain();
    }
    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
};

// The colour of a bitmap's pixel.
inline wxColour PixelAt(const wxBitmap& bitmap, int x, int y)
{
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

} // namespace Sorvel::Test
