#pragma once

#include <memory>

#include <wx/app.h>
#include <wx/string.h>

#include "orsk/application/windowrect.h"

class wxConfigBase;
class wxSingleInstanceChecker;
class wxWindow;

namespace Orsk {

// A program's build: a number ("1418"), or a tag and its number ("beta,7": the text before
// the last comma and the number after it). An empty text gives 0 and no tag.
struct SBuildInfo {
    int build = 0;
    wxString tag;
    int tagNumber = 0;

    static SBuildInfo Parse(const wxString& text);
};

// "Sorvel v9.14 build 1418", or with a tag "Sorvel v9.14 build beta_7"; version is times 100.
wxString FormatVersionString(const wxString& name, int version, const SBuildInfo& build);

// What every program of the framework needs of its application object: its name, version
// and build, the settings store, the single-instance guard, the main window's rectangle and
// the exit hooks.
class CApplication : public wxApp {
public:
    // buildText: a build number ("1418"), or a tag and its number ("beta,7"), or empty.
    CApplication(const wxString& name, int version, const wxString& buildText);
    ~CApplication() override;

    // The process-wide instance (the last one constructed).
    static CApplication* Get();

    // Sizes and vendor and application names, the settings store, the image handlers and the
    // resource handlers. Always true.
    bool OnInit() override;
    // Runs the exit hooks, then lets go of the settings store and the single-instance name.
    int OnExit() override;

    wxString GetName() const { return m_name; }
    int GetVersion() const { return m_version; }
    int GetBuild() const { return m_build.build; }
    // "Sorvel v9.14 build 1418", or with a tag "Sorvel v9.14 build beta_7".
    wxString GetVersionString() const;
    wxConfigBase* GetConfig() const { return m_config; }

    void SetDefaultPosition(const wxPoint& pos) { m_limits.defaultPosition = pos; }
    void SetDefaultSize(const wxSize& size) { m_limits.defaultSize = size; }
    const SWindowLimits& GetWindowLimits() const { return m_limits; }
    // Where the displays are; the system's unless a test gives others.
    void SetDisplayLookup(CDisplayLookup displays) { m_displays = std::move(displays); }

    // Whether the program already runs for this user. Takes the single-instance name, which
    // is held until exit. A checker that cannot be set up never blocks a start.
    bool IsAnotherInstanceRunning();

    void RestoreWindowRect(wxPoint& pos, wxSize& size, bool* maximized = nullptr);
    void SaveWindowRect(const wxPoint& pos, const wxSize& size, bool maximized);
    void FitToDisplay(const wxPoint& pos, wxSize& size);

    // Brings the window to the foreground.
    static void RaiseWindow(wxWindow* window);

private:
    wxString m_name;
    int m_version = 0;
    SBuildInfo m_build;
    std::unique_ptr<wxSingleInstanceChecker> m_instanceChecker;
    wxConfigBase* m_config = nullptr;
    SWindowLimits m_limits;
    CDisplayLookup m_displays;
};

} // namespace Orsk
