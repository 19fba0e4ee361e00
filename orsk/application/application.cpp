/*
 * Carries a program from start to exit around one application object. OnInit adopts a settings
 * store already set globally or makes its own and installs it, then readies the image and resource
 * handlers. OnExit takes things down in the opposite sense: hooks, settings, instance lock. The
 * window rectangle methods pass the stored limits and display lookup to the free functions of the
 * same name, and the two that read or write settings need OnInit to have run first.
 */
#include "orsk/application/application.h"

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "orsk/appexit/appexit.h"
#include "orsk/application/settingsfile.h"
#include "orsk/filesystem/filesystem.h"

namespace Orsk {

namespace {

CApplication* g_instance = nullptr;

template <class THandler>
void AddImageHandler(wxBitmapType type)
{
    // The toolkit takes ownership of added handlers, so one is created only when none serves this
    // type yet.
    if (!wxImage::FindHandler(type))
        wxImage::AddHandler(new THandler);
}

// The single-instance lock lies beside what it guards, in the program's data folder (the
// file cache, the journals of temporaries, the virtual instrument's store), so that every
// start on that folder sees it whatever its environment, and a home folder shared by two
// machines is guarded on both; never in the home folder itself, where the user would see it.
wxString LockFolder()
{
    const wxString data = FileSystem::GetUserDataDir();
    wxFileName::Mkdir(data, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return data;
}

} // namespace

SVersion SVersion::Parse(const wxString& text)
{
    SVersion version;
    version.text = text;
    // Each pass takes the text before the first dot and keeps the rest. "1.2" gives 1, then 2,
    // then an empty string, which does not convert and leaves the patch 0. The whole part must be
    // a number: "3-beta" also counts as 0.
    int* parts[] = {&version.major, &version.minor, &version.patch};
    wxString rest = text;
    for (int* part : parts) {
        long number = 0;
        if (rest.BeforeFirst('.').ToLong(&number) && number >= 0)
            *part = static_cast<int>(number);
        rest = rest.AfterFirst('.');
    }
    return version;
}

CApplication::CApplication(const wxString& name, const wxString& version)
    : m_name(name), m_version(SVersion::Parse(version)), m_displays(SystemDisplays())
{
    g_instance = this;
}

CApplication::~CApplication()
{
    // A later instance may have taken the pointer over; only the current one clears it.
    if (g_instance == this)
        g_instance = nullptr;
}

CApplication* CApplication::Get() { return g_instance; }

bool CApplication::OnInit()
{
    m_limits = SWindowLimits{};
    SetVendorName("Morvane");
    SetAppName(m_name);
    // With false the toolkit returns the store already set, if any, and does not create a default
    // one.
    m_config = wxConfigBase::Get(false);
    if (!m_config) {
        // The settings file follows the XDG layout: $XDG_CONFIG_HOME/Sorvel/Sorvel.conf.
        const wxString folder = FileSystem::GetStandardPaths().GetUserConfigDir() + "/" + m_name;
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        m_config = new CSettingsFile(m_name, GetVendorName(), folder + "/" + m_name + ".conf");
        wxConfigBase::Set(m_config);
    }
    AddImageHandler<wxXPMHandler>(wxBITMAP_TYPE_XPM);
    AddImageHandler<wxPNGHandler>(wxBITMAP_TYPE_PNG);
    AddImageHandler<wxJPEGHandler>(wxBITMAP_TYPE_JPEG);
    AddImageHandler<wxGIFHandler>(wxBITMAP_TYPE_GIF);
    wxXmlResource::Get()->InitAllHandlers();
    return true;
}

int CApplication::OnExit()
{
    // Hooks run while the settings store still exists, so they can write to it; deleting the store
    // below saves those changes.
    CAppExit::RunAll();
    CAppExit::Clear();
    if (m_config) {
        // The global pointer is cleared before the delete, so that no later wxConfigBase::Get
        // hands out a destroyed store.
        if (wxConfigBase::Get(false) == m_config)
            wxConfigBase::Set(nullptr);
        delete m_config;
        m_config = nullptr;
    }
    // Released after the settings are saved, so a new start cannot take the lock while this run
    // still writes them.
    m_instanceLock.reset();
    return wxApp::OnExit();
}

wxString CApplication::GetVersionString() const { return m_name + " " + m_version.text; }

CInstanceLock::EResult CApplication::TakeInstanceLock()
{
    if (!m_instanceLock)
        m_instanceLock = std::make_unique<CInstanceLock>();
    // The user's login name is part of the file name, so different users sharing a data folder
    // take separate locks.
    return m_instanceLock->Take(LockFolder() + "/" + m_name + "-" + wxGetUserId());
}

wxString CApplication::GetInstanceLockRefusal() const
{
    return wxString::Format("%s cannot start on its data folder \"%s\": the lock that keeps a second start "
                            "of %s away from it cannot be taken (%s).",
                            m_name, FileSystem::GetUserDataDir(), m_name,
                            m_instanceLock ? m_instanceLock->GetFailure() : wxString());
}

void CApplication::RestoreWindowRect(wxPoint& pos, wxSize& size, bool* maximized)
{
    Orsk::RestoreWindowRect(*m_config, m_limits, m_displays, pos, size, maximized);
}

void CApplication::SaveWindowRect(const wxPoint& pos, const wxSize& size, bool maximized)
{
    Orsk::SaveWindowRect(*m_config, m_limits, m_displays, pos, size, maximized);
}

void CApplication::FitToDisplay(const wxPoint& pos, wxSize& size) { Orsk::FitToDisplay(m_limits, m_displays, pos, size); }

void CApplication::RaiseWindow(wxWindow* window)
{
    if (window)
        window->Raise();
}

} // namespace Orsk
