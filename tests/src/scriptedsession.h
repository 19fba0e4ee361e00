#pragma once

#include <functional>
#include <string>
#include <vector>

#include "src/instrumentsession.h"

namespace Sorvel::Test {

// A session that answers the main window from a test's script: busy or idle, connected or
// not, and what it was asked.
class CScriptedSession : public IInstrumentSession {
public:
    explicit CScriptedSession(ISessionEvents& events) : m_events(events) {}

    bool busy = false;
    bool connected = false;
    int quitRequests = 0;
    wxString workingFolder;
    // A session refuses folders it does not take for the user's (the program's own).
    bool refuseFolders = false;
    // What the backup and export features answer, and which of them the window asked.
    CBackupFeature::EBackupResult backupAnswer = CBackupFeature::BACKUP_STARTED;
    CExportFeature::EExportResult exportAnswer = CExportFeature::EXPORT_STARTED;
    std::vector<std::string> asked;

    // As a session does: refused while busy; with an instrument the end runs first (the test
    // finishes it with EndConnection), without one the window goes at once.
    EQuit RequestQuit() override
    {
        ++quitRequests;
        if (busy)
            return QUIT_REFUSED;
        if (!connected)
            m_events.CloseWindow();
        return QUIT_STARTED;
    }
    void EndConnection() { m_events.CloseWindow(); }
    bool IsReady() const override { return connected; }
    wxString GetWorkingFolder() const override { return workingFolder; }
    void SetWorkingFolder(const wxString& folder) override
    {
        if (!refuseFolders)
            workingFolder = folder;
    }

    CBackupFeature::EBackupResult Backup() override
    {
        asked.push_back("backup");
        return backupAnswer;
    }
    CBackupFeature::EBackupResult Restore() override
    {
        asked.push_back("restore");
        return backupAnswer;
    }
    CExportFeature::EExportResult ExportSoundLists() override
    {
        asked.push_back("export");
        return exportAnswer;
    }

private:
    ISessionEvents& m_events;
};

// Installs a maker of scripted sessions for as long as it lives, and keeps what the window
// started the session with.
class CScriptedSessionMaker {
public:
    CScriptedSessionMaker()
    {
        SetInstrumentSessionMaker([this](const SSessionSettings& settings, ISessionEvents& events) {
            this->settings = settings;
            auto made = std::make_unique<CScriptedSession>(events);
            made->refuseFolders = refuseFolders;
            session = made.get();
            return made;
        });
    }
    ~CScriptedSessionMaker() { SetInstrumentSessionMaker({}); }

    SSessionSettings settings;
    CScriptedSession* session = nullptr;
    // Made sessions refuse every working folder.
    bool refuseFolders = false;
};

} // namespace Sorvel::Test
