// The Help menu's information boxes of the main window.
#include <wx/msgdlg.h>

#include "orsk/application/application.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "src/shelllogic/abouttext.h"
#include "src/frmmain.h"
#include "src/noticedialog.h"

// Gathers what is known at the moment of the call into a plain structure, from which the About
// text is made; a source that is null leaves its field at the default, so the box opens even
// without a library or a manager.
void CFrmMain::OnAbout(wxCommandEvent&)
{
    SAboutInfo about;
    if (const Orsk::CApplication* application = Orsk::CApplication::Get())
        about.versionString = application->GetVersionString();
    // The compiler sets this when it compiles this source, so a build that recompiles only other
    // sources keeps the older date.
    about.buildDate = __DATE__;
    if (const auto* library = Orsk::SoundLibrary::CSoundLibrary::GetInstance())
        about.listVersion = library->GetListDateTime();
    if (m_manager)
        about.supportedProducts = m_manager->GetSupportedProductsText();
    wxMessageDialog box(this, MakeAboutMessage(about), MakeAboutCaption(), wxOK | wxICON_INFORMATION);
    box.ShowModal();
}

void CFrmMain::OnOpenSourceComponents(wxCommandEvent&)
{
    CNoticeDialog box(this, "Open Source Components", MakeOpenSourceNotice());
    box.ShowModal();
}
