#pragma once

#include <functional>

#include <wx/string.h>

#include "orsk/soundlibrary/libraryrecords.h"

// What the update banner below the toolbar offers, without the window: an application
// update before an instrument OS update, "Download" until the installer lies in the
// downloads folder, then the installer shown in its folder. A downloaded installer is never
// run: it is a file fetched from the network, and showing it leaves the choice to the user.
class CUpdateBanner {
public:
    enum EState : int {
        STATE_NONE = 0,
        STATE_APP_DOWNLOAD = 1,
        STATE_APP_DOWNLOADED = 2,
        STATE_OS_DOWNLOAD = 3,
        STATE_OS_DOWNLOADED = 4,
    };

    // The connected instrument, as far as the banner needs it.
    struct SInstrument {
        bool connected = false;
        int productId = 0;
        int osVersion = 0;  // times 100
        wxString name;
    };

    // What the banner shows.
    struct SView {
        bool shown = false;
        wxString text;
        wxString buttonLabel;
        wxString buttonHelp;
        wxString historyUrl;
    };

    // What the button asks for.
    struct SAction {
        enum EKind : int {
            ACTION_NONE = 0,
            ACTION_DOWNLOAD = 1,       // fetch url into path
            ACTION_SHOW_FILE = 2,      // show the downloaded installer at path in its folder
            ACTION_CONNECT_FIRST = 3,  // an OS installer needs the instrument connected
        };
        EKind kind = ACTION_NONE;
        wxString url;
        wxString path;
    };

    // Whether a file exists at a path (the downloads folder is the real one in the program).
    using CFileExists = std::function<bool(const wxString&)>;

    CUpdateBanner(const wxString& downloadsFolder, CFileExists fileExists);

    // Works the banner out again. The view is unchanged (and hidden) once dismissed.
    SView Evaluate(int appVersion, const Orsk::SoundLibrary::SUpdateInfo& app, const SInstrument& instrument,
                   const Orsk::SoundLibrary::SUpdateInfo& os);
    SAction OnButton(const Orsk::SoundLibrary::SUpdateInfo& app, const SInstrument& instrument,
                     const Orsk::SoundLibrary::SUpdateInfo& os) const;
    // Hidden for the rest of the run.
    void Dismiss() { m_dismissed = true; }
    bool IsDismissed() const { return m_dismissed; }
    EState GetState() const { return m_state; }

    // Where an installer of that address is put: the downloads folder and the address's
    // file name.
    wxString GetDownloadPath(const wxString& url) const;

private:
    wxString m_downloadsFolder;
    CFileExists m_fileExists;
    EState m_state = STATE_NONE;
    bool m_dismissed = false;
};
