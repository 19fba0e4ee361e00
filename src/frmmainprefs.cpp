// The main window's preferences command.
#include <wx/config.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "orsk/filemanager/filecachesettings.h"
#include "orsk/preferencesdialog/dialogprefs.h"
#include "orsk/prompt/wxlauncher.h"
#include "orsk/promptbox/wxprompt.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "src/frmmain.h"
#include "src/settings.h"

void CFrmMain::OnFileCachePrefs(wxCommandEvent&)
{
    using namespace Orsk::Preferences;
    Orsk::FileManager::SFileCacheSettings settings;
    if (!m_manager || !m_manager->GetFileCacheSettings(settings))
        return;
    Orsk::Prompt::CWxLauncher launcher;
    CDialogPrefs dialog;
    dialog.m_prefs = PrefsOfSettings(settings);
    dialog.SetFileCache(m_manager->GetFileCache());
    dialog.SetLauncher(&launcher);
    dialog.SetExtraStyle(dialog.GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    dialog.CreateControls(this);
    Orsk::Prompt::CWxPrompt prompt(&dialog);
    dialog.SetPrompt(&prompt);
    if (wxSizer* sizer = dialog.GetSizer())
        sizer->SetSizeHints(&dialog);
    dialog.Centre(wxBOTH);
    const int result = dialog.ShowModal();
    // A re-scan or a clear in the dialog changed which library files are cached, whatever
    // the answer.
    if (m_soundLibrary)
        m_soundLibrary->NotifyListeners();
    if (result != wxID_OK || !ChangesSettings(dialog.m_prefs, settings))
        return;

    wxBusyCursor busy;
    SetStatus("Updating file cache preferences...", 0);
    const Orsk::FileManager::SFileCacheSettings before = settings;
    settings = ApplyPrefs(settings, dialog.m_prefs);
    wxConfigBase& config = *wxConfigBase::Get();
    if (!m_manager->SetFileCacheSettings(settings)) {
        // The cache may have taken a part of the change (a move, but not the maximum): what
        // it took is stored all the same, so that the next start finds the cache where it
        // is. What it did not take leaves the stored value as it was.
        Orsk::FileManager::SFileCacheSettings inUse;
        m_manager->GetFileCacheSettings(inUse);
        if (inUse.folder != before.folder)
            Settings::WriteText(config, Settings::TEXT_FILE_CACHE_DIR, inUse.folder);
        if (inUse.enabled != before.enabled)
            Settings::WriteFlag(config, Settings::FLAG_ENABLE_FILE_CACHE, inUse.enabled);
        if (inUse.maximumMB != before.maximumMB)
            Settings::WriteInteger(config, Settings::INT_FILE_CACHE_MAX_SIZE, inUse.maximumMB);
        SetStatus("File cache preferences update failed.", 0);
        wxMessageBox("Failed to update preferences. Please try again.", "Update Preferences Failed", wxOK | wxCENTRE,
                     this);
        return;
    }
    Settings::WriteText(config, Settings::TEXT_FILE_CACHE_DIR, settings.folder);
    Settings::WriteFlag(config, Settings::FLAG_ENABLE_FILE_CACHE, settings.enabled);
    Settings::WriteInteger(config, Settings::INT_FILE_CACHE_MAX_SIZE, settings.maximumMB);
    SetStatus("File cache preferences updated successfully.", 0);
}
