// The Help menu's information boxes of the main window, with no instrument connected.
#include <gtest/gtest.h>

#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/xrc/xmlres.h>

#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/protocolmanager/portmanager.h"
#include "sim/virtualusbbackend.h"
#include "src/frmmain.h"
#include "src/protocolsession.h"
#include "tests/src/windowtestapp.h"

namespace {

// A message box whose caption is given and whose text holds every one of the parts.
class CExpectBox : public wxExpectModalBase<wxMessageDialog, CExpectBox> {
public:
    CExpectBox(const wxString& caption, std::vector<wxString> parts) : m_caption(caption), m_parts(std::move(parts)) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetCaption(), m_caption);
        EXPECT_EQ(dialog->GetMessageDialogStyle() & wxICON_MASK, wxICON_INFORMATION);
        for (const wxString& part : m_parts)
            EXPECT_NE(dialog->GetMessage().Find(part), wxNOT_FOUND) << part << " in " << dialog->GetMessage();
        return wxID_OK;
    }

private:
    wxString m_caption;
    std::vector<wxString> m_parts;
};

} // namespace

// The About box names the models the session serves, with nothing plugged in.
TEST(HelpBoxes, AboutAndOpenSourceComponents)
{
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
    wxTEST_DIALOG(frame->ProcessWindowEvent(about),
                  CExpectBox("About Sorvel", {"Sorvel v9.14", "[Linux].", "Sound Library version:",
                                              "Supported Products (OS Versions):\n\nProduct\t\t\tMininum\n ",
                                              " v"}));
    wxCommandEvent components(wxEVT_MENU, XRCID("ID_OPEN_SOURCE_COMPONENTS"));
    wxTEST_DIALOG(frame->ProcessWindowEvent(components),
                  CExpectBox("Open Source Components", {"*** libcurl ***", "*** wxWidgets ***"}));
    frame->Destroy();
    wxTheApp->ProcessIdle();
    Orsk::SoundLibrary::CSoundLibrary::DestroyInstance();
    SetInstrumentSessionMaker({});
}
