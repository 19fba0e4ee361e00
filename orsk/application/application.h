#pragma once

#include <memory>

#include <wx/app.h>
#include <wx/string.h>

#include "orsk/application/instancelock.h"
#include "orsk/application/windowrect.h"

class wxConfigBase;
class wxWindow;

namespace Orsk {

// A program's version as its build names it: "major.minor.patch" ("0.1.0"). Missing or
// unreadable parts count as 0.
struct SVersion {
    wxString text;
    int major = 0;
    int minor = 0;
    int patch = 0;

    static SVersion Parse(const wxString& text);
    // Major and minor as one number, the minor in the last two digits (1.2 is 102): the
    // number stored backups carry and the sound library's update list compares.
    int Number() const { return major * 100 + minor; }
};

// What every program of the framework needs of its application object: its name, version
// and build, the settings store, the single-instance guard, the main window's rectangle and
// the exit hooks.
class CApplication : public wxApp {
public:
    // version: "major.minor.patch", as the build names it.
    CApplication(const wxString& name, const wxString& version);
    ~CApplication() override;

    // The process-wide instance (the last one constructed).
    static CApplication* Get();

    // Sizes and vendor and application names, the settings store, the image handlers and the
    // resource handlers. Always true.
    bool OnInit() override;
    // Runs the exit hooks, then lets go of the settings store and the single-instance name.
    int OnExit() override;

    wxString GetName() const { return m_name; }
    // The version as one number (SVersion::Number) and the patch as the build's number.
    int GetVersion() const { return m_version.Number(); }
    int GetBuild() const { return m_version.patch; }
    // "Sorvel 0.1.0".
    wxString GetVersionString() const;
    wxConfigBase* GetConfig() const { return m_config; }

    void SetDefaultPosition(const wxPoint& pos) { m_limits.defaultPosition = pos; }
    void SetDefaultSize(const wxSize& size) { m_limits.defaultSize = size; }
    const SWindowLimits& GetWindowLimits() const { return m_limits; }
    // Where the displays are; the system's unless a test gives others.
    void SetDisplayLookup(CDisplayLookup displays) { m_displays = std::move(displays); }

    // Takes the single-instance lock, held until exit, in the program's data folder whatever
    // the environment. LOCK_HELD_ELSEWHERE: the program already runs on this data folder.
    // LOCK_FAILED: nothing would keep a second run off the folder's stores, so the start
    // must not go on either; GetInstanceLockRefusal says why.
    CInstanceLock::EResult TakeInstanceLock();
    // After LOCK_FAILED: the user's text naming the data folder and the system's reason.
    wxString GetInstanceLockRefusal() const;

    void RestoreWindowRect(wxPoint& pos, wxSize& size, bool* maximized = nullptr);
    void SaveWindowRect(const wxPoint& pos, const wxSize& size, bool maximized);
    void FitToDisplay(const wxPoint& pos, wxSize& size);

    // Brings the window to the foreground.
    static void RaiseWindow(wxWindow* window);

private:
    wxString m_name;
    SVersion m_version;
    std::unique_ptr<CInstanceLock> m_instanceLock;
    wxConfigBase* m_config = nullptr;
    SWindowLimits m_limits;
    CDisplayLookup m_displays;
};

} // namespace Orsk
