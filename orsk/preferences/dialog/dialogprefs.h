#pragma once

#include <wx/dialog.h>

#include "orsk/preferences/filecacheprefs.h"
#include "orsk/preferences/prefscontrolstate.h"

class wxCheckBox;
class wxMouseEvent;
class wxScrollEvent;
class wxSlider;
class wxStaticText;

namespace Orsk::FileManager {
class CFileCache;
}
namespace Orsk::Prompt {
class ILauncher;
class IPrompt;
}

namespace Orsk::Preferences {

// The modal "Preferences" dialog of the file cache. It edits m_prefs, which its caller
// fills before creating it and reads back after OK; it applies none of it itself. Only
// "Re-scan" and "Clear Cache" act at once, on the cache's present folder, and stay done
// when the dialog is then cancelled. The layout is the resource's "ID_DIALOG_PREFS".
class CDialogPrefs : public wxDialog {
public:
    CDialogPrefs() = default;

    // Loads the resource into this dialog as a child of parent (may be null) and shows
    // m_prefs.
    void CreateControls(wxWindow* parent);
    // Puts m_prefs into the controls: only those whose value changed, or all with force.
    void UpdateControls(bool force);

    // The cache the immediate actions work on, how the dialog asks its questions and lets
    // the user choose a folder, and how the cache folder is opened when its path is clicked.
    // None is owned; without one, what needs it does nothing.
    void SetFileCache(FileManager::CFileCache* cache) { m_fileCache = cache; }
    void SetPrompt(Prompt::IPrompt* prompt) { m_prompt = prompt; }
    void SetLauncher(Prompt::ILauncher* launcher) { m_launcher = launcher; }

    SFileCachePrefs m_prefs;

private:
    void OnClose(wxCloseEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnChangeLocation(wxCommandEvent& event);
    void OnDefaultLocation(wxCommandEvent& event);
    void OnClearCache(wxCommandEvent& event);
    void OnRescanCache(wxCommandEvent& event);
    void OnEnable(wxCommandEvent& event);
    void OnSlider(wxScrollEvent& event);
    void OnLocationClicked(wxMouseEvent& event);
    // Asks with OK and Cancel; true on OK.
    bool Confirm(const wxString& text, const wxString& caption);
    void ShowCurrentSize();

    wxStaticText* m_header = nullptr;
    wxStaticText* m_notSupported = nullptr;
    wxStaticText* m_locationText = nullptr;
    wxStaticText* m_currentSizeText = nullptr;
    wxStaticText* m_maxSizeText = nullptr;
    wxSlider* m_slider = nullptr;
    wxCheckBox* m_enableCheck = nullptr;
    FileManager::CFileCache* m_fileCache = nullptr;
    Prompt::IPrompt* m_prompt = nullptr;
    Prompt::ILauncher* m_launcher = nullptr;
    CPrefsControlState m_shown;

    wxDECLARE_DYNAMIC_CLASS(CDialogPrefs);
    wxDECLARE_EVENT_TABLE();
};

} // namespace Orsk::Preferences
