#include "orsk/application/application.h"

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/image.h>
#include <wx/snglinst.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "orsk/appexit/appexit.h"
#include "orsk/filesystem/filesystem.h"

namespace Orsk {

namespace {

CApplication* g_instance = nullptr;

template <class THandler>
void AddImageHandler(wxBitmapType type)
{
    if (!wxImage::FindHandler(type))
        wxImage::AddHandler(new THandler);
}

} // namespace

CApplication::CApplication(const wxString& name, int version, const wxString& buildText)
    : m_name(name), m_version(version), m_displays(SystemDisplays())
{
    if (buildText.Contains(",")) {
        m_buildTag = buildText.BeforeLast(',');
        long number = 0;
        buildText.AfterLast(',').ToLong(&number);
        m_buildTagNumber = static_cast<int>(number);
    } else if (!buildText.empty()) {
        long number = 0;
        buildText.ToLong(&number);
        m_build = static_cast<int>(number);
    }
    g_instance = this;
}

CApplication::~CApplication()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CApplication* CApplication::Get() { return g_instance; }

bool CApplication::OnInit()
{
    m_limits = SWindowLimits{};
    SetVendorName("Morvane");
    SetAppName(m_name);
    m_config = wxConfigBase::Get(false);
    if (!m_config) {
        // The settings file follows the XDG layout: $XDG_CONFIG_HOME/Sorvel/Sorvel.conf.
        FileSystem::GetStandardPaths();
        m_config = new wxFileConfig(m_name, GetVendorName(), wxEmptyString, wxEmptyString,
                                    wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_SUBDIR);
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
    CAppExit::RunAll();
    CAppExit::Clear();
    if (m_config) {
        if (wxConfigBase::Get(false) == m_config)
            wxConfigBase::Set(nullptr);
        delete m_config;
        m_config = nullptr;
    }
    m_instanceChecker.reset();
    return wxApp::OnExit();
}

wxString CApplication::GetVersionString() const
{
    const wxString tag = m_buildTag.empty() ? wxString() : m_buildTag + "_";
    const int number = m_buildTag.empty() ? m_build : m_buildTagNumber;
    return wxString::Format("%s v%.02f build %s%d", m_name, m_version / 100.0, tag, number);
}

bool CApplication::IsAnotherInstanceRunning()
{
    m_instanceChecker = std::make_unique<wxSingleInstanceChecker>();
    if (!m_instanceChecker->Create(m_name + "-" + wxGetUserId()))
        return false;
    return m_instanceChecker->IsAnotherRunning();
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
