/*
 * Loads the preferences and bundle upload dialogs from the XRC resources into plain wxDialog
 * objects and checks title, extra style and named controls, taking a picture of both. A second
 * load of the preferences checks the starting state of its size slider and of one text. The
 * resources must already be in the global wxXmlResource when the test runs, since nothing here
 * loads them.
 */
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include "tests/support/windowtest.h"

namespace {

// The dialogs of the resource load into a dialog object and have every control their code
// looks up by name.
TEST(ResourceDialogs, LoadWithEveryNamedControl)
{
    struct SDialog {
        const char* name;
        const char* title;
        std::vector<const char*> controls;
    } dialogs[] = {
        {"ID_DIALOG_PREFS",
         "Preferences",
         {"ID_TEXT_FILE_CACHE_HEADER", "ID_TEXT_NOT_SUPPORTED", "ID_TEXT_LOCATION", "ID_TEXT_SIZE_CURRENT",
          "ID_TEXT_SIZE_MAX", "ID_BUTTON_OK", "ID_BUTTON_CANCEL", "ID_BUTTON_LOCATION", "ID_BUTTON_DEFAULT",
          "ID_BUTTON_CLEAR_CACHE", "ID_BUTTON_RESCAN_CACHE", "ID_SLIDER_SIZE_MAX", "ID_CHECKBOX_CACHE_ENABLE"}},
        {"ID_DIALOG_BUNDLE_UPLOAD",
         "Program Bundle Upload",
         {"ID_TEXT_TITLE", "ID_TEXT_HEADER", "ID_STATIC_BITMAP", "ID_BUTTON_UPLOAD", "ID_BUTTON_CANCEL",
          "ID_COMBOBOX_SOURCE", "ID_RADIOBUTTON_SELECTION", "ID_RADIOBUTTON_BANK"}},
    };
    for (const SDialog& expected : dialogs) {
        wxDialog dialog;
        ASSERT_TRUE(wxXmlResource::Get()->LoadDialog(&dialog, nullptr, expected.name)) << expected.name;
        EXPECT_EQ(dialog.GetTitle(), expected.title);
        // This style keeps command events of the controls from travelling on to the dialog's
        // parent.
        EXPECT_TRUE(dialog.GetExtraStyle() & wxWS_EX_BLOCK_EVENTS) << expected.name;
        // XRCID hands out an id even for a name no resource uses, so a missing or renamed control
        // shows up as a null window here.
        for (const char* control : expected.controls)
            EXPECT_NE(dialog.FindWindow(XRCID(control)), nullptr) << expected.name << " " << control;
        EXPECT_FALSE(Sorvel::Test::SaveScreenshot(&dialog, wxString(expected.name).Lower()).empty());
        dialog.Hide();
    }
    wxDialog prefs;
    wxXmlResource::Get()->LoadDialog(&prefs, nullptr, "ID_DIALOG_PREFS");
    auto* slider = XRCCTRL(prefs, "ID_SLIDER_SIZE_MAX", wxSlider);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetMin(), 2);
    EXPECT_EQ(slider->GetMax(), 200);
    EXPECT_EQ(slider->GetValue(), 100);
    // The text is part of the dialog but starts hidden, so code that needs it has to show it.
    EXPECT_FALSE(XRCCTRL(prefs, "ID_TEXT_NOT_SUPPORTED", wxStaticText)->IsShown());
}

} // namespace
