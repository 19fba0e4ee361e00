#include "orsk/application/application.h"

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/snglinst.h>
#include <wx/stdpaths.h>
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

SBuildInfo SBuildInfo::Parse(const wxString& text)
{
    SBuildInfo info;
    long number = 0;
    if (text.Contains(",")) {
        info.tag = text.BeforeLast(',');
        text.AfterLast(',').ToLong(&number);
        info.tagNumber = static_cast<int>(number);
    } else if (!text.empty()) {
        text.ToLong(&number);
        info.build = static_cast<int>(number);
    }
    return info;
}

wxString FormatVersionString(const wxString& name, int version, const SBuildInfo& build)
{
    const wxString tag = build.tag.empty() ? wxString() : build.tag + "_";
    const int number = build.tag.empty() ? build.build : build.tagNumber;
    return wxString::Format("%s v%.02f build %s%d", name, version / 100.0, tag, number);
}

CApplication::CApplication(const wxString& name, int version, const wxString& buildText)
    : m_name(name), m_version(version), m_build(SBuildInfo::Parse(buildText)), m_displays(SystemDisplays())
{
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
        const wxString folder = FileSystem::GetStandardPaths().GetUserConfigDir() + "/" + m_name;
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        m_config = new wxFileConfig(m_name, GetVendorName(), folder + "/" + m_name + ".conf", wxEmptyString,
                                    wxCONFIG_USE_LOCAL_FILE);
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

wxString CApplication::GetVersionString() const { return FormatVersionString(m_name, m_version, m_build); }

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
