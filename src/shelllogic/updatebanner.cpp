/*
 * Decides from version numbers, the instrument and the presence of a file what the banner offers,
 * and what a press on its button then means. Evaluate has to run first: it stores the state that
 * OnButton switches on, and OnButton compares no versions and looks for no file again. Both should
 * therefore be given the same update records. Both take the path from GetDownloadPath, so the file
 * looked for is the one the action names.
 */
#include "src/shelllogic/updatebanner.h"

#include "orsk/soundlibrary/filenamefromurl.h"

CUpdateBanner::CUpdateBanner(const wxString& downloadsFolder, CFileExists fileExists)
    : m_downloadsFolder(downloadsFolder), m_fileExists(std::move(fileExists))
{
}

wxString CUpdateBanner::GetDownloadPath(const wxString& url) const
{
    return m_downloadsFolder + "/" + Orsk::SoundLibrary::FileNameFromUrl(url);
}

CUpdateBanner::SView CUpdateBanner::Evaluate(int appVersion, const Orsk::SoundLibrary::SUpdateInfo& app,
                                             const SInstrument& instrument, const Orsk::SoundLibrary::SUpdateInfo& os)
{
    SView view;
    // Returns before m_state is touched, so GetState still gives the result of the last evaluation
    // before the dismissal.
    if (m_dismissed)
        return view;
    // An installer address without a file name gives no path to download to.
    const auto offer = [&](const Orsk::SoundLibrary::SUpdateInfo& update, EState toDownload, EState downloaded,
                           const wxString& what) {
        const bool present = !Orsk::SoundLibrary::FileNameFromUrl(update.m_urlWin).empty() &&
                             m_fileExists(GetDownloadPath(update.m_urlWin));
        m_state = present ? downloaded : toDownload;
        view.shown = true;
        view.buttonLabel = present ? "Show Installer" : "Download";
        view.buttonHelp = present ? wxString::Format("Show %s installer in its folder", what)
                                  : wxString::Format("Download %s installer", what);
        view.historyUrl = update.m_urlUpdateHistory;
    };

    // The application is compared only from these three states. With an OS state standing the
    // block is skipped, until a call without an instrument sets STATE_NONE again.
    if (m_state == STATE_NONE || m_state == STATE_APP_DOWNLOAD || m_state == STATE_APP_DOWNLOADED) {
        if (appVersion < app.m_version) {
            offer(app, STATE_APP_DOWNLOAD, STATE_APP_DOWNLOADED, "Sorvel");
            // Versions are whole hundredths: 150 is shown as 1.50.
            view.text = wxString::Format("Update available: Sorvel version %.2f", app.m_version / 100.0);
            return view;
        }
        // The application is current: an OS update may be offered.
        m_state = STATE_NONE;
    }
    if (!instrument.connected) {
        m_state = STATE_NONE;
        return view;
    }
    if (instrument.osVersion < os.m_version) {
        offer(os, STATE_OS_DOWNLOAD, STATE_OS_DOWNLOADED, instrument.name + " OS");
        view.text = wxString::Format("Update available: %s OS version %.2f", instrument.name, os.m_version / 100.0);
    }
    return view;
}

CUpdateBanner::SAction CUpdateBanner::OnButton(const Orsk::SoundLibrary::SUpdateInfo& app,
                                               const SInstrument& instrument,
                                               const Orsk::SoundLibrary::SUpdateInfo& os) const
{
    SAction action;
    switch (m_state) {
    case STATE_APP_DOWNLOAD:
    case STATE_APP_DOWNLOADED:
        action.kind = m_state == STATE_APP_DOWNLOAD ? SAction::ACTION_DOWNLOAD : SAction::ACTION_SHOW_FILE;
        action.url = app.m_urlWin;
        break;
    case STATE_OS_DOWNLOAD:
    case STATE_OS_DOWNLOADED:
        // Asked again here because the instrument may have gone since the last Evaluate. The
        // action then carries neither url nor path.
        if (!instrument.connected) {
            action.kind = SAction::ACTION_CONNECT_FIRST;
            return action;
        }
        action.kind = m_state == STATE_OS_DOWNLOAD ? SAction::ACTION_DOWNLOAD : SAction::ACTION_SHOW_FILE;
        action.url = os.m_urlWin;
        break;
    case STATE_NONE:
        return action;
    }
    // The kind is already set by now, so a fresh action is returned to fall back to ACTION_NONE.
    if (Orsk::SoundLibrary::FileNameFromUrl(action.url).empty())
        return {};
    action.path = GetDownloadPath(action.url);
    return action;
}
