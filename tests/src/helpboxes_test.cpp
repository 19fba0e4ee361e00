// The Help menu's information boxes of the main window, with no instrument connected.
#include <gtest/gtest.h>

#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/testing.h>
#include <wx/xrc/xmlres.h>

#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/protocolmanager/portmanager/portmanager.h"
#include "sim/virtualusbbackend.h"
#include "src/commandline/programversion.h"
#include "src/frmmain.h"
#include "src/noticedialog.h"
#include "src/session/protocolsession.h"
#include "tests/src/windowtestapp.h"
#include "tests/support/windowtest.h"

namespace {

// A message box whose caption is given and whose text holds every one of the parts.
class CExpectBox : public wxExpectModalBase<wxMessageDialog, CExpectBox> {
public:
    CExpectBox(const wxString& caption, std::vector<wxString> parts) : m_caption(caption), m_parts(std::move(parts)) {}

protected:
    // Runs from inside ShowModal, before the box would appear. The EXPECT checks don't stop the
    // function, so a mismatch still reaches the return and the box is answered.
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetCaption(), m_caption);
        // The mask keeps just the icon bits, so button flags such as wxOK in the style don't
        // affect the comparison.
        EXPECT_EQ(dialog->GetMessageDialogStyle() & wxICON_MASK, wxICON_INFORMATION);
        // Each part is looked up on its own in the whole message, so the order of the parts is not
        // checked.
        for (const wxString& part : m_parts)
            EXPECT_NE(dialog->GetMessage().Find(part), wxNOT_FOUND) << part << " in " << dialog->GetMessage();
        // Becomes the result of ShowModal, so the caller goes on as if OK had been clicked and the
        // test never blocks.
        return wxID_OK;
    }

private:
    wxString m_caption;
    std::vector<wxString> m_parts;
};

// The notices of the libraries, whole, in a box whose OK button a screen 1000 pixels high
// shows: the text scrolls inside it.
class CExpectNotice : public wxExpectModalBase<CNoticeDialog, CExpectNotice> {
protected:
    int OnInvoked(CNoticeDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetTitle(), "Open Source Components");
        EXPECT_EQ(dialog->GetHeading(),
                  "Sorvel is using open source components that come with the following licenses:");
        const wxString text = dialog->GetTextCtrl()->GetValue();
        for (const char* part : {"*** libcurl ***", "*** wxWidgets ***", "COPYRIGHT AND PERMISSION NOTICE"})
            EXPECT_NE(text.Find(part), wxNOT_FOUND) << part;
        // Leaves 100 of the 1000 pixels for whatever else the desktop shows.
        EXPECT_LT(dialog->GetSize().y, 900);
        const wxWindow* ok = dialog->FindWindow(wxID_OK);
        EXPECT_NE(ok, nullptr);
        // EXPECT_NE records a failure but carries on, so a missing button must not be dereferenced
        // here.
        if (ok) {
            // GetRect is relative to the button's parent, so this comparison holds while the
            // button is a direct child of the dialog.
            EXPECT_TRUE(dialog->GetClientRect().Contains(ok->GetRect())) << "the OK button lies inside the box";
        }
        EXPECT_FALSE(Sorvel::Test::SaveScreenshot(dialog, "open-source-components").empty());
        return wxID_OK;
    }
};

} // namespace

// The About box names the models the session serves, with nothing plugged in.
TEST(HelpBoxes, AboutAndOpenSourceComponents)
{
    // Set before the main window exists, so that a session it opens gets a port manager on a
    // virtual USB bus rather than the real one.
    SetInstrumentSessionMaker(MakeProtocolSessionMaker(
        [](Orsk::ProtocolManager::IPortManager* owner, const Orsk::USB::SUSBDeviceFilter& filter) {
            return std::make_unique<Orsk::ProtocolManager::CPortManager>(owner, filter,
                                                                         std::make_unique<Sim::CVirtualUSBBackend>());
        }));
    CFrmMain* frame = Sorvel::Test::ShellApp().CreateMainWindow({});
    wxPoint pos;
    wxSize size;
    Sorvel::Test::ShellApp().RestoreWindowRect(pos, size);
    frame->StartUp(size, pos);
    wxCommandEvent about(wxEVT_MENU, wxID_ABOUT);
    // ProcessWindowEvent handles the command synchronously, so the box opens and is answered
    // within the macro, which fails the test if no box comes up.
    wxTEST_DIALOG(frame->ProcessWindowEvent(about),
                  CExpectBox("About Sorvel", {"Sorvel " + ProgramVersion() + " [Linux].", "Sound Library version:",
                                              "Supported Products (OS Versions):\n\nProduct\t\t\tMinimum\n ",
                                              " v"}));
    wxCommandEvent components(wxEVT_MENU, XRCID("ID_OPEN_SOURCE_COMPONENTS"));
    wxTEST_DIALOG(frame->ProcessWindowEvent(components), CExpectNotice());
    // Destroy only schedules a top-level window for deletion; the idle pass below deletes it,
    // before the sound library and the session maker are taken away.
    frame->Destroy();
    wxTheApp->ProcessIdle();
    Orsk::SoundLibrary::CSoundLibrary::DestroyInstance();
    // The maker outlives this test, so it is emptied for the tests that follow in the same
    // process.
    SetInstrumentSessionMaker({});
}
