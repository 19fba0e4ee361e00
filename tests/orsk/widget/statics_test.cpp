// The static text's weight switch, its creation by class name, and the picture that stays
// light whatever the system's colours.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>

#include "orsk/widget/lightanddarkbitmap.h"
#include "orsk/widget/statictext.h"
#include "tests/support/eventpump.h"

using namespace Orsk::Widget;

TEST(Statics, AStaticTextSwitchesItsWeight)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Texts");
    auto* text = new CStaticText(frame, wxID_ANY, "Size");
    for (bool bold : {true, true, false, false, true}) {
        text->SetBold(bold);
        EXPECT_EQ(text->GetFont().GetWeight(), bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    }
    // The window resource makes it by its class name.
    wxObject* made = wxCreateDynamicObject("CStaticText");
    EXPECT_NE(dynamic_cast<CStaticText*>(made), nullptr);
    delete made;
    frame->Destroy();
    Sorvel::Test::Drain();
}

TEST(Statics, ThePictureStaysLight)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Pictures");
    wxImage light(8, 8), dark(8, 8);
    light.SetRGB(wxRect(0, 0, 8, 8), 250, 250, 250);
    dark.SetRGB(wxRect(0, 0, 8, 8), 10, 10, 10);
    auto* picture = new CLightAndDarkBitmap(frame, wxBitmap(light), wxBitmap(dark));
    wxSysColourChangedEvent changed;
    picture->ProcessWindowEvent(changed);
    EXPECT_EQ(picture->GetBitmap().ConvertToImage().GetRed(4, 4), 250);
    EXPECT_EQ(picture->GetDark().GetBitmap(wxSize(8, 8)).ConvertToImage().GetRed(4, 4), 10);
    frame->Destroy();
    Sorvel::Test::Drain();
}
