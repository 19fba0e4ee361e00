#include "src/commands/preferencescommand.h"

#include <wx/config.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "orsk/filemanager/filecachesettings.h"
#include "orsk/preferences/dialog/dialogprefs.h"
#include "orsk/preferences/filecacheprefs.h"
#include "orsk/prompt/wxlauncher.h"
#include "orsk/prompt/box/wxprompt.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "src/instrumentsession.h"
#include "src/settings.h"

CPreferencesCommand::CPreferencesCommand(ICommandHost& host) : CWindowCommand(host)
{
    BindMenu("ID_MENUITEM_PREFERENCES", &CPreferencesCommand::OnPreferences);
}

void CPreferencesCommand::OnPreferences(wxCommandEvent&)
{
    using namespace Orsk::Preferences;
    IInstrumentSession* session = Host().GetSession();
    Orsk::FileManager::SFileCacheSettings settings;
    if (!session || !session->GetFileCacheSettings(settings))
        return;
    Orsk::Prompt::CWxLauncher launcher;
    CDialogPrefs dialog;
    dialog.m_prefs = PrefsOfSettings(settings);
    dialog.SetFileCache(session->GetFileCache());
    dialog.SetLauncher(&launcher);
    dialog.SetExtraStyle(dialog.GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    dialog.CreateControls(&Host().GetCommandWindow());
    Orsk::Prompt::CWxPrompt prompt(&dialog);
    dialog.SetPrompt(&prompt);
    if (wxSizer* sizer = dialog.GetSizer())
        sizer->SetSizeHints(&dialog);
    dialog.Centre(wxBOTH);
    const int result = dialog.ShowModal();
    // A re-scan or a clear in the dialog changed which library files are cached, whatever
    // the answer.
    if (Orsk::SoundLibrary::CSoundLibrary* library = Host().GetSoundLibrary())
        library->NotifyListeners();
    if (result != wxID_OK || !ChangesSettings(dialog.m_prefs, settings))
        return;
    Apply(settings, ApplyPrefs(settings, dialog.m_prefs));
}

void CPreferencesCommand::Apply(const Orsk::FileManager::SFileCacheSettings& before,
                                const Orsk::FileManager::SFileCacheSettings& after)
{
    wxBusyCursor busy;
    Host().SetStatus("Updating file cache preferences...", 0);
    IInstrumentSession& session = *Host().GetSession();
    wxConfigBase& config = *wxConfigBase::Get();
    const Orsk::FileManager::ECacheResult result = session.SetFileCacheSettings(after);
    const bool applied = result == Orsk::FileManager::CACHE_OK;
    // The cache may have moved, in full or as a part of a change it did not take whole.
    if (Orsk::SoundLibrary::CSoundLibrary* library = Host().GetSoundLibrary())
        library->FollowFileCache();
    if (!applied) {
        // The cache may have taken a part of the change (a move, but not the maximum): what
        // it took is stored all the same, so that the next start finds the cache where it
        // is. What it did not take leaves the stored value as it was.
        Orsk::FileManager::SFileCacheSettings inUse;
        session.GetFileCacheSettings(inUse);
        if (inUse.folder != before.folder)
            Settings::WriteText(config, Settings::TEXT_FILE_CACHE_DIR, inUse.folder);
        if (inUse.enabled != before.enabled)
            Settings::WriteFlag(config, Settings::FLAG_ENABLE_FILE_CACHE, inUse.enabled);
        if (inUse.maximumMB != before.maximumMB)
            Settings::WriteInteger(config, Settings::INT_FILE_CACHE_MAX_SIZE, inUse.maximumMB);
        Host().SetStatus("File cache preferences update failed.", 0);
        wxMessageBox("Failed to update preferences. Please try again.\n\n" +
                         Orsk::Preferences::UpdateFailureReason(result, after.folder),
                     "Update Preferences Failed", wxOK | wxCENTRE, &Host().GetCommandWindow());
        return;
    }
    Settings::WriteText(config, Settings::TEXT_FILE_CACHE_DIR, after.folder);
    Settings::WriteFlag(config, Settings::FLAG_ENABLE_FILE_CACHE, after.enabled);
    Settings::WriteInteger(config, Settings::INT_FILE_CACHE_MAX_SIZE, after.maximumMB);
    Host().SetStatus("File cache preferences updated successfully.", 0);
}
