/*
 * Shows the two information boxes of the Help menu, each modal over the command window. For About,
 * the handler gathers details from the application, the library and the session into one record,
 * from which the message is then made.
 */
#include "src/commands/helpcommands.h"

#include <wx/msgdlg.h>

#include "orsk/application/application.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "src/commandline/programversion.h"
#include "src/instrumentsession.h"
#include "src/noticedialog.h"
#include "src/shelllogic/abouttext.h"

CHelpCommands::CHelpCommands(ICommandHost& host) : CWindowCommand(host)
{
    // About has a wxWidgets stock id and is bound by that number; the other item is bound by name.
    BindStockMenu(wxID_ABOUT, &CHelpCommands::OnAbout);
    BindMenu("ID_OPEN_SOURCE_COMPONENTS", &CHelpCommands::OnOpenSourceComponents);
}

void CHelpCommands::OnAbout(wxCommandEvent&)
{
    // A missing application, library or session leaves its field at the default, and the box is
    // shown all the same.
    SAboutInfo about;
    if (const Orsk::CApplication* application = Orsk::CApplication::Get())
        about.versionString = application->GetVersionString();
    about.buildYear = ProgramBuildYear();
    if (const auto* library = Orsk::SoundLibrary::CSoundLibrary::GetInstance())
        about.listVersion = library->GetCatalogue().GetListDateTime();
    if (const IInstrumentSession* session = Host().GetSession())
        about.supportedProducts = session->GetSupportedProductsText();
    wxMessageDialog box(&Host().GetCommandWindow(), MakeAboutMessage(about), MakeAboutCaption(),
                        wxOK | wxICON_INFORMATION);
    box.ShowModal();
}

void CHelpCommands::OnOpenSourceComponents(wxCommandEvent&)
{
    CNoticeDialog box(&Host().GetCommandWindow(), "Open Source Components", MakeOpenSourceNotice());
    box.ShowModal();
}
